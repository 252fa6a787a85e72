// The receivables screen driven as an operator would: the detail with the
// goods lines, the settlement through its dialog, the guards, the
// recalculation dialog and the printed list read back from its PDF.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>

#include "core/state/settings.h"
#include "core/state/state.h"
#include "finance/ledgers/settledialog.h"
#include "finance/ledgers/yskgl.h"
#include "finance/ledgers/yskgl_js.h"
#include "platform/grid/gridview.h"
#include "platform/grid/numberedit.h"
#include "coreui/documents/partnerpanel.h"
#include "platform/ui/forms.h"
#include "posting/ledgers/partnerledger.h"
#include "tests/report/pdftools.h"
#include "tests/support/screentest.h"

namespace {

// Fixture with one customer whose ledger runs 120, 200, 170: an amount of 120 in February, a sale
// of 80 and a receipt of 30 in March. Most expected figures below follow from these three rows.
class LedgerScreens : public testsupport::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    loginAs("管理员", "100001", state::kAdminRole);
    settings::csZerocost = "1";
    db().exec("INSERT INTO qmx_khxx (kh_sn, kh_name, kh_jm, kh_forbid, ck_sn, kh_lwje) "
              "VALUES ('200001', '华联商场', 'HLSC', 0, '-1', 0)");
    // The sale needs its own document and goods line besides the ledger row, because the lower
    // grid and the document view read the sale itself.
    db().exec("INSERT INTO qmx_lsxsd (gl_djh, kh_sn, u_sn, ls_yfje, ls_sfje, ls_yhje, ls_hkje, ls_kmmc, ls_note, "
              "ls_xsrq) VALUES ('XS26030510001', '200001', '100001', 80, 0, 0, 0, '现金', '', '2026-03-05')");
    db().exec("INSERT INTO qmx_goodslist (gl_flag, gl_djh, g_sn, g_name, gl_sl, gl_zje) "
              "VALUES ('xs', 'XS26030510001', 'G1', '衬衫', 2, 80)");
    // Each entry is number, date, amount due and amount paid. The first two letters of the number
    // also serve as the document kind.
    for (const auto& [no, date, due, paid] : {std::tuple{"YS26020110001", "2026-02-01", 120.0, 0.0},
                                              {"XS26030510001", "2026-03-05", 80.0, 0.0},
                                              {"SK26030610001", "2026-03-06", 0.0, 30.0}})
      posting::writePartnerRow(db(), {.docNo = no,
                                      .date = date,
                                      .partnerSn = "200001",
                                      .kind = "kh",
                                      .docKind = QString(no).left(2),
                                      .docText = QString(no).left(2),
                                      .due = due,
                                      .paid = paid,
                                      .handlerSn = "100001",
                                      .operatorName = "管理员"});
  }
  void TearDown() override {
    // The screens are destroyed while the settings and the base fixture they were opened under are
    // still in place.
    forms::destroyAll();
    settings::resetDefaults();
    ScreenTest::TearDown();
  }
  // Opens the receivables for March 2026. The February row lies before that period and therefore
  // appears as the opening row, not under its own number.
  TF_Yskgl& screen() {
    auto& s = forms::get<TF_Yskgl>();
    s.activate();
    s.setDates(QDate(2026, 3, 1), QDate(2026, 3, 31));
    s.search();
    return s;
  }
  // Selects the row of a document and loads its lower grid. The ASSERT at the end only leaves this
  // helper and not the calling test, though the failure is still recorded.
  static void pick(TF_Yskgl& s, const QString& no) {
    for (int r : s.mainRowsInViewOrder(LedgerScreen::Detail))
      if (s.mainText(LedgerScreen::Detail, r, "gl_djh") == no) s.mainGrid(LedgerScreen::Detail)->setCurrentRow(r);
    s.loadLower();
    ASSERT_EQ(s.currentDocNo(), no);
  }
};

