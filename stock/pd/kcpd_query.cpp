/*
 * Fits the shared stock query tab to stocktakes by answering its hooks: which statement to run,
 * which columns and titles to show, and how to cancel one audit. The constructor rearranges the
 * inherited bar and adds the warehouse combo, arrive() prepares the controls and lets the base go
 * on from there, and filter() adds the chosen warehouse to the base's conditions. The cascade
 * button works on a warehouse instead of a single document and ends by running the search again.
 */
#include "stock/pd/kcpd_query.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/datamodule/datamodule.h"
#include "core/state/state.h"
#include "platform/base/messages.h"
#include "platform/grid/gridview.h"
#include "platform/grid/resultmodel.h"
#include "platform/ui/codecombo.h"
#include "posting/store/documentstore.h"
#include "posting/kinds/stock_cancel.h"
#include "posting/kinds/stocktake_posting.h"
#include "stock/rules/stocktake_queries.h"
#include "stock/stockpending.h"
#include "stock/warehouses.h"

namespace {

using Columns = std::vector<std::pair<const char*, const char*>>;
// Each pair is a caption and the result column it heads, so the second name must match a column
// that the stocktake statements return.
const Columns kDocuments = {{"单据号", "gl_djh"}, {"盘点日期", "pd_rq"},   {"盘点仓库", "ck_name"},
                            {"盘点数量", "pd_sl"}, {"库存数量", "kc_sl"},  {"差异数量", "cysl"},
                            {"经办人", "u_name"}, {"审核人", "pd_checker"}, {"审核日期", "pd_chkrq"},
                            {"操作员", "a_name"}, {"备注", "pd_note"}};
const Columns kLines = {{"商品编号", "g_sn"},   {"商品名称", "g_name"}, {"单位", "dw_name"},   {"款型说明", "gg_name"},
                        {"颜色", "color_name"}, {"库存数量", "kc_sl"},  {"盘点数量", "pd_sl"}, {"差异数量", "cysl"},
                        {"核算单价", "pd_dj"},  {"盈亏金额", "pd_zje"}};
const Columns kDetails = {{"单据号", "gl_djh"},  {"盘点日期", "pd_rq"},   {"盘点仓库", "ck_name"},
                          {"商品编号", "g_sn"},  {"商品名称", "g_name"},  {"单位", "dw_name"},
                          {"库存数量", "kc_sl"}, {"盘点数量", "pd_sl"},   {"差异数量", "cysl"},
                          {"核算单价", "pd_dj"}, {"盈亏金额", "pd_zje"},  {"审核人", "pd_checker"},
                          {"审核日期", "pd_chkrq"}};
const Columns kCells = {{"盘点日期", "pd_rq"},   {"单据号", "gl_djh"},  {"盘点仓库", "ck_name"}, {"商品名称", "g_name"},
                        {"颜色", "color_name"}, {"尺码", "cm_name"},   {"盘点数量", "t_sl"},   {"库存数量", "t_oldsl"},
                        {"核算单价", "pd_dj"}};

StockQueryTab::Columns named(const Columns& c) {
  StockQueryTab::Columns out;
  for (const auto& [caption, column] : c) out.push_back({QString::fromUtf8(caption), QString::fromLatin1(column)});
  return out;
}

}  // namespace

StocktakeQueryTab::StocktakeQueryTab(QWidget* parent) : StockQueryTab(parent) {
  // These are second names for the base's own date editors, not new widgets: a date set through
  // either name is the same date.
  tdate31 = tdate1;
  tdate32 = tdate2;
  // Every operator who opens the stocktake may print its lists.
  canPrint = true;
  costColumns = {QStringLiteral("pd_dj"), QStringLiteral("pd_zje")};
  addViews();
  rHz->hide();
  btnAdvanced->hide();
  keyLabel_ = lblKey;
  comCk3 = new CodeCombo;
  // Both inserts use the same index, so the later one lands in front: the bar reads warehouse
  // label, combo, key label.
  const int key = bar()->indexOf(keyLabel_);
  bar()->insertWidget(key, comCk3);
  bar()->insertWidget(key, new QLabel(QStringLiteral("仓库：")));
  btnUnChkAll = new QPushButton(QStringLiteral("取消盘点之后的全部单据"));
  // The row holding btnCancel is found by searching the layouts, since indexOf gives -1 for a row
  // without it; the new button goes directly after it.
  for (QHBoxLayout* row : findChildren<QHBoxLayout*>())
    if (const int at = row->indexOf(btnCancel); at >= 0) row->insertWidget(at + 1, btnUnChkAll);
  connect(btnUnChkAll, &QPushButton::clicked, this, &StocktakeQueryTab::btnUnChkAllClick);
}

