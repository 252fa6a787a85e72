// The split and bundle window through its widgets: a split entered with
// the line dialog and saved for audit at once, then found on its query tab
// and cancelled; a bundle left pending and audited from its pending tab.
#include <gtest/gtest.h>

#include <QTest>

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QFile>
#include <QFileInfo>

#include "core/state/settings.h"
#include "coreui/documents/docprint.h"
#include "coreui/matrixmodel.h"
#include "platform/base/errors.h"
#include "platform/base/messages.h"
#include "platform/grid/gridview.h"
#include "platform/ui/combobox.h"
#include "platform/ui/forms.h"
#include "coreui/datasetmodel.h"
#include "stock/cfkb/cfkb.h"
#include "stock/cfkb/cfkb_add.h"
#include "stock/cfkb/cfkb_goods.h"
#include "stock/cfkb/cfkb_sele.h"
#include "stock/cfkb_cx.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/windowing.h"
#include "coreui/documents/modidate.h"
#include "core/state/state.h"
#include "tests/cfkb/cfkb_fixture.h"
#include "tests/report/pdftools.h"

namespace {

// Drives the window object directly: each test fills its fields, calls the handlers or sends the
// keys, and then reads the widgets, the messages and the tables. Dialogs do not wait for a user,
// because the function given to windowing::setModalRunner receives each one and operates it;
// pickers in turn pass their line dialog to runEditor. The runner must be installed before the
// call that opens a dialog and reset afterwards, since it captures locals of the test by
// reference. Settings, message answers and the forms from forms::get are shared between tests, so
// a test sets what it depends on first.
class CfkbForm : public CfkbTest {
 protected:
  // The colour group and the size group hold one member each, so a colour and size dialog has a
  // single cell to type into. The last UPDATE has no WHERE and reaches only goods that exist by
  // then, so it must follow stocked() and shirt(); goods added later in a test need their groups
  // set there. C1 is both a goods code and a colour group code, in separate tables.
  void SetUp() override {
    CfkbTest::SetUp();
    state::curRoleSn = state::kAdminRole;
    settings::canSeeCost = true;
    settings::csKc = "0";
    db().exec("INSERT INTO qmx_colorz2 (colorz_sn, color_sn) VALUES ('C1', ?)", {kRed});
    db().exec("INSERT INTO qmx_cmz2 (cmz_sn, cm_sn) VALUES ('G1', ?)", {kM});
    stocked("S", 5, 10, {{kRed, kM, 5}});
    stocked("C1", 4, 10, {{kRed, kM, 4}});
    shirt("X");
    shirt("K");
    db().exec("UPDATE qmx_goods SET colorz_sn='C1', cmz_sn='G1'");
  }
  void TearDown() override {
    // The setting is global and decides whether a save audits at once, so a value left by one test
    // would change the next. canSeeCost needs no reset here because SetUp assigns it anew.
    settings::csShdj.clear();
    CfkbTest::TearDown();
  }
  // Picks the entry by its code, not by its shown text. A code that is not in the list leaves the
  // current choice as it was and reports nothing, so a wrong code shows up only in later checks.
  static void choose(QComboBox* c, const QString& code) {
    for (int i = 0; i < c->count(); ++i)
      if (comboCode(c, i) == code) c->setCurrentIndex(i);
  }
  // The picker's list row of a goods made current; false when not offered.
  static bool selectGoods(TF_Cfkb_Add& picker, const QString& goods) {
    QAbstractItemModel* m = picker.gridGoodsJh->model();
    for (int r = 0; r < m->rowCount(); ++r)
      if (m->index(r, 0).data().toString() == goods) {
        picker.gridGoodsJh->setCurrentIndex(m->index(r, 0));
        return true;
      }
    return false;
  }
  // One line through the kind's picker and its colour x size dialog, as
  // 新增商品(F2) opens them: the goods into (out of) `wh`, its one cell.
  void pickLine(TF_Cfkb& form, TF_Cfkb::Entry& e, const QString& goods, const QString& wh, double qty,
                const QString& price = {}) {
    // Two dialogs are nested here: addLine opens the picker, which this runner operates, and the
    // picker's btnSeleClick hands its line dialog to runEditor. A failed ASSERT inside the runner
    // leaves only the runner, and the test goes on after addLine.
    windowing::setModalRunner([&](QWidget& w) {
      auto* picker = qobject_cast<TF_Cfkb_Add*>(&w);
      ASSERT_NE(picker, nullptr);
      // The bundle picker's list depends on its warehouse, so the warehouse is chosen before
      // selectGoods looks for the goods. For a split the warehouse is chosen in the line dialog
      // instead.
      if (auto* bundlePicker = qobject_cast<TF_Cfkb_Add2*>(picker)) choose(bundlePicker->comCk, wh);
      picker->runEditor = [&](LineEditor& editor) {
        auto& d = static_cast<TF_Cfkb_Sele&>(editor);
        if (d.comCk) choose(d.comCk, wh);
        // The price is typed after the warehouse, because choosing a warehouse in the split dialog
        // sets the price again and would overwrite it. An empty price keeps the one the dialog
        // proposes.
        if (!price.isEmpty()) d.tgpjjj->setText(price);
        d.inputModel()->setData(d.inputModel()->index(1, 1), QString::number(qty), Qt::EditRole);
        d.btnOKClick();
        return d.result() == QDialog::Accepted;
      };
      ASSERT_TRUE(selectGoods(*picker, goods));
      picker->btnSeleClick();
      picker->btnOKClick();
    });
    form.addLine(e);
    windowing::setModalRunner(nullptr);
  }
  // Fills the header in the order an operator would: warehouse, goods, quantity. setText does not
  // emit editingFinished, so the two handlers are called by hand; the stock shown and the amount
  // are expected to be current after them.
  void header(TF_Cfkb::Entry& e, const QString& goods, const QString& wh, const QString& qty, TF_Cfkb& form) {
    choose(e.comCk, wh);
    e.tsp->setText(goods);
    form.takeGoods(e);
    e.tsl->setText(qty);
    form.quantityChanged(e);
  }
};

// With csShdj at "1" the save audits at once, so one confirmation takes the split from entry to
// posted stock. Cancelling then takes it from the query tab back to the pending tab, and the
// ledgers are compared after both steps.
TEST_F(CfkbForm, ASplitAcrossTwoWarehousesIsSavedAuditedFoundAndCancelled) {
  settings::csShdj = "1";
  TF_Cfkb form;
  form.FormActivate();
  TF_Cfkb::Entry& e = form.split;
  header(e, "S", kA, "3", form);
  EXPECT_EQ(e.kcSl->text(), "5");  // the stock of the chosen colour and size
  EXPECT_EQ(e.zje->text(), "30");
  pickLine(form, e, "X", kB, 2, "12");
  form.openLines(e);
  // Six against a stock of five. quantityChanged is deliberately not called here, so the refusal
  // has to come from btnOkClick itself.
  e.tsl->setText("6");
  messages->answer(msg::Answer::Yes);
  form.btnOkClick(e);
  EXPECT_EQ(messages->last(), "拆分数量不允许大于库存数量！");
  e.tsl->setText("3");
  form.quantityChanged(e);
  messages->answer(msg::Answer::Yes);
  form.btnOkClick(e);
  EXPECT_TRUE(messages->last().startsWith("单据保存后将直接审核")) << messages->last().toStdString();
  EXPECT_EQ(count("SELECT count(*) FROM qmx_cfd WHERE cf_status=1"), 1);
  EXPECT_DOUBLE_EQ(cell("X", kB, kM), 2);
  // The difference between what arrives and what leaves is booked as an expense: X comes in at 2 x
  // 12 = 24, S goes out at 3 x 10 = 30, and 24 - 30 = -6.
  EXPECT_DOUBLE_EQ(number("SELECT fy_je FROM qmx_yyfy"), -6);
  testsupport::expectLedgersAgree(db());

  // Tab 4 lists audited splits and tab 2 pending ones. Opening either tab fills its list, since no
  // search is called before the counts are read.
  form.tabs->setCurrentIndex(4);
  ASSERT_EQ(form.splits.headers->recordCount(), 1);
  form.cancelAudit(form.splits);
  EXPECT_EQ(form.splits.headers->recordCount(), 0);
  form.tabs->setCurrentIndex(2);
  EXPECT_EQ(form.pendingSplits.headers->recordCount(), 1);
  testsupport::expectLedgersAgree(db());
}

TEST_F(CfkbForm, ABundleLeftPendingIsAuditedFromItsPendingTab) {
  settings::csShdj = "0";
  TF_Cfkb form;
  form.FormActivate();
  form.tabs->setCurrentIndex(1);
  TF_Cfkb::Entry& e = form.bundle;
  header(e, "K", kB, "2", form);
  pickLine(form, e, "C1", kA, 2);
  form.openLines(e);
  // The components give the bundle its cost: 2 pieces of C1 at 10 make 20, and spread over 2
  // pieces of K that is 10 each. The same 10 must be stored as kb_cbj when the document is saved.
  EXPECT_EQ(e.zje->text(), "20");
  EXPECT_EQ(e.kcCbj->text(), "10");
  messages->answer(msg::Answer::Yes);
  form.btnOkClick(e);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_kbd WHERE kb_status=0 AND kb_cbj=10"), 1);
  form.tabs->setCurrentIndex(3);
  ASSERT_EQ(form.pendingBundles.headers->recordCount(), 1);
  messages->answer(msg::Answer::Yes);
  form.auditSelected(form.pendingBundles);
  EXPECT_EQ(form.pendingBundles.headers->recordCount(), 0);
  // Only the audit moves stock. K is made in warehouse B, while its component leaves warehouse A,
  // where 4 - 2 = 2 pieces of C1 remain.
  EXPECT_DOUBLE_EQ(cell("K", kB, kM), 2);
  EXPECT_DOUBLE_EQ(cell("C1", kA, kM), 2);
  testsupport::expectLedgersAgree(db());
}

TEST_F(CfkbForm, TheAdvancedSearchFiltersBothQueryTabsAndOutlivesTheWindow) {
  lines("CF", "CF26030510001", {{"X", 1, 10, kB}});
  // The split's header is in warehouse A and only its line goes to B. A filter on B must therefore
  // leave it out, which shows that the search looks at the header's warehouse and not at the
  // lines'.
  auto in = CfkbTest::header("CF", "CF26030510001", "S", 1, 10);
  in.auditAtOnce = true;
  ASSERT_TRUE(stock::saveCfkb(db(), in, ctx).audited);
  QString warehouse = kB;
  // The runner only sets the combo box and clicks no button, so the choice has to count although
  // the dialog is not confirmed. It holds `warehouse` by reference, so the later assignment of
  // "-1" changes what the second search chooses.
  windowing::setModalRunner([&](QWidget& w) {
    if (auto* cx = qobject_cast<TF_Cfkb_Cx*>(&w)) choose(cx->comCk, warehouse);
  });
  {
    // The inner block destroys this window before the next one is built. The filter can then reach
    // the second window only by being kept outside the form.
    TF_Cfkb form;
    form.FormActivate();
    form.tabs->setCurrentIndex(4);
    form.splits.from->setDate(QDate(2026, 3, 1));
    form.splits.to->setDate(QDate(2026, 3, 31));
    form.search(form.splits);
    ASSERT_EQ(form.splits.headers->recordCount(), 1);
    form.advancedSearch(form.bundles);  // chosen on the other tab, left with Esc
    form.search(form.splits);
    EXPECT_EQ(form.splits.headers->recordCount(), 0);
  }
  TF_Cfkb again;
  again.FormActivate();
  again.splits.from->setDate(QDate(2026, 3, 1));
  again.splits.to->setDate(QDate(2026, 3, 31));
  again.search(again.splits);
  EXPECT_EQ(again.splits.headers->recordCount(), 0);
  warehouse = "-1";  // 所有仓库
  // No search call follows: advancedSearch itself runs the query again, and without the warehouse
  // filter the split is back.
  again.advancedSearch(again.splits);
  EXPECT_EQ(again.splits.headers->recordCount(), 1);
  windowing::setModalRunner(nullptr);
}

// The number contains the date, so a new date means a new number: CF, then 260308, then the
// sequence 0001. Header and cell rows are tied together by that number and must change together,
// or the cells would be left without their document.
TEST_F(CfkbForm, ThePendingDateChangeMovesTheDocumentToTheNumberOfItsNewDate) {
  lines("CF", "CF26030510001", {{"X", 1, 10, kB}});
  stock::saveCfkb(db(), CfkbTest::header("CF", "CF26030510001", "S", 1, 10), ctx);
  windowing::setModalRunner([](QWidget& w) {
    if (auto* d = qobject_cast<TF_ModiDate*>(&w)) {
      d->dateCg->setDate(QDate(2026, 3, 8));
      d->btnSaveClick();
    }
  });
  TF_Cfkb form;
  form.FormActivate();
  form.tabs->setCurrentIndex(2);
  form.changeDate(form.pendingSplits);
  windowing::setModalRunner(nullptr);
  EXPECT_EQ(text("SELECT gl_djh FROM qmx_cfd"), "CF26030810001");
  EXPECT_EQ(text("SELECT cf_cfrq FROM qmx_cfd"), "2026-03-08");
  EXPECT_EQ(count("SELECT count(*) FROM qmx_cfspmx WHERE gl_djh='CF26030810001'"), 2);
}


// The goods a picker offers, by code.
QStringList offered(TF_Cfkb_Add& picker) {
  QStringList out;
  QAbstractItemModel* m = picker.gridGoodsJh->model();
  for (int r = 0; r < m->rowCount(); ++r) out << m->index(r, 0).data().toString();
  return out;
}

TEST_F(CfkbForm, ThePickersLeaveOutTheDocumentsGoodsAndTheBundlePickerOffersOnlyStockedGoods) {
  db().exec("UPDATE qmx_goods SET g_jy=1 WHERE g_sn='P'");
  // The picker is the shared instance, so setOpener and prepare must run before its list is read.
  // The argument of prepare is the document's own goods, which the list leaves out.
  auto& splitPicker = forms::get<TF_Cfkb_Add>();
  splitPicker.setOpener({"CF26030510001", kDate, 0, {}, {}});
  splitPicker.prepare("S");
  QStringList codes = offered(splitPicker);
  // Sorted here because this check is about which goods are offered. The bundle picker's list
  // below is compared unsorted, so there the order counts too.
  codes.sort();
  EXPECT_EQ(codes, QStringList({"C1", "K", "X"}));  // not S, nor the disabled P, nor the placeholder

  stocked("Y", 1, 3, {{kRed, kM, 1}});
  db().exec("UPDATE qmx_kcsp SET kc_sl=0 WHERE g_sn='Y'");  // a stock row at zero still counts
  auto& bundlePicker = forms::get<TF_Cfkb_Add2>();
  bundlePicker.setOpener({"KB26030510001", kDate, 0, {}, {}});
  bundlePicker.prepare("C1");
  choose(bundlePicker.comCk, kA);
  EXPECT_EQ(offered(bundlePicker), QStringList({"S", "Y"}));  // by code; C1 is the bundle's own
  // Nothing was received into B, so no goods has a stock row there. That differs from Y in A,
  // whose row at zero keeps it in the list.
  choose(bundlePicker.comCk, kB);
  EXPECT_TRUE(offered(bundlePicker).isEmpty());
  bundlePicker.btnCancelClick();
  splitPicker.btnCancelClick();
}

TEST_F(CfkbForm, TheLineDialogsRefuseWhatTheirKindCannotTake) {
  lines("CF", "CF26030510001", {{"X", 1, 10, kB}});
  lines("KB", "KB26030510001", {{"C1", 1, 10, kA}});
  // Each table holds exactly one line at this point, so the id can be read without a condition.
  const qint64 splitLine = qint64(number("SELECT id FROM qmx_cfsp")), bundleLine = qint64(number("SELECT id FROM qmx_kbsp"));
  struct Case {
    const char* prefix;
    const char* mode;
    QString warehouse;
    const char* typed;  // the one cell; empty: cleared
    const char* refusal;
  };
  // The limits come from the stock of C1: 4 in A and none in B. Five is therefore refused and four
  // accepted in A, and even one is refused in B. Mode "cfkb_add" enters a new line, while "cfkb"
  // opens the stored one, whose cell the test clears.
  const Case cases[] = {
      {"KB", "cfkb_add", kA, "5", "捆绑数量不能大于库存数量，重新输入！"},
      {"KB", "cfkb_add", kB, "1", "库存为0不能捆绑，重新输入！"},
      {"KB", "cfkb", kA, "", "数量不能为0或负数！"},
      {"CF", "cfkb", kB, "", "数量不能为0！"},
      {"KB", "cfkb_add", kA, "4", ""},  // as much as the cell holds
      {"CF", "cfkb_add", kB, "7", ""},  // a split line takes any quantity
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.prefix) + " " + c.mode + " " + c.typed);
    const bool split = QLatin1String(c.prefix) == QLatin1String("CF");
    state::HandOver h{{state::editMode, c.mode}, {state::curGoodsSn, split ? "X" : "C1"}};
    TF_Cfkb_Sele& d = split ? forms::get<TF_Cfkb_Sele>() : forms::get<TF_Cfkb_Sele2>();
    // Line id 0 stands for a new line; an existing line is opened by its own id.
    const qint64 line = QLatin1String(c.mode) == QLatin1String("cfkb") ? (split ? splitLine : bundleLine) : 0;
    d.setOpener({split ? "CF26030510001" : "KB26030510001", kDate, c.warehouse, line, 0, 0});
    d.prepare();
    d.setResult(0);  // as exec() starts it; the shared dialog keeps an earlier test's result
    // Messages accumulate over the cases, so an accepted case is recognised by the count staying
    // the same. last() alone would still return the refusal of an earlier case.
    const int before = messages->texts().size();
    d.inputModel()->setData(d.inputModel()->index(1, 1), QString::fromUtf8(c.typed), Qt::EditRole);
    d.btnOKClick();
    if (*c.refusal) {
      EXPECT_EQ(messages->last(), QString::fromUtf8(c.refusal));
      EXPECT_EQ(d.result(), QDialog::Rejected);
    } else {
      EXPECT_EQ(messages->texts().size(), before) << messages->last().toStdString();
      EXPECT_EQ(d.result(), QDialog::Accepted);
      // An accepted new line goes to the picker's temporary table first, with the warehouse in
      // ghs_sn. It reaches the document only when the picker is confirmed, which does not happen
      // here, so the sums after the loop stay at one even though 4 and 7 were accepted.
      EXPECT_EQ(count("SELECT count(*) FROM qmx_tempspxf WHERE ghs_sn=? AND ts_sl=?", {c.warehouse, QString::fromUtf8(c.typed).toDouble()}),
                1);
    }
    d.btnCancelClick();
  }
  // A refusal writes nothing: both lines keep their one piece.
  EXPECT_DOUBLE_EQ(number("SELECT sum(t_sl) FROM qmx_cfspmx"), 1);
  EXPECT_DOUBLE_EQ(number("SELECT sum(t_sl) FROM qmx_kbspmx"), 1);
}

