// The shift handover: a whole shift through the till's own windows, the
// figures over the cashier's paid rows only, the figures taken again at the
// confirmation, the history, and the confirmation whole or absent.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTimeEdit>

#include "core/db/statement.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "core/state/tillhandover.h"
#include "members/rules/topuprows.h"
#include "platform/grid/gridview.h"
#include "platform/grid/numberedit.h"
#include "platform/report/report.h"
#include "platform/ui/forms.h"
#include "tests/report/pdftools.h"
#include "tests/support/crash.h"
#include "tests/support/ledger_check.h"
#include "tests/till_cash/tillcashfixture.h"
#include "till/cash/cashvoucherdialog.h"
#include "till/cash/posxs_hb.h"
#include "till/main/posmainform.h"
#include "till/returns/posxs_login.h"
#include "till/returns/posxs_th.h"
#include "till/returns/posxs_thje.h"
#include "till/rules/handover.h"

namespace {

// Adds to the till shop the two receipt templates and direct row writers for top-ups and vouchers.
// Rows written this way skip the till's own rules, so a test can place them at any second and
// under any cashier.
class TillHandover : public TillCashTest {
 protected:
  void SetUp() override {
    TillCashTest::SetUp();
    // QFile::copy returns false when the source is absent or the target already exists, so the
    // assertion stops the test here instead of letting a receipt check fail later.
    for (const char* t : {"jbxp.fr3", "jbxp58.fr3"})
      ASSERT_TRUE(QFile::copy(testsupport::sourceDir() + "/assets/files/report/" + t,
                              folder->file(QString("report/") + t)));
  }
  // Each row gets the same document number and member; time, kind, amount, cash and cashier vary.
  // The kind lands in xf_zt, and that decides whether the handover counts the row.
  void topUp(const QString& at, const QString& kind, double amount, double cash, const QString& cashier = "li") {
    db::insertRow(db(), "qmx_hyxf",
                  {{"gl_djh", "XF26121710001"}, {"hy_sn", "H1"}, {"xf_rq", at}, {"xf_je", amount}, {"xf_xj", cash},
                   {"xf_xyk", 0.0}, {"xf_wxje", 0.0}, {"xf_zfbje", 0.0}, {"xf_zlje", 0.0}, {"xf_zt", kind},
                   {"a_name", cashier}});
  }
  // The flag picks the figure the amount goes to: "r" adds to kRkje, "c" to kCkje, which is taken
  // off the expected total.
  void voucher(const QString& no, const QString& at, const QString& flag, double amount,
               const QString& cashier = "li") {
    db::insertRow(db(), "qmx_crk",
                  {{"gl_djh", no}, {"crk_rq", at}, {"crk_flag", flag}, {"crk_je", amount}, {"a_name", cashier}});
  }
  QString figure(const TF_Posxs_Hb& d, till::HandoverFigure f) { return d.figures[size_t(f)]->text(); }
  // Flattens the table row by row in id order, columns in the order asked, so one stored handover
  // compares directly with one list, and a second row would make the list longer and fail.
  QStringList storedFigures(const QStringList& columns) {
    QStringList out;
    const db::ResultSet rs = db().query("select " + columns.join(',') + " from qmx_poshb order by id");
    for (int r = 0; r < rs.size(); ++r)
      for (const QString& c : columns) out << rs.text(r, c);
    return out;
  }
};

// Registered under "TF_Posxs_Login", which is what makes the cast valid. The password is typed
// raw, apostrophe included, while the stored hash was made from its normalised form.
void approve(QWidget& dialog) {
  auto& d = static_cast<TF_Posxs_Login&>(dialog);
  d.comAdmin->setCurrentIndex(d.comAdmin->findText("zhao"));
  d.tpwd->setText("a!'b,c");
  d.btnOKClick();
}

// Finds the item by its full text, shortcut mark included; a renamed item fails the test by name
// instead of silently doing nothing.
void trigger(TF_PosMainForm& w, const QString& text) {
  for (QAction* a : w.PopupMenu_Set->actions())
    if (a->text() == text) return a->trigger();
  FAIL() << text.toStdString();
}

}  // namespace

