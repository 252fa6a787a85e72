// Express waybills: the editor opened for a sale or from the list, its
// required fields, its recent recipients and customers, the list's views,
// and the print of the waybill shown read back from a PDF.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/datamodule/datamodule.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "platform/base/messages.h"
#include "platform/grid/gridview.h"
#include "platform/report/report.h"
#include "platform/ui/combobox.h"
#include "platform/ui/forms.h"
#include "platform/ui/windowing.h"
#include "sales/express/kdd_store.h"
#include "sales/express/kdddy.h"
#include "sales/express/kdddy_sele.h"
#include "sales/xscx.h"
#include "tests/posting/sales_fixture.h"
#include "tests/report/pdftools.h"
#include "tests/support/fixture.h"

namespace {

// Tests the waybill editor and list over one sale, XS2603060001, of customer 100001. Editor, list
// and query are fetched through forms::get, so a test and the window that opens the editor work on
// the same object.
class Waybills : public SalesTest {
 protected:
  void SetUp() override {
    SalesTest::SetUp();
    // Operator, role and shop data are global; the editor takes the sender's fields from the
    // shop's settings, and TearDown resets them all.
    state::curOperatorName = "小王";
    state::curRoleSn = state::kAdminRole;
    settings::cName = "衣坊";
    settings::cAddress = "中山路1号";
    settings::cTele = "0571-1234";
    db().exec("update qmx_khxx set kh_name='华联商厦', kh_lxr='李四', kh_tele='138000', kh_address='解放路9号', "
              "z_name='杭州', kh_forbid=0 where kh_sn='100001'");
    SaleHeader h;
    h.freight = 12;
    sale("XS2603060001", {{"G1", 1, 9, 5, {}}}, h);
    // The template is looked up under the company's code: kd1001.fr3 serves company 1001, the one
    // preselected in the editor.
    ASSERT_TRUE(QFile::copy(testsupport::sourceDir() + "/assets/waybill/kd.fr3", folder->file("report/kd1001.fr3")));
    windowing::setModalRunner([this](QWidget& w) {
      if (auto* f = qobject_cast<BaseDialog*>(&w)) f->activate();
      // inEditor is looked at when the editor is shown, not when the runner is set, so a test may
      // assign it later. Left empty, the editor is activated and returns at once.
      if (auto* e = qobject_cast<TF_Kdddy_Sele*>(&w); e && inEditor) inEditor(*e);
    });
  }
  void TearDown() override {
    // The forms go while the database and settings they work with still exist. The runner holds
    // this fixture's address and must not outlive it.
    forms::destroyAll();
    windowing::setModalRunner(nullptr);
    state::resetLogin();
    state::resetHandOver();
    settings::resetDefaults();
    SalesTest::TearDown();
  }

