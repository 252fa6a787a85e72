/*
 * Builds the supplier's account window by adding two tabs to the shared partner statement: the
 * goods bought from a supplier and the sales of its goods, each as a summary and as ledger rows.
 * Their queries take period and supplier text from the page through goodsFilter, which adds one
 * goods keyword shared by both tabs. F2, the query button and the advanced query stop with a
 * message while the supplier box is empty. The advanced query sets the keyword; entering the sales
 * tab clears it, while entering the goods tab leaves it alone.
 */
#include "finance/statements/wlzwghs.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "core/datamodule/datamodule.h"
#include "core/services/lookups.h"
#include "core/state/dates.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/stats/columns.h"
#include "finance/statements/wlzwghs_ghsgh.h"
#include "platform/base/messages.h"
#include "platform/grid/gridview.h"
#include "platform/ui/forms.h"
#include "platform/ui/windowing.h"

using namespace finance::statements;
using namespace stats::columns;

namespace {

const QString kChooseSupplier = QStringLiteral("请选择供货商！");

// Purchase prices and totals follow the cost right.
stats::Column costTax(const QString& field, const QString& caption, bool sum = true) {
  stats::Column c = tax(field, caption, sum);
  // Both flags are set together: with salePrice left on, the column would also stay tied to the
  // sale price.
  c.salePrice = false;
  c.cost = true;
  return c;
}

}  // namespace

// The static lives in the function, so all windows of this class share one keyword. It is returned
// by reference because callers assign to it and clear it in place.
QString& TF_WlzwGhs::goodsKey() {
  static QString key;
  return key;
}

TF_WlzwGhs::TF_WlzwGhs(QWidget* parent)
    : PartnerStatement(Side::Supplier, QStringLiteral("TF_WlzwGhs"), QStringLiteral("往来账务(供货商)"), parent) {
  buildGoodsTab();
  buildSalesTab();
}

// The keyword is read at each call, so a query uses its current value and not the one from when
// the tab was built. The order is fixed to ascending, as these tabs offer no choice for it.
GoodsFilter TF_WlzwGhs::goodsFilter(const stats::Filters& f) const { return {f.from, f.to, f.partner, goodsKey(), false}; }

// Only the presence of text is tested. Part of a name is enough, because the queries use the text
// as a pattern and not as a supplier code.
bool TF_WlzwGhs::supplierGiven(StatementPage* page) const {
  if (!page->partnerBox()->text().trimmed().isEmpty()) return true;
  msg::notify(kChooseSupplier);
  return false;
}

void TF_WlzwGhs::buildGoodsTab() {
  // Assigned before the views are added, since exportItem(goods_) copies the pointer while they
  // are being described.
  goods_ = new StatementPage(QStringLiteral("goods_Ghs"),
                             {.partnerLabel = QStringLiteral("供货商名称："), .views = stats::Switch::Radios});
  goods_->addView({.caption = QStringLiteral("汇总表"),
                   .main = {.columns = {text("g_sn", "商品编号"), text("g_name", "商品名称"), text("dw_name", "单位"),
                                        qty("sl", "数量"), cost("zje", "总金额"), costTax("je", "金额"),
                                        costTax("taxje", "税额"), qty("g_kc", "库存数量", false),
                                        text("gg_name", "款型说明"), text("color_name", "颜色"),
                                        text("g_sccs", "生产厂商"), text("rq", "最近日期")},
                            .title = QStringLiteral("商品采购汇总表"), .popup = exportItem(goods_)},
                   .query = [this](const stats::Filters& f) {
                     return goodsSummary(dm().db(), Side::Supplier, goodsFilter(f));
                   }});
  goods_->addView({.caption = QStringLiteral("流水表"),
                   .main = {.columns = {text("gl_kdrq", "开单日期"), text("gl_djh", "采购单号"),
                                        text("g_name", "商品名称"), cost("gl_dj", "单价", false), qty("gl_sl", "数量"),
                                        cost("gl_zje", "总金额"), costTax("gl_je", "金额"), costTax("gl_taxje", "税额"),
                                        text("dw_name", "单位"), text("gg_name", "款型说明"),
                                        text("color_name", "颜色"), text("gl_bz", "备注")},
                            .title = QStringLiteral("商品采购流水表"), .popup = exportItem(goods_)},
                   .query = [this](const stats::Filters& f) {
                     return goodsFlow(dm().db(), Side::Supplier, goodsFilter(f));
                   }});
  // Set before the button is added, because addButton receives the callback as it stands then. F2
  // and the button thus run the same supplier check.
  goods_->onSearch = [this] {
    if (supplierGiven(goods_)) goods_->search();
  };
  goods_->addButton(QStringLiteral("查询(F2)"), goods_->onSearch, QStringLiteral("btn_Query"));
  goods_->addButton(QStringLiteral("高级查询"), [this] { advancedQuery(goods_); }, QStringLiteral("btn_Gjcx"));
  goods_->placeButtons();
  goods_->onClose = [this] { closeKey(); };
  goods_->onConfirm = [this] { confirmKey(); return true; };
  goods_->onPrepare = [this] {
    // A supplier already in the box is kept on return to this tab, together with the view last
    // shown. Only an empty box gets the default supplier and the summary.
    if (goods_->partnerBox()->text().trimmed().isEmpty()) {
      // The code in the shared state and the name in the box are set as a pair, so that both mean
      // the same supplier.
      state::curSupplierSn = defaultSupplierSn(dm().db());
      goods_->partnerBox()->setText(defaultSupplierName(dm().db()));
      goods_->showView(0);
    }
    // This tab shows purchase prices, so printing depends on the cost right, while the sales tab
    // asks mayPrint(). It is set on each entry, so a changed right takes effect the next time the
    // tab is entered.
    goods_->printButton()->setEnabled(settings::canSeeCost);
  };
  connectPartnerBox(goods_, true);
  addPage(goods_, QStringLiteral("供货商供货情况"));
}