// A sale of 100 (60 cash, 40 WeChat) paid through the settlement, a
// supervisor-approved return of 30 through the return screen, a cash-in of
// 200 and a cash-out of 50 propose 220; a held sale and a released monthly
// gift of the shift change nothing; a sale that lands while the dialog is
// open is in the stored figures; the receipt prints on 58 mm paper.
TEST_F(TillHandover, ShiftThroughTheTillsWindowsProposesWhatWasTaken) {
  // Sold from a warehouse without bought stock.
  settings::csKc = "1";
  // The window reads this variable by reference, so assigning to it later moves the till's time
  // without touching the window again.
  QDateTime clock = now;
  TF_PosMainForm w;
  w.now = [&clock] { return clock; };
  w.FormActivate();
  w.session().setShiftStart("2026-12-17 08:00:00");
  paySale("XS26121710001", "2026-12-17 08:10:00", {{"G1", 70}, {"G2", 30}}, {60, 0, 0, 0, 40, 0});
  addTillDoc({"XS26121710002", "2026-12-17 08:30:00", "li", "gd", "", 70, 0, 0, {}, {{"G2", 1, 70}}});
  topUp("2026-12-17 08:40:00", "按月到账", 50, 0);
  // Before the shift, and another cashier's: neither counts.
  paySale("XS26121710003", "2026-12-17 07:59:59", {{"G1", 10}}, {10, 0, 0, 0, 0, 0});
  paySale("XS26121710004", "2026-12-17 08:50:00", {{"G1", 10}}, {10, 0, 0, 0, 0, 0}, "wang");
  scripts["TF_Posxs_Login"] = approve;
  // Accepts the refund as the dialog proposes it; for the 30 returned here that ends as
  // pos_xj=-30, although the sale was partly paid by WeChat.
  scripts["TF_Posxs_Thje"] = [](QWidget& dialog) { static_cast<TF_Posxs_Thje&>(dialog).btnOkClick(); };
  scripts["TF_Posxs_Th"] = [this](QWidget& dialog) {
    auto& d = static_cast<TF_Posxs_Th&>(dialog);
    d.txsdh->setText("XS26121710001");
    d.setPosxsd();
    ASSERT_EQ(d.rows.size(), 2);
    // Does not rely on the order of the loaded lines: it selects G1 (70) wherever it stands and
    // deletes it, leaving G2 (30) to be returned.
    d.cxGrid1->setCurrentRow(d.rows.text(0, "g_sn") == "G1" ? 0 : 1);
    messages->answer(msg::Answer::Yes);  // 您确定要删除该商品信息吗！
    d.btnDelClick();
    ASSERT_TRUE(d.btnOkClick());
  };
  // Only the return runs at 08:20, after the 08:10 sale and inside the shift. The clock then goes
  // back to 09:30, the time the vouchers and the end of the shift must carry.
  clock = QDateTime(now.date(), QTime(8, 20));
  trigger(w, "顾客退货(&X)");
  clock = now;
  ASSERT_EQ(count("select count(*) from qmx_posxsd where gl_djh like 'XT%' and pos_xj=-30"), 1);
  // Drops the question asked during the return, so the later check of the texts sees the
  // handover's messages alone.
  messages->clear();
  // Builds a dialog script for one amount. The inner lambda copies v because it runs after this
  // call has returned, when a reference to the parameter would dangle.
  const auto amount = [](double v) {
    return [v](QWidget& dialog) {
      auto& d = static_cast<CashVoucherDialog&>(dialog);
      d.tje->setValue(v);
      d.btnOKClick();
    };
  };
  scripts["TF_Posxs_Rk"] = amount(200);
  trigger(w, "入款(&V)");
  scripts["TF_Posxs_Ck"] = amount(50);
  trigger(w, "出款(&W)");
  // Both vouchers fall exactly on the end of the shift and still have to count, as the 200 and 50
  // below show.
  ASSERT_EQ(count("select count(*) from qmx_crk where crk_rq='2026-12-17 09:30:00'"), 2);

  db().exec("update qmx_posprint set pp_kd=0, pp_bzxx=0");
  QString proposed, shownStart, receipt, file;
  QStringList shown;
  scripts["TF_Posxs_Hb"] = [&](QWidget& dialog) {
    auto& d = static_cast<TF_Posxs_Hb&>(dialog);
    shownStart = d.begin() + " " + d.end();
    for (auto f : {till::kXsje, till::kXjje, till::kWxje, till::kThje, till::kRkje, till::kCkje, till::kXfje,
                   till::kYjje})
      shown << figure(d, f);
    proposed = d.tsjje->displayText();
    // Replaces printing with an export to PDF whose text is read back. The last two path parts are
    // kept, so the file name compares without the test's temporary folder.
    d.print = [&](report::Report& r) {
      file = r.fileName().section('/', -2);
      const QString pdf = folder->file("tmp/jbxp.pdf");
      r.exportPdf(pdf);
      receipt = pdftools::text(pdf).simplified();
    };
    // Paid while the question is up: the stored figures hold it.
    paySale("XS26121710005", "2026-12-17 09:00:00", {{"G1", 10}}, {10, 0, 0, 0, 0, 0});
    // 1.5 less than the 220 on screen, so the typed amount can be told apart from the computed one
    // in the row and on the receipt.
    d.tsjje->setValue(218.5);
    d.tnote->setText("少1.5元");
    QTest::keyClick(d.chkPrin, Qt::Key_F4);
    // Answers are queued before the key press because F5 raises both questions before it returns;
    // their order must match the order of asking.
    messages->answer(msg::Answer::Yes);  // 您确认要换班吗？
    messages->answer(msg::Answer::No);   // 是否要退出POS系统？
    QTest::keyClick(d.tnote, Qt::Key_F5);
  };
  trigger(w, "换班(&Y)");
  EXPECT_EQ(shownStart, "2026-12-17 08:00:00 2026-12-17 09:30:00");
  // Sales stay gross and the return is a figure of its own: 100 − 30 + 200 − 50 + 0 = 220. The
  // WeChat 40 is part of that total, not only the cash.
  EXPECT_EQ(shown, (QStringList{"100", "60", "40", "-30", "200", "50", "0", "220"}));
  EXPECT_EQ(proposed, "￥220.00");
  EXPECT_EQ(messages->texts(), (QStringList{"您确认要换班吗？", "是否要退出POS系统？"}));
  // The sale of 10 paid while the dialog was open moves sales to 110, cash to 70 and the expected
  // total to 110 − 30 + 200 − 50 = 230. The typed 218.5 is kept beside it.
  EXPECT_EQ(storedFigures({"a_name", "jb_begintime", "jb_endtime", "jb_xsje", "jb_xjje", "jb_wxje", "jb_thje",
                           "jb_rkje", "jb_ckje", "jb_xfje", "jb_yjje", "jb_sjje", "jb_note"}),
            (QStringList{"li", "2026-12-17 08:00:00", "2026-12-17 09:30:00", "110", "70", "40", "-30", "200", "50",
                         "0", "230", "218.5", "少1.5元"}));
  EXPECT_EQ(file, "report/jbxp58.fr3");
  // An empty list means each text was found. Finding 230.00 shows that the receipt carries the
  // figures taken at confirmation, not the 220 first shown.
  EXPECT_EQ(pdftools::missing(receipt, {"交班小票", "li", "2026-12-17 08:00:00", "2026-12-17 09:30:00", "110.00",
                                        "-30.00", "200.00", "50.00", "230.00", "218.50", "少1.5元"}),
            QStringList());
  // Declined leaving: the till goes on with the new shift.
  EXPECT_EQ(w.session().shiftStart(), "2026-12-17 09:30:00");
  EXPECT_TRUE(state::shiftHandedOver.isEmpty());

  // Cancelled: no row, the shift goes on.
  scripts["TF_Posxs_Hb"] = [](QWidget& d) { QTest::keyClick(&d, Qt::Key_Escape); };
  trigger(w, "换班(&Y)");
  EXPECT_EQ(count("select count(*) from qmx_poshb"), 1);
}

