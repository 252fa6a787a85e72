// The ledger checker on a shop's small history made by the ledger
// routines, clean and with one value spoiled at a time; and its program.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <vector>

#include "posting/ledgers/avgcost.h"
#include "posting/ledgers/cashjournal.h"
#include "posting/replay/invariants.h"
#include "posting/ledgers/invoiceledger.h"
#include "posting/ledgers/tempstock.h"
#include "tests/posting/ledger_fixture.h"
#include "tests/support/ledger_check.h"

using namespace posting;

namespace {

// Builds a small history of two goods, a cash account and one invoice partner, then asks the
// ledger checker whether the stored balances agree. SetUp posts the rows through post() and the
// ledger routines, and the tests share that starting state. Two tests call checkLedgers in this
// process and undo their changes by rollback. The other two run garmcheck as a separate process,
// which sees only committed rows, so they spoil the tables for real. spoiledCases() feeds both
// styles with the same statements and expected messages.
class Checker : public LedgerTest {
 protected:
  void SetUp() override {
    LedgerTest::SetUp();
    goods("G1", 3);
    goods("G2", 2);
    stockRow("G1", "100001");
    stockRow("G2", "100001");
    // G1 has colours and sizes, G2 none.
    post("CJ1", "cj", "G1", "2024-05-01", 10, 50, 5, {{"S1", 6}, {"S2", 4}}, +1);
    // G1 runs from 10 pieces worth 50 to 6 worth 30 after this sale at cost 5, then to 16 worth 90
    // after CJ2. The expected messages in spoiledCases() rest on these figures.
    post("XS1", "xs", "G1", "2024-05-02", 4, 40, 10, {{"S1", 4}}, -1);
    newest = post("CJ2", "cj", "G1", "2024-05-03", 10, 60, 6, {{"S2", 10}}, +1);
    post("CJ3", "cj", "G2", "2024-05-01", 3, 6, 2, {}, +1);
    // The third row is dated between the first two, so its recalculation also has to carry 12.5
    // into the balance of the 2024-05-02 row already stored.
    for (const auto& [date, amount] : std::vector<std::pair<QString, double>>{
             {"2024-05-01", -50}, {"2024-05-02", 40}, {"2024-05-01 10:00:00", 12.5}}) {
      db().exec("INSERT INTO qmx_xjyh (xj_rq, gl_djh, xj_je, xj_ljje, xj_chk, xj_kmmc) VALUES (?, 'XJ1', ?, 0, '1', '现金')",
                {date, amount});
      recalcCashBalances(db(), "现金", date);
    }
    // The partner's running sum is 50 - 20 = 30 after CJ1 and 30 + 60 = 90 after CJ2.
    writeInvoiceRow(db(), {"CJ1", "2024-05-01", "CJ", "G100", 50, 50, 20, "", "", "", "张三"});
    writeInvoiceRow(db(), {"CJ2", "2024-05-03", "CJ", "G100", 60, 60, 0, "", "", "", "张三"});
  }

  // Writes one ledger row with its size cells, moves the stock by sign (+1 in, -1 out) and
  // recalculates the cost from the new row. The cells must exist before the tempStock routines
  // run, because those are given only the table and the document number. Returns the ledger row's
  // id.
  qint64 post(const QString& doc, const char* flag, const QString& goodsSn, const QString& date, double qty,
              double amount, double price, const std::vector<std::pair<QString, double>>& cells, int sign) {
    const qint64 id = ledger(flag, goodsSn, "100001", date, qty, amount, price, doc);
    // The ledger row and its cells share this tid, which ties the sizes to their row.
    db().exec("UPDATE qmx_goodslist SET tid=? WHERE id=?", {id, id});
    for (const auto& [size, q] : cells)
      db().exec("INSERT INTO qmx_jhspmx (gl_djh, g_sn, cm_sn, color_sn, t_sl, tid) VALUES (?, ?, ?, 'C1', ?, ?)",
                {doc, goodsSn, size, q, id});
    if (cells.empty()) {
      // Goods without cells have nothing in qmx_jhspmx, so the warehouse row and the goods' total
      // are moved here by hand. Both must move alike, since the checker compares them. Matching on
      // g_sn alone is enough while SetUp gives each goods a single stock row.
      db().exec("UPDATE qmx_kcsp SET kc_sl=kc_sl+? WHERE g_sn=?", {sign * qty, goodsSn});
      db().exec("UPDATE qmx_goods SET g_kc=g_kc+? WHERE g_sn=?", {sign * qty, goodsSn});
    } else if (sign > 0) {
      tempStockAdd(db(), "qmx_jhspmx", doc, "100001");
    } else {
      tempStockSub(db(), "qmx_jhspmx", doc, "100001");
    }
    recalcAverageCost(db(), id, "0", settings);
    return id;
  }

