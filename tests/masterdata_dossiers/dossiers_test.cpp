/*
 * Tests the partner and salesperson dossiers at two levels: the rules, which return SQL
 * statements, amounts and log entries, and the screens built on them. The fixture clears the
 * seeded people and warehouses and puts in a few rows of its own, so that whole lists can be
 * compared. Screen tests activate a form, call its click handlers directly and let a script play
 * the user in any dialog that is shown. Settings, hand-over values and the static opener hooks are
 * global, so SetUp resets the settings and the tests clear the hooks they set.
 */
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include "core/state/settings.h"
#include "core/state/state.h"
#include "masterdata/dossiers/rules/dossierdata.h"
#include "masterdata/dossiers/ghszhgl.h"
#include "masterdata/dossiers/khzhgl.h"
#include "masterdata/dossiers/ywygl.h"
#include "platform/base/usererror.h"
#include "platform/grid/gridview.h"
#include "platform/report/report.h"
#include "platform/ui/forms.h"
#include "platform/ui/guard.h"
#include "platform/ui/windowing.h"
#include "tests/support/screentest.h"

namespace {

// Supplies short insert helpers for documents; a status of 1 marks an audited document and 0 a
// pending one. GoogleTest builds a new fixture for each test, so script starts empty every time.
class DossierTest : public testsupport::ScreenTest {
 protected:
  // The base SetUp has to run first, since the deletes and inserts below need its database. Users
  // differ on purpose: U1 and U2 are ordinary, U3 has no name and U4 has u_jy set to 1, which
  // keeps both out of the employee choice but not out of the staff list.
  void SetUp() override {
    ScreenTest::SetUp();
    for (const char* t : {"qmx_ckxx", "qmx_user", "qmx_khxx", "qmx_ghsxx"}) db().exec(QString("delete from ") + t);
    loginAs("admin", "100002", "100003");
    settings::csCgyh = "0";
    settings::csHs = "0";
    settings::csCs010 = settings::csCs011 = "0";
    settings::canSeeCost = settings::canSeeSalePrice = true;
    settings::salesReportFile = "spxs.fr3";
    // Only the first warehouse names operator 100002 in ck_asn, so binding to that operator hides
    // documents of the second.
    db().exec("insert into qmx_ckxx (ck_sn, ck_name, ck_asn) values ('100001', '总仓', '100002,'), ('100002', '门店', '')");
    db().exec("insert into qmx_user (u_sn, u_name, u_jm, u_duty, u_jy) values ('U1', '李四', 'LS', '销售', 0), "
              "('U2', '王五', 'WW', '采购', 0), ('U3', '', '', '', 0), ('U4', '赵六', 'ZL', '', 1)");
    db().exec("insert into qmx_khxx (kh_sn, kh_name, kh_jm, kh_lxr, kh_tele, kh_forbid) values "
              "('K1', '张三服饰', 'ZSFS', '张三', '123', 0), ('K2', '红星商行', 'HXSH', '', '', 0)");
    db().exec("insert into qmx_ghsxx (ghs_sn, ghs_name, ghs_jm, ghs_forbid) values ('S1', '华东纺织', 'HDFZ', 0)");
    db().exec("insert into qmx_goods (g_sn, g_name, dw_name) values ('G1', '夹克', '件')");
  }
  // Every window shown runs the test's one script, unactivated.
  void runShown(QWidget& w) override {
    if (script) script(w);
  }
  // yf is stored as the amount due and sf as the amount paid; the dossier adds each of them up
  // over the partner's documents.
  void sale(const QString& no, const QString& kh, const QString& ck, double yf, double sf, int status,
            const QString& user = "U1") {
    db().exec("insert into qmx_lsxsd (gl_djh, kh_sn, ck_sn, u_sn, ls_yfje, ls_sfje, ls_status) values (?,?,?,?,?,?,?)",
              {no, kh, ck, user, yf, sf, status});
  }
  // Callers pass yf as a negative amount, so returns lower the totals by plain addition. Warehouse
  // and user are fixed, and nothing is paid.
  void saleReturn(const QString& no, const QString& kh, double yf, int status) {
    db().exec("insert into qmx_xsthd (gl_djh, kh_sn, ck_sn, u_sn, th_yfje, th_sfje, th_status) "
              "values (?,?,'100001','U1',?,0,?)",
              {no, kh, yf, status});
  }
  void receipt(const QString& no, double yf, int status, const QString& ck = "100001") {
    db().exec("insert into qmx_jhd (j_sn, ghs_sn, ck_sn, u_sn, j_yfje, j_sfje, j_status) values (?,'S1',?,'U1',?,0,?)",
              {no, ck, yf, status});
  }
  // The rules hand out a statement with its parameters rather than rows, so it is run here. The
  // order of the result is kept, which lets the tests check sorting as well as content.
  QStringList column(const db::Statement& s, const QString& name) {
    QStringList out;
    const db::ResultSet r = db().query(s.sql, s.params);
    for (int i = 0; i < r.size(); ++i) out << r.text(i, name);
    return out;
  }
  std::function<void(QWidget&)> script;
};

}  // namespace