TEST_F(CfkbForm, TheSplitDialogRepricesByItsWarehouseAndALineIsChangedInPlace) {
  // Gives C1 a cost of 7 in warehouse B with no stock there, against 10 in A. The two prices let
  // the test see which warehouse the dialog priced from.
  db().exec("INSERT INTO qmx_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) VALUES ('C1', ?, 0, 0, 7)", {kB});
  TF_Cfkb form;
  form.FormActivate();
  TF_Cfkb::Entry& e = form.split;
  header(e, "S", kA, "3", form);
  windowing::setModalRunner([&](QWidget& w) {
    auto& picker = static_cast<TF_Cfkb_Add&>(w);
    picker.runEditor = [&](LineEditor& editor) {
      auto& d = static_cast<TF_Cfkb_Sele&>(editor);
      EXPECT_EQ(comboCode(d.comCk), kA);  // the shop's default warehouse
      EXPECT_EQ(d.tgpjjj->text(), "10");
      choose(d.comCk, kB);
      EXPECT_EQ(d.tgpjjj->text(), "7");                // B's cost
      EXPECT_EQ(d.gkc->text(), "0");                   // B's stock
      EXPECT_DOUBLE_EQ(d.stock().total(), 4);          // the grid keeps A's
      d.btnOKClick();                                  // one cell: it takes the piece
      return d.result() == QDialog::Accepted;
    };
    ASSERT_TRUE(selectGoods(picker, "C1"));
    picker.btnSeleClick();
    // The picked line names the warehouse it goes into.
    const QAbstractItemModel* picked = picker.gridTemp->model();
    const int wh = ProductPicker::kWarehouseColumn;
    EXPECT_FALSE(picker.gridTemp->isColumnHidden(wh));
    EXPECT_EQ(picked->headerData(wh, Qt::Horizontal).toString(), "入库仓库");
    EXPECT_EQ(picked->index(0, wh).data().toString(), "二号仓库");
    picker.btnOKClick();
  });
  form.addLine(e);
  ASSERT_EQ(e.lines->recordCount(), 1);
  // One piece at B's cost: 1 x 7 = 7. The line's tid must equal its own id, and its cells are the
  // ones with tid above zero. The temporary table must be empty once the picker has moved its
  // lines over.
  EXPECT_EQ(count("SELECT count(*) FROM qmx_cfsp WHERE g_sn='C1' AND ck_sn=? AND cf_sl=1 AND cf_dj=7 AND cf_zje=7 "
                  "AND tid=id",
                  {kB}),
            1);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_cfspmx WHERE g_sn='C1' AND ck_sn=? AND t_sl=1 AND tid>0", {kB}), 1);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_tempspxf"), 0);

  // 修改: the line's own warehouse and quantity come back, and go back changed.
  windowing::setModalRunner([&](QWidget& w) {
    // Changing a line opens the line dialog itself without a picker, so the runner receives that
    // dialog directly and runEditor is not involved.
    auto& d = static_cast<TF_Cfkb_Sele&>(w);
    EXPECT_EQ(comboCode(d.comCk), kB);
    EXPECT_EQ(d.tsl->text(), "1");
    choose(d.comCk, kA);
    d.inputModel()->setData(d.inputModel()->index(1, 1), "3", Qt::EditRole);
    d.btnOKClick();
  });
  e.lines->setCurrentRow(0);
  form.modifyLine(e);
  windowing::setModalRunner(nullptr);
  // Moving the line back to A prices it again at A's cost: 3 x 10 = 30. The cells must carry the
  // new warehouse and quantity as well, or line and cells would disagree when the document is
  // audited.
  EXPECT_EQ(count("SELECT count(*) FROM qmx_cfsp WHERE ck_sn=? AND cf_sl=3 AND cf_dj=10 AND cf_zje=30", {kA}), 1);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_cfspmx WHERE tid>0 AND ck_sn=? AND t_sl=3", {kA}), 1);
  messages->answer(msg::Answer::Yes);
  form.btnOkClick(e);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_cfd WHERE cf_status=0"), 1);
}