  LedgerCheck check() { return checkLedgers(db(), settings); }
  std::vector<std::pair<const char*, QString>> spoiledCases();
  // The ledger row id of CJ2, the latest G1 row; the program test spoils it and looks for this id
  // in the output.
  qint64 newest = 0;
};

TEST_F(Checker, ACleanHistoryPassesAndHarmlessChangesStayClean) {
  testsupport::expectLedgersAgree(db());  // with the database's own settings
  const LedgerCheck clean = check();
  EXPECT_TRUE(clean.clean()) << clean.faults.join("\n").toStdString();
  // Three rows of G1 and one of G2.
  EXPECT_EQ(clean.goodsLedgerRows, 4);
  EXPECT_GE(clean.journalRows, 4);
  EXPECT_EQ(clean.invoiceRows, 2);

  // The statements of one case run together and must leave the checker content; fixedCostPrice is
  // the setting that case is checked under.
  struct Harmless {
    const char* name;
    std::vector<const char*> statements;
    bool fixedCostPrice = false;
  };
  // The figures in a case have to fit each other. In the carry-forward case CJ1 becomes 10 pieces
  // at 4, worth 40; XS1 takes over 40 and leaves 6 * 4 = 24; CJ2 then starts from 24. Changing one
  // of them alone would break the chain from row to row.
  const std::vector<Harmless> harmless = {
      {"the goods' average cost moved since the first row", {"UPDATE qmx_goods SET g_pjjj=42"}},
      {"a cost corrected by hand on the newest row and in the warehouse",
       {"UPDATE qmx_goodslist SET gl_pjjj=7, gl_kczje=7*gl_kc WHERE gl_djh='CJ2'",
        "UPDATE qmx_kcsp SET kc_cbj=7 WHERE g_sn='G1'"}},
      {"a fixed cost price leaves kc_cbj to the operator", {"UPDATE qmx_kcsp SET kc_cbj=1"}, true},
      {"goods never stocked hold nothing",
       {"INSERT INTO qmx_goods (g_sn, g_name, g_kc) VALUES ('G3', '长裤', 0)",
        "INSERT INTO qmx_goods (g_sn, g_name) VALUES ('G4', '短裤')"}},
      {"a carry-forward row re-bases the cost",
       {"UPDATE qmx_goodslist SET gl_flag='qc', gl_pjjj=4, gl_kczje=40 WHERE gl_djh='CJ1'",
        "UPDATE qmx_goodslist SET gl_sqje=40, gl_kczje=24, gl_pjjj=4 WHERE gl_djh='XS1'",
        "UPDATE qmx_goodslist SET gl_sqje=24 WHERE gl_djh='CJ2'"}},
  };
  for (const auto& h : harmless) {
    SCOPED_TRACE(h.name);
    // Never committed, so the case is rolled back at the end of the iteration and the next one
    // starts from the clean history.
    db::ScopedTransaction undo(db());
    for (const char* sql : h.statements) db().exec(sql);
    // A copy, so that the switch does not leak into the fixture's settings.
    LedgerSettings s = settings;
    s.fixedCostPrice = h.fixedCostPrice;
    const LedgerCheck c = checkLedgers(db(), s);
    EXPECT_TRUE(c.clean()) << c.faults.join("\n").toStdString();
  }
  // The program reads the database's own settings.
  db().exec("UPDATE qmx_xtcs SET cs_cs009=1");
  EXPECT_TRUE(LedgerSettings::fromDatabase(db()).fixedCostPrice);
}

// One value spoiled at a time, and the disagreement the checker names.
std::vector<std::pair<const char*, QString>> Checker::spoiledCases() {
  // Messages name a row by its id, which the database assigns, so the ids are looked up rather
  // than written down.
  const qint64 sale = db().scalar("SELECT id FROM qmx_goodslist WHERE gl_djh='XS1'").toLongLong();
  // The three cash rows share the number XJ1, so the date has to pick the row.
  const qint64 cash = db().scalar("SELECT id FROM qmx_xjyh WHERE gl_djh='XJ1' AND xj_rq='2024-05-02'").toLongLong();
  // Each expected text is a fragment of the message. For G1 the sizes hold S1 6 - 4 = 2 and S2 4 +
  // 10 = 14, together 16, so a g_kc of 15 disagrees. Zeroing gl_sqsl on CJ2 leaves its gl_sqje at
  // 30, hence 0/30. A new case must hold on both engines and touch only tables that the program
  // test copies and restores.
  return {
      {"UPDATE qmx_goodslist SET gl_kc=gl_kc+1 WHERE gl_djh='XS1'", QString("qmx_goodslist id %1").arg(sale)},
      {"UPDATE qmx_goodslist SET gl_kczje=1 WHERE gl_djh='XS1'", "gl_kczje 1, expected 30"},
      {"UPDATE qmx_goodslist SET gl_pjjj=9 WHERE gl_djh='XS1'", "gl_pjjj 9, expected 5"},
      {"UPDATE qmx_goodslist SET gl_sqsl=0 WHERE gl_djh='CJ2'", "gl_sqsl/gl_sqje 0/30"},
      {"UPDATE qmx_kcsp SET kc_cbj=1 WHERE g_sn='G1'", "qmx_kcsp goods G1 warehouse 100001: kc_cbj 1"},
      {"UPDATE qmx_xjyh SET xj_ljje=xj_ljje+1 WHERE gl_djh='XJ1' AND xj_rq='2024-05-02'",
       QString("qmx_xjyh id %1 (account 现金)").arg(cash)},
      {"UPDATE qmx_fpdjb SET fp_ljje=0 WHERE gl_djh='CJ2'", "fp_ljje 0, the running sum is 90"},
      {"UPDATE qmx_goods SET g_kc=4 WHERE g_sn='G2'", "qmx_goods G2: g_kc 4, the stock rows sum to 3"},
      {"INSERT INTO qmx_goods (g_sn, g_name, g_kc) VALUES ('G3', '长裤', 2)", "qmx_goods G3: g_kc 2 without any stock row"},
      {"UPDATE qmx_goods SET g_kc=15 WHERE g_sn='G1'", "the colour-and-size stock sums to 16"},
      {"UPDATE qmx_tkc SET t_sl=t_sl-1 WHERE cm_sn='S1'", "qmx_kcsp goods G1 warehouse 100001: kc_sl 16"},
  };
}

TEST_F(Checker, FindsEachSpoiledValue) {
  for (const auto& [sql, expected] : spoiledCases()) {
    SCOPED_TRACE(sql);
    db::ScopedTransaction undo(db());
    db().exec(sql);
    const LedgerCheck c = check();
    ASSERT_FALSE(c.clean());
    // Searched for within all faults, because one spoiled value can upset the rows or totals that
    // depend on it as well.
    EXPECT_TRUE(c.faults.join("\n").contains(expected)) << c.faults.join("\n").toStdString();
  }
  // Shows that the rollbacks really put the values back.
  EXPECT_TRUE(check().clean());
}

TEST_F(Checker, TheProgramPrintsTheDisagreementsAndExitsNonZero) {
  const QString program = testsupport::appDir() + "/garmcheck";
  QProcess run;
  run.start(program, {folder->file("data/qmx.mdb")});
  ASSERT_TRUE(run.waitForFinished(30000));
  EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardOutput().toStdString();

  // Written outside a transaction, since the other process could not see an uncommitted change.
  db().exec("UPDATE qmx_goodslist SET gl_kc=99 WHERE id=?", {newest});
  run.start(program, {folder->file("data/qmx.mdb")});
  ASSERT_TRUE(run.waitForFinished(30000));
  EXPECT_EQ(run.exitCode(), 1);
  const QString out = QString::fromUtf8(run.readAllStandardOutput());
  // Expected 16 is 10 - 4 + 10, the G1 quantity after CJ2.
  EXPECT_TRUE(out.contains(QString("qmx_goodslist id %1").arg(newest) + " (goods G1 warehouse 100001, 2024-05-03 cj): gl_kc 99, expected 16"))
      << out.toStdString();

  // A database that cannot be opened ends with 2, kept apart from 1, which means disagreements
  // were found.
  run.start(program, {folder->file("data/missing.mdb")});
  ASSERT_TRUE(run.waitForFinished(30000));
  EXPECT_EQ(run.exitCode(), 2);
}

// The exit code stays -1 when the run did not finish; the tests expect 0, 1 or 2, so such a run
// fails them.
struct CheckerRun {
  int exitCode = -1;
  QString out, err;
};

CheckerRun runCheckerProgram(const QStringList& args) {
  QProcess run;
  run.start(testsupport::appDir() + "/garmcheck", args);
  // Also false when the program could not be started.
  if (!run.waitForFinished(60000)) return {};
  return {run.exitCode(), QString::fromUtf8(run.readAllStandardOutput()), QString::fromUtf8(run.readAllStandardError())};
}

// Replaces the file's content and leaves it readable and writable by its owner only, as the
// program demands of a password file. The ASSERT needs a void function and ends only this helper,
// so the calling test goes on after a failure.
void writePrivateFile(const QString& path, const QByteArray& text) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(text);
  f.close();
  f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// The program finds the database as the two programs do, from the program
// folder's data/connection.ini (a server, or the folder's own file), or
// from the server's keys with the password in a password file.
TEST_F(Checker, TheProgramChecksTheDatabaseOfAProgramFolderOnEitherEngine) {
  const bool onServer = db().engine() == db::Engine::Postgres;
  const QString ini = folder->file("data/connection.ini");
  // On a server the folder's connection file is left as it stands.
  if (!onServer) writePrivateFile(ini, "engine=sqlite\n");
  std::vector<QStringList> ways = {{folder->path()}, {ini}};
  const QString secret = "s3cret-never-shown";
  if (onServer) {
    const db::ServerSpec& s = db().server();
    const QString passFile = folder->file("data/pgpass");
    // One line in the PostgreSQL password file form, host:port:database:user:password.
    writePrivateFile(passFile, QString("%1:%2:%3:%4:%5\n").arg(s.host).arg(s.port).arg(s.database, s.user, secret).toUtf8());
    ways.push_back({"--host", s.host, "--port", QString::number(s.port), "--database", s.database, "--user", s.user,
                    "--passfile", passFile});
  }
  for (const QStringList& way : ways) {
    SCOPED_TRACE(way.join(' ').toStdString());
    const CheckerRun r = runCheckerProgram(way);
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("4 goods-ledger rows")) << r.out.toStdString();
    EXPECT_TRUE(r.out.endsWith("all agree\n")) << r.out.toStdString();
  }