// The return is inserted before the sales yet expected after them, so the order comes from the
// query and not from the inserts. XS3 to XS5 each break one condition for being listed.
TEST_F(DossierTest, PartnerDocumentsAreAuditedSalesThenReturnsUnderTheWarehouseBinding) {
  saleReturn("XT1", "K1", -30, 1);
  sale("XS1", "K1", "100001", 100, 50, 1);
  sale("XS2", "K1", "100002", 70, 70, 1);
  sale("XS3", "K1", "100001", 20, 0, 0);      // pending
  sale("XS4", "K1", "100009", 20, 0, 1);      // warehouse row missing
  sale("XS5", "K2", "100001", 20, 0, 1);      // another customer
  const auto& kh = dossiers::customerSide();

  EXPECT_EQ(column(dossiers::partnerDocuments(db(), kh, "K1", {}), "djh"), QStringList({"XS1", "XS2", "XT1"}));
  EXPECT_EQ(column(dossiers::partnerDocuments(db(), kh, "K1", {}), "fktype"), QStringList({"销售单", "销售单", "退货单"}));
  // Bound: only warehouses whose ck_asn holds the operator's code.
  EXPECT_EQ(column(dossiers::partnerDocuments(db(), kh, "K1", {true, "100002"}), "djh"), QStringList({"XS1", "XT1"}));
  // No warehouse names operator 100077, so the binding leaves an empty list and does not fall back
  // to all documents.
  EXPECT_TRUE(column(dossiers::partnerDocuments(db(), kh, "K1", {true, "100077"}), "djh").isEmpty());

  receipt("CJ1", 80, 1);
  db().exec("insert into qmx_thd (gl_djh, ghs_sn, ck_sn, u_sn, th_yfje, th_sfje, th_status) "
            "values ('CT1', 'S1', '100001', 'U1', -10, 0, 1)");
  const auto& ghs = dossiers::supplierSide();
  EXPECT_EQ(column(dossiers::partnerDocuments(db(), ghs, "S1", {}), "zflx"), QStringList({"进货单", "退货单"}));
  db().exec("insert into qmx_jhsp (j_sn, g_sn, jh_dj, jh_sl, jh_zje) values ('CJ1', 'G1', 8, 10, 80)");
  db().exec("insert into qmx_thsp (gl_djh, g_sn, th_dj, th_sl, th_zje) values ('CT1', 'G1', 5, 2, 10)");
  // partnerLines gets just a document number, yet finds the lines of a receipt in qmx_jhsp and
  // those of a return in qmx_thsp.
  EXPECT_EQ(column(dossiers::partnerLines(ghs, "CJ1"), "zje"), QStringList({"80"}));
  EXPECT_EQ(column(dossiers::partnerLines(ghs, "CT1"), "sl"), QStringList({"2"}));
  EXPECT_EQ(column(dossiers::partnerLines(ghs, "CT1"), "g_name"), QStringList({"夹克"}));
}

