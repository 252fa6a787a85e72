// The date dialog of pending receipts and returns through its real widgets:
// the number it shows for a date, the future-date question, and what its
// save moves or refuses.
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "core/state/dates.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "platform/ui/codecombo.h"
#include "purchasing/modidatejh.h"
#include "tests/support/fixture.h"

namespace {

// One dialog serves receipts and returns; state::dateDialogKind, "cgjh" or "cgth", decides which
// table the header id belongs to. Activation loads the document, a change of date recomputes the
// number shown, and OK writes the new date, number, freight payer or warehouse, or refuses with a
// message and stays open. Header and lines are joined by the document number, so a move has to
// rewrite both.
class ModiDateJh : public testsupport::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    state::curOperatorName = "张三";
    db().exec("insert into qmx_ckxx (ck_sn,ck_name) values ('100002','二号仓')");
    db().exec("insert into qmx_goods (g_sn,g_name,g_jy) values ('G1','衬衫',0)");
  }
  void TearDown() override {
    state::resetHandOver();
    state::curOperatorName.clear();
    settings::resetDefaults();
    ProgramFolderTest::TearDown();
  }
  // Writes the line and the header under the same number, with status 0 for pending and freight of
  // 10 paid by us, and returns the header's id, which is what the dialog is opened with.
  qint64 pendingReceipt(const QString& no, const QString& date) {
    db().exec("insert into qmx_jhsp (j_sn,g_sn,jh_sl,a_name) values (?,'G1',1,'张三')", {no});
    return db().scalar("insert into qmx_jhd (j_sn,ghs_sn,ck_sn,u_sn,j_jhrq,j_status,a_name,j_yf,j_bzf,j_yffs) "
                       "values (?,'100001','100001','100001',?,0,'张三',10,0,'我方付运费') returning id",
                       {no, date})
        .toLongLong();
  }
  // Kind and header must be set before FormActivate, which loads the document they point to.
  void open(const char* kind, qint64 header) {
    state::dateDialogKind = kind;
    dialog.setHeader(header);
    dialog.FormActivate();
  }

  TF_ModiDateJh dialog;
};

// The number is CJ, the date as yyMMdd and a running part. Yesterday has no receipts, so its first
// number ends in 10001.
TEST_F(ModiDateJh, AReceiptShowsTheNumberOfTheChosenDateAndMovesThere) {
  const QString today = dates::today();
  const QString yesterday = QDate::currentDate().addDays(-1).toString("yyyy-MM-dd");
  const QString todayNo = "CJ" + QDate::currentDate().toString("yyMMdd") + "10001";
  const qint64 id = pendingReceipt(todayNo, today);
  open("cgjh", id);
  EXPECT_EQ(dialog.lsn->text(), todayNo);
  EXPECT_TRUE(dialog.chkWf->isChecked());
  EXPECT_EQ(dialog.tyf->text(), "10");

  dialog.dateJh->setDate(QDate::currentDate().addDays(-1));
  const QString yesterdayNo = "CJ" + QDate::currentDate().addDays(-1).toString("yyMMdd") + "10001";
  EXPECT_EQ(dialog.lsn->text(), yesterdayNo);
  // Going back must not count the receipt itself as taken, which would give a number ending in
  // 10002.
  dialog.dateJh->setDate(QDate::currentDate());
  EXPECT_EQ(dialog.lsn->text(), todayNo) << "the old date keeps the old number";

  // A later date needs a yes; no puts the old date back.
  messages->answer(msg::Answer::No);
  // The question is raised inside setDate, so the refusal has to be queued before it.
  dialog.dateJh->setDate(QDate::currentDate().addDays(2));
  EXPECT_EQ(dialog.dateJh->date(), QDate::currentDate());
  // One message in all: moving to an earlier date asks nothing, and putting the old date back does
  // not ask again.
  EXPECT_EQ(messages->texts().size(), 1);
  EXPECT_TRUE(messages->texts().value(0).startsWith("您选择的日期："));

  dialog.dateJh->setDate(QDate::currentDate().addDays(-1));
  // Clearing the box changes the stored payer from 我方付运费 to 对方付运费.
  dialog.chkWf->setChecked(false);
  dialog.btnOKClick();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.savedDocNo(), yesterdayNo);
  const auto h = db().query("select j_sn, j_jhrq, j_yffs from qmx_jhd where id=?", {id});
  EXPECT_EQ(h.text(0, "j_sn") + "/" + h.text(0, "j_jhrq") + "/" + h.text(0, "j_yffs"),
            yesterdayNo + "/" + yesterday + "/对方付运费");
  // The line must follow the header to the new number, or it would belong to no document.
  EXPECT_EQ(db().scalar("select j_sn from qmx_jhsp").toString(), yesterdayNo);
}

// G1 has no stock row in 100002, so the return cannot move there. The message names the product.
TEST_F(ModiDateJh, AReturnToAWarehouseWithoutOneOfItsGoodsIsRefusedAndTheDialogStays) {
  db().exec("insert into qmx_thsp (gl_djh,g_sn,th_sl,a_name) values ('CT26121610001','G1',1,'张三')");
  const qint64 id = db().scalar("insert into qmx_thd (gl_djh,ghs_sn,ck_sn,u_sn,th_thrq,th_status,a_name,th_fpje) "
                                "values ('CT26121610001','100001','100001','100001','2026-12-16',0,'张三',-30) "
                                "returning id")
                        .toLongLong();
  settings::csKp = "1";
  open("cgth", id);
  // Return amounts are stored negative and shown positive: -30 appears as 30.
  EXPECT_EQ(dialog.tfpje->text(), "30");
  EXPECT_FALSE(dialog.tyf->isVisibleTo(&dialog)) << "a return has no freight";
  dialog.cbCk->setCode("100002");
  dialog.btnOKClick();
  EXPECT_EQ(messages->texts(), QStringList{"当前仓库中不存在商品：“G1”，不能更换仓库！"});
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  // The refusal comes before anything is written, so the header keeps its warehouse.
  EXPECT_EQ(db().scalar("select ck_sn from qmx_thd where id=?", {id}).toString(), "100001");
}

}  // namespace