TEST_F(CfkbForm, APendingBundleTakesComponentsFromThePickerAndItsCostFollowsEachChange) {
  settings::csShdj = "0";
  stocked("Q", 3, 4, {{kRed, kM, 3}});
  // Q is created after SetUp has assigned the groups to the other goods, so it gets them here; its
  // dialog needs them to offer the cell typed into below.
  db().exec("UPDATE qmx_goods SET colorz_sn='C1', cmz_sn='G1' WHERE g_sn='Q'");
  lines("KB", "KB26030510001", {{"C1", 2, 10, kA}});
  // The header starts with the cost its one component gives: 2 x 10 = 20 over 5 pieces is 4. Later
  // changes to the lines must replace this stored value without the header being saved again.
  ASSERT_FALSE(stock::saveCfkb(db(), CfkbTest::header("KB", "KB26030510001", "K", 5, 4), ctx).audited);
  TF_Cfkb form;
  form.FormActivate();
  form.tabs->setCurrentIndex(3);
  ASSERT_EQ(form.pendingBundles.headers->recordCount(), 1);
  windowing::setModalRunner([&](QWidget& w) {
    auto& picker = static_cast<TF_Cfkb_Add2&>(w);
    // The bundle's own goods must not be offered as one of its components.
    EXPECT_FALSE(offered(picker).contains("K"));
    picker.runEditor = [&](LineEditor& editor) {
      editor.inputModel()->setData(editor.inputModel()->index(1, 1), "2", Qt::EditRole);
      editor.btnOKClick();
      return editor.result() == QDialog::Accepted;
    };
    ASSERT_TRUE(selectGoods(picker, "Q"));
    picker.btnSeleClick();
    picker.btnOKClick();
  });
  form.addPendingLines(form.pendingBundles);
  EXPECT_EQ(form.pendingBundles.lines->recordCount(), 2);
  EXPECT_DOUBLE_EQ(number("SELECT kb_cbj FROM qmx_kbd"), 5.6);  // (20 + 8) / 5

  // 修改商品 on C1: 3 pieces now.
  windowing::setModalRunner([&](QWidget& w) {
    auto& d = static_cast<TF_Cfkb_Sele&>(w);
    EXPECT_EQ(d.tsl->text(), "2");
    d.inputModel()->setData(d.inputModel()->index(1, 1), "3", Qt::EditRole);
    d.btnOKClick();
  });
  form.pendingBundles.lines->setCurrentRow(0);
  form.modifyPendingLine(form.pendingBundles);
  windowing::setModalRunner(nullptr);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_kbsp WHERE g_sn='C1' AND kb_sl=3 AND kb_zje=30"), 1);
  EXPECT_EQ(count("SELECT count(*) FROM qmx_kbspmx WHERE g_sn='C1' AND tid>0 AND t_sl=3 AND ck_sn=?", {kA}), 1);
  EXPECT_DOUBLE_EQ(number("SELECT kb_cbj FROM qmx_kbd"), 7.6);  // (30 + 8) / 5

  // 审核单据(&Y) of the right button.
  messages->answer(msg::Answer::Yes);
  ASSERT_NE(form.pendingBundles.menu, nullptr);
  // Runs the menu's first action as a click would, so the audit entry has to stay first in the
  // menu. Stock afterwards: C1 4 - 3 = 1, Q 3 - 2 = 1, and 5 pieces of K arrive in A.
  form.pendingBundles.menu->actions().first()->trigger();
  EXPECT_EQ(count("SELECT count(*) FROM qmx_kbd WHERE kb_status=1"), 1);
  EXPECT_DOUBLE_EQ(cell("C1", kA, kM), 1);
  EXPECT_DOUBLE_EQ(cell("Q", kA, kM), 1);
  EXPECT_DOUBLE_EQ(cell("K", kA, kM), 5);
  testsupport::expectLedgersAgree(db());
}