void TF_WlzwGhs::buildSalesTab() {
  sales_ = new StatementPage(QStringLiteral("sales_Ghs"),
                             {.partnerLabel = QStringLiteral("供货商名称："), .views = stats::Switch::Radios});
  sales_->addView({.caption = QStringLiteral("汇总表"),
                   .main = {.columns = {text("g_sn", "商品编号"), text("gname", "商品名称"), text("dwname", "单位"),
                                        qty("xssl", "销售数量"), sale("xsje", "销售总金额"), tax("je", "金额"),
                                        tax("taxje", "税额"), profit("xslr", "毛利"), rate("lrl", "毛利率"),
                                        qty("gkc", "库存数量", false), text("ggname", "款型说明"),
                                        text("gsccs", "生产厂商"), text("ghsname", "供货商名称")},
                            .popup = exportItem(sales_)},
                   .query = [this](const stats::Filters& f) {
                     return supplierGoodsSales(dm().db(), goodsFilter(f));
                   }});
  // In these rows ghs_name stands under the customer caption, while ghs_jm is captioned as the
  // supplier's short code. The summary's ghsname, in contrast, is shown as the supplier's name.
  sales_->addView({.caption = QStringLiteral("流水表"),
                   .main = {.columns = {text("gl_kdrq", "开单日期"), text("gl_djh", "销售单号"),
                                        text("ghs_name", "客户名称"), text("g_name", "商品名称"),
                                        sale("gl_dj", "单价", false), qty("gl_sl", "数量"), sale("gl_zje", "总金额"),
                                        tax("gl_je", "金额"), tax("gl_taxje", "税额"), profit("gl_lr", "毛利"),
                                        rate("lrl", "毛利率(%)"), text("dw_name", "单位"),
                                        text("gg_name", "款型说明"), text("color_name", "颜色"),
                                        text("ghs_jm", "供货商简码")},
                            .popup = exportItem(sales_)},
                   .query = [this](const stats::Filters& f) {
                     return supplierGoodsSalesFlow(dm().db(), goodsFilter(f));
                   }});
  sales_->onSearch = [this] {
    if (supplierGiven(sales_)) sales_->search();
  };
  sales_->addButton(QStringLiteral("查询(F2)"), sales_->onSearch, QStringLiteral("btn_Query"));
  sales_->addButton(QStringLiteral("高级查询"), [this] { advancedQuery(sales_); }, QStringLiteral("btn_Gjcx"));
  sales_->placeButtons();
  // Replaces the page's built-in print, as these views have no title of their own. With "ABC" in
  // the box the summary prints as "ABC商品销售情况" and the ledger rows as "ABC商品销售流水表".
  sales_->onPrint = [this] {
    const int v = sales_->currentView();
    const QString box = sales_->partnerBox()->text().trimmed();
    if (grid::GridView* g = sales_->mainGrid(v))
      sales_->printGridOfPeriod(*g, box + (v == 0 ? QStringLiteral("商品销售情况") : QStringLiteral("商品销售流水表")));
  };
  sales_->onClose = [this] { closeKey(); };
  sales_->onConfirm = [this] { confirmKey(); return true; };
  sales_->onPrepare = [this] {
    // This also drops the keyword for the goods tab: a search there afterwards is no longer
    // limited by it. Unlike that tab, this one returns to the default supplier and the summary on
    // each entry; the period is left as it was.
    goodsKey().clear();
    state::curSupplierSn = defaultSupplierSn(dm().db());
    sales_->partnerBox()->setText(defaultSupplierName(dm().db()));
    sales_->showView(0);
    sales_->printButton()->setEnabled(mayPrint());
  };
  connectPartnerBox(sales_, true);
  addPage(sales_, QStringLiteral("供货商商品销售情况"));
}

void TF_WlzwGhs::activateSide() {
  // Every tab's period starts with this month; entering a tab keeps it.
  const QDate today = dates::currentDate();
  // On 17 March both tabs get 1 March to 17 March. The date is read once, so they cannot end on
  // different days around midnight.
  for (StatementPage* page : {goods_, sales_}) page->setDates(QDate(today.year(), today.month(), 1), today);
}

void TF_WlzwGhs::advancedQuery(StatementPage* page) {
  if (!supplierGiven(page)) return;
  auto& cx = forms::get<TF_WlzwGhs_GhsGh>();
  const stats::Filters f = page->filters();
  cx.setQuery(f.fromText() + QStringLiteral(" 至 ") + f.toText(), page->partnerBox()->text().trimmed());
  // Cleared first, so that a "1" left by an earlier dialog is not taken for a confirmation when
  // this one is cancelled. It is cleared again after reading, so the answer does not reach the
  // next user of formParam.
  state::formParam.clear();
  windowing::runModal(cx);
  const bool ok = state::formParam == QLatin1String("1");
  state::formParam.clear();
  if (!ok) return;
  // An empty text is accepted too and replaces the previous keyword. After a cancel the old
  // keyword stays and no search runs.
  goodsKey() = cx.tkey->text().trimmed();
  // Calls search() directly, since the supplier was already checked at the top.
  page->search();
}