void StocktakeQueryTab::arrive() {
  if (comCk3->count() == 0) {
    // The list is filled on the first arrival only, so later ones keep the chosen warehouse.
    // Signals are blocked because adding items changes the current index, which would otherwise be
    // announced as a choice.
    const QSignalBlocker b(comCk3);
    stock::fillStockWarehouses(comCk3, QStringLiteral("所有仓库"));
  }
  // The right is looked at on each arrival, so a change to canCancel after construction still
  // shows or hides the button.
  btnUnChkAll->setVisible(canCancel);
  tkey3->clear();
  StockQueryTab::arrive();
}

// keyLabel_ is null until the constructor sets it after addViews(), so a mode change before that
// point is passed over.
void StocktakeQueryTab::modeChanged() {
  if (keyLabel_)
    keyLabel_->setText(mode() == stock::QueryMode::Details ? QStringLiteral("商品名称编号：") : QStringLiteral("单据号："));
}

stock::QueryFilter StocktakeQueryTab::filter() const {
  stock::QueryFilter f = StockQueryTab::filter();
  // The code -1 stands for all warehouses and must not reach the filter, where it would be taken
  // for a warehouse number.
  if (const QString wh = comCk3->code(); wh != QLatin1String("-1")) f.outSn = wh;
  return f;
}

db::Statement StocktakeQueryTab::query(stock::QueryMode m, const stock::QueryFilter& f) const {
  return stock::stocktakeQuery(m, f);
}

db::Statement StocktakeQueryTab::linesOf(const QString& docNo) const { return stock::stocktakeLines(docNo); }

// There is no summary view.
db::Statement StocktakeQueryTab::documentsOfGoods(const QString&, const stock::QueryFilter&) const {
  return linesOf(QString());
}

StockQueryTab::Columns StocktakeQueryTab::columns(List l) const {
  switch (l) {
    case List::Documents: return named(kDocuments);
    case List::Details: return named(kDetails);
    case List::Cells: return named(kCells);
    case List::Lines: return named(kLines);
    // These lists belong to the summary view, which this tab does not offer, so they have no
    // columns.
    case List::Summary:
    case List::OfGoods: return {};
  }
  return {};
}

QString StocktakeQueryTab::listTitle(stock::QueryMode m) const {
  switch (m) {
    case stock::QueryMode::Documents: return QStringLiteral("库存盘点单据表");
    case stock::QueryMode::Details: return QStringLiteral("库存盘点明细表");
    default: return {};
  }
}

void StocktakeQueryTab::cancelAudit(const QString& docNo) { posting::cancelAuditStocktake(docNo); }

// Takes only the warehouse from the selected row. With two audited counts there, selecting the
// older one still cancels from the newer one on, and the question put to the operator is built
// from that newer count.
void StocktakeQueryTab::btnUnChkAllClick() {
  if (!canCancel || mode() != stock::QueryMode::Documents || upper->recordCount() == 0) return;
  const int r = upper->currentRow();
  if (r < 0) return;
  db::Database& db = dm().db();
  // The selected count's warehouse: its latest audited stocktake and what
  // came after it there.
  const QString warehouse = upper->model()->value(r, QStringLiteral("ck_sn")).toString();
  const posting::LastStocktake last = posting::lastStocktake(db, warehouse);
  if (last.docNo.isEmpty() || !msg::ask(posting::cascadeQuestion(last))) return;
  posting::CancelOptions options;
  options.batch = true;
  // This is global state, so it must be emptied on both ways out; the catch does that for a throw
  // and then passes the exception on unchanged.
  state::detailTable = QStringLiteral("kcpd");
  posting::CascadeResult result;
  try {
    // Refusals are shown one by one through the callback while the cascade runs; the summary of
    // the result follows at the end.
    result = posting::cancelAfterStocktake(db, last, warehouse, posting::PostingContext::current(), options,
                                           [](const QString& refusal) { msg::notify(refusal); });
  } catch (...) {
    state::detailTable.clear();
    throw;
  }
  state::detailTable.clear();
  msg::notify(posting::cascadeSummary(result));
  btnSearch2Click();
}