TEST_F(CfkbForm, DocumentsPrintFromTheirKindsTemplateAndTheListsAsReports) {
  // The templates are copied into the test's own folder before the window prints, because the
  // reports are loaded from there.
  for (const char* f : {"cfd.fr3", "cfd2.fr3", "kbd.fr3", "kbd2.fr3"})
    ASSERT_TRUE(QFile::copy(testsupport::sourceDir() + "/assets/files/report/" + f, folder->file(QString("report/") + f)));
  lines("CF", "CF26030510001", {{"X", 2, 12, kB}});
  auto in = CfkbTest::header("CF", "CF26030510001", "S", 1, 10);
  in.auditAtOnce = true;
  ASSERT_TRUE(stock::saveCfkb(db(), in, ctx).audited);
  TF_Cfkb form;
  form.FormActivate();
  QString used, pdf;
  int n = 0;
  // Both printers export to a PDF instead of showing the report. The counter gives each report its
  // own file, so `pdf` names the latest one and printed() must be called right after the report it
  // checks.
  for (auto* p : {form.splitPrinter.get(), form.bundlePrinter.get()})
    p->showReport = [&](report::Report& r) {
      used = QFileInfo(r.fileName()).fileName();
      pdf = folder->file(QString("tmp/%1.pdf").arg(++n));
      r.exportPdf(pdf);
    };
  const auto printed = [&](const QStringList& parts) {
    const QString text = pdftools::text(pdf);
    for (const QString& part : parts) EXPECT_TRUE(text.contains(part)) << part.toStdString() << "\n" << text.toStdString();
    return text;
  };

  // 查看单据 on the query tab: the stored split with its cost.
  form.tabs->setCurrentIndex(4);
  form.splits.from->setDate(QDate(2026, 3, 1));
  form.splits.to->setDate(QDate(2026, 3, 31));
  form.search(form.splits);
  ASSERT_EQ(form.splits.headers->recordCount(), 1);
  form.viewDocument(form.splits);
  EXPECT_EQ(used, "cfd.fr3");
  // The amount 24.00 is the line's 2 x 12. It appears because this operator may see costs, which
  // also selects cfd.fr3.
  printed({"CF26030510001", "商品拆分单", "衬衫S", "衬衫X", "二号仓库", "24.00"});
  form.printList(form.splits);
  printed({"商品拆分单据表", "CF26030510001", "衬衫S"});

  // The bundle being entered, previewed by who may not see costs.
  settings::canSeeCost = false;
  form.tabs->setCurrentIndex(1);
  TF_Cfkb::Entry& e = form.bundle;
  header(e, "K", kB, "2", form);
  pickLine(form, e, "C1", kA, 2);
  // The form is never shown in this test, so isVisible() would be false for its children.
  // isVisibleTo asks whether the button would appear if the form did.
  ASSERT_TRUE(e.btnPrin->isVisibleTo(&form));
  form.btnPrin_XClick(e);
  EXPECT_EQ(used, "kbd2.fr3");
  const QString text = printed({"商品捆绑单", "衬衫K", "衬衫C1", "主仓库"});
  EXPECT_FALSE(text.contains("成本价")) << text.toStdString();

  messages->answer(msg::Answer::Yes);
  settings::csShdj = "0";
  form.btnOkClick(e);
  form.tabs->setCurrentIndex(3);
  form.printList(form.pendingBundles);
  printed({"待审核商品捆绑单据表", "衬衫K"});
}


