// Two tills saving sales at the same moment, each begun under the number its
// entry proposed, often the same one: real processes over one database of
// either engine.
#include <QCoreApplication>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "tests/support/fixture.h"
#include "tests/support/pg.h"
#include "tests/support/workstations.h"

namespace {

// Sales per till. The expected totals follow from it: 120 headers and 3 x 120 = 360 size rows.
constexpr int kEach = 60;

class SalesWorkstations : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    shared = std::make_unique<testsupport::SharedDatabase>(dir.path());
    for (const char* g : {"G1", "G2"})
      db().exec("insert into qmx_goods (g_sn,g_name,g_jy,g_kc) values (?,?,0,0)", {QString(g), QString("商品") + g});
  }
  db::Database& db() { return shared->db(); }
  QStringList where() const { return shared->where(); }

  struct Run {
    qint64 first = 0, last = 0;  // when the first save began and the last ended
    int renumbered = 0;
  };
  // The helper program has to stand beside the test program. A field missing from its printed line
  // reads as 0, and the overlap check then fails, as no start lies before an end of 0.
  std::vector<Run> runTwo() {
    const QString helper = QCoreApplication::applicationDirPath() + "/save_sales";
    const QStringList words = {QString::number(kEach), "2026-12-16"};
    std::vector<Run> out;
    for (const QString& printed : testsupport::runWorkstationsTogether(
             helper, dir.path(), where(), {{"小王", QStringList{"小王"} + words}, {"小李", QStringList{"小李"} + words}})) {
      const QStringList v = printed.trimmed().split(' ');
      out.push_back({v.value(0).toLongLong(), v.value(1).toLongLong(), v.value(2).toInt()});
    }
    return out;
  }

  // Declared before shared, so the database is let go first and the folder is removed after it.
  QTemporaryDir dir;
  std::unique_ptr<testsupport::SharedDatabase> shared;
};

TEST_F(SalesWorkstations, TwoTillsSavingOneProvisionalNumberKeepEverySaleWholeUnderItsOwnNumber) {
  const auto two = runTwo();
  ASSERT_EQ(two.size(), 2u);
  // The runs overlap when the later start comes before the earlier end; without that the rest
  // would prove nothing about two tills at once.
  EXPECT_LT(std::max(two[0].first, two[1].first), std::min(two[0].last, two[1].last))
      << "the two tills saved one after the other";
  EXPECT_GT(two[0].renumbered + two[1].renumbered, 0) << "the tills never began a sale under one number";

  const db::ResultSet h = db().query("select gl_djh, a_name, ls_status from qmx_lsxsd order by gl_djh");
  ASSERT_EQ(h.size(), 2 * kEach);
  QSet<QString> numbers;
  int changes = 0;
  for (int i = 0; i < h.size(); ++i) {
    const QString no = h.text(i, "gl_djh"), op = h.text(i, "a_name");
    SCOPED_TRACE(no.toStdString());
    // Sorted by number, the 120 sales must end in 10001 to 10120, whichever till took them.
    EXPECT_EQ(no, "XS261216" + QString::number(10001 + i)) << "numbers are handed out without gaps";
    EXPECT_FALSE(numbers.contains(no));
    numbers.insert(no);
    EXPECT_EQ(h.text(i, "ls_status"), "0");
    if (i > 0 && op != h.text(i - 1, "a_name")) ++changes;
    // The sale's own two lines and three cells, all its operator's.
    const db::ResultSet l =
        db().query("select g_sn, a_name, ls_sl from qmx_lsxssp where gl_djh=? order by g_sn", {no});
    ASSERT_EQ(l.size(), 2);
    // G1 was sold as 1 + 2 = 3 and G2 as 1, each goods number being followed by its quantity.
    EXPECT_EQ(l.text(0, "g_sn") + l.text(0, "ls_sl") + l.text(1, "g_sn") + l.text(1, "ls_sl"), "G13G21");
    EXPECT_EQ(l.text(0, "a_name") + l.text(1, "a_name"), op + op);
    // The join through tid makes sure that a counted size row hangs on a line of the same number:
    // 2 for G1 and 1 for G2 make 3.
    EXPECT_EQ(db().scalar("select count(*) from qmx_lsxsspmx c join qmx_lsxssp l on l.id=c.tid "
                        "where c.gl_djh=? and l.gl_djh=? and c.a_name=?",
                        {no, no, op})
                  .toInt(),
              3);
  }
  // A single change would mean one till's block followed by the other's.
  EXPECT_GE(changes, 2) << "the two tills' sales alternate in number order";
  EXPECT_EQ(db().scalar("select count(*) from qmx_lsxssp l where not exists "
                      "(select 1 from qmx_lsxsd h where h.gl_djh=l.gl_djh and h.a_name=l.a_name)")
                .toInt(),
            0)
      << "a line left under a number without its own sale";
  // The counts per sale would miss a size row left under no sale; the total shows it.
  EXPECT_EQ(db().scalar("select count(*) from qmx_lsxsspmx").toInt(), 3 * 2 * kEach);
}

}  // namespace