TEST_F(LedgerScreens, ADocumentOfTheDetailIsSettledThroughItsDialog) {
  TF_Yskgl& s = screen();
  // The opening row, the sale and the receipt.
  ASSERT_EQ(s.mainRows(LedgerScreen::Detail).size(), 3);
  EXPECT_EQ(s.mainText(LedgerScreen::Detail, 0, "k_djtxt"), "期初应收");
  pick(s, "XS26030510001");
  EXPECT_EQ(s.lowerRows(LedgerScreen::Detail).size(), 1) << "the sale's goods lines";

  double proposed = 0;
  // The script acts as the operator while the dialog is open, so it has to be in place before the
  // button is clicked. The proposed amount is copied out, to be checked once the dialog has
  // closed.
  scripts["TF_Yskgl_Sk"] = [&proposed](QWidget& w) {
    auto& d = static_cast<SettleDialog&>(w);
    proposed = d.tje->value();
    // An amount of 0 is refused with a message and the dialog stays open, which is why the same
    // script can go on and confirm 50.
    d.tje->setValue(0);
    d.btnOKClick();
    d.tje->setValue(50);
    d.btnOKClick();
  };
  EXPECT_TRUE(s.btn_FukuanClick());
  // The dialog proposes what is open on this sale, 80, and not the customer's balance of 170.
  EXPECT_DOUBLE_EQ(proposed, 80);
  EXPECT_TRUE(messages->texts().contains("收款不能为0！"));
  EXPECT_EQ(state::formResult, "50");
  // The receipt is a registration of its own, tied to the sale through gl_djh2.
  EXPECT_EQ(count("SELECT count(*) FROM qmx_ysyfk_dj WHERE gl_djh2='XS26030510001' AND k_sfje=50"), 1);

  // The guards: a registration row, then the summary.
  pick(s, "SK26030610001");
  // Clears the messages of the settlement, so that the next one read comes from the guard.
  messages->clear();
  EXPECT_FALSE(s.btn_FukuanClick());
  EXPECT_EQ(messages->last(), "只能对销售单或退货单进行收款！");
  s.setCurrentView(LedgerScreen::Summary);
  EXPECT_FALSE(s.btn_FukuanClick());
  EXPECT_EQ(messages->last(), "收款只能在“明细表”进行！");
  ASSERT_EQ(s.mainRows(LedgerScreen::Summary).size(), 1);
  // 120 + 80 - 30 = 170; the 50 just taken is not part of this figure.
  EXPECT_DOUBLE_EQ(s.mainRows(LedgerScreen::Summary).number(0, "wfje"), 170);
}

// Compares the fields the grid is set up to show with the columns the search returned, for both
// ledgers. The payables have no rows here, which does not matter as only column names are
// compared.
TEST_F(LedgerScreens, TheDetailReadsEveryColumnItsGridShows) {
  for (LedgerScreen* s : {static_cast<LedgerScreen*>(&forms::get<TF_Yskgl>()),
                          static_cast<LedgerScreen*>(&forms::get<TF_Yfkgl>())}) {
    s->activate();
    s->search();
    const QStringList read = s->mainRows(LedgerScreen::Detail).columns;
    for (const auto& c : s->view(LedgerScreen::Detail).main.columns)
      EXPECT_TRUE(read.contains(c.field)) << s->objectName().toStdString() << " " << c.field.toStdString();
  }
}

TEST_F(LedgerScreens, TheDocumentViewPrintsSalesOnlyAndAsksForTheTemplateWhenSet) {
  TF_Yskgl& s = screen();
  int shownReports = 0;
  // Takes the place of the real report display and only counts, so no preview opens.
  s.showReport = [&shownReports](report::Report&) { ++shownReports; };
  settings::csCs010 = "1";
  pick(s, "SK26030610001");
  s.btn_ChakanClick();
  EXPECT_EQ(shownReports, 0) << "a registration row: nothing";
  pick(s, "XS26030510001");
  s.btn_ChakanClick();
  EXPECT_EQ(shownReports, 1);
  // With the setting at 1 the template choice must have been shown before the report.
  EXPECT_TRUE(shownWindows.contains("TF_PrinSele"));
}