TEST_F(CfkbForm, ALaterDateIsAskedForAndARefusalGoesBackToToday) {
  TF_Cfkb form;
  form.FormActivate();
  TF_Cfkb::Entry& e = form.split;
  const QDate today = QDate::currentDate(), later = today.addDays(3);
  messages->answer(msg::Answer::No);
  e.date->setDate(later);
  EXPECT_EQ(messages->last(), "您选择的日期：" + later.toString("yyyy-MM-dd") + "，\r\n\r\n大于计算机的当前日期：" +
                                  today.toString("yyyy-MM-dd") + "，\r\n\r\n确认继续吗？");
  EXPECT_EQ(e.date->date(), today);
  // Leaving the field ends the period in which a later date is asked about only once. Without this
  // signal the next date might pass on the earlier question.
  emit e.date->editingFinished();
  messages->answer(msg::Answer::Yes);
  e.date->setDate(later);
  e.date->setDate(later.addDays(1));  // asked once until the field is left
  EXPECT_EQ(e.date->date(), later.addDays(1));
  emit e.date->editingFinished();
  // The number follows the date when the field is left, so it must carry the second date chosen,
  // not the first.
  EXPECT_TRUE(e.gldjh->text().startsWith("CF" + later.addDays(1).toString("yyMMdd"))) << e.gldjh->text().toStdString();
}


