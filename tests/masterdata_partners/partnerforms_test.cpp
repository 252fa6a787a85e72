/*
 * Works the customer and supplier windows (lists, add and modify dialogs, type lists, copying,
 * searching, printing) by calling their button handlers, then checks the grids, the messages and
 * the tables. A dialog opened from another window is played by the lambda stored in scripts under
 * its class name, so the script must be set before the click that opens it; answers to questions
 * are likewise given before the call that asks. The forms are shared instances, and FormActivate
 * loads them from the database and from the global state and settings, so those are set first.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "core/datamodule/datamodule.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "masterdata/partners/ghsgl_copy.h"
#include "masterdata/partners/ghsgl_jm.h"
#include "masterdata/partners/ghsgl_type.h"
#include "masterdata/partners/khgl_type.h"
#include "masterdata/partners/partnerdialog.h"
#include "masterdata/partners/partnerlist.h"
#include "masterdata/partners/partnersearch.h"
#include "masterdata/places/zone.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/forms.h"
#include "shell/main/mainform.h"
#include "tests/masterdata_partners/partnersfixture.h"
#include "tests/report/pdftools.h"
#include "tests/support/operatorlists.h"

namespace {

class PartnerFormsTest : public PartnersTest {
 protected:
  // Names in displayed order. The shown rows are indexes into the dataset, which holds the
  // filtered-out rows as well, and the column is looked up by side so that one helper serves both
  // lists.
  QStringList names(PartnerList& l) {
    QStringList out;
    for (int r : l.shownRows()) out << l.dataset().text(r, partners::column(l.side(), "name"));
    return out;
  }
  // Returns the new code. The contact is the name followed by 联系人, and the search and printout
  // tests rely on that text.
  QString add(const partners::SideInfo& s, const QString& name, double amount = 0) {
    partners::PartnerInput in = named(name, amount);
    in.lxr = name + "联系人";
    return partners::addPartner(db(), s, in, "admin");
  }
};

}  // namespace

TEST_F(PartnerFormsTest, AddDialogChecksTheNameAsksOnADuplicateAndMarksTheNewCustomer) {
  TF_Khgl& list = forms::get<TF_Khgl>();
  list.FormActivate();
  // A marker value: declining the duplicate must leave it as it is, and only a saved customer
  // turns it into xs9.
  state::detailTable = "xs";
  bool saved = true;
  // One opening of the dialog covers three attempts: an empty name, a duplicate declined and the
  // same duplicate accepted.
  scripts["TF_Khgl_Add"] = [&](QWidget& w) {
    auto& d = static_cast<TF_Khgl_Add&>(w);
    EXPECT_EQ(d.comType->currentText(), "零售客户");
    EXPECT_EQ(d.comCk->currentText(), "所有仓库");
    EXPECT_FALSE(d.comCk->isVisibleTo(&d));  // csShtc is off
    saved = d.okClick();
    EXPECT_FALSE(saved);
    EXPECT_EQ(messages->last(), "客户名称必须填写！");
    d.edtName->setText("普通客户");
    messages->answer(msg::Answer::No);
    EXPECT_FALSE(d.okClick());
    EXPECT_EQ(messages->last(), "客户已经存在，确认重复添加吗？");
    EXPECT_EQ(state::detailTable, "xs");
    messages->answer(msg::Answer::Yes);
    d.edtAmount->setValue(100);
    // Ticks an operator in the tree. The names are stored as a list with a comma after each, hence
    // "张三," below.
    d.tree->setChecked(0, 1, true);
    saved = d.okClick();
  };
  list.btnAddClick();
  ASSERT_TRUE(saved);
  EXPECT_EQ(state::detailTable, "xs9");
  EXPECT_EQ(count("select count(*) from qmx_khxx where kh_name='普通客户'"), 2);
  // The list comes back on the new row, not on the older customer of the same name.
  EXPECT_EQ(list.currentText("kh_sn"), "100002");
  EXPECT_EQ(list.currentText("ktname"), "零售客户");
  EXPECT_EQ(list.currentText("kh_uname"), "张三,");
  EXPECT_EQ(count("select count(*) from qmx_ysyfk where k_type='kh' and k_ghskh='100002' and k_ljje=100"), 1);
  // The marker is global and would otherwise reach later tests.
  state::detailTable.clear();
}

TEST_F(PartnerFormsTest, ModifyDialogOpensOnACodeAndLocksWhatMayNotChange) {
  const QString k = add(kh(), "华联", 100);
  TF_Khgl_Modi& d = forms::get<TF_Khgl_Modi>();
  // The code has to be set before FormActivate, which loads the record it names.
  d.editSn = k;
  d.FormActivate();
  EXPECT_EQ(d.edtName->text(), "华联");
  EXPECT_EQ(d.comType->currentText(), "一级");
  EXPECT_TRUE(d.edtAmount->isEnabled());
  EXPECT_EQ(d.edtAmount->value(), 100);
  EXPECT_TRUE(d.comType->isEnabled());
  // While the opening amount is the only ledger entry it may be changed, and the stored 100
  // becomes 120.
  d.edtAmount->setValue(120);
  ASSERT_TRUE(d.okClick());
  EXPECT_EQ(text("select k_ljje from qmx_ysyfk where k_ghskh=? and k_type='kh'", {k}).toDouble(), 120);

  // A later ledger entry, even one of amount 0, is enough to lock the opening amount when the
  // dialog is activated again.
  db().exec("insert into qmx_ysyfk (k_rq,k_type,k_djtxt,k_ghskh,k_ljje) values ('2099-01-01','kh','收款',?,0)", {k});
  d.FormActivate();
  EXPECT_FALSE(d.edtAmount->isEnabled());

  // For customer 100001 the type, its button and the warehouse are all locked.
  d.editSn = "100001";
  d.FormActivate();
  EXPECT_FALSE(d.comType->isEnabled());
  EXPECT_FALSE(d.btnType->isEnabled());
  EXPECT_FALSE(d.comCk->isEnabled());

  // A supplier carrying a customer type's name shows no type; saving clears it.
  const QString g = partners::copyCustomerToSupplier(db(), k);
  TF_Ghsgl_Modi& s = forms::get<TF_Ghsgl_Modi>();
  s.editSn = g;
  s.FormActivate();
  EXPECT_EQ(s.comType->currentIndex(), -1);
  ASSERT_TRUE(s.okClick());
  EXPECT_EQ(text("select gt_name from qmx_ghsxx where ghs_sn=?", {g}), "");
  s.editSn = "100001";
  s.FormActivate();
  // Supplier 100001 differs from customer 100001: its type stays open and only the warehouse is
  // locked.
  EXPECT_TRUE(s.comType->isEnabled());
  EXPECT_FALSE(s.comCk->isEnabled());
}

TEST_F(PartnerFormsTest, ABoundOperatorsWarehousesAreThoseNamingHimAsAWholeItem) {
  db().exec("insert into qmx_ckxx (ck_sn,ck_name,ck_asn) values ('100002','东区库','')");
  db().exec("insert into qmx_ghsxx (ghs_sn,ghs_name,ghs_forbid,ck_sn) values ('200009','东区行',0,'100002')");
  settings::csShtc = "1";
  settings::csCgyh = "1";
  // The code 10 is also part of longer codes such as 100002, so a plain substring search would
  // bind this operator to other people's warehouses.
  state::curOperatorSn = "10";
  state::curRoleSn = "100002";
  for (const testsupport::OperatorList& c : testsupport::kOperatorTenLists) {
    SCOPED_TRACE(c.list);
    // The same warehouse is rewritten for each list, and the dialog is activated again to read it.
    db().exec("update qmx_ckxx set ck_asn=? where ck_sn='100002'", {QString::fromLatin1(c.list)});
    TF_Ghsgl_Add& d = forms::get<TF_Ghsgl_Add>();
    d.FormActivate();
    // The dialog's combo and the list's query must give the same verdict on each operator list.
    EXPECT_EQ(d.comCk->findText("东区库") >= 0, c.names);
    const db::ResultSet rows = db().query(partners::listSql(db(), ghs()));
    bool shown = false;
    // Looks for the one supplier instead of counting, as the query may return others too.
    for (int r = 0; r < rows.size(); ++r) shown = shown || rows.text(r, "ghs_sn") == "200009";
    EXPECT_EQ(shown, c.names) << "the supplier of 东区库 in the list";
  }
}

TEST_F(PartnerFormsTest, WarehouseComboFollowsTheBindingSettings) {
  // The operator set below is 100002: he is named by 东区库, while 西区库 names only 100007.
  db().exec("insert into qmx_ckxx (ck_sn,ck_name,ck_asn) values ('100002','东区库','100002,')");
  db().exec("insert into qmx_ckxx (ck_sn,ck_name,ck_asn) values ('100003','西区库','100007,')");
  settings::csShtc = "1";
  settings::csCgyh = "1";
  state::curOperatorSn = "100002";
  state::curRoleSn = "100002";
  TF_Ghsgl_Add& d = forms::get<TF_Ghsgl_Add>();
  d.FormActivate();
  EXPECT_TRUE(d.comCk->isVisibleTo(&d));
  QStringList items;
  for (int i = 0; i < d.comCk->count(); ++i) items << d.comCk->itemText(i);
  // The operator's own warehouse stands first and 所有仓库 after it; 西区库 is not offered.
  EXPECT_EQ(items, QStringList({"东区库", "所有仓库"}));
  EXPECT_EQ(d.comType->currentText(), "");  // the empty type first
  d.edtName->setText("布行");
  ASSERT_TRUE(d.okClick());
  // The warehouse combo was left alone, so its first entry, 东区库, is what gets saved.
  EXPECT_EQ(text("select ck_sn from qmx_ghsxx where ghs_name='布行'"), "100002");

  // The bound list shows the operator's warehouses and those of none.
  db().exec("update qmx_ghsxx set ck_sn='100003',ck_name='西区库' where ghs_sn='100001'");
  TF_Ghsgl& list = forms::get<TF_Ghsgl>();
  list.FormActivate();
  // Supplier 100001 now belongs to 西区库 and drops out, which leaves the one just added.
  EXPECT_EQ(names(list), QStringList({"布行"}));
  EXPECT_TRUE(list.grid()->isColumnVisible("ck_name"));

  // A customer bound to another operator's warehouse: the modify dialog
  // offers nothing that matches, and saving keeps the binding.
  const QString k = add(kh(), "华联");
  db().exec("update qmx_khxx set ck_sn='100003',ck_name='西区库' where kh_sn=?", {k});
  // The counterpart to 华联: a customer in the operator's own warehouse, who must stay in the list.
  const QString mine = add(kh(), "百货");
  db().exec("update qmx_khxx set ck_sn='100002',ck_name='东区库' where kh_sn=?", {mine});
  TF_Khgl& customers = forms::get<TF_Khgl>();
  customers.FormActivate();
  EXPECT_EQ(names(customers), QStringList({"普通客户", "百货"}));
  TF_Khgl_Modi& m = forms::get<TF_Khgl_Modi>();
  // Opening by code reaches a customer whom the bound list hides.
  m.editSn = k;
  m.FormActivate();
  // No entry is selected, which on saving means the binding is left as it was, both code and name.
  EXPECT_EQ(m.comCk->currentIndex(), -1);
  // Another field is changed, so that the save is seen to write while the warehouse stays put.
  m.edtTele->setText("0571-1234");
  ASSERT_TRUE(m.okClick());
  EXPECT_EQ(text("select ck_sn from qmx_khxx where kh_sn=?", {k}), "100003");
  EXPECT_EQ(text("select ck_name from qmx_khxx where kh_sn=?", {k}), "西区库");
  EXPECT_EQ(text("select kh_tele from qmx_khxx where kh_sn=?", {k}), "0571-1234");
  // Choosing one of the offered warehouses rebinds it.
  m.FormActivate();
  // Entry 0 is 东区库, so the customer moves from 100003 to 100002.
  m.comCk->setCurrentIndex(0);
  ASSERT_TRUE(m.okClick());
  EXPECT_EQ(text("select ck_sn from qmx_khxx where kh_sn=?", {k}), "100002");
}

TEST_F(PartnerFormsTest, QuickSearchIsLiteralAndTheAdvancedSearchCombinesItsCriteria) {
  // The underscore is a one-character wildcard in SQL LIKE. Taken as one, a search for it would
  // find every customer with a name instead of 甲_乙 alone.
  add(kh(), "甲_乙");
  add(kh(), "甲乙");
  const QString z = add(kh(), "丙乙");
  db().exec("update qmx_khxx set z_name='西南',kh_tele='555' where kh_sn=?", {z});
  // The region must exist in its own table for the search dialog to offer it.
  db().exec("insert into qmx_zone (z_sn,z_name,z_jm,z_default) values ('100004','西南','XN',0)");
  TF_Khgl& list = forms::get<TF_Khgl>();
  list.FormActivate();
  list.setSearchText("_");
  EXPECT_EQ(names(list), QStringList({"甲_乙"}));
  // This text runs on into the contact 甲乙联系人, so the match comes from the contact and not from the
  // name.
  list.setSearchText("甲乙联系");
  EXPECT_EQ(names(list), QStringList({"甲乙"}));

  scripts["TF_Khgl_Search"] = [&](QWidget& w) {
    auto& d = static_cast<TF_Khgl_Search&>(w);
    EXPECT_EQ(d.comZone->itemText(0), "");
    // The spaces around the name are dropped. 乙 alone fits three customers, and the region narrows
    // them to 丙乙.
    d.edtName->setText(" 乙 ");
    d.comZone->setCurrentText("西南");
    d.btnOKClick();
  };
  list.btnSearchClick();
  EXPECT_EQ(names(list), QStringList({"丙乙"}));
  // The advanced search empties the quick search box, so the earlier text does not narrow the
  // result as well.
  EXPECT_TRUE(list.searchBox()->text().isEmpty());
  // Kept over a reload, dropped by the quick search and by "全部".
  list.FormActivate();
  EXPECT_EQ(names(list), QStringList({"丙乙"}));
  list.btnAllClick();
  // The customer there from the start and the three added above.
  EXPECT_EQ(names(list).size(), 4);
  // The single criterion 5 is found inside the telephone number 555.
  list.applyCriteria({"", "", "5", "", "", ""});
  EXPECT_EQ(names(list), QStringList({"丙乙"}));
  list.searchBox()->setText("甲");
  // If the criterion 5 still applied, 甲 would find nobody, since neither of these two customers
  // was given a telephone number.
  list.searchButton()->click();
  EXPECT_EQ(names(list), QStringList({"甲_乙", "甲乙"}));
}

TEST_F(PartnerFormsTest, ListDeleteForbidAndShortCode) {
  // The opening amount of 30 already counts as business and blocks deletion; the supplier without
  // one can be deleted.
  const QString used = add(ghs(), "布行", 30);
  const QString free = add(ghs(), "纱厂");
  TF_Ghsgl& list = forms::get<TF_Ghsgl>();
  list.FormActivate();
  ASSERT_TRUE(list.focusRow("ghs_sn", used));
  list.button("删除")->click();
  // The whole message list is compared: the refusal comes at once, with no question before it.
  EXPECT_EQ(messages->texts(), QStringList({"该供货商已发生过业务，不能删除！"}));
  messages->clear();
  ASSERT_TRUE(list.focusRow("ghs_sn", free));
  messages->answer(msg::Answer::Yes);
  list.btnDelClick();
  EXPECT_EQ(messages->texts(), QStringList({"您确定要删除当前供货商吗！"}));
  EXPECT_EQ(count("select count(*) from qmx_ghsxx where ghs_sn=?", {free}), 0);
  EXPECT_EQ(names(list), QStringList({"普通供货商", "布行"}));

  ASSERT_TRUE(list.focusRow("ghs_sn", used));
  // The popup's tick is taken from the focused row here, so this must run before the tick is read,
  // and again after a change.
  list.preparePopup();
  EXPECT_FALSE(list.forbidItem->isChecked());
  list.forbidItem->trigger();
  // count returns the first number of the query, here the flag itself.
  EXPECT_EQ(count("select ghs_forbid from qmx_ghsxx where ghs_sn=?", {used}), 1);
  list.preparePopup();
  EXPECT_TRUE(list.forbidItem->isChecked());
  // A forbidden supplier stays in this list.
  EXPECT_EQ(names(list), QStringList({"普通供货商", "布行"}));

  scripts["TF_Ghsgl_Jm"] = [&](QWidget& w) {
    auto& d = static_cast<TF_Ghsgl_Jm&>(w);
    EXPECT_EQ(d.edtJm->text(), "BX");
    // Typed in lower case with spaces around it, and stored as BHX.
    d.edtJm->setText(" bhx ");
    d.btnSaveClick();
  };
  list.btnJmClick();
  EXPECT_EQ(text("select ghs_jm from qmx_ghsxx where ghs_sn=?", {used}), "BHX");
  // Nothing may be left in this global once the dialog has closed.
  EXPECT_TRUE(state::curGoodsSn.isEmpty());
  scripts["TF_Ghsgl_Jm"] = [&](QWidget& w) { static_cast<TF_Ghsgl_Jm&>(w).edtJm->setText("XX"); };
  list.btnJmClick();  // closed without saving
  EXPECT_EQ(text("select ghs_jm from qmx_ghsxx where ghs_sn=?", {used}), "BHX");
}

TEST_F(PartnerFormsTest, RegionPanelKeysActOnThePanelOnlyInTheCustomerDialogs) {
  TF_Khgl_Add& d = forms::get<TF_Khgl_Add>();
  d.FormActivate();
  d.edtName->setText("华联");
  d.btnZoneClick();
  ASSERT_TRUE(d.zonePanelShown());
  d.tZone->setText("dsq");  // lower-case initials find 地市区域
  EXPECT_EQ(d.zoneGrid->recordCount(), 1);
  // With the panel open the confirm key takes the region and closes the panel. It must not save
  // the dialog, and the empty count below shows that it did not.
  d.confirmKey();
  EXPECT_FALSE(d.zonePanelShown());
  EXPECT_EQ(d.tZone->text(), "地市区域");
  EXPECT_EQ(count("select count(*) from qmx_khxx where kh_name='华联'"), 0);
  d.btnZoneClick();
  d.closeKey();
  EXPECT_FALSE(d.zonePanelShown());

  // A region added through the panel is in its list at once.
  scripts["TF_Zone"] = [&](QWidget& w) {
    auto& z = static_cast<TF_Zone&>(w);
    z.btnAddClick();
    z.edtName->setText("新区");
    z.btnOKClick();
  };
  // The region chosen before would filter the panel, so it is cleared before opening it again.
  d.tZone->clear();
  d.btnZoneClick();
  d.btnZoneAddClick();
  d.tZone->setText("新区");
  EXPECT_EQ(d.zoneGrid->recordCount(), 1);

  TF_Ghsgl_Add& s = forms::get<TF_Ghsgl_Add>();
  s.FormActivate();
  s.edtName->setText("布行");
  s.btnZoneClick();
  s.confirmKey();  // saves, the panel has no keys of its own
  EXPECT_EQ(count("select count(*) from qmx_ghsxx where ghs_name='布行'"), 1);
}

TEST_F(PartnerFormsTest, TypeListsHandTheirChoiceBackToTheDialog) {
  TF_Khgl_Add& d = forms::get<TF_Khgl_Add>();
  d.FormActivate();
  // The rename dialog opens from inside the type list, so both scripts are in place before the
  // type button is clicked.
  scripts["TF_Khgl_Type_Sele"] = [&](QWidget& w) {
    auto& r = static_cast<TF_Khgl_Type_Sele&>(w);
    EXPECT_EQ(r.edtName->text(), "三级");
    r.edtName->setText("批发");
    static_cast<lists::EditDialog&>(w).btnOKClick();
  };
  scripts["TF_Khgl_Type"] = [&](QWidget& w) {
    auto& t = static_cast<TF_Khgl_Type&>(w);
    // The tag tells the type list which dialog opened it, and it must be empty again once the
    // choice is back.
    EXPECT_EQ(state::openerTag, "khgl_add");
    ASSERT_TRUE(t.focusRow("kt_sn", "1003"));
    t.btnModiClick();
    t.btnOKClick();
  };
  d.btnTypeClick();
  EXPECT_EQ(d.comType->currentText(), "批发");
  // The type was renamed from 三级 to 批发 but keeps its code, so the combo has to show the new name
  // over the same 1003.
  EXPECT_EQ(d.comType->code(), "1003");
  EXPECT_TRUE(state::openerTag.isEmpty());

  TF_Ghsgl_Modi& s = forms::get<TF_Ghsgl_Modi>();
  s.editSn = "100001";
  s.FormActivate();
  scripts["TF_Ghsgl_Type"] = [&](QWidget& w) {
    auto& t = static_cast<TF_Ghsgl_Type&>(w);
    t.btnAddClick();
    t.edtName->setText("D级供货商");
    t.btnOKClick();
    // For suppliers, leaving by the exit button also hands back the focused type, here the one
    // just added.
    t.btnExitClick();
  };
  s.btnTypeClick();
  EXPECT_EQ(s.comType->currentText(), "D级供货商");
  scripts["TF_Ghsgl_Type"] = [&](QWidget& w) {
    auto& t = static_cast<TF_Ghsgl_Type&>(w);
    // The focus moves to another type first, so that a choice handed back by mistake would show in
    // the combo.
    t.focusRow("gt_sn", "100001");
    t.closeKey();  // Esc hands nothing back
  };
  s.btnTypeClick();
  EXPECT_EQ(s.comType->currentText(), "D级供货商");
}

TEST_F(PartnerFormsTest, CopyDialogSearchesCustomersAndRefusesASecondCopy) {
  add(kh(), "华联");
  add(kh(), "百货");
  TF_Ghsgl& list = forms::get<TF_Ghsgl>();
  list.FormActivate();
  int shown = 0;
  scripts["TF_Ghsgl_Copy"] = [&](QWidget& w) {
    auto& c = static_cast<TF_Ghsgl_Copy&>(w);
    // hl are the initials of 华联. The script stays registered and runs once more for the second
    // copy.
    c.searchBox()->setText("hl");
    shown = int(c.shownRows().size());
    c.button("确定(F5)")->click();
  };
  list.btnCopyClick();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(names(list), QStringList({"普通供货商", "华联"}));
  list.btnCopyClick();  // the search text stays
  // The second attempt is refused because the supplier exists by then, and the count below
  // confirms that no twin was written.
  EXPECT_EQ(messages->last(), "供货商已经存在！");
  EXPECT_EQ(count("select count(*) from qmx_ghsxx where ghs_name='华联'"), 1);
}

TEST_F(PartnerFormsTest, PrintoutListsTheShownPartners) {
  add(kh(), "华联");
  add(kh(), "百货");
  TF_Khgl& list = forms::get<TF_Khgl>();
  list.FormActivate();
  // Filters the list first: the report must print the rows shown, not all customers.
  list.setSearchText("华联");
  QTemporaryDir dir;
  const QString pdf = dir.filePath("kh.pdf");
  // The date is passed in, so the printed text does not depend on the day of the run.
  list.partnerReport(QDate(2026, 3, 15)).exportPdf(pdf);
  const QString page = pdftools::text(pdf, 1);
  EXPECT_TRUE(page.contains("客户信息"));
  EXPECT_TRUE(page.contains("2026-03-15"));
  // The gaps between captions vary in text taken from a PDF, so any run of white space is
  // accepted, but the order is fixed.
  EXPECT_TRUE(QRegularExpression("客户名称\\s+联系人\\s+联系电话\\s+联系地址\\s+备注").match(page).hasMatch())
      << page.toStdString();
  EXPECT_TRUE(page.contains("华联联系人"));
  EXPECT_FALSE(page.contains("百货"));
}

TEST_F(PartnerFormsTest, MainWindowButtonsAndTheImportHook) {
  const TF_MainForm::MenuEntry* s = TF_MainForm::entry("btn_Menu6_Btn2");
  const TF_MainForm::MenuEntry* c = TF_MainForm::entry("btn_Menu6_Btn6");
  // Both entries and their targets are checked before the targets are called.
  ASSERT_TRUE(s && s->target && c && c->target);
  EXPECT_NE(qobject_cast<TF_Ghsgl*>(&s->target()), nullptr);
  EXPECT_NE(qobject_cast<TF_Khgl*>(&c->target()), nullptr);

  TF_Khgl& list = forms::get<TF_Khgl>();
  list.FormActivate();
  list.button("导入")->click();  // unset: nothing happens
  int opened = 0;
  // The hook is static and the lambda refers to a local, so it is unset again before the test
  // ends.
  TF_Khgl::openImport = [&] { ++opened; };
  list.button("导入")->click();
  TF_Khgl::openImport = nullptr;
  EXPECT_EQ(opened, 1);
  // Neither the click without a hook nor the one with it may raise a message.
  EXPECT_TRUE(messages->texts().isEmpty());
}

TEST_F(PartnerFormsTest, PanelListsLayTheirSearchRowOutAboveTheGrid) {
  // The region form and the supplier types both move the search row onto
  // their tab; it must still be laid out there, not left at the origin.
  TF_Zone& z = forms::get<TF_Zone>();
  z.FormActivate();
  z.resize(900, 500);
  // Layouts take effect once the form is shown and its events are processed, so positions are
  // measured only after that.
  z.show();
  QApplication::processEvents();
  ASSERT_TRUE(z.searchBox()->isVisible());
  // The box and the grid may have different parents, so both are converted to the form's
  // coordinates before they are compared.
  const int boxBottom = z.searchBox()->mapTo(&z, QPoint(0, z.searchBox()->height())).y();
  EXPECT_LE(boxBottom, z.grid()->mapTo(&z, QPoint(0, 0)).y());
  // A row that was laid out gives the box more room than its button.
  EXPECT_GT(z.searchBox()->width(), z.searchButton()->width());
  z.hide();
}
