#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

#include <QCoreApplication>
#include "tests/support/fixture.h"
#include "tests/support/pg.h"
#include "tests/support/workstations.h"

namespace {

// A master table the workstations write: the table, its code column and
// the column their names go into.
struct Rule {
  const char* name;  // the helper's rule
  int count;         // saves of each workstation
  const char* table;
  const char* code;        // the columns no two rows may share
  const char* nameColumn;  // empty: the rows are not named
  bool racedByName;        // both workstations save the same names
  const char* alsoUnique = "";
  bool rename = false;  // each save adds a record of its own, then renames it
};

// Every rule a save checks before it writes. Racing by name, one of the two
// saves of each name must be refused with the rule's duplicate message; by
// code, every save must get a code of its own.
const Rule kRules[] = {
    {"colorgroup", 100, "qmx_colorz", "colorz_sn", "colorz_name", true},
    {"sizegroup", 100, "qmx_cmz", "cmz_sn", "cmz_name", true},
    {"color", 100, "qmx_color", "color_sn", "color_name", true},
    {"size", 100, "qmx_cm", "cm_sn", "cm_name", true},
    {"member", 100, "qmx_colorz2", "colorz_sn, color_sn", "", true},
    {"employee", 100, "qmx_user", "u_sn", "u_name", true},
    {"operator", 15, "qmx_admin", "a_sn", "a_name", true},
    {"role", 100, "qmx_role", "r_sn", "r_name", true},
    {"employee-rename", 100, "qmx_user", "u_sn", "u_name", true, "", true},
    {"role-rename", 100, "qmx_role", "r_sn", "r_name", true, "", true},
    {"colorgroup-rename", 100, "qmx_colorz", "colorz_sn", "colorz_name", true, "", true},
    {"color-rename", 100, "qmx_color", "color_sn", "color_name", true, "", true},
    {"department", 100, "qmx_dept", "de_sn", "de_name", false},
    {"region", 100, "qmx_zone", "z_sn", "z_name", false},
    {"warehouse", 100, "qmx_ckxx", "ck_sn", "ck_name", false},
    {"class", 100, "qmx_goodsclass", "gc_sn", "", false, "gc_key"},
    {"contract", 100, "qmx_htgl", "ht_fujian", "ht_name", false, "ht_sn"},
};

void PrintTo(const Rule& r, std::ostream* os) { *os << r.name; }

class UniquenessTest : public ::testing::TestWithParam<Rule> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    shared = std::make_unique<testsupport::SharedDatabase>(dir.path());
  }
  db::Database& db() { return shared->db(); }
  QStringList where() const { return shared->where(); }

  int rows(const Rule& r) { return db().scalar(QString("select count(*) from %1").arg(r.table)).toInt(); }

  struct Outcome {
    int saved = 0, refused = 0;
    qint64 first = 0, last = 0;  // when its first save began and its last ended
  };

  // Runs two workstations, each with its own program folder, released at
  // the same moment.
  std::vector<Outcome> runTwo(const Rule& r) {
    const QString helper = QCoreApplication::applicationDirPath() + "/save_masters";
    const QString count = QString::number(r.count);
    std::vector<Outcome> out;
    for (const QString& printed :
         testsupport::runWorkstationsTogether(helper, dir.path(), where(),
                                              {{"a", {r.name, count, "a"}}, {"b", {r.name, count, "b"}}})) {
      const QStringList v = printed.split(' ');
      out.push_back({v.value(0).toInt(), v.value(1).toInt(), v.value(2).toLongLong(), v.value(3).toLongLong()});
    }
    return out;
  }

  QTemporaryDir dir;
  std::unique_ptr<testsupport::SharedDatabase> shared;
};

TEST_P(UniquenessTest, TwoWorkstationsSavingAtOnceNeverStoreOneCodeOrNameTwice) {
  const Rule& r = GetParam();
  if (QString(r.name) == "member") {
    // One group and the colours both workstations put into it.
    db().exec("insert into qmx_colorz (colorz_sn, colorz_name) values ('100002', 'G')");
    for (int i = 0; i < r.count; ++i)
      db().exec("insert into qmx_color (color_sn, color_name, color_tm) values (?, ?, ?)",
              {QString::number(100002 + i), "c" + QString::number(i), "c" + QString::number(i)});
  }
  const int before = rows(r);

  const auto two = runTwo(r);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_LT(std::max(two[0].first, two[1].first), std::min(two[0].last, two[1].last))
      << "the two workstations saved one after the other";
  const int saved = two[0].saved + two[1].saved;
  if (r.racedByName && QString(r.name) != "member") {
    EXPECT_EQ(saved, r.count);
    EXPECT_EQ(two[0].refused + two[1].refused, r.count) << "refused with the duplicate message";
  } else {
    EXPECT_EQ(saved, 2 * r.count);
  }
  const int expected = r.racedByName && !r.rename ? r.count : 2 * r.count;
  EXPECT_EQ(rows(r) - before, expected);

  const auto duplicates = [&](const QString& columns) {
    return db().query(QString("select %2 from %1 group by %2 having count(*) > 1").arg(r.table, columns)).size();
  };
  EXPECT_EQ(duplicates(r.code), 0) << "one " << r.code << " stored twice";
  if (*r.alsoUnique) {
    EXPECT_EQ(duplicates(r.alsoUnique), 0) << "one " << r.alsoUnique << " stored twice";
  }
  if (r.racedByName && *r.nameColumn) {
    EXPECT_EQ(duplicates(r.nameColumn), 0) << "one name stored twice";
  }
}

INSTANTIATE_TEST_SUITE_P(Rules, UniquenessTest, ::testing::ValuesIn(kRules),
                         [](const ::testing::TestParamInfo<Rule>& info) {
                           std::string name = info.param.name;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
