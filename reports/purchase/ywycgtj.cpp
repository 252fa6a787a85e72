/*
 * Reports purchases per buyer as documents with their lines, as ledger lines and as totals per
 * goods. Each query combines the period, the buyer in the box and the filter kept by dialogFilter,
 * which the dialog fills and later searches reuse. The document view can open a purchase document
 * or show the detail of one of its lines. prepare refills the buyer box on opening and may
 * preselect a buyer handed over by another screen.
 */
#include "reports/purchase/ywycgtj.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include "core/datamodule/datamodule.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/combofill.h"
#include "coreui/detail.h"
#include "coreui/stats/columns.h"
#include "coreui/stats/drilldown.h"
#include "platform/grid/gridview.h"
#include "platform/ui/forms.h"
#include "platform/ui/windowing.h"
#include "reports/purchase/spcgtj.h"
#include "reports/purchase/spcgtj_cx.h"

namespace {

using namespace stats::columns;

// Used both when the box is created and when prepare refills it. It stands at index 0, which buyer
// treats as no limit.
const QString kAllBuyers = QStringLiteral("所有业务员");

}  // namespace

// A static local gives all instances one filter that lasts until the program ends. It is returned
// by reference, so callers change the stored filter itself.
reports::PurchaseRowFilter& TF_Ywycgtj::dialogFilter() {
  static reports::PurchaseRowFilter filter;
  return filter;
}

// The views follow ViewIndex: Documents, Lines, Goods. Their queries read dialogFilter without
// emptying it, unlike takePending in TF_Spcgtj, so repeated searches keep the same kind and
// warehouse.
TF_Ywycgtj::TF_Ywycgtj(QWidget* parent)
    : StatsScreen(QStringLiteral("TF_Ywycgtj"), QStringLiteral("业务员采购统计"), {.resets = true}, parent) {
  resize(1100, 680);
  exportsEmpty = true;
  const auto exportPopup = [this](QMenu& m) {
    m.addAction(QStringLiteral("导出为Excel(&E)"), this, [this] {
      if (mainGrid(currentView())) exportGridAsked(*mainGrid(currentView()));
    });
  };
  addView({.caption = QStringLiteral("业务员采购单据表"),
           .main = {.columns = {text("djh", "单据号"), text("rq", "日期"), text("u_name", "业务员"),
                                text("zflx", "业务类型"), purchase("yfje", "应付金额"), purchase("sfje", "实付金额"),
                                text("ck_name", "仓库"), text("ghs_name", "供货商"), text("dnote", "备注")},
                    .title = QStringLiteral("业务员采购单据表"),
                    .popup = exportPopup},
           .query = [this](const stats::Filters& f) {
             return reports::buyerDocuments(dm().db(), f, buyer(), dialogFilter());
           },
           .lower = {.columns = {text("g_sn", "商品编号"), text("g_name", "商品名称"), text("dw_name", "单位"),
                                 text("gg_name", "款型说明"), text("color_name", "颜色"), purchase("dj", "单价", false),
                                 qty("sl", "数量"), purchaseTax("tax", "税率", false),
                                 purchaseTax("taxdj", "含税单价", false), purchaseTax("je", "金额"),
                                 purchaseTax("taxje", "税额"), purchase("zje", "总金额")},
                     .popup = exportPopup},
           .lowerQuery = [](const stats::Filters&, const db::ResultSet& r,
                            int row) { return reports::buyerDocumentLines(dm().db(), r.text(row, "djh")); },
           .lowerCaption = [](const db::ResultSet& r, int row) {
             return r.text(row, "djh") + "  " + r.text(row, "u_name") + "  " + r.text(row, "ghs_name");
           },
           .drillDown = [this](int) { showDocument(); },
           .lowerDrillDown = [this](int) { linkMxClick(); }});
  // The columns come from TF_Spcgtj, so a field added or renamed there must also be served by
  // buyerLines; the Goods view depends on buyerGoods in the same way.
  addView({.caption = QStringLiteral("商品明细表"),
           .main = {.columns = TF_Spcgtj::lineColumns(),
                    .title = QStringLiteral("业务员采购商品明细表"),
                    .popup = exportPopup},
           .query = [this](const stats::Filters& f) {
             return reports::buyerLines(dm().db(), f, buyer(), dialogFilter());
           },
           .drillDown = [this](int) { showDocument(); }});
  addView({.caption = QStringLiteral("商品汇总表"),
           .main = {.columns = TF_Spcgtj::goodsColumns(),
                    .title = QStringLiteral("商品采购汇总表"),
                    .popup = exportPopup,
                    .countCaption = QStringLiteral("品种合计：")},
           .query = [this](const stats::Filters& f) {
             return reports::buyerGoods(dm().db(), f, buyer(), dialogFilter());
           }});
  comUser_ = addChoice(QStringLiteral("业务员："), {kAllBuyers});
  addButton(QStringLiteral("统计(F2)"), [this] { search(); }, QStringLiteral("btnSearch1"));
  addButton(QStringLiteral("查找"), [this] { searchClick(); }, QStringLiteral("btn_Search1"));
  addButton(QStringLiteral("查看单据"), [this] { showDocument(); }, QStringLiteral("btn_ChaKan"));
  addButton(QStringLiteral("查看详细数量"), [this] { linkMxClick(); }, QStringLiteral("linkMx"));
  // A supplier picked in the dialog counts on the view it was picked on.
  connect(this, &StatsScreen::viewShown, this, [](int) { dialogFilter().supplierSn.clear(); });
  placeButtons();
  onPrint = [this] { printView(); };
}