  // Each spoiled value is named, the tables put back between the cases.
  const QStringList tables = {"qmx_goodslist", "qmx_kcsp", "qmx_xjyh", "qmx_fpdjb", "qmx_goods", "qmx_tkc"};
  // Rollback cannot serve here because garmcheck must see the spoiled value committed, so copies
  // of the tables are kept and written back after each case.
  for (const QString& t : tables) db().exec(QString("CREATE TABLE kept_%1 AS SELECT * FROM %1").arg(t));
  for (const auto& [sql, expected] : spoiledCases()) {
    SCOPED_TRACE(sql);
    db().exec(sql);
    // The last way is the password file on a server and the connection file itself on SQLite.
    const CheckerRun r = runCheckerProgram(ways.back());
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(expected)) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("disagreements")) << r.out.toStdString();
    db::ScopedTransaction restore(db());
    for (const QString& t : tables) {
      db().exec(QString("DELETE FROM %1").arg(t));
      db().exec(QString("INSERT INTO %1 SELECT * FROM kept_%1").arg(t));
    }
    // Without the commit the restore would be rolled back and the spoiled value would carry over
    // into the next case.
    restore.commit();
  }
  EXPECT_EQ(runCheckerProgram(ways.front()).exitCode, 0) << "the tables are whole again";

  // A database that cannot be reached or read, and a connection file the
  // programs would refuse, end with 2 and check nothing.
  struct Unreadable {
    const char* name;
    QStringList args;
    QByteArray ini;  // written before the run when given
    QString says;
  };
  std::vector<Unreadable> unreadable = {
      {"a password in the connection file", {folder->path()}, "engine=postgresql\nhost=127.0.0.1\ndatabase=x\npassword=" + secret.toUtf8() + "\n",
       "不得以明文保存密码"},
      {"an engine nobody knows", {ini}, "engine=access\n", "无法识别"},
      {"server keys without the database", {"--host", "127.0.0.1"}, {}, "--host and --database"},
      {"a folder and server keys at once", {folder->path(), "--host", "h", "--database", "d"}, {}, "not both"},
      {"a password file other users can read", {"--host", "h", "--database", "d", "--passfile", folder->file("data/shared")},
       {}, "chmod 600"},
  };
  writePrivateFile(folder->file("data/shared"), "h:5432:d:u:" + secret.toUtf8() + "\n");
  // Adds read permission for others to a file written as private, which is the one thing wrong
  // with it in its case.
  QFile::setPermissions(folder->file("data/shared"), QFile::permissions(folder->file("data/shared")) | QFileDevice::ReadOther);
  if (onServer) {
    const db::ServerSpec& s = db().server();
    unreadable.push_back({"a database the server does not have",
                          {"--host", s.host, "--port", QString::number(s.port), "--database", "garm_no_such_db",
                           "--user", s.user},
                          {}, "garm_no_such_db"});
  } else {
    unreadable.push_back({"a folder without its database", {folder->path()}, "engine=sqlite\n", ""});
    // With the file moved away, engine=sqlite points at a folder without a database. The cases
    // before it fail on their connection file or arguments, so they do not need the file.
    QFile::rename(folder->file("data/qmx.mdb"), folder->file("data/qmx.moved"));
  }
  for (const Unreadable& u : unreadable) {
    SCOPED_TRACE(u.name);
    // A case without its own text runs with whatever the previous case left in the connection
    // file; those cases name the server by keys, so they do not depend on it.
    if (!u.ini.isEmpty()) writePrivateFile(ini, u.ini);
    const CheckerRun r = runCheckerProgram(u.args);
    EXPECT_EQ(r.exitCode, 2) << r.out.toStdString() << r.err.toStdString();
    // Errors belong on standard error; output here would mean that a check had begun.
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains(u.says)) << r.err.toStdString();
    // The password stands in the connection file or password file of some cases, and the refusal
    // must not repeat it.
    EXPECT_FALSE(r.err.contains(secret));
  }
}

}  // namespace
