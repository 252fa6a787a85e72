/*
 * Shows purchases of a period in five views: ledger lines, totals per goods, totals per class, a
 * class chart and lowest prices. Grid views hand a statement to the base class, while the chart
 * view runs its own query and keeps the rows for repainting. Filters from the advanced dialog wait
 * in pending_ until the next query takes them, so they must be stored before search is called.
 * Rights and the current view together decide which buttons work.
 */
#include "reports/purchase/spcgtj.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/state/settings.h"
#include "coreui/stats/chart.h"
#include "coreui/stats/columns.h"
#include "coreui/stats/drilldown.h"
#include "platform/grid/gridview.h"
#include "platform/ui/forms.h"
#include "platform/ui/windowing.h"
#include "reports/purchase/spcgtj_cx.h"

namespace {

using namespace stats::columns;

}  // namespace

// Prices and the tax rate pass false and are left out of the totals. showDocument reads gl_djh
// from these rows, here and in the buyer statistics, so that field has to stay.
QList<stats::Column> TF_Spcgtj::lineColumns() {
  return {text("gl_djh", "单据号"),      text("gl_kdrq", "日期"),           text("ghs_name", "供货商"),
          text("g_sn", "商品编号"),      text("g_name", "商品名称"),        text("ck_name", "仓库"),
          text("dw_name", "单位"),       text("gg_name", "款型说明"),       text("color_name", "颜色"),
          purchase("gl_dj", "单价", false), qty("gl_sl", "数量"),              purchaseTax("gl_tax", "税率", false),
          purchaseTax("gl_taxdj", "含税单价", false), purchaseTax("gl_je", "金额"), purchaseTax("gl_taxje", "税额"),
          purchase("gl_zje", "总金额"),     text("u_name", "经办人")};
}

// The fields are spelled ghsname and gname here but ghs_name and g_name in lineColumns, so the two
// lists cannot be swapped between queries.
QList<stats::Column> TF_Spcgtj::goodsColumns() {
  return {text("ghsname", "供货商"),   text("g_sn", "商品编号"),    text("gname", "商品名称"),
          text("dwname", "单位"),      text("ggname", "款型说明"),  text("colorname", "颜色"),
          qty("sl", "数量"),           purchaseTax("je", "金额"),   purchaseTax("taxje", "税额"),
          purchase("zje", "总金额")};
}

// The views are added in the order of ViewIndex, from Lines at 0 to Prices at 4; the handlers
// below compare against those numbers, so a new view needs its place in both.
TF_Spcgtj::TF_Spcgtj(QWidget* parent)
    : StatsScreen(QStringLiteral("TF_Spcgtj"), QStringLiteral("商品采购统计"),
                  {.goodsClass = true, .keyLabel = QStringLiteral("商品名称或编号："), .resets = true}, parent) {
  resize(1100, 680);
  exportsEmpty = true;
  // The grid is looked up when the entry is chosen, so one popup serves several views and exports
  // the one on show.
  const auto exportPopup = [this](QMenu& m) {
    m.addAction(QStringLiteral("导出为Excel(&E)"), this, [this] {
      if (mainGrid(currentView())) exportGridAsked(*mainGrid(currentView()));
    });
  };
  addView({.caption = QStringLiteral("商品采购明细表"),
           .main = {.columns = lineColumns(),
                    .title = QStringLiteral("商品采购统计"),
                    .popup = exportPopup,
                    .countCaption = QStringLiteral("合计数：")},
           .query = [this](const stats::Filters& f) { return reports::purchaseLines(dm().db(), f, takePending(f)); },
           .drillDown = [this](int) { showDocument(); }});
  addView({.caption = QStringLiteral("商品采购汇总表"),
           .main = {.columns = goodsColumns(),
                    .title = QStringLiteral("商品采购汇总表"),
                    .popup = exportPopup,
                    .countCaption = QStringLiteral("品种合计：")},
           .query = [this](const stats::Filters& f) { return reports::purchaseGoods(dm().db(), f, takePending(f)); }});
  addView({.caption = QStringLiteral("商品采购分类统计表"),
           .main = {.columns = {text("gcname", "类别名称"), qty("sl", "数量"), purchaseTax("je", "金额"),
                                purchaseTax("taxje", "税额"), purchase("zje", "总金额")},
                    .title = QStringLiteral("商品采购分类汇总表"),
                    .popup = exportPopup},
           .query = [this](const stats::Filters& f) {
             // The class query takes no row filter, so a waiting one is dropped here; otherwise it
             // would narrow a later search on another view.
             pending_ = {};
             return reports::purchaseClasses(dm().db(), f);
           }});

  // chart_ gets its panel here, and paintChart uses it unchecked, so the page must exist before
  // anything is drawn.
  QWidget* page = stats::barsOrPiePage(chart_, [this](bool bars) { setBars(bars); });
  // With a page and a refresh function in place of columns and a query, this view has no grid to
  // export or print.
  addView({.caption = QStringLiteral("商品采购额分类图表显示"),
           .page = page,
           .refresh = [this](const stats::Filters& f) { drawChart(f); }});

  addView({.caption = QStringLiteral("商品进货比价"),
           .main = {.columns = {text("g_sn", "商品编号"), text("gname", "商品名称"), text("dwname", "单位"),
                                text("ggname", "款型说明"), text("colorname", "颜色"), text("ghsname", "供货商"),
                                purchase("dj", "最低进价", false)},
                    .title = QStringLiteral("商品进货比价"),
                    .countCaption = QStringLiteral("记录数：")},
           .query = [this](const stats::Filters& f) { return reports::purchasePrices(dm().db(), f, takePending(f)); }});

  addButton(QStringLiteral("统计(F2)"), [this] { search(); }, QStringLiteral("btnSearch1"));
  btnAdvanced_ = addButton(QStringLiteral("高级查找"), [this] { advancedClick(); }, QStringLiteral("btn_Search1"));
  btnChakan_ = addButton(QStringLiteral("查看单据"), [this] { showDocument(); }, QStringLiteral("btn_ChaKan"));
  // Advanced search works on Lines and Goods, opening a document on Lines alone. Printing needs
  // the cost right and one of the first three views, so the chart and the price comparison cannot
  // be printed.
  connect(this, &StatsScreen::viewShown, this, [this](int view) {
    btnAdvanced_->setVisible(view == Lines || view == Goods);
    btnChakan_->setVisible(view == Lines);
    exportButton()->setEnabled(view != ClassChart);
    printButton()->setEnabled(settings::canSeeCost && (view == Lines || view == Goods || view == Classes));
  });
  placeButtons();
  onPrint = [this] { printView(); };
  onExport = [this] {
    if (mainGrid(currentView())) exportGridAsked(*mainGrid(currentView()));
  };
}