TEST_F(TillHandover, FiguresCountOnlyTheCashiersPaidMoneyExactly) {
  const QString s = "2026-12-17 08:00:00", e = "2026-12-17 20:00:00";
  // An empty shift: all zero.
  till::HandoverFigures f = till::computeHandover(db(), "li", s, e);
  for (double v : f.values) EXPECT_EQ(v, 0);
  // This document and the next lie on the first and last second of the shift, so both bounds must
  // be inclusive. Its tenders add up to 0.3 while 0.1 is due, which separates the two sums.
  addTillDoc({"XS26121710001", "2026-12-17 08:00:00", "li", "", "", 0.1, 0.2, 0.05, {0.1, 0, 0.2}, {{"G1", 1, 0.1}}});
  addTillDoc({"XS26121710002", "2026-12-17 20:00:00", "li", "", "", 0.2, 0, 0, {0, 0.2}, {{"G1", 1, 0.2}}});
  voucher("RK26121710001", "2026-12-17 12:00:00", "r", 0.7);
  voucher("CK26121710001", "2026-12-17 12:00:00", "c", 0.1);
  voucher("CK26121710002", "2026-12-17 12:00:00", "c", 5, "wang");
  // Of the three top-ups one counts: the transfer of 80 has another kind, and the 300 belongs to
  // another cashier.
  topUp("2026-12-17 12:00:00", members::kTopUpKind, 500, 500);
  topUp("2026-12-17 12:00:00", "会员转帐", 80, 80);
  topUp("2026-12-17 12:00:00", members::kTopUpKind, 300, 300, "wang");
  f = till::computeHandover(db(), "li", s, e);
  // Summed from the amounts due; the tenders of both documents would give 0.5. EXPECT_EQ compares
  // doubles exactly, so an unrounded sum fails.
  EXPECT_EQ(f[till::kXsje], 0.3);  // 0.1 + 0.2, not 0.30000000000000004
  EXPECT_EQ(f[till::kXjje], 0.1);
  EXPECT_EQ(f[till::kCzkje], 0.2);
  EXPECT_EQ(f[till::kYhkje], 0.2);
  EXPECT_EQ(f[till::kMlje], 0.05);
  EXPECT_EQ(f[till::kZlje], 0.2);
  EXPECT_EQ(f[till::kRkje], 0.7);
  EXPECT_EQ(f[till::kCkje], 0.1);
  EXPECT_EQ(f[till::kXfje], 500);
  EXPECT_EQ(f[till::kXjje2], 500);
  EXPECT_EQ(f[till::kYjje], 500.9);  // 0.7 + 0.3 − 0.1 + 500

  // Stored as computed then; the typed amount to the cent, the note
  // trimmed and normalised.
  const qint64 id = till::confirmHandover(db(), {"li", s, e, 500.904, " 差'0' "});
  // The typed 500.904 is stored as 500.9, and the note loses its outer spaces and has its plain
  // apostrophes replaced by typographic ones.
  EXPECT_EQ(storedFigures({"jb_xsje", "jb_yjje", "jb_xfje", "jb_sjje", "jb_note"}),
            (QStringList{"0.3", "500.9", "500", "500.9", "差‘0‘"}));
  EXPECT_EQ(till::handoverReceiptValues(db(), id).text(0, "yjje"), "500.9");
  // NaN compares false with every number, so a range check written only as "too small or too
  // large" would let it through; it must be refused with the range message.
  EXPECT_EQ(testsupport::userErrorText([&] { till::confirmHandover(db(), {"li", s, e, std::nan(""), ""}); }),
            "实交款额超出范围！");
}

