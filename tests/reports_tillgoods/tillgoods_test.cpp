// The till's vouchers and goods totals in the back office, over a till day
// made by the till session: two paid sales, a held one and a return.
#include <QComboBox>
#include <QLabel>
#include <QFile>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>

#include "core/db/statement.h"
#include "core/state/state.h"
#include "platform/base/messages.h"
#include "platform/grid/gridview.h"
#include "platform/grid/numberedit.h"
#include "platform/report/report.h"
#include "reports/tillgoods/posxs_crk.h"
#include "reports/tillgoods/posxs_tj.h"
#include "tests/report/pdftools.h"
#include "tests/support/fixedclock.h"
#include "tests/till_settle/settlefixture.h"
#include "till/rules/cashvouchers.h"
#include "till/rules/handover.h"
#include "till/rules/heldsales.h"
#include "till/rules/session.h"

namespace {

class TillGoods : public SettleTest {
 protected:
  void SetUp() override {
    SettleTest::SetUp();
    clock = std::make_unique<testsupport::ScopedFixedClock>(QDateTime(now.date(), QTime(18, 0)));
    // The shipped templates of the screens and of the till document.
    for (const char* t : {"poscrk.fr3", "postj.fr3", "posxsd.fr3"})
      ASSERT_TRUE(QFile::copy(testsupport::sourceDir() + "/assets/files/report/" + t, folder->file(QString("report/") + t)));
    for (const char* name : {"王", "王芳"})
      db::insertRow(db(), "qmx_admin", {{"a_sn", name}, {"a_name", name}, {"r_sn", "100002"}, {"a_pwd", ""},
                                        {"a_jy", 0}, {"a_jyt", 0}});
  }
  void TearDown() override {
    clock.reset();
    SettleTest::TearDown();
  }
  // A paid sale of one line by a cashier logged in at the till.
  void sell(const QString& number, const QString& cashier, const QString& goods, double qty) {
    loginAs(cashier, cashier == "li" ? QString("01") : cashier, "100002");
    workingSale(number, {{goods, qty, 10}}, cashier);
    till::Payment p = payment(number, QString::number(qty * 10));
    p.s.tenders[till::Cash] = till::parseMicros(QString::number(qty * 10));
    till::payTillSale(db(), p, {cashier, now.date().toString("yyyy-MM-dd"), posting::LedgerSettings::current()});
    loginAs("li", "01", "100002");
  }
  QString xt;  // the till return's number
  // The day: 2 and 3 of G1 sold by li and 王芳, 1 of G2 by li, 4 of G1 held,
  // 1 of li's first sale's G1 returned at the till.
  void tillDay() {
    sell("XS26121710001", "li", "G1", 2);
    sell("XS26121710002", "王芳", "G1", 3);
    sell("XS26121710003", "li", "G2", 1);
    till::TillSession session(db());
    ASSERT_EQ(session.startUp(now), till::TillSession::Startup::Ready);
    workingSale(session.number, {{"G1", 4, 10}});
    session.openGridViewData(session.number);
    ASSERT_TRUE(till::holdSale(session, now));
    xt = returnOnePiece("XS26121710001", "G1", QDateTime(now.date(), QTime(11, 0)));
    messages->clear();
  }
  // The text of what a screen's print (its print button unless `act`)
  // shows, rendered as a PDF.
  std::string printed(stats::StatsScreen& screen, std::function<void()> act = {}) {
    const QString pdf = pdfDir.filePath("print.pdf");
    QFile::remove(pdf);
    screen.showReport = [&](report::Report& r) { r.exportPdf(pdf); };
    if (act)
      act();
    else
      screen.onPrint();
    return pdftools::text(pdf).toStdString();
  }
  std::unique_ptr<testsupport::ScopedFixedClock> clock;
  QTemporaryDir pdfDir;
};

TEST_F(TillGoods, TotalsCountPaidSalesNetOfReturnsAndLeaveHeldSalesOut) {
  tillDay();
  TF_Posxs_Tj f;
  f.activate();
  EXPECT_EQ(f.fromBox()->date(), QDate(2026, 12, 1));
  EXPECT_EQ(f.toBox()->date(), QDate(2026, 12, 17));
  const db::ResultSet& rows = f.mainRows(0);
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows.text(0, "g_sn"), "G1");
  EXPECT_EQ(rows.text(0, "gname"), "衬衫");
  EXPECT_DOUBLE_EQ(rows.number(0, "sl"), 4);  // 2 + 3 − 1, the held 4 left out
  EXPECT_DOUBLE_EQ(rows.number(0, "zje"), 40);
  EXPECT_DOUBLE_EQ(rows.number(1, "sl"), 1);

  // A name matches where the code does not; the day before has nothing.
  f.keyBox()->setText("裤");
  f.search();
  ASSERT_EQ(f.mainRows(0).size(), 1);
  EXPECT_EQ(f.mainRows(0).text(0, "g_sn"), "G2");
  f.keyBox()->clear();
  f.setDates(QDate(2026, 12, 16), QDate(2026, 12, 16));
  f.search();
  EXPECT_TRUE(f.mainRows(0).empty());

  // The print gets the totals and the period.
  f.setDates(QDate(2026, 12, 1), QDate(2026, 12, 17));
  f.search();
  EXPECT_THAT(printed(f), testing::AllOf(testing::HasSubstr("POS 商品销售统计"), testing::HasSubstr("2026-12-01"),
                                          testing::HasSubstr("衬衫"), testing::HasSubstr("裤子")));

