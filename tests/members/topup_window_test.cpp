/*
 * Drives the top-up windows by setting their fields and calling their handlers, then checks
 * labels, messages and database rows. A single top-up opens the payment window from its own OK
 * handler, and the function stored in scripts under that window's class name plays the user there,
 * so it has to be set before the click. The windows pass results through state::editMode and
 * state::openerTag, which tests clear or set first so that an old value cannot pass for a new one.
 * After each test the ledgers must agree.
 */
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

#include "core/state/state.h"
#include "members/hygl_sf.h"
#include "members/hyxf.h"
#include "members/hyxf_pl.h"
#include "platform/grid/numberedit.h"
#include "platform/ui/forms.h"
#include "tests/members/membersfixture.h"
#include "tests/support/ledger_check.h"
#include "tests/report/pdftools.h"
#include "members/topupreceipt.h"
#include "members/rules/topup.h"
#include "platform/report/report.h"
#include "core/datamodule/datamodule.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

class TopUpWindowTest : public MembersTest {
 protected:
  void SetUp() override {
    MembersTest::SetUp();
    for (const char* sn : {"300001", "300002", "300003", "300004"}) {
      Member m(sn, QString("会员") + sn);
      // Method 100002 credits 1.1 times the amount, so the paid and the credited sums differ in
      // every check: 100 paid is 110 stored.
      m.method = "100002";
      addMember(m);
    }
  }
  void TearDown() override {
    testsupport::expectLedgersAgree(db());
    MembersTest::TearDown();
  }
  // Fills the four tenders and then reckons the change once, so that the label and the OK handler
  // work from the complete payment.
  static void pay(TF_Hygl_Sf& w, double cash, double card, double wechat, double alipay) {
    w.tfkje->setValue(cash);
    w.tyhk->setValue(card);
    w.twx->setValue(wechat);
    w.tzfb->setValue(alipay);
    w.recalcChange();
  }
};

TEST_F(TopUpWindowTest, ThePaymentWindowReckonsTheChangeAndRefusesTooLittle) {
  TF_Hygl_Sf& w = forms::get<TF_Hygl_Sf>();
  w.setAmountDue(100);
  // Activation proposes the whole amount due as cash, so 100 is filled in and the change starts at
  // 0.
  w.FormActivate();
  EXPECT_EQ(w.tfkje->value(), 100);
  EXPECT_EQ(w.zlje->text(), "0");
  // Cleared so that it tells the outcome: still empty after the refusal of 80 against 100, and "1"
  // once the payment is accepted.
  state::editMode.clear();
  pay(w, 50, 30, 0, 0);
  EXPECT_EQ(w.zlje->text(), "-20.00");
  EXPECT_FALSE(w.btnOKClick());
  EXPECT_EQ(messages->texts(), QStringList{"付款金额不足，不能保存！"});
  EXPECT_TRUE(state::editMode.isEmpty());
  pay(w, 50, 30, 0, 30);
  EXPECT_EQ(w.zlje->text(), "10.00");
  EXPECT_TRUE(w.btnOKClick());
  EXPECT_EQ(state::editMode, "1");
  // The tenders hold what was handed over, 110, with the change of 10 kept beside it; the
  // difference is the amount due.
  const members::Tenders t = w.tenders();
  EXPECT_EQ(t.cash + t.card + t.wechat + t.alipay, 110);
  EXPECT_EQ(t.change, 10);
}

TEST_F(TopUpWindowTest, ASingleTopUpWaitsForThePaymentAndStoresItsSplit) {
  TF_Hyxf& w = forms::get<TF_Hyxf>();
  // The member's number reaches the window through editMode, so it has to be set before
  // FormActivate reads it.
  state::editMode = "300001";
  w.FormActivate();
  EXPECT_EQ(w.lblName->text(), "会员300001");
  EXPECT_EQ(w.lblYhfs->text(), "九五存款");
  EXPECT_FALSE(w.btnOKClick());
  EXPECT_EQ(messages->texts(), QStringList{"储值金额不能为零！"});

  w.tje->setValue(100);
  w.tjeChange();
  EXPECT_EQ(w.tsjje->text(), "110.00");
  // Cancelled: nothing written, the input stays.
  scripts["TF_Hygl_Sf"] = [](QWidget& d) { static_cast<TF_Hygl_Sf&>(d).closeKey(); };
  EXPECT_FALSE(w.btnOKClick());
  EXPECT_EQ(count("select count(*) from qmx_hyxf"), 0);
  EXPECT_EQ(w.tje->value(), 100);

  // Replaces the cancelling script. It runs inside the OK click below, while that handler waits
  // for the payment.
  scripts["TF_Hygl_Sf"] = [](QWidget& d) {
    auto& p = static_cast<TF_Hygl_Sf&>(d);
    EXPECT_TRUE(p.chkXp->isHidden());  // the single top-up prints by its own box
    pay(p, 50, 30, 0, 30);
    EXPECT_TRUE(p.btnOKClick());
  };
  state::openerTag.clear();
  EXPECT_TRUE(w.btnOKClick());
  EXPECT_EQ(state::openerTag, "ok");
  // The box hidden for the single top-up is shown again afterwards, since the payment window is
  // used again.
  EXPECT_FALSE(forms::get<TF_Hygl_Sf>().chkXp->isHidden());
  const db::ResultSet x = db().query("select * from qmx_hyxf");
  ASSERT_EQ(x.size(), 1);
  EXPECT_EQ(x.number(0, "xf_xj"), 50);
  EXPECT_EQ(x.number(0, "xf_xyk"), 30);
  EXPECT_EQ(x.number(0, "xf_zfbje"), 30);
  EXPECT_EQ(x.number(0, "xf_zlje"), 10);
  EXPECT_EQ(number("select hy_zhje from qmx_hyxx where hy_sn='300001'"), 110);
  EXPECT_EQ(number("select xj_je from qmx_xjyh where gl_djh=?", {x.text(0, "gl_djh")}), 100);
}

