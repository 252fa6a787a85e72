/*
 * Checks parking a till sale and fetching it back. Holding moves the session's working rows into
 * the posted-sale tables, marked gd, and gives the session a new number; recalling moves them back
 * under the cashier who recalls. The same path is then driven through the window that lists,
 * searches, deletes and prints held sales. The last test covers the purge of sales held on earlier
 * days, which depends on a setting.
 */
#include <QFile>
#include <gtest/gtest.h>

#include "core/state/settings.h"
#include "core/state/state.h"
#include "platform/base/messages.h"
#include "platform/grid/gridview.h"
#include "platform/grid/resultmodel.h"
#include "platform/report/report.h"
#include "tests/report/pdftools.h"
#include "tests/till_settle/settlefixture.h"
#include "till/rules/heldsales.h"
#include "till/rules/session.h"
#include "till/settle/posxs_jg.h"

namespace {

class HeldSales : public SettleTest {
 protected:
  void SetUp() override {
    SettleTest::SetUp();
    // The session reads the database when it starts up, so the base fixture has to be filled in
    // first. Without a Ready start there is no sale number to work with.
    session = std::make_unique<till::TillSession>(db());
    ASSERT_EQ(session->startUp(now), till::TillSession::Startup::Ready);
  }
  // Holds a sale of two lines, one at a discount, with member M1 shown.
  QString holdOne() {
    // Kept before holding, because holdSale moves the session on to the next number.
    const QString n = session->number;
    workingSale(n, {{"G1", 2, 100, 170}, {"G2", 1, 40}});
    // workingSale writes every line undiscounted at its list price. This brings rate and price in
    // line with the 170 of the amount: 100 x 0.85 = 85, twice.
    db().exec("update qmx_lsxssp set ls_dzl=0.85, ls_dhdj=85 where gl_djh=? and g_sn='G1'", {n});
    session->member.hy_bh = "8001";
    session->openGridViewData(n);
    EXPECT_TRUE(till::holdSale(*session, now));
    return n;
  }
  std::unique_ptr<till::TillSession> session;
};

// Follows a sale of 170 + 40 into the held tables and out again. Price, amount and cells must
// survive both moves, while the member's balance is read afresh at recall and not taken from the
// time of holding.
TEST_F(HeldSales, HoldingParksTheRowsAndRecallBringsThemBackWithTheBalanceNow) {
  member("M1", "8001", 50);
  const QString n = holdOne();
  EXPECT_EQ(messages->texts(), QStringList{till::kHoldDone});
  EXPECT_NE(session->number, n);
  EXPECT_EQ(text("select pos_note || '/' || hy_sn || '/' || a_name from qmx_posxsd where gl_djh=?", {n}), "gd/M1/li");
  EXPECT_EQ(number("select pos_yfje from qmx_posxsd where gl_djh=?", {n}), 210);
  // Cost is 50 a piece and three pieces are held, hence 150.
  EXPECT_EQ(number("select sum(pos_zcb) from qmx_posxssp where gl_djh=?", {n}), 150);
  EXPECT_EQ(count("select count(*) from qmx_posxsspmx m join qmx_posxssp p on p.id=m.tid where m.gl_djh=?", {n}), 2);
  EXPECT_EQ(workingRows(n, "li"), 0);
  EXPECT_FALSE(session->hasLines());

  // Recalled by another cashier after the member topped up.
  db().exec("update qmx_hyxx set hy_zhje=75 where hy_sn='M1'");
  // The working rows belong to a cashier through a_name. Recalling as wang must therefore rewrite
  // the owner, or the sale would not appear on his screen.
  loginAs("wang", "02", "100002");
  till::recallHeldSale(*session, n);
  EXPECT_EQ(session->number, n);
  EXPECT_EQ(session->member.hy_bh, "8001");
  EXPECT_EQ(session->member.hy_zhye, "75");
  EXPECT_EQ(state::handOverText, "75");
  ASSERT_EQ(session->rows.size(), 2);  // on the recalling cashier's screen
  EXPECT_EQ(number("select ls_dhdj from qmx_lsxssp where gl_djh=? and g_sn='G1' and a_name='wang'", {n}), 85);
  EXPECT_EQ(number("select ls_zje from qmx_lsxssp where gl_djh=? and g_sn='G1' and a_name='wang'", {n}), 170);
  // The lines get new ids on the way back, and the join on tid proves that their cells were linked
  // to them again.
  EXPECT_EQ(count("select count(*) from qmx_lsxsspmx m join qmx_lsxssp l on l.id=m.tid where m.gl_djh=?", {n}), 2);
  EXPECT_EQ(count("select count(*) from qmx_posxsd where gl_djh=?", {n}), 0);
  EXPECT_EQ(count("select count(*) from qmx_posxssp where gl_djh=?", {n}), 0);
  // Recalled already: a second recall is told, nothing moves.
  EXPECT_EQ(testsupport::userErrorText([&] { till::recallHeldSale(*session, n); }),
            "该挂单已被解挂或删除，请刷新后重试！");
}

TEST_F(HeldSales, TheListSearchesDeletesAndRecalls) {
  member("M1", "8001", 50);
  const QString withMember = holdOne();
  const QString plain = session->number;
  workingSale(plain, {{"G2", 1, 40}});
  // Forgets the member of the first sale, so that the second one is held without one and the
  // search by name can tell them apart.
  session->member = {};
  session->openGridViewData(plain);
  till::holdSale(*session, now);
  TF_Posxs_Jg w(*session);
  w.today = [this] { return now.date(); };
  w.FormActivate();
  EXPECT_EQ(w.cxGrid1->model()->rowCount(), 2);
  w.tkey->setText("张");
  w.search();
  ASSERT_EQ(w.cxGrid1->model()->rowCount(), 1);
  EXPECT_EQ(w.currentNumber(), withMember);
  EXPECT_EQ(w.cxGrid2->model()->rowCount(), 2);
  w.tkey->clear();
  w.search();
  // The second row is the sale without a member. The answer is queued before the click because the
  // delete asks its question at once.
  w.cxGrid1->setCurrentRow(1);
  messages->clear();
  messages->answer(msg::Answer::Yes);
  EXPECT_TRUE(w.btnDeleteClick());
  EXPECT_EQ(messages->texts(), QStringList{till::kDeleteHeldQuestion});
  EXPECT_EQ(count("select count(*) from qmx_posxssp where gl_djh=?", {plain}), 0);
  ASSERT_EQ(w.cxGrid1->model()->rowCount(), 1);
  // One row is left after the delete, and the recall takes it without a new selection.
  EXPECT_TRUE(w.btnRecallClick());
  EXPECT_EQ(session->number, withMember);
  EXPECT_TRUE(session->hasLines());
}

TEST_F(HeldSales, BothPrintsReadBackFromRealPdfs) {
  // The real templates are copied into the test's own folder, so the pages below show what the
  // shipped layouts print.
  for (const char* f : {"posjghzb.fr3", "posjgmxb.fr3"})
    ASSERT_TRUE(QFile::copy(testsupport::sourceDir() + "/assets/files/report/" + f, folder->file(QString("report/") + f)));
  member("M1", "8001", 50);
  const QString n = holdOne();
  TF_Posxs_Jg w(*session);
  w.today = [this] { return now.date(); };
  w.FormActivate();
  QStringList pages;
  // Takes the place of the preview: each report is written to a PDF of its own and its text read
  // back. Runs of white space are collapsed, so a line break in the layout does not break the
  // search.
  w.showReport = [&](report::Report& r) {
    EXPECT_FALSE(r.templateMissing()) << r.fileName().toStdString();
    const QString pdf = folder->file(QString("tmp/jg%1.pdf").arg(pages.size()));
    r.exportPdf(pdf);
    pages << pdftools::text(pdf).simplified();
  };
  w.printSummary();
  w.printDetail();
  ASSERT_EQ(pages.size(), 2);
  const QString day = now.date().toString("yyyy-MM-dd");
  // The summary counts held sales, so its total is 1. The detail print counts lines, so its total
  // is 2 although three pieces are held.
  for (const QString& t : {QStringLiteral("挂单汇总表"), day + QStringLiteral(" 至 ") + day, n, QStringLiteral("8001"),
                           QStringLiteral("210.00"), QStringLiteral("合计：1")})
    EXPECT_TRUE(pages[0].contains(t)) << t.toStdString() << "\n" << pages[0].toStdString();
  for (const QString& t : {QStringLiteral("挂单明细表"), QStringLiteral("单据编号：") + n, QStringLiteral("G1"),
                           QStringLiteral("170.00"), QStringLiteral("合计：2"), QStringLiteral("210.00")})
    EXPECT_TRUE(pages[1].contains(t)) << t.toStdString() << "\n" << pages[1].toStdString();
}

// An empty setting purges just like 1; only a value such as 0 or False keeps earlier days. The
// sale of the current day survives in each case.
TEST_F(HeldSales, StartUpPurgesEarlierDaysUnlessSetOtherwise) {
  struct Case {
    QString flag;
    int left;
  } cases[] = {{"1", 1}, {"", 1}, {"0", 2}, {"False", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flag.toStdString());
    db().exec("delete from qmx_posxsd");
    db().exec("delete from qmx_posxssp");
    for (const QString& day : {QStringLiteral("2026-12-16 18:00:00"), QStringLiteral("2026-12-17 08:00:00")}) {
      // The number is built from the day, so the two sales differ: 2026-12-16 gives XS26121610001.
      const QString n = "XS" + day.mid(2, 2) + day.mid(5, 2) + day.mid(8, 2) + "10001";
      db::insertRow(db(), "qmx_posxsd", {{"gl_djh", n}, {"pos_note", "gd"}, {"pos_xsrq", day}, {"a_name", "li"}});
      db::insertRow(db(), "qmx_posxssp", {{"gl_djh", n}, {"g_sn", "G1"}, {"a_name", "li"}});
    }
    settings::csPoshooktoday = c.flag;
    till::purgeStaleHeldSales(db(), now.date());
    EXPECT_EQ(count("select count(*) from qmx_posxsd"), c.left);
    // Lines must go together with their heads, or they would stay behind under a number nobody can
    // recall.
    EXPECT_EQ(count("select count(*) from qmx_posxssp"), c.left);
  }
}

}  // namespace