  // Goods deleted since keep their sales, without a name; the key still
  // finds them by the code.
  db().exec("delete from qmx_goods where g_sn='G2'");
  f.keyBox()->setText("g2");
  f.search();
  ASSERT_EQ(f.mainRows(0).size(), 1);
  EXPECT_EQ(f.mainRows(0).text(0, "gname"), "");
  EXPECT_DOUBLE_EQ(f.mainRows(0).number(0, "sl"), 1);
}

TEST_F(TillGoods, TheDetailMatchesTheCashierByTheWholeName) {
  tillDay();
  TF_Posxs_Tj totals;
  totals.activate();
  scripts["TF_Posxs_Tjmx"] = [&](QWidget& w) {
    auto& d = static_cast<TF_Posxs_Tjmx&>(w);
    EXPECT_EQ(d.goodsSn(), "G1");
    EXPECT_EQ(d.g_name->text(), "衬衫");
    d.setDates(QDate(2026, 12, 1), QDate(2026, 12, 17));
    struct Case {
      QString cashier;
      QStringList numbers;
    } cases[] = {
        {"所有收银员", {xt, "XS26121710002", "XS26121710001"}},
        {"王", {}},
        {"王芳", {"XS26121710002"}},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.cashier.toStdString());
      d.comAdmin->setCurrentIndex(d.comAdmin->findText(c.cashier));
      d.search();
      QStringList got;
      for (int r = 0; r < d.mainRows(0).size(); ++r) got << d.mainRows(0).text(r, "gl_djh");
      got.sort();
      QStringList want = c.numbers;
      want.sort();
      EXPECT_EQ(got, want);
    }
    EXPECT_TRUE(d.mainGrid(0)->recordCountText().startsWith("单据数："));
    // The sale of the current line is shown through the till's document print.
    d.comAdmin->setCurrentIndex(d.comAdmin->findText("王芳"));
    d.search();
    EXPECT_THAT(printed(d, [&] { d.btnChakanClick(); }), testing::HasSubstr("XS26121710002"));
  };
  totals.btnMxClick();
  EXPECT_EQ(shownWindows, QStringList{"TF_Posxs_Tjmx"});
  EXPECT_TRUE(state::curGoodsSn.isEmpty());
}

TEST_F(TillGoods, ABackOfficeVoucherIsAskedForWrittenWithTheTimeAndCountsInTheShift) {
  // The till's own voucher of 王芳, who is not 王.
  till::saveCashVoucher(db(), {till::CashKind::In, 30, "王芳", "zhao"}, QDateTime(now.date(), QTime(9, 0)));
  TF_Posxs_Crk list;
  list.activate();
  ASSERT_EQ(list.mainRows(0).size(), 1);

  scripts["TF_Posxs_Crk_Add"] = [&](QWidget& w) {
    auto& d = static_cast<TF_Posxs_Crk_Add&>(w);
    EXPECT_EQ(d.windowTitle(), "出款");
    EXPECT_EQ(d.gldjh->text(), "CK26121710001");
    EXPECT_EQ(d.comAdmin->currentIndex(), 0);
    EXPECT_FALSE(d.btnOKClick());  // 0
    d.tje->setValue(50);
    d.comAdmin->setCurrentIndex(d.comAdmin->findText("王"));
    messages->answer(msg::Answer::No);
    EXPECT_FALSE(d.btnOKClick());
    EXPECT_EQ(count("select count(*) from qmx_crk where crk_flag='c'"), 0);
    messages->answer(msg::Answer::Yes);
    EXPECT_TRUE(d.btnOKClick());
  };
  list.btnCkClick();
  EXPECT_EQ(messages->texts(), (QStringList{"金额不能为0，请重新输入！", "您确认生成出款单 CK26121710001 吗？",
                                            "您确认生成出款单 CK26121710001 吗？"}));
  EXPECT_TRUE(state::docFormTag.isEmpty());
  const db::ResultSet& rows = list.mainRows(0);
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows.text(0, "gl_djh"), "CK26121710001");
  EXPECT_EQ(rows.text(0, "crk_rq"), "2026-12-17 18:00:00");
  EXPECT_DOUBLE_EQ(rows.number(0, "ckje"), 50);
  EXPECT_DOUBLE_EQ(rows.number(0, "rkje"), 0);
  EXPECT_EQ(rows.text(0, "dnote"), "POS 出款");
  EXPECT_EQ(rows.text(0, "a_name2"), "");
  EXPECT_EQ(rows.text(1, "dnote"), "POS 入款");

  // Chosen by the whole name.
  list.comAdmin->setCurrentIndex(list.comAdmin->findText("王"));
  list.search();
  ASSERT_EQ(list.mainRows(0).size(), 1);
  EXPECT_EQ(list.mainRows(0).text(0, "a_name"), "王");

  // Inside 王's shift that began this morning.
  const till::HandoverFigures h = till::computeHandover(db(), "王", "2026-12-17 08:00:00", "2026-12-17 18:30:00");
  EXPECT_DOUBLE_EQ(h[till::kCkje], 50);

  // The print gets the list and the period.
  const std::string pdf = printed(list);
  EXPECT_THAT(pdf, testing::AllOf(testing::HasSubstr("POS 出入款管理"), testing::HasSubstr("2026-12-17"),
                                  testing::HasSubstr("CK26121710001")));
  EXPECT_THAT(pdf, testing::Not(testing::HasSubstr("RK26121710001")));
}

}  // namespace