// Amounts drop the zero before the point (0.5 gives .5) and round to two decimals (12.345 gives
// 12.35). An empty text becomes 0.00, while a real zero stays 0.
TEST_F(DossierTest, PanelAmountsAndDebt) {
  struct Case {
    QString in, out;
  } cases[] = {{"1234.5", "1234.5"}, {"0.5", ".5"}, {"0", "0"}, {"", "0.00"}, {"12.345", "12.35"}, {"-20", "-20"}};
  for (const Case& c : cases) EXPECT_EQ(dossiers::amountText(c.in), c.out) << c.in.toStdString();

  const auto& kh = dossiers::customerSide();
  // Without a ledger row the debt is an empty text, which keeps "no ledger" apart from a balance
  // of zero.
  EXPECT_EQ(dossiers::partnerDebt(db(), kh, "K1"), "");
  // 40 and 55 share the latest date, so the later insert decides. The ghs row has the same partner
  // code and a still later date, and must not be picked up.
  db().exec("insert into qmx_ysyfk (k_type, k_ghskh, k_rq, k_ljje) values ('kh','K1','2026-03-02',40), "
            "('kh','K1','2026-03-01',99), ('kh','K1','2026-03-02',55), ('ghs','K1','2026-04-01',7)");
  EXPECT_EQ(dossiers::partnerDebt(db(), kh, "K1"), "55") << "latest date, then highest id, of the customer side";

  EXPECT_EQ(dossiers::totalText(0), "0");
  EXPECT_EQ(dossiers::totalText(1234.5), "1234.5");
}

// The document list takes audited documents, but the totals also count pending ones: purchases are
// 100 + 40 + 10 = 150. Sales are 300 - 50 = 250, without the 5 sold by U2.
TEST_F(DossierTest, SalespersonDocumentsAndTotals) {
  receipt("CJ1", 100, 1);
  receipt("CJ2", 40, 0);                  // pending: counted, not listed
  receipt("CJ3", 10, 1, "100002");        // other warehouse: hidden when bound
  sale("XS1", "K1", "100001", 300, 0, 1);
  sale("XS2", "K1", "100001", 5, 0, 1, "U2");
  saleReturn("XT1", "K1", -50, 1);
  const db::Statement all = dossiers::salespersonDocuments(db(), "U1", {});
  EXPECT_EQ(column(all, "djh"), QStringList({"CJ1", "CJ3", "XS1", "XT1"}));
  EXPECT_EQ(column(all, "zflx"), QStringList({"采购进货", "采购进货", "商品销售", "销售退货"}));
  EXPECT_EQ(column(dossiers::salespersonDocuments(db(), "U1", {true, "100002"}), "djh"),
            QStringList({"CJ1", "XS1", "XT1"}));
  const dossiers::Totals t = dossiers::salespersonTotals(db(), "U1");
  EXPECT_EQ(t.purchase, 150);
  EXPECT_EQ(t.sales, 250);
  EXPECT_EQ(dossiers::salespersonTotals(db(), "U9").purchase, 0);

  // Staff under the list binding: no warehouse or one of the operator's.
  db().exec("update qmx_user set ck_sn = '-1'");
  // Warehouse 100002 has an empty ck_asn, so U2 drops out of the bound list; the others carry -1,
  // which counts as no warehouse.
  db().exec("update qmx_user set ck_sn = '100002' where u_sn = 'U2'");
  EXPECT_EQ(column(dossiers::staffList(db(), true), "u_sn"), QStringList({"U1", "U3", "U4"}));
  EXPECT_EQ(column(dossiers::staffList(db(), false), "u_sn").size(), 4);
}

