// Two workstations saving master records at the same moment, each a
// process of its own on the engine the tests run on: a code or name that
// must be unique is stored once, whoever wins, and the loser is told.
#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>

#include "tests/support/fixture.h"

namespace {

constexpr int kEach = 300;

struct Outcome {
  int refused = 0, moved = 0;
};

class TwoWorkstations : public testsupport::ProgramFolderTest {
 protected:
  QStringList where() {
    if (db().engine() == db::Engine::Sqlite) return {"--file", db().path()};
    const db::ServerSpec s = db().server();
    QStringList w{"--host", s.host, "--port", QString::number(s.port), "--database", s.database, "--user", s.user};
    if (!s.passFile.isEmpty()) w << "--passfile" << s.passFile;
    return w;
  }
  // Both helpers at once with the same work; their outcomes added up.
  Outcome runBoth(const QString& work) {
    const QString helper = QCoreApplication::applicationDirPath() + "/save_masterdata";
    const QStringList args = where() << work << QString::number(kEach);
    QProcess a, b;
    a.start(helper, args);
    b.start(helper, args);
    Outcome sum;
    for (QProcess* p : {&a, &b}) {
      EXPECT_TRUE(p->waitForFinished(240000)) << "helper did not finish";
      EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
      const QStringList counts = QString::fromUtf8(p->readAllStandardOutput()).split(' ');
      if (counts.size() == 2) {
        sum.refused += counts[0].toInt();
        sum.moved += counts[1].toInt();
      }
    }
    return sum;
  }
  int count(const QString& sql) { return db().scalar(sql).toInt(); }
};

TEST_F(TwoWorkstations, ProposedProductCodesMoveOnInsteadOfBeingStoredTwice) {
  const int before = count("select count(*) from qmx_goods");
  const Outcome o = runBoth("goods-proposed");
  EXPECT_EQ(o.refused, 0);
  EXPECT_EQ(count("select count(*) from qmx_goods") - before, 2 * kEach);
  EXPECT_EQ(count("select count(*) from qmx_goods"), count("select count(distinct g_sn) from qmx_goods"));
  // The two did meet: some proposals were taken by the other one meanwhile.
  EXPECT_GT(o.moved, 0);
}

TEST_F(TwoWorkstations, UniqueCodesAndNamesAreStoredOnceAndTheOtherSaveRefused) {
  struct Case {
    const char* work;
    const char* stored;    // rows the work made
    const char* distinct;  // of them, distinct by the unique column
    bool unique;
  } cases[] = {
      {"goods-typed", "select count(*) from qmx_goods where g_sn like 'T%' escape '!'",
       "select count(distinct g_sn) from qmx_goods where g_sn like 'T%' escape '!'", true},
      {"brands", "select count(*) from qmx_ppcs where pp_name like '名称%' escape '!'",
       "select count(distinct pp_name) from qmx_ppcs where pp_name like '名称%' escape '!'", true},
      {"express", "select count(*) from qmx_kdgs where kg_name like '名称%' escape '!'",
       "select count(distinct kg_name) from qmx_kdgs where kg_name like '名称%' escape '!'", true},
      // Unit names may repeat; their codes may not.
      {"units", "select count(*) from qmx_dw where dw_name like '名称%' escape '!'",
       "select count(distinct dw_sn) from qmx_dw where dw_name like '名称%' escape '!'", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.work);
    const Outcome o = runBoth(c.work);
    const int stored = count(c.stored);
    EXPECT_EQ(count(c.distinct), stored);
    EXPECT_EQ(stored, c.unique ? kEach : 2 * kEach);
    EXPECT_EQ(o.refused, c.unique ? kEach : 0);
  }
}

}  // namespace