TEST_F(LedgerScreens, TheRecalculationAsksAndThePrintedDetailCarriesTheBalances) {
  TF_Yskgl& s = screen();
  // Clears the running balances from March on. The February row keeps its 120, from which the
  // recalculation can start.
  db().exec("UPDATE qmx_ysyfk SET k_ljje=0 WHERE k_rq>='2026-03-01'");
  // The dialog must take over the customer choice and the start date of the screen behind it.
  scripts["TF_Yskgl_Js"] = [](QWidget& w) {
    auto& d = static_cast<LedgerRecalcDialog&>(w);
    EXPECT_EQ(d.ghsname->text(), "所有客户");
    EXPECT_EQ(d.ksrq->text(), "2026-03-01");
    d.btnOKClick();
  };
  // The answer is set beforehand, because the question is asked inside the click that follows.
  messages->answer(msg::Answer::Yes);
  EXPECT_TRUE(s.btn_CxjsClick());
  EXPECT_EQ(messages->texts(),
            (QStringList{"重新计算可能会修改期末应付金额，\r\n\r\n并且不可恢复。现在是否重新计算？", "重新计算完成！"}));
  // The recalculation also writes the partner's own balance: 120 + 80 - 30 = 170.
  EXPECT_DOUBLE_EQ(number("SELECT kh_lwje FROM qmx_khxx WHERE kh_sn='200001'"), 170);

  ASSERT_TRUE(QFile::copy(testsupport::sourceDir() + "/assets/files/report/yskmxb.fr3", folder->file("report/yskmxb.fr3")));
  const QString pdf = folder->file("tmp/yskmxb.pdf");
  // The report goes to a PDF instead of the screen, so its text can be read back.
  s.showReport = [&pdf](report::Report& r) { r.exportPdf(pdf); };
  // The print reads the rows of the last search, not of dates changed since.
  s.setDates(QDate(2026, 4, 1), QDate(2026, 4, 30));
  s.btnPrintClick();
  const QString text = pdftools::text(pdf);
  ASSERT_TRUE(QFile::exists(pdf));
  // 200 is the balance after the sale, 120 + 80, and 170 the one after the receipt. Both were
  // cleared above, so the print also shows the recalculated values.
  EXPECT_EQ(pdftools::missing(text, {"应收款明细表", "2026-03-01", "XS26030510001", "期初应收", "200", "170"}),
            QStringList{});
}