TEST_F(DossierTest, LogsNeedTextAndAreNormalised) {
  EXPECT_THROW(
      {
        try {
          // The inner catch checks the message and throws again, so that EXPECT_THROW can still
          // check the type.
          dossiers::addWorkLog(db(), "U1", "2026-03-01", "   ");
        } catch (const UserError& e) {
          EXPECT_EQ(e.text(), "日志内容必须填写！");
          throw;
        }
      },
      UserError);
  dossiers::addWorkLog(db(), "U1", "2026-03-01", "  拜访'客户'  ");
  EXPECT_EQ(db::valueText(db().scalar("select rz_note from qmx_ywyrz where u_sn = 'U1'")), "拜访‘客户‘")
      << "trimmed, the quote normalised";

  const auto& kh = dossiers::customerSide();
  EXPECT_THROW(dossiers::addContact(db(), kh, "K1", "2026-03-01", "U1", "\n "), UserError);
  // No active employee to choose: refused rather than saved out of sight.
  try {
    dossiers::addContact(db(), kh, "K1", "2026-03-01", "", "催款");
    ADD_FAILURE() << "a contact without employee was saved";
  } catch (const UserError& e) {
    EXPECT_EQ(e.text(), "联系人必须选择！");
  }
  dossiers::addContact(db(), kh, "K1", "2026-03-01", "U1", "催款");
  // The entry is saved, but the log below shows one line: entries whose employee has no row in
  // qmx_user are left out.
  dossiers::addContact(db(), kh, "K1", "2026-03-02", "U9", "人已离职");  // employee gone
  EXPECT_EQ(column(dossiers::contactLog(kh, "K1"), "lx_note"), QStringList({"催款"}));
  const int id = db().scalar("select id from qmx_khlx where lx_note = '催款'").toInt();
  dossiers::updateContact(db(), kh, id, "2026-03-05", "U2", "再次催款");
  EXPECT_EQ(column(dossiers::contactLog(kh, "K1"), "u_name"), QStringList({"王五"}));
  dossiers::deleteContact(db(), kh, id);
  // The entry of U9 is still in the table at this point and stays hidden, so the list is empty.
  EXPECT_TRUE(column(dossiers::contactLog(kh, "K1"), "id").isEmpty());
}