// Each opening starts without waiting filters and with bars. bars_ is set directly as well,
// because checking a button that is already checked emits no toggle.
void TF_Spcgtj::prepare() {
  pending_ = {};
  bars_ = true;
  if (auto* b = findChild<QRadioButton*>(QStringLiteral("rb_Bars"))) b->setChecked(true);
  printButton()->setEnabled(settings::canSeeCost);
}

// Reading empties pending_, so a query may call this only once: a second call in the same search
// would return a blank filter.
reports::PurchaseRowFilter TF_Spcgtj::takePending(const stats::Filters&) {
  // The dialog's filters count once: the next search shows everything again.
  reports::PurchaseRowFilter r = pending_;
  pending_ = {};
  return r;
}

// Cancelling leaves pending_ and the shown rows as they were. On confirmation the choice is stored
// first, because the query run by search takes it from there.
void TF_Spcgtj::advancedClick() {
  if (currentView() != Lines && currentView() != Goods) return;
  auto& dialog = forms::get<TF_Spcgtj_Cx>();
  windowing::runModal(dialog);
  if (!dialog.confirmed()) return;
  pending_ = dialog.chosen();
  search();
}

// Runs the same statement as the Classes view, but keeps the rows and the title, so that a change
// of style needs neither the filters nor the database.
void TF_Spcgtj::drawChart(const stats::Filters& f) {
  chartRows_ = dm().db().query(reports::purchaseClasses(dm().db(), f));
  chartTitle_ = QStringLiteral("分类采购额(") + f.fromText() + QStringLiteral("至") + f.toText() + ")";
  paintChart();
}

void TF_Spcgtj::paintChart() {
  chart_->draw(chartRows_, QStringLiteral("gcname"), QStringLiteral("zje"),
               bars_ ? stats::ChartStyle::Bars : stats::ChartStyle::PieLabelled, chartTitle_,
               QStringLiteral("采购额(元)"));
}

// On another view only the flag changes; the next drawChart picks it up.
void TF_Spcgtj::setBars(bool bars) {
  bars_ = bars;
  // Redrawn from the rows of the last search, without searching anew.
  if (currentView() == ClassChart) paintChart();
}

// Other views have no single document behind a row, so the call ends there, as it does when no row
// is focused.
void TF_Spcgtj::showDocument() {
  if (currentView() != Lines) return;
  const int r = currentMainRow(Lines);
  if (r < 0) return;
  stats::showPurchaseDocument(mainText(Lines, r, QStringLiteral("gl_djh")), showReport);
}

// The view is checked before mainGrid is dereferenced, since the chart view has no grid.
void TF_Spcgtj::printView() {
  if (!settings::canSeeCost) return;
  const int view = currentView();
  if (view != Lines && view != Goods && view != Classes) return;
  printGridOfPeriod(*mainGrid(view), this->view(view).main.title);
}
