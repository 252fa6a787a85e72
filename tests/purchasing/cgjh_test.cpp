// The purchase receipt through its real widgets: scans, cell edits, the
// save's checks and amounts, and audits that end in the ledgers.
#include <QDateEdit>
#include <QLineEdit>
#include <QTableWidget>

#include "platform/grid/gridview.h"
#include <gtest/gtest.h>

#include "core/state/settings.h"
#include "coreui/documents/pendingtab.h"
#include "core/state/state.h"
#include "platform/base/messages.h"
#include "platform/grid/gridview.h"
#include "platform/ui/codecombo.h"
#include "purchasing/cgjh.h"
#include "tests/support/fixture.h"
#include "tests/support/ledger_check.h"

namespace {

class Cgjh : public testsupport::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    state::curOperatorName = "张三";
    state::curRoleSn = state::kAdminRole;
    db().exec("insert into qmx_ghsxx (ghs_sn,ghs_name) values ('200001','华南布行')");
    db().exec("insert into qmx_ckxx (ck_sn,ck_name) values ('200001','二号仓')");
    db().exec("insert into qmx_user (u_sn,u_name,u_cg) values ('200001','李四',1)");
    db().exec("insert into qmx_color (color_sn,color_name) values ('01','红')");
    db().exec("insert into qmx_cm (cm_sn,cm_name) values ('M','M'),('L','L')");
    db().exec("insert into qmx_goods (g_sn,g_name,g_sptm,g_pjjj,g_scjj,g_jj,g_kc,g_gdcbj,g_cgpl) values "
              "('G1','衬衫','6900001',5,6,12.345,0,0,0)");
    db().exec("insert into qmx_tm (tm_tm,g_sn,color_sn,cm_sn) values ('6900001','G1','01','M'),"
              "('6900002','G1','01','L')");
    settings::csShdj = "0";
    settings::csSprk = "0";
    settings::csCgje = "0";
    settings::csActivatets = "1";
    form = std::make_unique<TF_Cgjh>();
    form->FormActivate();
    form->warehouseBox()->setCode("200001");
    form->setPartner("200001", "华南布行");
  }
  void TearDown() override {
    form.reset();
    state::curOperatorName.clear();
    state::curRoleSn.clear();
    settings::resetDefaults();
    ProgramFolderTest::TearDown();
  }
  void scan(const QString& code) {
    form->barcodeBox()->setText(code);
    form->tSptmKeyDown(code);
  }
  // Types into the entry grid's cell of a column caption, as the operator does.
  void type(int row, const QString& caption, const QString& text) {
    grid::ResultModel* m = form->entryGrid()->model();
    for (int c = 0; c < m->columnCount(); ++c)
      if (m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == caption) {
        ASSERT_TRUE(m->setData(m->index(row, c), text, Qt::EditRole));
      }
  }
  double line(const char* column) {
    return db().scalar(QStringLiteral("select %1 from qmx_jhsp").arg(QLatin1String(column))).toDouble();
  }
  int count(const char* sql) { return db().scalar(QString::fromUtf8(sql)).toInt(); }

  std::unique_ptr<TF_Cgjh> form;
};

TEST_F(Cgjh, ScansAddLinesOrRaiseTheScannedLine) {
  struct Case {
    const char* possk;
    QStringList codes;
    int lines, cells;
    double firstQty;
  };
  const Case cases[] = {
      {"0", {"6900001", "6900001"}, 2, 2, 1},
      {"1", {"6900001", "6900001", "6900001"}, 1, 3, 3},
      // A colour-size code other than the product's own never accumulates.
      {"1", {"6900002", "6900002"}, 2, 2, 1},
  };
  for (const Case& c : cases) {
    db().exec("delete from qmx_jhsp");
    db().exec("delete from qmx_jhspmx");
    settings::csPossk = c.possk;
    for (const QString& code : c.codes) scan(code);
    SCOPED_TRACE(c.possk);
    EXPECT_EQ(count("select count(*) from qmx_jhsp"), c.lines);
    EXPECT_EQ(count("select count(*) from qmx_jhspmx"), c.cells);
    EXPECT_EQ(db().scalar("select jh_sl from qmx_jhsp order by id limit 1").toDouble(), c.firstQty);
    EXPECT_EQ(form->rowCount(), c.cells);
    EXPECT_EQ(count("select count(*) from qmx_jhsp where tid<>id"), 0);
  }
}