// Walks one screen through its whole use: first customer, picker, statement, note and contact log.
// The steps build on each other, and from the picker on everything concerns K2.
TEST_F(DossierTest, CustomerScreenChoosesFiltersAndKeepsItsLog) {
  sale("XS1", "K1", "100001", 100, 50, 1);
  // Together with the sale this gives 100 - 99.5 = 0.5, shown as .5; the paid amount stays 50,
  // because the return paid nothing.
  saleReturn("XT1", "K1", -99.5, 1);
  db().exec("insert into qmx_goodslist (gl_djh, g_sn, gl_sl, gl_dj, gl_zje) values ('XS1', 'G1', 2, 50, 100)");
  TF_Khzhgl& f = forms::get<TF_Khzhgl>();
  f.FormActivate();
  EXPECT_EQ(state::curCustomerSn, "K1");
  EXPECT_EQ(f.infoText(0), "张三服饰");
  EXPECT_EQ(f.infoText(4), ".5");
  EXPECT_EQ(f.infoText(5), "50");
  EXPECT_EQ(f.infoText(6), "0.00") << "no ledger row";
  EXPECT_EQ(f.linesGrid->recordCount(), 1);
  EXPECT_FALSE(f.btnList->isEnabled()) << "no list opener wired";
  EXPECT_FALSE(f.btnAccounts->isEnabled());

  // The start of the initials HXSH, typed in small letters, is enough to find K2.
  f.tkey->setText("hxs");
  f.tkeyChange();
  EXPECT_TRUE(f.pickerVisible());
  ASSERT_EQ(f.pickerRows().size(), 1);
  f.confirmKey();
  EXPECT_FALSE(f.pickerVisible());
  EXPECT_EQ(state::curCustomerSn, "K2");

  // "客户账务" hands the shown customer to the statement and clears it after.
  QString handed;
  int opened = 0;
  PartnerDossier::openStatement = [&](bool customer) {
    // Adding 100 for the supplier side makes the expected 1 prove two things: one call, and for a
    // customer.
    opened += customer ? 1 : 100;
    handed = state::handOverText;
  };
  // Read before the click, so the handed text is compared with the customer shown when the
  // statement was asked for.
  const QString shownName = f.infoText(0);
  f.btnAccountsClick();
  EXPECT_TRUE(f.btnAccounts->isEnabled()) << "the list reopened with the hook set";
  // The hook is static and its lambda refers to locals of this test, so it must be cleared before
  // they go out of scope.
  PartnerDossier::openStatement = {};
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(handed, shownName);
  EXPECT_FALSE(handed.isEmpty());
  EXPECT_TRUE(state::handOverText.isEmpty());
  EXPECT_EQ(f.infoText(4), "0") << "no documents: the amounts stay 0";
  EXPECT_EQ(f.infoText(6), "0") << "nor a ledger row";
  EXPECT_EQ(f.docsGrid->recordCount(), 0);
  // An opening balance is owed before any document.
  db().exec("insert into qmx_ysyfk (k_type, k_ghskh, k_rq, k_ljje, k_djtxt) values ('kh','K2','2026-03-01',1234.56,'期初应收款')");
  // Choosing K2 again reloads the panel, which then shows the balance just inserted.
  f.tkey->setText("hxs");
  f.tkeyChange();
  f.confirmKey();
  EXPECT_EQ(f.infoText(4), "0");
  EXPECT_EQ(f.infoText(6), "1234.56");

  f.cxPage->setCurrentIndex(1);
  f.tnote->setPlainText(" 月结客户 ");
  f.btnSaveClick();
  EXPECT_EQ(db::valueText(db().scalar("select kh_note from qmx_khxx where kh_sn = 'K2'")), "月结客户");

  // An empty text is refused and the dialog stays; then a real entry.
  int shown = 0;
  script = [&](QWidget& w) {
    // A cast to a reference throws if another window is shown, so the script cannot pass on the
    // wrong dialog.
    auto& d = dynamic_cast<LogEntryDialog&>(w);
    ++shown;
    EXPECT_EQ(d.windowTitle(), "客户联系记录");
    d.tnote->setPlainText("  ");
    // The handler is called directly, so the guard is needed to turn the refusal into a message
    // and let the script go on to the valid entry.
    ui::guard(&d, [&] { d.btnOkClick(); });
    EXPECT_EQ(messages->last(), "联系内容必须填写！");
    d.comUser->setCurrentIndex(d.comUser->findText("王五"));
    d.tnote->setPlainText("谈了新款");
    d.btnOkClick();
  };
  f.btnAddClick();
  EXPECT_EQ(shown, 1);
  ASSERT_EQ(f.logGrid->recordCount(), 1);
  EXPECT_EQ(f.logGrid->visibleColumns(), QStringList({"lx_rq", "lx_note", "u_name"})) << "key columns stay hidden";
  EXPECT_EQ(db::valueText(db().scalar("select u_sn from qmx_khlx where kh_sn = 'K2'")), "U2");

  // Replaces the first script, so the edit dialog is checked for the values it loaded before they
  // are changed.
  script = [&](QWidget& w) {
    auto& d = dynamic_cast<LogEntryDialog&>(w);
    EXPECT_EQ(d.comUser->currentText(), "王五") << "the entry's employee matched by name";
    EXPECT_EQ(d.comUser->count(), 2) << "active employees with a name only";
    d.tnote->setPlainText("改过");
    d.btnOkClick();
  };
  f.btnModiClick();
  EXPECT_EQ(db::valueText(db().scalar("select lx_note from qmx_khlx")), "改过");
  // Answers the question before it is asked: No must keep the row, and Yes below must remove it.
  messages->answer(msg::Answer::No);
  f.btnDeleClick();
  EXPECT_EQ(db().scalar("select count(*) from qmx_khlx").toInt(), 1);
  messages->answer(msg::Answer::Yes);
  f.btnDeleClick();
  EXPECT_EQ(messages->last(), "您确定要删除该联系信息吗！");
  EXPECT_EQ(db().scalar("select count(*) from qmx_khlx").toInt(), 0);
}

