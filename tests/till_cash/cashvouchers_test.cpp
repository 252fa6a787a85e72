// Cash in and cash out: the voucher row, its own number series taken again
// at the save, the refused amounts, the approval stored with it, and the
// save whole or absent whatever fails.
#include <QLabel>
#include <QMenu>

#include "core/state/state.h"
#include "core/state/tillhandover.h"
#include "platform/grid/numberedit.h"
#include "platform/ui/forms.h"
#include "tests/support/crash.h"
#include "tests/support/ledger_check.h"
#include "tests/till_cash/tillcashfixture.h"
#include "till/cash/posxs_ck.h"
#include "till/cash/posxs_rk.h"
#include "till/main/posmainform.h"
#include "till/returns/posxs_login.h"
#include "till/rules/cashvouchers.h"

namespace {

// Fills in and confirms the approval dialog as a supervisor would. A name that is not in the list
// gives index -1, which leaves no one selected.
void approveAs(QWidget& dialog, const QString& name, const QString& password) {
  auto& d = static_cast<TF_Posxs_Login&>(dialog);
  d.comAdmin->setCurrentIndex(d.comAdmin->findText(name));
  d.tpwd->setText(password);
  d.btnOKClick();
}

// Finds the entry by its whole text, including the & and its shortcut letter. A failed check
// leaves only this helper, so the calling test goes on and its later expectations run as well.
void triggerMenu(TF_PosMainForm& w, const QString& text) {
  for (QAction* a : w.PopupMenu_Set->actions())
    if (a->text() == text) {
      ASSERT_TRUE(a->isEnabled()) << text.toStdString();
      a->trigger();
      return;
    }
  FAIL() << text.toStdString();
}

}  // namespace

// From the menu as the cashier does it: the approval, the voucher with its
// number, Enter in the amount saves.
TEST_F(TillCashTest, MenuSavesApprovedVouchersWithTheirSupervisor) {
  TF_PosMainForm w;
  w.now = [this] { return now; };
  w.FormActivate();
  // Stays in place for the three vouchers below, each of which asks for approval again. The
  // password holds a quote and a comma, characters that have a meaning of their own in SQL text.
  scripts["TF_Posxs_Login"] = [](QWidget& d) { approveAs(d, "zhao", "a!'b,c"); };
  QString shownNo, shownName;
  const auto typeAndEnter = [&](const QString& typed) {
    // typed is copied because the parameter is gone by the time the dialog opens and runs this.
    // The shown number and name are references to the test's own variables, which outlive the
    // dialog.
    return [&, typed](QWidget& dialog) {
      auto& d = static_cast<CashVoucherDialog&>(dialog);
      shownNo = d.lblNumber->text();
      shownName = d.lblName->text();
      d.tje->setFocus();
      // Without the selection the digits would be added to what the field already holds.
      d.tje->selectAll();
      QTest::keyClicks(d.tje, typed);
      QTest::keyClick(d.tje, Qt::Key_Return);
    };
  };
  scripts["TF_Posxs_Rk"] = typeAndEnter("200");
  triggerMenu(w, "入款(&V)");
  EXPECT_EQ(shownNo, "RK26121710001");
  EXPECT_EQ(shownName, "li");
  scripts["TF_Posxs_Ck"] = typeAndEnter("50.5");
  triggerMenu(w, "出款(&W)");
  // Cash out starts at its own first number although a cash-in voucher was saved just before; the
  // third voucher below then takes the second RK number.
  EXPECT_EQ(shownNo, "CK26121710001");
  scripts["TF_Posxs_Rk"] = typeAndEnter("3");
  triggerMenu(w, "入款(&V)");
  EXPECT_EQ(messages->texts(), QStringList());
  // The approval holds for one voucher only: the name is stored with the row and must not remain
  // for the next action.
  EXPECT_TRUE(state::supervisorName.isEmpty());

  const db::ResultSet rs = db().query(
      "select gl_djh,crk_rq,crk_flag,crk_je,crk_note,a_name,a_name2 from qmx_crk order by id");
  ASSERT_EQ(rs.size(), 3);
  const QStringList expected[] = {
      {"RK26121710001", "2026-12-17 09:30:00", "r", "200", "", "li", "zhao"},
      {"CK26121710001", "2026-12-17 09:30:00", "c", "50.5", "", "li", "zhao"},
      {"RK26121710002", "2026-12-17 09:30:00", "r", "3", "", "li", "zhao"}};
  for (int i = 0; i < 3; ++i) {
    QStringList row;
    for (int c = 0; c < 7; ++c) row << rs.text(i, rs.columns[c]);
    EXPECT_EQ(row, expected[i]);
  }

  // Refused approval: no voucher is shown. Esc in the voucher writes nothing.
  shownWindows.clear();
  // Closes the approval without a supervisor. The voucher window must then not open at all, so the
  // list of shown windows holds just the login.
  scripts["TF_Posxs_Login"] = [](QWidget& d) { static_cast<QDialog&>(d).reject(); };
  triggerMenu(w, "出款(&W)");
  EXPECT_EQ(shownWindows, QStringList{"TF_Posxs_Login"});
  // This time the approval succeeds, so that Esc is tried in the voucher itself; the count stays
  // at the three saved above.
  scripts["TF_Posxs_Login"] = [](QWidget& d) { approveAs(d, "admin", ""); };
  scripts["TF_Posxs_Ck"] = [](QWidget& d) { QTest::keyClick(&d, Qt::Key_Escape); };
  triggerMenu(w, "出款(&W)");
  EXPECT_EQ(count("select count(*) from qmx_crk"), 3);
}