TEST_F(Cgjh, AnUnknownCodeIsRefusedAndThePresetPriceIsRounded) {
  scan("999");
  EXPECT_EQ(messages->last(), "没有找到与该条码匹配的商品，请检查！");
  EXPECT_EQ(count("select count(*) from qmx_jhsp"), 0);
  settings::csCgdj = "2";
  settings::amountDecimals = 2;
  scan("6900001");
  EXPECT_DOUBLE_EQ(line("jh_dj"), 12.35);
}

TEST_F(Cgjh, CellEditsRecomputeTheLineAndRefuseText) {
  settings::csPossk = "1";
  scan("6900001");
  scan("6900001");
  type(0, "单价", "100");
  type(0, "税率", "13");
  EXPECT_DOUBLE_EQ(line("jh_taxdj"), 113);
  EXPECT_DOUBLE_EQ(line("jh_zje"), 226);
  EXPECT_DOUBLE_EQ(line("jh_taxje"), 26);
  EXPECT_DOUBLE_EQ(line("jh_je"), 200);
  EXPECT_EQ(form->payableBox()->text(), "226");

  type(0, "折扣", "0");
  EXPECT_DOUBLE_EQ(line("jh_dzl"), 1);
  type(0, "单价", "-5");
  EXPECT_DOUBLE_EQ(line("jh_dj"), 0);

  messages->clear();
  type(0, "单价", "12a");
  EXPECT_FALSE(messages->last().isEmpty());
  EXPECT_DOUBLE_EQ(line("jh_dj"), 0);
}

TEST_F(Cgjh, TheSaveChecksComeInOrderAndChangeNothing) {
  form->btnOKClick();
  EXPECT_EQ(messages->last(), "单据中没有业务发生，不能保存！");
  scan("6900001");
  struct Case {
    QString partner, handler, warehouse, message;
  };
  const Case cases[] = {
      {"", "", "", "请选择供货商！"},
      {"华南布行", "", "", "请选择经办人！"},
      {"华南布行", "200001", "", "请选择仓库！"},
  };
  for (const Case& c : cases) {
    form->partnerBox()->setText(c.partner);
    form->handlerBox()->setCurrentIndex(c.handler.isEmpty() ? -1 : 0);
    form->warehouseBox()->setCurrentIndex(c.warehouse.isEmpty() ? -1 : 0);
    form->btnOKClick();
    EXPECT_EQ(messages->last(), c.message);
  }
  EXPECT_EQ(count("select count(*) from qmx_jhd"), 0);
}

TEST_F(Cgjh, SettledByPaidTheGapIsSpreadOverTheLines) {
  settings::csXsjgts = "0";
  settings::csActivatets = "0";
  settings::csCgje = "1";
  settings::csPossk = "1";
  form->initTab();
  form->warehouseBox()->setCode("200001");
  for (int i = 0; i < 10; ++i) scan("6900001");
  type(0, "单价", "100");
  EXPECT_EQ(form->payableBox()->text(), "1000");
  form->paidBox()->setText("950");
  messages->answer(msg::Answer::Yes);
  form->btnOKClick();
  const db::ResultSet h = db().query("select j_yfje, j_sfje, j_status from qmx_jhd");
  ASSERT_EQ(h.size(), 1);
  EXPECT_DOUBLE_EQ(h.number(0, "j_yfje"), 950);
  EXPECT_DOUBLE_EQ(h.number(0, "j_sfje"), 950);
  EXPECT_DOUBLE_EQ(db().scalar("select sum(jh_zje) from qmx_jhsp").toDouble(), 950);
  EXPECT_EQ(db().scalar("select log_note from qmx_log where log_note like '增加未审核进货单%'").toString(),
            "增加未审核进货单" + db().scalar("select j_sn from qmx_jhd").toString() + "，共10种商品");
}