// A renumbering that fails keeps the number and its line, and the failure
// reaches the operator through the error handler instead of vanishing.
TEST_F(CfkbForm, AFailedEntryDateChangeKeepsTheNumberAndReachesTheOperator) {
  TF_Cfkb form;
  form.FormActivate();
  TF_Cfkb::Entry& e = form.split;
  header(e, "S", kA, "3", form);
  pickLine(form, e, "X", kB, 2, "12");
  const QString no = e.gldjh->text();
  // Without the cell table the renumbering cannot complete, which forces the failure. The number
  // and its line are set up before this point because they need the table.
  db().exec("drop table qmx_cfspmx");
  std::vector<QString> handled;
  errors::setExceptionHandler([&handled](std::exception_ptr failure) { handled.push_back(errors::textOf(failure)); });
  // An earlier date raises no question, so the renumbering is the only thing that can report
  // something. setDate does not emit editingFinished, so the signal is sent by hand.
  e.date->setDate(QDate::currentDate().addDays(-2));
  emit e.date->editingFinished();
  // Reset before `handled` goes out of scope, since the handler holds a reference to it.
  errors::setExceptionHandler(nullptr);
  EXPECT_EQ(handled.size(), 1u);
  EXPECT_EQ(e.gldjh->text(), no);
  EXPECT_EQ(db().scalar("select count(*) from qmx_cfsp where gl_djh=?", {no}).toInt(), 1);
}