TEST_F(LedgerScreens, ThePartnerListAndTheStaffComboNarrowTheLedger) {
  // A second customer whose name begins alike, served by another member of staff.
  db().exec("INSERT INTO qmx_user (u_sn, u_name, u_jy) VALUES ('100002', '小张', 0)");
  db().exec("INSERT INTO qmx_khxx (kh_sn, kh_name, kh_jm, kh_forbid, ck_sn, kh_lwje) "
            "VALUES ('200002', '华联超市', 'HLCS', 0, '-1', 0)");
  // The second customer owes 40 from February and 25 from March, 65 in all, and both rows belong
  // to the new member of staff.
  for (const auto& [no, date, due] :
       {std::tuple{"YS26020210001", "2026-02-02", 40.0}, {"XS26030710001", "2026-03-07", 25.0}})
    posting::writePartnerRow(db(), {.docNo = no,
                                    .date = date,
                                    .partnerSn = "200002",
                                    .kind = "kh",
                                    .docKind = QString(no).left(2),
                                    .docText = QString(no).left(2),
                                    .due = due,
                                    .handlerSn = "100002",
                                    .operatorName = "管理员"});
  TF_Yskgl& s = screen();
  // Lists the partners of the visible rows, each once and in the order shown.
  const auto partners = [&s](int view) {
    QStringList sn;
    for (int r : s.mainRowsInViewOrder(view)) sn << s.mainText(view, r, "k_ghskh");
    sn.removeDuplicates();
    return sn;
  };
  EXPECT_EQ(s.partnerBox()->text(), "全部客户");
  EXPECT_EQ(partners(LedgerScreen::Detail), (QStringList{"200001", "200002"}));
  EXPECT_EQ(s.staffBox()->itemText(0), "所有经办人");
  EXPECT_EQ(s.staffBox()->currentIndex(), 0);

  // Typing filters the list; the row picked there is the customer, not an
  // exact name.
  PartnerPanel* list = s.partnerPanel(stats::Partners::Customers);
  s.partnerBox()->setText("华联超");
  // Qt emits textEdited only for typing and not for setText, so the test sends the signal itself
  // to make the list filter.
  emit s.partnerBox()->textEdited("华联超");
  ASSERT_TRUE(list->shown());
  // The typed text is only the beginning of 华联超市 and no complete name. Confirming takes the row
  // left in the list, fills in the full name and searches again.
  s.confirmKey();
  EXPECT_EQ(s.partnerBox()->text(), "华联超市");
  EXPECT_EQ(partners(LedgerScreen::Detail), (QStringList{"200002"}));
  EXPECT_EQ(s.mainText(LedgerScreen::Detail, 0, "k_djtxt"), "期初应收");
  s.setCurrentView(LedgerScreen::Summary);
  ASSERT_EQ(s.mainRows(LedgerScreen::Summary).size(), 1);
  // The summary counts the opening amount as well: 40 + 25 = 65.
  EXPECT_DOUBLE_EQ(s.mainRows(LedgerScreen::Summary).number(0, "wfje"), 65);

  // The recalculation takes the picked customer only.
  s.setCurrentView(LedgerScreen::Detail);
  // Clears the March balances of both customers, so that the one not picked can be seen to stay at
  // 0.
  db().exec("UPDATE qmx_ysyfk SET k_ljje=0 WHERE k_rq>='2026-03-01'");
  scripts["TF_Yskgl_Js"] = [](QWidget& w) {
    auto& d = static_cast<LedgerRecalcDialog&>(w);
    EXPECT_EQ(d.ghsname->text(), "华联超市");
    d.btnOKClick();
  };
  messages->answer(msg::Answer::Yes);
  EXPECT_TRUE(s.btn_CxjsClick());
  // The opening 40 from February plus the 25 of this sale.
  EXPECT_DOUBLE_EQ(number("SELECT k_ljje FROM qmx_ysyfk WHERE gl_djh='XS26030710001'"), 65);
  EXPECT_DOUBLE_EQ(number("SELECT k_ljje FROM qmx_ysyfk WHERE gl_djh='XS26030510001'"), 0) << "the other one untouched";

  // One member of staff: his rows only, without opening rows.
  s.showPartnerPanel(false);
  // Goes back to all customers, so that the staff filter alone narrows the rows.
  list->allTick()->setChecked(true);
  s.staffBox()->setCurrentIndex(s.staffBox()->findText("小张"));
  s.search();
  // The February row belongs to 小张 too, but with a member of staff chosen it does not appear as an
  // opening row. Only his sale in March is left.
  ASSERT_EQ(s.mainRows(LedgerScreen::Detail).size(), 1);
  EXPECT_EQ(s.mainText(LedgerScreen::Detail, 0, "gl_djh"), "XS26030710001");
}