TEST_F(TillHandover, HistoryShowsOwnHandoversUnlessAdministrator) {
  // All three end on 17 December and differ in cashier and start. The one begun on 30 November
  // must stay out, which shows that the history's month goes by the start.
  for (const auto& [who, at] : {std::pair{"li", "2026-12-02 08:00:00"}, {"wang", "2026-12-03 08:00:00"},
                               {"li", "2026-11-30 08:00:00"}})
    till::confirmHandover(db(), {who, at, "2026-12-17 09:00:00", 10, ""});
  TF_Posxs_Hb& d = forms::get<TF_Posxs_Hb>();
  d.now = [this] { return now; };
  d.setShiftStart("2026-12-17 08:00:00");
  d.activate();
  QStringList items;
  for (int i = 0; i < d.comAdmin->count(); ++i) items << d.comAdmin->itemText(i);
  EXPECT_EQ(items, QStringList{"li"});
  d.tabs->setCurrentIndex(1);
  EXPECT_EQ(d.cxGrid1->recordCount(), 1);  // this month's, li's own
  EXPECT_EQ(d.cxGrid1->model()->value(0, "jb_begintime").toString(), "2026-12-02 08:00:00");
  EXPECT_EQ(d.cxGrid1->bands().size(), 4);

  // The same dialog instance is activated again after the login, and its operator list must be
  // rebuilt for the new operator.
  loginAs("admin", "100001", "100001");
  d.activate();
  items.clear();
  for (int i = 0; i < d.comAdmin->count(); ++i) items << d.comAdmin->itemText(i);
  EXPECT_EQ(items.mid(0, 2), (QStringList{"所有操作员", "admin"}));
  // Index 0 is the entry for all operators. The query then finds the December handovers of li and
  // wang, two rows, with the November one still outside the dates.
  d.comAdmin->setCurrentIndex(0);
  d.btnQueryClick();
  EXPECT_EQ(d.cxGrid1->recordCount(), 2);
}

TEST_F(TillHandover, ConfirmationIsWholeOrAbsent) {
  addTillDoc({"XS26121710001", "2026-12-17 08:10:00", "li", "", "", 100, 0, 0, {100}, {{"G1", 1, 100}}});
  voucher("RK26121710001", "2026-12-17 08:00:00", "r", 200);
  // Works on the database it is handed, not on the fixture's, so the crash helpers can run it on
  // whichever connection they pass.
  const crash::Operation op = [](db::Database& d) {
    till::confirmHandover(d, {"li", "2026-12-17 08:00:00", "2026-12-17 09:30:00", 300, "ok"});
  };
  EXPECT_GE(crash::failEachStatement(db(), op, crash::wholeOrAbsent(db(), op, testsupport::expectLedgersAgree)), 4);
  crash::killAtRandom(db(), op, crash::wholeOrAbsent(db(), op, testsupport::expectLedgersAgree), 30);
}