TEST_F(Cgjh, AuditsFromTheSaveAndFromThePendingTabPostTheLedgers) {
  struct Case {
    const char* shdj;
    bool viaPendingTab;
  };
  for (const Case c : {Case{"1", false}, Case{"0", true}}) {
    db().exec("delete from qmx_goodslist");
    settings::csShdj = c.shdj;
    form->initTab();
    form->warehouseBox()->setCode("200001");
    scan("6900001");
    type(0, "单价", "5");
    messages->answer(msg::Answer::Yes);
    form->btnOKClick();
    if (c.viaPendingTab) {
      EXPECT_EQ(count("select count(*) from qmx_goodslist"), 0);
      form->pendingTab()->btnSearch2Click();
      ASSERT_EQ(form->pendingTab()->headerGrid()->recordCount(), 1);
      messages->answer(msg::Answer::Yes);
      form->pendingTab()->btn_CheckClick();
      EXPECT_EQ(form->pendingTab()->headerGrid()->recordCount(), 0);
    }
    SCOPED_TRACE(c.shdj);
    EXPECT_EQ(count("select count(*) from qmx_jhd where j_status=0"), 0);
    EXPECT_EQ(count("select count(*) from qmx_goodslist where gl_flag='cj' and gl_sl=1 and gl_dj=5"), 1);
    testsupport::expectLedgersAgree(db());
  }
}

TEST_F(Cgjh, ClosingUnsavedWithNoDiscardsOnlyThisOperatorsRows) {
  scan("6900001");
  const QString no = form->docNo();
  db().exec("insert into qmx_jhsp (j_sn,g_sn,jh_sl,a_name) values (?,'G1',1,'王五')", {no});
  messages->answer(msg::Answer::No);
  form->closeKey();
  EXPECT_EQ(count("select count(*) from qmx_jhsp where a_name='张三'"), 0);
  EXPECT_EQ(count("select count(*) from qmx_jhsp where a_name='王五'"), 1);
}

}  // namespace

namespace {

TEST_F(Cgjh, DeletingAPendingDocumentTakesOnlyItsOwnRows) {
  scan("6900001");
  messages->answer(msg::Answer::Yes);
  form->btnOKClick();
  const QString no = db().scalar("select j_sn from qmx_jhd").toString();
  // A header of another number stays.
  db().exec("insert into qmx_jhd (j_sn,j_status,a_name) values ('CJ26010110001',0,'王五')");
  form->pendingTab()->btnSearch2Click();
  form->pendingTab()->selectHeader(db().scalar("select id from qmx_jhd where j_sn=?", {no}).toLongLong());
  messages->answer(msg::Answer::No);
  form->pendingTab()->btn_DeleClick();
  EXPECT_EQ(messages->last(), "您确定要删除“待审核”单据吗！");
  EXPECT_EQ(count("select count(*) from qmx_jhd"), 2);
  messages->answer(msg::Answer::Yes);
  form->pendingTab()->btn_DeleClick();
  EXPECT_EQ(db().scalar("select count(*) from qmx_jhd where j_sn=?", {no}).toInt(), 0);
  EXPECT_EQ(count("select count(*) from qmx_jhd"), 1);
  EXPECT_EQ(count("select count(*) from qmx_jhspmx"), 0);
  EXPECT_EQ(count("select count(*) from qmx_jhsp"), 0);
  EXPECT_EQ(form->pendingTab()->headerGrid()->recordCount(), 1);
}

}  // namespace