void TF_Ywycgtj::prepare() {
  printButton()->setEnabled(settings::canSeeCost);
  // Signals stay blocked while the box is refilled and its index set, so listeners do not see the
  // passing states. The earlier blocking state is put back afterwards.
  const bool was = comUser_->blockSignals(true);
  fillUserCombo(comUser_, QStringLiteral("u_cg"), kAllBuyers);
  // Opened from the salesperson list: that buyer.
  const int at = state::handOverText.isEmpty() ? -1 : comUser_->findText(state::handOverText);
  comUser_->setCurrentIndex(at < 0 ? 0 : at);
  // Cleared once used, so that the next opening does not select the same buyer again.
  state::handOverText.clear();
  comUser_->blockSignals(was);
}

// Index 0 is the "all" entry and -1 means no selection; both give an empty string, and only a real
// entry gives a name.
QString TF_Ywycgtj::buyer() const { return comUser_->currentIndex() > 0 ? comUser_->currentText() : QString(); }

// Cancelling keeps the earlier filter. Otherwise the filter and the buyer box are both brought up
// to date before search, because the queries read the two together.
void TF_Ywycgtj::searchClick() {
  auto& dialog = forms::get<TF_Ywycgtj_Cx>();
  windowing::runModal(dialog);
  if (!dialog.confirmed()) return;
  dialogFilter() = dialog.chosen();
  // The supplier counts only when picked from the list.
  dialogFilter().supplierText.clear();
  const bool was = comUser_->blockSignals(true);
  // The choice is carried over by index, not by name, so both boxes must list the same staff in
  // the same order.
  comUser_->setCurrentIndex(dialog.comUser->currentIndex());
  comUser_->blockSignals(was);
  search();
}

// The number is called djh in the document rows and gl_djh in the ledger lines, so the field
// depends on the view. Goods rows are totals and open nothing.
void TF_Ywycgtj::showDocument() {
  const int view = currentView();
  if (view != Documents && view != Lines) return;
  const int r = currentMainRow(view);
  if (r < 0) return;
  stats::showPurchaseDocument(mainText(view, r, view == Documents ? QStringLiteral("djh") : QStringLiteral("gl_djh")),
                              showReport);
}

// Needs a focused line and a focused document: the line gives the goods, the document's number
// decides the table. A number starting with "CJ" reads qmx_jhspmx, any other qmx_thspmx.
void TF_Ywycgtj::linkMxClick() {
  if (currentView() != Documents) return;
  const int r = currentLowerRow(Documents);
  const int doc = currentMainRow(Documents);
  if (r < 0 || doc < 0) return;
  const bool receipt = mainText(Documents, doc, QStringLiteral("djh")).startsWith(QLatin1String("CJ"));
  const db::ResultSet& rows = lowerRows(Documents);
  const QString tid = rows.text(r, QStringLiteral("tid"));
  showLineDetail(receipt ? QStringLiteral("qmx_jhspmx") : QStringLiteral("qmx_thspmx"), rows.text(r, QStringLiteral("g_sn")),
                 tid == QLatin1String("0") ? QString() : tid);
}

// Each view of this screen has a main grid, so mainGrid is dereferenced without a check of the
// view.
void TF_Ywycgtj::printView() {
  if (!settings::canSeeCost) return;
  const int view = currentView();
  printGridOfPeriod(*mainGrid(view), this->view(view).main.title);
}