// Follows a preview from the chosen row to the report file. The hooks for style and display are
// replaced, so nothing opens and the file name can be read.
TEST_F(DossierTest, PreviewsGoThroughTheDocumentPrintFrame) {
  sale("XS1", "K1", "100001", 100, 50, 1);
  receipt("CJ1", 80, 1);
  db().exec("insert into qmx_thd (gl_djh, ghs_sn, ck_sn, u_sn, th_yfje, th_sfje, th_status) "
            "values ('CT1', 'S1', '100001', 'U1', -10, 0, 1)");
  settings::csCs010 = "1";
  QStringList chosen, files;
  QString customer;
  // Serves both screens, since both are DossierScreen objects; file names pile up in files, so its
  // size shows whether a click did anything.
  auto capture = [&](DossierScreen& s) {
    s.choosePrintStyle = [&](const QString& kind) { chosen << kind; };
    s.showReport = [&](report::Report& r) {
      files << QFileInfo(r.fileName()).fileName();
      customer = r.variable("khName");
    };
  };
  TF_Khzhgl& kh = forms::get<TF_Khzhgl>();
  capture(kh);
  kh.FormActivate();
  kh.btnChaKanClick();
  EXPECT_EQ(chosen, QStringList({"spxs"}));
  EXPECT_EQ(files, QStringList({"spxs.fr3"}));
  // The report variable holds the name with its quotes, as a text literal.
  EXPECT_EQ(customer, "'张三服饰'");
  EXPECT_EQ(db().scalar("select count(*) from qmx_log where log_note = '打印商品销售单'").toInt(), 1);
  kh.cxPage->setCurrentIndex(1);
  kh.btnChaKanClick();
  EXPECT_EQ(files.size(), 1) << "ignored on the note tab";

  // The salesperson's purchase return without the cost right.
  settings::canSeeCost = false;
  // The cost right is withdrawn before the form is activated, which hides the price column dj in
  // the lines.
  TF_Ywygl& ywy = forms::get<TF_Ywygl>();
  capture(ywy);
  ywy.FormActivate();
  EXPECT_EQ(state::curGoodsSn, "U1");
  ASSERT_EQ(ywy.docsGrid->recordCount(), 3);
  // Purchases less purchase returns: 80 - 10 = 70.
  EXPECT_EQ(ywy.infoText(4), "70");
  EXPECT_FALSE(ywy.linesGrid->isColumnVisible("dj"));
  // Row 1 is the purchase return CT1, listed after the receipt CJ1; without the cost right its
  // preview uses cgth2.fr3.
  ywy.docsGrid->setCurrentRow(1);
  ywy.btnChaKanClick();
  EXPECT_EQ(files.last(), "cgth2.fr3");
}

// The flag picks the statistics: true opens sales and false purchases. Each hook notes the handed
// name at the moment of the call, because the global is empty again afterwards.
TEST_F(DossierTest, PerformanceOpensTheStatisticsOfTheShownSalesperson) {
  TF_Ywygl& ywy = forms::get<TF_Ywygl>();
  ywy.FormActivate();
  QStringList opened;
  TF_Ywygl::openSalesStats = [&] { opened << "销售:" + state::handOverText; };
  TF_Ywygl::openPurchaseStats = [&] { opened << "采购:" + state::handOverText; };
  ywy.btnYwyyjClick(true);
  ywy.btnYwyyjClick(false);
  // Both hooks are static and write to the local list, so they must not outlive this test.
  TF_Ywygl::openSalesStats = nullptr;
  TF_Ywygl::openPurchaseStats = nullptr;
  EXPECT_EQ(opened, QStringList({"销售:李四", "采购:李四"}));
  EXPECT_TRUE(state::handOverText.isEmpty()) << "handed over once";
  EXPECT_TRUE(ywy.btnYwyyj->isEnabled());
}