TEST_F(CfkbForm, TheWindowsKeysReachItThroughItsFields) {
  TF_Cfkb form;
  form.FormActivate();
  // The test checks that the window stays open, and isVisible() is false for a form that was not
  // shown.
  form.show();
  TF_Cfkb::Entry& e = form.split;
  e.tsp->setFocus();
  e.tsp->setText("S");
  QTest::keyClick(e.tsp, Qt::Key_Return);  // Enter takes the goods typed
  EXPECT_EQ(e.gName->text(), "衬衫S");
  bool picked = false;
  // The runner only notes which dialog was opened and returns, as if it had been closed without a
  // choice.
  windowing::setModalRunner([&](QWidget& w) { picked = qobject_cast<TF_Cfkb_Add*>(&w) != nullptr; });
  QTest::keyClick(e.tsl, Qt::Key_F2);  // 新增商品(F2)
  windowing::setModalRunner(nullptr);
  EXPECT_TRUE(picked);
  // The line is written through the document store, behind the window's back, so openLines must
  // read it in before the preview can include it.
  lines("CF", e.gldjh->text(), {{"X", 1, 10, kB}});
  form.openLines(e);
  const int said = messages->texts().size();
  QTest::keyClick(e.tsl, Qt::Key_F5);  // nothing to confirm before the preview, and the window stays
  EXPECT_EQ(messages->texts().size(), said);
  EXPECT_TRUE(form.isVisible());
  form.btnNext2Click(e);
  // Answering No stops the save after the question, so the key is proven to reach the handler
  // while the document stays in entry.
  messages->answer(msg::Answer::No);
  QTest::keyClick(e.preview->view(), Qt::Key_F5);  // 确定(F5) on the preview asks to save
  EXPECT_TRUE(messages->last().startsWith("单据保存后")) << messages->last().toStdString();
  EXPECT_TRUE(form.isVisible());
  form.hide();
}

