// The return through the till's own windows: the menu item asks a
// supervisor, the sale is loaded by its number, a quantity lowered on the
// panel, the refund split in the refund dialog; the next return asks the
// supervisor again, and closing with lines asks what to do with them.
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include "core/db/statement.h"
#include "core/state/state.h"
#include "core/state/tillhandover.h"
#include "platform/base/messages.h"
#include "platform/ui/forms.h"
#include "platform/grid/gridview.h"
#include "tests/till_returns/returnfixture.h"
#include "till/main/posmainform.h"
#include "till/returns/posxs_login.h"
#include "till/returns/posxs_th.h"
#include "till/returns/posxs_thje.h"
#include "till/returns/posxs_thimport.h"

namespace {

void runMenuItem(TF_PosMainForm& w, const QString& text) {
  for (QAction* a : w.PopupMenu_Set->actions())
    if (a->text() == text) {
      ASSERT_TRUE(a->isEnabled()) << text.toStdString();
      return a->trigger();
    }
  FAIL() << text.toStdString();
}

class TillReturnScreen : public ReturnTest {
 protected:
  void SetUp() override {
    ReturnTest::SetUp();
    scripts["TF_Posxs_Login"] = [this](QWidget& dialog) {
      auto& d = static_cast<TF_Posxs_Login&>(dialog);
      ++approvals;
      EXPECT_EQ(d.windowTitle(), "退货-柜长授权");
      d.comAdmin->setCurrentIndex(d.comAdmin->findText("zhao"));
      d.tpwd->setText(password);
      d.btnOKClick();
    };
  }
  int approvals = 0;
  QString password = "a!'b,c";
};

TEST_F(TillReturnScreen, AReturnThroughTheTillsWindowsWithTheSupervisorAskedForEachOne) {
  paidSale("XS26121710001", {{"G1", 2, 40}}, "80");
  TF_PosMainForm w;
  w.now = [this] { return now; };
  w.FormActivate();
  QStringList printed, refundShown;
  bool storedValueOpen = true;
  scripts["TF_Posxs_Thje"] = [&](QWidget& dialog) {
    auto& d = static_cast<TF_Posxs_Thje&>(dialog);
    refundShown << d.posyfje->text() + "/" + d.tfkje->text();
    storedValueOpen = d.tczk->isEnabled();
    if (refundShown.size() == 2) return;  // closed without confirming
    d.tfkje->setText("30");
    d.tenderEdited(d.tfkje);
    d.tyhk->setText("10");
    d.tenderEdited(d.tyhk);
    EXPECT_EQ(d.zlje->text(), "0.00");
    QTest::keyClick(d.tnote, Qt::Key_F4);
    QTest::keyClick(d.tnote, Qt::Key_F5);
  };
  scripts["TF_Posxs_Th"] = [&](QWidget& dialog) {
    auto& d = static_cast<TF_Posxs_Th&>(dialog);
    EXPECT_EQ(d.approvedBy, "zhao");
    d.printReceipt = [&](const QString& n) { printed << n; };
    const QString first = d.returnNo;
    EXPECT_EQ(d.gldjh->text(), "退货单号：" + first);
    // A mistyped number is refused and emptied.
    d.txsdh->setText("XS26121799999");
    d.setPosxsd();
    EXPECT_EQ(d.txsdh->text(), "");
    QTest::keyClicks(d.txsdh, "XS2612171'0001");  // the quote is dropped as typed
    d.setPosxsd();
    ASSERT_EQ(d.cxGrid1->recordCount(), 1);
    EXPECT_EQ(d.lblXsrq->text(), "销售日期：2026-12-17 09:30:00");
    QTest::keyClick(d.cxGrid1->view(), Qt::Key_F4);
    ASSERT_FALSE(d.RzPanel_Sl->isHidden());
    EXPECT_EQ(d.lblYsl->text(), "2");
    d.txsl->setText("3");
    QTest::keyClick(d.txsl, Qt::Key_F7);  // above what the line holds: refused
    EXPECT_FALSE(d.RzPanel_Sl->isHidden());
    d.txsl->setText("1");
    QTest::keyClick(d.txsl, Qt::Key_F5);  // only the panel's keys while it is up
    QTest::keyClick(d.txsl, Qt::Key_F7);
    EXPECT_TRUE(d.RzPanel_Sl->isHidden());
    QTest::keyClick(d.cxGrid1->view(), Qt::Key_F5);
    // Written, and the screen is empty under a new number.
    EXPECT_NE(d.returnNo, first);
    EXPECT_EQ(d.cxGrid1->recordCount(), 0);
    EXPECT_EQ(d.approvedBy, "");

    // The rest of the sale: the supervisor is asked again; the refund
    // dialog closed without confirming writes nothing.
    d.txsdh->setText("XS26121710001");
    d.setPosxsd();
    ASSERT_EQ(d.cxGrid1->recordCount(), 1);
    QTest::keyClick(d.cxGrid1->view(), Qt::Key_F5);
    EXPECT_EQ(d.cxGrid1->recordCount(), 1);
    messages->answer(msg::Answer::No);  // 列表中有退货商品，是否退货？
    QTest::keyClick(d.cxGrid1->view(), Qt::Key_Escape);
  };
  runMenuItem(w, "顾客退货(&X)");
  EXPECT_EQ(approvals, 2);
  EXPECT_EQ(state::supervisorName, "");
  EXPECT_EQ(refundShown, (QStringList{"40.00/40.00", "40.00/40.00"}));
  EXPECT_FALSE(storedValueOpen);
  ASSERT_EQ(printed.size(), 1);
  EXPECT_EQ(row("select pos_xj, pos_yhk from qmx_posxsd where gl_djh=?", {printed[0]}), "-30/-10");
  EXPECT_EQ(messages->texts(),
            (QStringList{"该销售单不存在！", "退货数量不能大于销售数量！", "列表中有退货商品，是否退货？"}));
  // "No" left nothing of the second return behind.
  EXPECT_EQ(count("select count(*) from qmx_xsthsp where a_name='li' and gl_djh not in "
                  "(select gl_djh from qmx_xsthd)"),
            0);
  EXPECT_EQ(count("select count(*) from qmx_xsthd"), 1);
}

TEST_F(TillReturnScreen, AWrongPasswordOpensNoReturnScreen) {
  password = "wrong";
  TF_PosMainForm w;
  w.now = [this] { return now; };
  w.FormActivate();
  bool opened = false;
  scripts["TF_Posxs_Th"] = [&](QWidget&) { opened = true; };
  runMenuItem(w, "顾客退货(&X)");
  EXPECT_FALSE(opened);
  EXPECT_EQ(messages->texts(), QStringList{"用户密码不正确，请重新输入！"});
}

TEST_F(TillReturnScreen, ThePickerHandsItsSaleToTheReturnScreen) {
  paidSale("XS26121710001", {{"G1", 1, 40}}, "40");
  paidSale("XS26121710002", {{"G2", 1, 50}}, "50");
  // A held sale cannot be returned, so the picker does not offer it.
  db().exec("insert into qmx_posxsd (gl_djh,pos_xsrq,a_name,pos_note,pos_yfje,ck_sn,u_sn) "
            "select 'XS26121710003','2026-12-17 09:00:00','li','gd',10,ck_sn,u_sn from qmx_posxsd "
            "where gl_djh='XS26121710001'");
  TF_Posxs_Th& d = forms::get<TF_Posxs_Th>();
  d.FormActivate();
  scripts["TF_Posxs_ThImport"] = [](QWidget& dialog) {
    auto& p = static_cast<TF_Posxs_ThImport&>(dialog);
    p.today = [] { return QDate(2026, 12, 17); };
    p.FormActivate();
    ASSERT_EQ(p.headers.size(), 2);
    EXPECT_EQ(p.headers.text(0, "gl_djh"), "XS26121710002");  // newest first
    p.tkey->setText("10001");
    p.btnSearchClick();
    ASSERT_EQ(p.headers.size(), 1);
    EXPECT_EQ(p.lines.text(0, "g_name"), "衬衫");
    p.btnOkClick();
  };
  d.btnImportClick();
  EXPECT_EQ(d.txsdh->text(), "XS26121710001");
  EXPECT_EQ(d.cxGrid1->recordCount(), 1);
  till::discardReturn(db(), "li", d.returnNo);
}

}  // namespace
