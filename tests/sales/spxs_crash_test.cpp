// A sale saved by the sales window is audited whole or not at all,
// whichever statement fails and wherever the process dies.
#include <QCheckBox>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "core/state/settings.h"
#include "core/state/state.h"
#include "platform/base/messages.h"
#include "platform/ui/codecombo.h"
#include "posting/store/documentstore.h"
#include "sales/spxs.h"
#include "tests/posting/posting_crash.h"
#include "tests/sales/sales_window_fixture.h"

namespace {

// Two scanned lines of 100 (red M, red L) with 150 received of 200 due,
// the gap kept as a placeholder line.
class SaleEnteredTest : public SalesWindowTest {
 protected:
  void SetUp() override {
    SalesWindowTest::SetUp();
    settings::csXsjgts = "1";
  }
  void enterSale(TF_Spxs& form) {
    form.FormActivate();
    form.tSptmKeyDown("G1RM");
    form.tSptmKeyDown("G1RL");
    form.settleBox()->setCurrentIndex(0);
    form.paidBox()->setText("150");  // 200 due: a placeholder line of -50
  }
};

class SpxsCrash : public SaleEnteredTest {
 protected:
  void SetUp() override {
    SaleEnteredTest::SetUp();
    TF_Spxs form;
    enterSale(form);
    docNo = form.docNo();
    messages->answer(msg::Answer::Yes);
    form.btnOKClick();
    ASSERT_EQ(count("select count(*) from qmx_lsxsd where gl_djh=? and ls_status=0", {docNo}), 1);
  }
  crash::Operation auditOp() {
    return [this](db::Database& d) {
      posting::DocumentStore(d, kind("XS")).audit(docNo, posting::PostingContext::current(), auditSalesDocument);
    };
  }
  QString docNo;
};

TEST_F(SpxsCrash, TheAuditIsWholeOrAbsentWhicheverStatementFails) {
  const crash::Operation op = auditOp();
  EXPECT_GT(crash::failEachStatement(db(), op, postingWholeOrAbsent(db(), op)), 20);
  EXPECT_EQ(text("select ls_status from qmx_lsxsd where gl_djh=?", {docNo}), "1");
}

TEST_F(SpxsCrash, TheAuditIsWholeOrAbsentWhereverKilled) {
  const crash::Operation op = auditOp();
  crash::killAtRandom(db(), op, postingWholeOrAbsent(db(), op), 30);
}

// The save of a sale with its sales steps: issued at once, the gap
// between received and due settled by a placeholder line, the log.
class SpxsSaveCrash : public SaleEnteredTest {
 protected:
  void SetUp() override {
    SaleEnteredTest::SetUp();
    settings::csSpck = "1";
    TF_Spxs form;
    enterSale(form);
    form.directReceiveTick()->setChecked(true);
    form.saveThrough = [this](const posting::SaveInput& in) {
      input = in;
      return in.proposedNo;
    };
    messages->answer(msg::Answer::Yes);
    form.btnOKClick();
    ASSERT_EQ(input.after.size(), 3u) << "issued at once, the gap, the log";
  }
  crash::Operation saveOp() {
    return [this](db::Database& d) { posting::DocumentStore(d, kind("XS")).save(input); };
  }
  posting::SaveInput input;
};

TEST_F(SpxsSaveCrash, TheSaveIsWholeOrAbsentWhicheverStatementFails) {
  const crash::Operation op = saveOp();
  EXPECT_GT(crash::failEachStatement(db(), op, postingWholeOrAbsent(db(), op)), 5);
  const QString no = input.proposedNo;
  EXPECT_EQ(count("select count(*) from qmx_lsxsd where gl_djh=? and ls_status=0 and ls_qk=1", {no}), 1);
  EXPECT_EQ(count("select count(*) from qmx_lsxssp where gl_djh=? and ls_cksl=ls_sl", {no}), 3)
      << "two lines issued and the placeholder";
  EXPECT_DOUBLE_EQ(number("select sum(ls_zje) from qmx_lsxssp where gl_djh=?", {no}), 150);
}

TEST_F(SpxsSaveCrash, TheSaveIsWholeOrAbsentWhereverKilled) {
  const crash::Operation op = saveOp();
  crash::killAtRandom(db(), op, postingWholeOrAbsent(db(), op), 30);
}

}  // namespace