TEST_F(LedgerScreens, ThePayablesScreenPicksTheSupplierAlsoByItsCode) {
  db().exec("INSERT INTO qmx_ghsxx (ghs_sn, ghs_name, ghs_jm, ghs_forbid, ck_sn, ghs_lwje) VALUES "
            "('300001', '南方制衣', 'NFZY', 0, '-1', 0), ('300002', '北方纺织', 'BFFZ', 0, '-1', 0)");
  // One document for each supplier with the same amount and date, so only the supplier can decide
  // which row remains.
  for (const auto& [no, sn] : {std::pair{"CJ26030510001", "300001"}, {"CJ26030610001", "300002"}})
    posting::writePartnerRow(db(), {.docNo = no,
                                    .date = "2026-03-05",
                                    .partnerSn = sn,
                                    .kind = "ghs",
                                    .docKind = "CJ",
                                    .docText = "CJ",
                                    .due = 60,
                                    .handlerSn = "100001",
                                    .operatorName = "管理员"});
  auto& s = forms::get<TF_Yfkgl>();
  s.activate();
  s.setDates(QDate(2026, 3, 1), QDate(2026, 3, 31));
  EXPECT_EQ(s.partnerBox()->text(), "全部供货商");
  EXPECT_EQ(s.staffBox()->itemText(0), "所有经办人");
  s.partnerBox()->setText("300002");
  emit s.partnerBox()->textEdited("300002");
  ASSERT_TRUE(s.partnerPanel(stats::Partners::Suppliers)->shown());
  s.confirmKey();
  // The code was typed, but the box shows the name of the supplier it led to.
  EXPECT_EQ(s.partnerBox()->text(), "北方纺织");
  ASSERT_EQ(s.mainRows(LedgerScreen::Detail).size(), 1);
  EXPECT_EQ(s.mainText(LedgerScreen::Detail, 0, "gl_djh"), "CJ26030610001");
}

TEST_F(LedgerScreens, ThePartnerListMatchesNameAndShortCodeAndTheSuppliersCodeButNoContactDetails) {
  // Telephone and address are filled in so that a search for parts of them would have something to
  // find.
  db().exec("UPDATE qmx_khxx SET kh_tele='88886666', kh_address='人民路1号' WHERE kh_sn='200001'");
  db().exec("INSERT INTO qmx_ghsxx (ghs_sn, ghs_name, ghs_jm, ghs_forbid, ck_sn, ghs_lwje, ghs_tele, ghs_address) "
            "VALUES ('300001', '南方制衣', 'NFZY', 0, '-1', 0, '77775555', '解放路2号')");
  // Each case is one text typed into the box and the number of partners the list may then show.
  // hlsc finds HLSC, so case does not matter. The code finds a supplier but not a customer, and
  // telephone and address find neither.
  struct Case {
    bool customers;
    QString typed;
    int listed;
  } cases[] = {
      {true, "华联", 1},      {true, "hlsc", 1},    {true, "200001", 0},   {true, "8888", 0},
      {true, "人民路", 0},    {false, "南方", 1},   {false, "NFZY", 1},    {false, "300001", 1},
      {false, "7777", 0},     {false, "解放路", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    LedgerScreen& s = c.customers ? static_cast<LedgerScreen&>(forms::get<TF_Yskgl>())
                                  : static_cast<LedgerScreen&>(forms::get<TF_Yfkgl>());
    s.activate();
    s.partnerBox()->setText(c.typed);
    emit s.partnerBox()->textEdited(c.typed);
    PartnerPanel* list = s.partnerPanel(c.customers ? stats::Partners::Customers : stats::Partners::Suppliers);
    // The list opens even when nothing matches; it is the row count that tells the cases apart.
    ASSERT_TRUE(list->shown());
    EXPECT_EQ(list->grid()->recordCount(), c.listed);
    // The box keeps the caption the screen gives it.
    QStringList captions;
    // The captions are looked for among all labels of the screen, so both the expected wording and
    // the absence of the shorter one can be checked.
    for (const QLabel* l : s.findChildren<QLabel*>()) captions << l->text();
    EXPECT_TRUE(captions.contains(c.customers ? "客户名称：" : "供货商名称："));
    EXPECT_FALSE(captions.contains(c.customers ? "客户：" : "供货商："));
    // Closes the list again before the next case types into a box.
    s.closeKey();
  }
}

TEST_F(LedgerScreens, AnOperatorBoundToWarehousesIsNotOfferedEveryMemberOfStaff) {
  // The setting is switched on and the login replaces the administrator of the fixture, since both
  // decide what the staff box offers.
  settings::csShtc = "1";
  loginAs("小王", "100001", "200001");
  TF_Yskgl& s = screen();
  // Every entry is compared, because the choice of all staff must not appear further down the list
  // either.
  for (int i = 0; i < s.staffBox()->count(); ++i) EXPECT_NE(s.staffBox()->itemText(i), "所有经办人");
}

}  // namespace