TEST_F(TopUpWindowTest, TwoBatchWindowsKeepTheirOwnTicks) {
  // Zeroed first, so that the count below proves that ticking a row writes nothing to hy_chk.
  db().exec("update qmx_hyxx set hy_chk=0");
  // Built directly instead of through forms::get, because two windows of the same class are needed
  // at once.
  TF_Hyxf_pl mine, theirs;
  mine.FormActivate();
  theirs.FormActivate();
  ASSERT_EQ(mine.rowCount(), 4);  // never the walk-in customer
  EXPECT_EQ(mine.gridMembers->item(0, 1)->text(), "K300004");  // newest first
  EXPECT_TRUE(mine.footer->text().startsWith("记录数：4"));
  // Newest first means row 0 is 300004, row 1 300003, row 2 300002 and row 3 300001. This window
  // takes three of them and the other one takes 300003.
  mine.setTicked(0, true);
  mine.setTicked(2, true);
  mine.setTicked(3, true);
  theirs.setTicked(1, true);
  EXPECT_EQ(count("select count(*) from qmx_hyxx where hy_chk<>0"), 0);

  // The refused click must leave the ticks alone, as the next click still tops up the three
  // members.
  mine.tje->setValue(0);
  EXPECT_FALSE(mine.btnOKClick());
  EXPECT_EQ(messages->texts(), QStringList{"储值金额不能为零或负数！"});
  messages->clear();
  mine.tje->setValue(100);
  EXPECT_TRUE(mine.btnOKClick());
  EXPECT_EQ(messages->texts(), QStringList{"共有3个会员卡续费成功！"});
  EXPECT_EQ(count("select count(distinct gl_djh) from qmx_hyxf"), 3);
  EXPECT_EQ(number("select hy_zhje from qmx_hyxx where hy_sn='300003'"), 0);  // the other window's pick
  EXPECT_EQ(theirs.tickedMembers(), QStringList{"300003"});

  theirs.searchKey();  // F2 ticks all
  EXPECT_EQ(theirs.tickedMembers().size(), 4);
}

TEST_F(TopUpWindowTest, TheReceiptPrintsTheMovementWithTheMembersBalance) {
  const members::TopUpResult r =
      members::topUp(db(), "300002", 95, members::Tenders::allCash(95), "春节", ctx);
  QDir().mkpath(folder->file("report"));
  // The template has to lie in the report folder before the receipt is filled, or templateMissing
  // would end the test.
  ASSERT_TRUE(QFile::copy(testsupport::sourceDir() + "/assets/files/report/hyxf.fr3", folder->file("report/hyxf.fr3")));
  report::Report receipt;
  members::fillTopUpReceipt(receipt, db(), r.docNo);
  ASSERT_FALSE(receipt.templateMissing());
  QTemporaryDir dir;
  const QString pdf = dir.filePath("hyxf.pdf");
  receipt.exportPdf(pdf);
  // Runs of white space and line breaks become single spaces, so the wanted texts match however
  // the PDF lays them out.
  const QString text = pdftools::text(pdf).simplified();
  for (const QString& want : {QString("储值续费小票"), "单号：" + r.docNo, QString("会员卡号：K300002"),
                              QString("会员姓名：会员300002"), QString("续费金额：95.00"), QString("现金：95.00"),
                              QString("卡内余额：104.50"), QString("当前积分：9"), QString("备注：春节")})
    EXPECT_TRUE(text.contains(want)) << want.toStdString() << "\n" << text.toStdString();

  // Ticked, the single top-up prints after the commit; without a printer it says so.
  TF_Hyxf& w = forms::get<TF_Hyxf>();
  state::editMode = "300001";
  w.FormActivate();
  w.chkPrint->setChecked(true);
  w.tje->setValue(10);
  w.tjeChange();
  scripts["TF_Hygl_Sf"] = [](QWidget& d) {
    pay(static_cast<TF_Hygl_Sf&>(d), 10, 0, 0, 0);
    static_cast<TF_Hygl_Sf&>(d).btnOKClick();
  };
  messages->clear();
  // The click succeeds without a printer: the movement is kept and the message is the sole trace
  // of the failed print.
  EXPECT_TRUE(w.btnOKClick());
  EXPECT_EQ(messages->texts(), QStringList{"没有可用的打印机，小票未打印！"});
  EXPECT_EQ(count("select count(*) from qmx_hyxf where hy_sn='300001'"), 1);
  // Unticked again so that the window does not carry the choice into a later use.
  w.chkPrint->setChecked(false);
}

}  // namespace