TEST_F(CfkbForm, ThePreviewShowsWhatLeavesAndArrivesWithTheStockBeforeAndAfter) {
  TF_Cfkb form;
  form.FormActivate();
  TF_Cfkb::Entry& e = form.split;
  header(e, "S", kA, "3", form);
  EXPECT_FALSE(e.btnNext->isEnabled());  // no line yet
  lines("CF", e.gldjh->text(), {{"X", 2, 12, kB}, {"C1", 1, 6, kA}});
  form.openLines(e);
  // Going on to the preview checks the stock just as saving does: 6 of 5 is refused and the first
  // step stays in front.
  e.tsl->setText("6");
  form.btnNext2Click(e);
  EXPECT_EQ(messages->last(), "拆分数量不允许大于库存数量！");
  EXPECT_EQ(e.steps->currentIndex(), 0);
  e.tsl->setText("3");
  form.quantityChanged(e);
  form.btnNext2Click(e);
  ASSERT_EQ(e.steps->currentIndex(), 1);
  EXPECT_FALSE(e.comCk->isEnabled());
  struct Row {
    const char* goods;
    double out, outAmount, in, inAmount, now, after;
  };
  // S leaves with 3 x 10 = 30 and its stock falls from 5 to 2. X and C1 arrive with 2 x 12 = 24
  // and 1 x 6 = 6; X starts at 0 in B and C1 goes from 4 to 5 in A.
  const Row want[] = {{"S", 3, 30, 0, 0, 5, 2}, {"X", 0, 0, 2, 24, 0, 2}, {"C1", 0, 0, 1, 6, 4, 5}};
  // The preview rows are kept per operator name, so the query selects the current operator's.
  // Ordering by id puts the goods that leave before those that arrive.
  const db::ResultSet r = db().query("SELECT * FROM qmx_cfsptmp WHERE a_name=? ORDER BY id", {state::curOperatorName});
  ASSERT_EQ(r.size(), 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(want[i].goods);
    EXPECT_EQ(r.text(i, "g_sn"), want[i].goods);
    const double got[] = {r.number(i, "tmp_cksl"), r.number(i, "tmp_ckje"),   r.number(i, "tmp_rksl"),
                          r.number(i, "tmp_rkje"), r.number(i, "tmp_currkc"), r.number(i, "tmp_kc")};
    const double expected[] = {want[i].out, want[i].outAmount, want[i].in, want[i].inAmount, want[i].now, want[i].after};
    for (int c = 0; c < 6; ++c) EXPECT_DOUBLE_EQ(got[c], expected[c]) << c;
  }
  EXPECT_EQ(e.preview->recordCount(), 3);
  e.btnPrev->click();  // 上一步: back to the lines, the fields open again
  EXPECT_EQ(e.steps->currentIndex(), 0);
  EXPECT_TRUE(e.comCk->isEnabled());
}


TEST_F(CfkbForm, TheGoodsListOffersTheHeaderGoodsByKindAndTakesTheChosenOne) {
  TF_Cfkb form;
  form.FormActivate();
  TF_Cfkb::Entry& e = form.split;
  choose(e.comCk, kA);
  lines("CF", e.gldjh->text(), {{"C1", 1, 10, kA}});  // a goods already made here is not offered
  QStringList listed;
  // The whole list is collected before a name is typed, because typing filters the grid at once.
  // btnOkClick then takes the one row left.
  windowing::setModalRunner([&](QWidget& w) {
    auto& list = static_cast<TF_Cfkb_Goods&>(w);
    for (int r = 0; r < list.grid->recordCount(); ++r) listed << list.grid->model()->value(r, "g_sn").toString();
    list.tGoods->setText("衬衫s");  // by name, upper-cased
    ASSERT_EQ(list.grid->recordCount(), 1);
    list.btnOkClick();
  });
  form.chooseGoods(e);
  EXPECT_EQ(listed, QStringList({"P", "S"}));  // stocked in A, by code
  EXPECT_EQ(e.goodsSn, "S");
  EXPECT_EQ(e.gName->text(), "衬衫S");
  EXPECT_EQ(e.kcSl->text(), "5");  // its red M cell

  listed.clear();
  windowing::setModalRunner([&](QWidget& w) {
    auto& list = static_cast<TF_Cfkb_Goods&>(w);
    for (int r = 0; r < list.grid->recordCount(); ++r) listed << list.grid->model()->value(r, "g_sn").toString();
    // Rejecting the list must leave the bundle without goods, which the last check of the test
    // confirms.
    list.reject();
  });
  form.tabs->setCurrentIndex(1);
  form.chooseGoods(form.bundle);
  windowing::setModalRunner(nullptr);
  EXPECT_EQ(listed, QStringList({"C1", "K", "P", "S", "X"}));  // every goods, stocked or not
  EXPECT_TRUE(form.bundle.goodsSn.isEmpty());
}

}  // namespace