TEST_F(TillCashTest, VoucherRefusesNothingAndNegativeAmounts) {
  struct Case {
    till::CashKind kind;
    double amount;
    const char* message;
  };
  // The amount is judged after rounding to cents: 0.004 becomes 0.00 and is refused, 0.005 becomes
  // 0.01 and is saved. NaN is listed because comparisons with it are false, so a plain test for "0
  // or less" would let it pass.
  const Case cases[] = {
      {till::CashKind::In, 0, "入款金额必须大于0！"},       {till::CashKind::Out, 0, "出款金额必须大于0！"},
      {till::CashKind::Out, -50, "出款金额必须大于0！"},    {till::CashKind::In, 0.004, "入款金额必须大于0！"},
      {till::CashKind::In, std::nan(""), "入款金额必须大于0！"}, {till::CashKind::Out, 1e10, "出款金额超出范围！"},
      {till::CashKind::In, 0.005, ""},  // a cent
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    const QString error = testsupport::userErrorText(
        [&] { till::saveCashVoucher(db(), {c.kind, c.amount, "li", "zhao"}, now); });
    EXPECT_EQ(error, c.message);
  }
  // Of the seven cases only the last may leave a row, and it holds the rounded amount.
  EXPECT_EQ(text("select crk_je from qmx_crk"), "0.01");
  EXPECT_EQ(count("select count(*) from qmx_crk"), 1);

  // The dialog tells the refusal and stays open.
  TF_Posxs_Ck& d = forms::get<TF_Posxs_Ck>();
  d.now = [this] { return now; };
  d.activate();
  // No amount has been entered, so this is the refusal of 0 once more, now as a message with the
  // save reporting false.
  EXPECT_FALSE(d.btnOKClick());
  EXPECT_EQ(messages->texts(), QStringList{"出款金额必须大于0！"});
  EXPECT_EQ(count("select count(*) from qmx_crk"), 1);
}

// The number shown at opening is taken again at the save: another till's
// voucher saved meanwhile moves this one on.
TEST_F(TillCashTest, VoucherNumberIsTakenAgainAtTheSave) {
  TF_Posxs_Rk& d = forms::get<TF_Posxs_Rk>();
  d.now = [this] { return now; };
  d.activate();
  EXPECT_EQ(d.lblNumber->text(), "RK26121710001");
  // A second connection plays the other till. Its voucher takes the number that this dialog
  // already shows, so the save below has to move on to the next one.
  db::Database other;
  openAnotherWorkstation(other);
  till::saveCashVoucher(other, {till::CashKind::In, 100, "wang", "admin"}, now);
  d.tje->setValue(20);
  EXPECT_TRUE(d.btnOKClick());
  EXPECT_EQ(d.savedNumber, "RK26121710002");
  // Looks the row up by the new number to make sure that it is li's voucher and not the one wang
  // saved.
  EXPECT_EQ(text("select a_name from qmx_crk where gl_djh='RK26121710002'"), "li");
}

TEST_F(TillCashTest, VoucherSaveIsWholeOrAbsent) {
  // An earlier voucher of the same kind is stored first, so the interrupted saves have to continue
  // a series that has begun and leave this row alone.
  till::saveCashVoucher(db(), {till::CashKind::Out, 10, "li", "zhao"}, now);
  // Works on the database it is given and not on db(), so the crash helpers can run it on a
  // connection of their own.
  const crash::Operation op = [this](db::Database& d) {
    till::saveCashVoucher(d, {till::CashKind::Out, 35.5, "li", "zhao"}, now);
  };
  // Checks after each failure that the voucher is there in full or not at all and that the ledgers
  // agree. The lower bound keeps the test from passing when hardly a statement was made to fail.
  EXPECT_GE(crash::failEachStatement(db(), op, crash::wholeOrAbsent(db(), op, testsupport::expectLedgersAgree)), 2);
  crash::killAtRandom(db(), op, crash::wholeOrAbsent(db(), op, testsupport::expectLedgersAgree), 30);
}
