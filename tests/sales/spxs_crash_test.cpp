// A sale saved by the sales window is audited whole or not at all,
// whichever statement fails and wherever the process dies.
#include <QLineEdit>
#include <gtest/gtest.h>

#include "core/state/settings.h"
#include "core/state/state.h"
#include "platform/base/messages.h"
#include "platform/ui/codecombo.h"
#include "posting/documentstore.h"
#include "sales/spxs.h"
#include "tests/posting/posting_crash.h"
#include "tests/posting/sales_fixture.h"

namespace {

class SpxsCrash : public SalesTest {
 protected:
  void SetUp() override {
    SalesTest::SetUp();
    state::curOperatorName = "小王";
    state::curRoleSn = state::kAdminRole;
    db().exec("update qmx_goods set g_sj=100, g_dzll=1");
    db().exec("insert into qmx_tm (tm_tm,g_sn,color_sn,cm_sn) values ('G1RM','G1','01','M'),('G1RL','G1','01','L')");
    settings::csShdj = "0";
    settings::csXsje = "1";
    settings::csXsjgts = "1";
    TF_Spxs form;
    form.FormActivate();
    form.tSptmKeyDown("G1RM");
    form.tSptmKeyDown("G1RL");
    form.settleBox()->setCurrentIndex(0);
    form.paidBox()->setText("150");  // 200 due: a placeholder line of -50
    docNo = form.docNo();
    messages->answer(msg::Answer::Yes);
    form.btnOKClick();
    ASSERT_EQ(count("select count(*) from qmx_lsxsd where gl_djh=? and ls_status=0", {docNo}), 1);
  }
  void TearDown() override {
    state::curOperatorName.clear();
    state::curRoleSn.clear();
    settings::resetDefaults();
    SalesTest::TearDown();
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

}  // namespace
