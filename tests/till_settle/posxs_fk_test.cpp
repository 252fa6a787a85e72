// The pay dialog as the cashier uses it: defaults, live change, the
// low-balance question, a double confirmation, the SMS after the commit.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/state/settings.h"
#include "core/state/state.h"
#include "members/rules/smsbatch.h"
#include "platform/base/messages.h"
#include "tests/members/gateway.h"
#include "tests/support/ledger_check.h"
#include "tests/till_settle/settlefixture.h"
#include "till/rules/session.h"
#include "till/settle/posxs_fk.h"

namespace {

// Runs the dialog on a real session and database, with the clock and the receipt printer replaced.
// The outbox belongs to the fixture and not to the dialog, so a message still being sent outlives
// the window.
class PayDialog : public SettleTest {
 protected:
  void SetUp() override {
    SettleTest::SetUp();
    session = std::make_unique<till::TillSession>(db());
    ASSERT_EQ(session->startUp(now), till::TillSession::Startup::Ready);
  }
  // A sale of the session with the member shown (card "8001").
  void sell(const std::vector<Line>& lines, bool withMember) {
    workingSale(session->number, lines);
    if (withMember) {
      session->member.hy_bh = "8001";
      session->member.hy_sn = "M1";
      session->member.hy_zhye = "50";
    }
    session->openGridViewData(session->number);
    session->updateBottomHjje();
  }
  // Mirrors what the till does before showing the dialog. The hooks and the balance are set before
  // FormActivate, which fills the fields from them; receipts are only noted down as number and
  // copies.
  std::unique_ptr<TF_Posxs_Fk> open() {
    auto d = std::make_unique<TF_Posxs_Fk>(*session, outbox);
    d->now = [this] { return now; };
    d->printReceipt = [this](const QString& n, int copies) { printed << n + "x" + QString::number(copies); };
    d->balance = till::settlementBalance(*session);
    d->armed = true;
    d->FormActivate();
    return d;
  }
  std::unique_ptr<till::TillSession> session;
  till::SmsOutbox outbox;
  QStringList printed;
};

// 80 is due and the card holds 50, so the dialog proposes 50 stored value and 30 cash and asks
// before saving. No writes nothing and leaves the button usable; Yes commits, and the question
// becomes the start of the note.
TEST_F(PayDialog, TheLowBalanceQuestionDecidesAndIsKeptInTheNote) {
  member("M1", "8001", 50);
  sell({{"G1", 1, 80}}, true);
  const QString n = session->number;
  auto d = open();
  EXPECT_EQ(d->tczk->text(), "50.00");
  EXPECT_EQ(d->tfkje->text(), "30.00");
  EXPECT_EQ(d->yfje->text(), "80.00");
  messages->answer(msg::Answer::No);
  EXPECT_FALSE(d->btnSaveClick());
  EXPECT_EQ(messages->texts(), QStringList{till::kLowBalanceQuestion});
  EXPECT_EQ(rowsOf(n), 0);
  EXPECT_TRUE(d->btnSave->isEnabled());
  messages->clear();
  messages->answer(msg::Answer::Yes);
  // The blanks around the typed note are trimmed, and one space separates it from the question.
  d->tnote->setText("  老顾客 ");
  EXPECT_TRUE(d->btnSaveClick());
  EXPECT_EQ(text("select pos_note from qmx_posxsd where gl_djh=?", {n}), till::kLowBalanceQuestion + " 老顾客");
  EXPECT_EQ(text("select ls_note from qmx_lsxsd where gl_djh=?", {n}), till::kLowBalanceQuestion + " 老顾客");
  // The next sale started, and a second F5 does nothing.
  EXPECT_NE(session->number, n);
  EXPECT_FALSE(d->btnSaveClick());
  EXPECT_EQ(count("select count(*) from qmx_posxsd where gl_djh=?", {n}), 1);
  testsupport::expectLedgersAgree(db());
}

// Setting a field's text does not run the edit handlers here, so each change is followed by the
// call that a keystroke would cause.
TEST_F(PayDialog, TypingMovesTheChangeTheCapAndTheRounding) {
  member("M1", "8001", 50);
  sell({{"G1", 1, 100.45}}, true);
  auto d = open();
  d->tczk->setText("70");
  d->tenderEdited(d->tczk);
  EXPECT_EQ(d->tczk->text(), "50.00");  // not above the balance shown
  d->tczk->setText("0");
  d->tenderEdited(d->tczk);
  d->tfkje->setText("100.45");
  d->tenderEdited(d->tfkje);
  // Rounding comes off the cash: 100.45 - 0.45 = 100.00, with no change to give.
  d->tmlje->setText("0.45");
  d->roundingEdited();
  EXPECT_EQ(d->tfkje->text(), "100.00");
  EXPECT_EQ(d->zlje->text(), "0.00");
  // The cashier may waive at most 0.5, as the fixture sets it. 0.6 is cut back to 0.50, and the
  // cash follows to 99.95.
  d->tmlje->setText("0.6");
  d->roundingEdited();
  EXPECT_EQ(d->tmlje->text(), "0.50");
  EXPECT_EQ(d->tfkje->text(), "99.95");
  d->tyhk->setText("-1");
  d->tenderEdited(d->tyhk);
  EXPECT_FALSE(d->btnSaveClick());
  EXPECT_EQ(messages->last(), "付款金额不能为负数，不能保存！");
  d->togglePrint();
  EXPECT_TRUE(d->chkXp->isChecked());
}

// The sale must be committed and the dialog done well before the gateway answers, or fails to. The
// silent gateway shows the difference: a send inside the click would exceed the 1500 ms allowed.
TEST_F(PayDialog, TheSmsGoesAfterTheCommitAndAHangingGatewayHoldsNothingUp) {
  for (const auto mode : {testsupport::Gateway::Mode::Ok, testsupport::Gateway::Mode::Silent}) {
    SCOPED_TRACE(int(mode));
    testsupport::Gateway gw(mode);
    members::saveSmsSettings(db(), {"店", "shop01", "pw", "", "{hyname}消费{xfje}元",
                                    "127.0.0.1:" + QString::number(gw.port())});
    settings::loadSmsParams(db());
    settings::csSms = "1";
    // The member is created anew in each round, so the row of the previous round has to go first.
    db().exec("delete from qmx_hyxx");
    member("M1", "8001", 0, "13800138000");
    sell({{"G1", 1, 80}}, true);
    // sell shows a balance of 50, but this member has none. Correcting it before the dialog opens
    // keeps it from proposing stored value that is not there.
    session->member.hy_zhye = "0";
    const QString n = session->number;
    auto d = open();
    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(d->btnSaveClick());
    EXPECT_LT(t.elapsed(), 1500);
    EXPECT_EQ(count("select count(*) from qmx_lsxsd where gl_djh=? and ls_status=1", {n}), 1);
    // The message is on record as soon as the click returns, before waiting for the gateway. Its
    // placeholders are filled in and the shop's signature is added at the end.
    EXPECT_EQ(text("select sms_note from qmx_smshy where hy_sn='M1'"), "张三消费80元【店】");
    outbox.waitIdle(6000);
    ASSERT_EQ(gw.requests().size(), 1u);
    EXPECT_TRUE(testsupport::bodyOf(gw.requests()[0]).contains("13800138000"));
    db().exec("delete from qmx_smshy");
  }
}

}  // namespace