  // The editor as an opener shows it.
  TF_Kdddy_Sele& open(const QString& mode, const QString& docNo, const QString& id = {}) {
    state::editMode = mode;
    state::handOverText = docNo;
    state::curGoodsSn = id;
    auto& e = forms::get<TF_Kdddy_Sele>();
    e.activate();
    return e;
  }
  static void type(TF_Kdddy_Sele& e, const QString& column, const QString& text) { e.field(column)->setText(text); }
  // A stored waybill of company 1001 dated in the list's default range.
  qint64 stored(const QString& recipient, const QString& docNo = {}, const QString& company = "1001") {
    kdd::Waybill w;
    w.kg_sn = company;
    w.kd_rq = QDate::currentDate().toString("yyyy-MM-dd");
    w.kd_dh = "SF" + recipient;
    w.kd_jjr = "小王";
    w.kd_address = "中山路1号";
    w.kd_tele = "0571-1234";
    w.kd_sjr = recipient;
    w.kd_address2 = recipient + "的地址";
    w.kd_tele2 = "139" + recipient;
    w.kd_dwmc2 = recipient + "公司";
    w.kd_je = 8;
    w.gl_djh = docNo;
    return kdd::save(db(), w, std::nullopt, "小王");
  }
  // What the operator does in the editor while it is shown.
  std::function<void(TF_Kdddy_Sele&)> inEditor;
  // The condition goes into the SQL as written; without one the whole table is counted.
  int count(const QString& where = "1=1") { return db().scalar("select count(*) from qmx_kdd where " + where).toInt(); }
};

TEST_F(Waybills, ASaleOpenedTwiceChangesItsFirstWaybill) {
  auto& e = open("kdddy_add", "XS2603060001");
  // Sender from the shop's settings, freight and recipient from the sale.
  EXPECT_EQ(e.field("kd_dwmc")->text(), "衣坊");
  EXPECT_EQ(e.field("kd_address")->text(), "中山路1号");
  EXPECT_EQ(e.field("kd_tele")->text(), "0571-1234");
  // The shop has one number, which fills both the telephone and the mobile field; the customer's
  // number below does the same.
  EXPECT_EQ(e.field("kd_mobile")->text(), "0571-1234");
  EXPECT_DOUBLE_EQ(e.freightBox()->value(), 12);
  EXPECT_EQ(e.field("kd_sjr")->text(), "李四");
  EXPECT_EQ(e.field("kd_dest")->text(), "杭州");
  EXPECT_EQ(e.field("kd_dwmc2")->text(), "华联商厦");
  EXPECT_EQ(e.field("kd_address2")->text(), "解放路9号");
  EXPECT_EQ(e.field("kd_mobile2")->text(), "138000");
  EXPECT_EQ(comboCode(e.companyBox()), "1001");
  type(e, "kd_jjr", " 小王 ");
  type(e, "kd_dh", "SF001");
  e.btnSaveClick();
  ASSERT_EQ(count(), 1);
  const auto first = db().query("select * from qmx_kdd");
  EXPECT_EQ(first.text(0, "gl_djh"), "XS2603060001");
  EXPECT_EQ(first.text(0, "kd_jjr"), "小王");  // trimmed
  EXPECT_EQ(first.text(0, "a_name"), "小王");
  EXPECT_EQ(first.text(0, "kd_rq"), QDate::currentDate().toString("yyyy-MM-dd"));

  // The mode asks for a new waybill, but the sale already has one. The editor must switch itself
  // to changing, or the save would leave two rows for one sale.
  auto& again = open("kdddy_add", "XS2603060001");
  EXPECT_EQ(state::editMode, "kdddy_modi");
  EXPECT_EQ(again.field("kd_dh")->text(), "SF001");
  type(again, "kd_dh", "SF002");
  again.btnSaveClick();
  EXPECT_EQ(count(), 1);
  EXPECT_EQ(db().scalar("select kd_dh from qmx_kdd").toString(), "SF002");

  // Opened from the list, a change keeps the sale's number.
  auto& fromList = open("kdddy_modi", QString(), first.text(0, "id"));
  type(fromList, "kd_note", "易碎");
  fromList.btnSaveClick();
  EXPECT_EQ(db().scalar("select gl_djh from qmx_kdd").toString(), "XS2603060001");
  EXPECT_EQ(db().scalar("select kd_note from qmx_kdd").toString(), "易碎");
}

TEST_F(Waybills, RequiredFieldsAreAskedInOrderAndNothingIsWritten) {
  // Each step empties one more field from the end; the message names the
  // first empty one.
  const std::pair<const char*, const char*> steps[] = {
      {"kd_tele2", "收件人联系电话必须填写！"}, {"kd_address2", "收件人联系地址必须填写！"},
      {"kd_sjr", "收件人必须填写！"},           {"kd_tele", "寄件人联系电话必须填写！"},
      {"kd_address", "寄件地址必须填写！"},       {"kd_jjr", "寄件人必须填写！"}};
  auto& e = open("kdddy_add", "XS2603060001");
  type(e, "kd_jjr", "小王");
  for (const auto& [column, message] : steps) {
    messages->clear();
    // Three blanks must count as empty.
    type(e, column, "   ");
    e.btnSaveClick();
    EXPECT_EQ(messages->texts(), QStringList{QString::fromUtf8(message)}) << column;
    e.btnPrintClick();  // prints nothing, says nothing
    EXPECT_EQ(messages->texts().size(), 1) << column;
  }
  EXPECT_EQ(count(), 0);

  // After "增加新公司....." no company is chosen: refused, not saved.
  auto& f = open("kdddy_add", "XS2603060001");
  type(f, "kd_jjr", "小王");
  messages->clear();
  f.companyBox()->setCurrentIndex(f.companyBox()->count() - 1);
  EXPECT_EQ(f.companyBox()->currentIndex(), -1);
  f.btnSaveClick();
  EXPECT_EQ(messages->texts(), QStringList{"请选择快递公司！"});
  EXPECT_EQ(count(), 0);
}

TEST_F(Waybills, RecentRecipientsAndCustomersFillTheRecipient) {
  // 105 distinct recipients, one of them twice: the panel keeps 100.
  for (int i = 0; i < 105; ++i) stored(QString("R%1").arg(i, 3, 10, QChar('0')));
  stored("R104");
  auto& e = open("kdddy_add", QString());
  e.btnRecentClick();
  EXPECT_EQ(e.recentGrid()->recordCount(), 100);
  EXPECT_EQ(e.recentGrid()->model()->value(0, 0).toString(), "R104");
  e.field("kd_sjr")->setText("R0");
  // The blanks around the key are ignored. R019 to R010 match, newest first, so the last of the
  // ten, row 9, is R010.
  e.filterRecent(" R01 ");
  ASSERT_EQ(e.recentGrid()->recordCount(), 10);
  e.recentGrid()->setCurrentRow(9);
  // The same key confirms whichever panel is open: the recent recipients here, the customers
  // further down.
  e.confirmKey();
  EXPECT_TRUE(e.recentPanel()->isHidden());
  EXPECT_EQ(e.field("kd_sjr")->text(), "R010");
  EXPECT_EQ(e.field("kd_tele2")->text(), "139R010");
  EXPECT_EQ(e.field("kd_address2")->text(), "R010的地址");

  e.btnCustomerClick();
  // The text is found in the customer's address, not in a name.
  e.filterCustomers("解放");
  ASSERT_EQ(e.customerGrid()->recordCount(), 1);
  e.confirmKey();
  EXPECT_TRUE(e.customerPanel()->isHidden());
  EXPECT_EQ(e.field("kd_sjr")->text(), "李四");
  EXPECT_EQ(e.field("kd_dwmc2")->text(), "华联商厦");
  EXPECT_EQ(e.field("kd_zip2")->text(), "");
  e.filterCustomers("没有这个客户");
  EXPECT_EQ(e.customerGrid()->recordCount(), 0);
}

TEST_F(Waybills, TheListFiltersSumsAndDeletes) {
  stored("张三");
  stored("李四");
  stored("王五", QString(), "1002");
  // An underscore stands for any character in an SQL pattern. As a search key it must match only
  // itself, so "_" finds this row and not all four.
  stored("王_六");
  auto& list = forms::get<TF_Kdddy>();
  list.activate();
  ASSERT_EQ(list.mainRows(TF_Kdddy::Waybills).size(), 4);
  EXPECT_EQ(list.mainRows(TF_Kdddy::Waybills).text(0, "kd_sjr"), "王_六");  // newest first
  struct Case {
    QString key, company;
    int rows;
  };
  // "1390" finds nothing, since each telephone is 139 followed by a name. "139" fits all four, but
  // company 1001 has three of them. The code -1 stands for all companies.
  for (const Case& c : {Case{"李四", "", 1}, Case{"1390", "", 0}, Case{"_", "", 1}, Case{"", "1002", 1},
                        Case{"139", "1001", 3}}) {
    list.keyBox()->setText(c.key);
    selectComboCode(list.companyBox(), c.company.isEmpty() ? QString("-1") : c.company);
    list.search();
    EXPECT_EQ(list.mainRows(TF_Kdddy::Waybills).size(), c.rows) << c.key.toStdString() << c.company.toStdString();
  }
  list.keyBox()->clear();
  selectComboCode(list.companyBox(), "-1");
  list.setCurrentView(TF_Kdddy::Summary);
  const auto& sum = list.mainRows(TF_Kdddy::Summary);
  ASSERT_EQ(sum.size(), 4);
  EXPECT_EQ(sum.text(0, "kg_sn"), "1001");
  EXPECT_EQ(sum.text(3, "kg_sn"), "1002");
  EXPECT_DOUBLE_EQ(sum.number(3, "yfje"), 8);
  // With a Yes at hand a delete in the summary view would really go through, so the unchanged
  // count proves that none was tried.
  messages->answer(msg::Answer::Yes);
  list.btnDelClick();  // nothing in the summary view
  EXPECT_EQ(count(), 4);
  EXPECT_TRUE(messages->texts().isEmpty());

  list.setCurrentView(TF_Kdddy::Waybills);
  // The current line is the newest, 王_六, as the counts below confirm.
  list.btnDelClick();
  EXPECT_EQ(messages->texts(), QStringList{"您确定要删除当前信息吗！"});
  EXPECT_EQ(count(), 3);
  EXPECT_EQ(count("kd_sjr='王_六'"), 0);
  EXPECT_EQ(list.mainRows(TF_Kdddy::Waybills).size(), 3);
}

TEST_F(Waybills, PrintingTheWaybillShownPrintsThatOne) {
  QTemporaryDir tmp;
  const qint64 older = stored("张三");
  stored("李四");
  auto& list = forms::get<TF_Kdddy>();
  list.activate();
  // Newest first, so row 1 is the older waybill. A print that took the latest row instead would
  // show the other recipient.
  list.mainGrid(TF_Kdddy::Waybills)->setCurrentRow(1);
  ASSERT_EQ(list.currentId(), older);
  QString pdf;
  bool dialogAsked = false;
  // Fetched before the list opens it: the list shows this same object, so the replaced
  // printWaybill is the one called.
  auto& e = forms::get<TF_Kdddy_Sele>();
  e.printWaybill = [&](report::Report& r, bool withDialog) {
    dialogAsked = withDialog;
    pdf = tmp.filePath(QString("kd%1.pdf").arg(withDialog));
    r.exportPdf(pdf);
    return true;
  };
  // The list shows the editor modally, so the print has to be pressed from inside, through the
  // runner.
  inEditor = [](TF_Kdddy_Sele& shown) { shown.btnPrintClick(); };
  list.btnModiClick();
  ASSERT_FALSE(pdf.isEmpty());
  const QString text = pdftools::text(pdf);
  EXPECT_TRUE(text.contains("张三")) << text.toStdString();
  EXPECT_FALSE(text.contains("李四"));
  EXPECT_TRUE(text.contains("SF张三"));
  EXPECT_FALSE(dialogAsked);
  // Printing a stored waybill must not add a row.
  EXPECT_EQ(count(), 2);

  // A new one for the sale, with the printer dialog: the row just added.
  auto& n = open("kdddy_add", "XS2603060001");
  type(n, "kd_jjr", "小王");
  n.printSetupBox()->setChecked(true);
  // Nothing has been saved yet: the print itself stores the waybill, which is why one row for the
  // sale is expected next.
  n.btnPrintClick();
  EXPECT_TRUE(dialogAsked);
  EXPECT_EQ(count("gl_djh='XS2603060001'"), 1);
  const QString added = pdftools::text(pdf);
  EXPECT_TRUE(added.contains("华联商厦")) << added.toStdString();
  EXPECT_TRUE(added.contains("12.00"));
}

TEST_F(Waybills, TheQueryOpensTheEditorForTheCurrentDocument) {
  db().exec("update qmx_lsxsd set ls_status=1 where gl_djh='XS2603060001'");
  settings::csKddy = "1";
  auto& q = forms::get<TF_Xsdjcx>();
  q.activate();
  // The period has to include the sale, whose number carries 6 March 2026.
  q.setDates(QDate(2026, 3, 1), QDate(2026, 3, 31));
  q.search();
  EXPECT_FALSE(q.waybillButton()->isHidden());
  QString seen;
  // Read while the editor is open, because the handed-over number and the mode are cleared again
  // once btnKddClick returns.
  inEditor = [&](TF_Kdddy_Sele& e) { seen = state::handOverText + "|" + e.field("kd_sjr")->text(); };
  q.btnKddClick();
  EXPECT_EQ(seen, "XS2603060001|李四");
  EXPECT_TRUE(state::handOverText.isEmpty());
  EXPECT_TRUE(state::editMode.isEmpty());
  settings::csKddy = "0";
  // The setting is read on activation; changing it alone leaves the button as it was.
  q.activate();
  EXPECT_TRUE(q.waybillButton()->isHidden());
}

}  // namespace
