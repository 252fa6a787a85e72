/*
 * Shows the audited losses or overflows, one kind at a time, by filling in the hooks of
 * StockQueryTab. The combo comType is the only source of the kind: prefix() reads it, and the
 * statements, captions and titles follow from that. Changing it renames the captions and searches
 * again, except while arrive() resets the tab. The advanced search leaves its choices in three
 * filter fields, which filter() and the two statement hooks carry into later searches until
 * arrive() clears them.
 */
#include "stock/bsby/bsby_query.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

#include "core/state/state.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/forms.h"
#include "platform/ui/guard.h"
#include "platform/ui/windowing.h"
#include "posting/kinds/stock_cancel.h"
#include "stock/bsby/bsby_queries.h"
#include "stock/bsby_cx.h"

LossQueryTab::LossQueryTab(QWidget* parent) : StockQueryTab(parent) {
  costColumns = {QStringLiteral("dj"), QStringLiteral("zje")};  // the price is the average cost
  // The combo is made before the views are added, because prefix() reads it and the captions
  // depend on prefix().
  comType = new QComboBox;
  comType->addItems({QStringLiteral("商品报损"), QStringLiteral("商品报溢")});
  addViews();
  bar()->insertWidget(0, comType);
  keyLabel = lblKey;
  connect(comType, &QComboBox::currentIndexChanged, this, [this] {
    // While arrive() puts the combo back, this handler stays quiet; arrive() applies the captions
    // itself after the filters are reset.
    if (arriving_) return;
    applyCaptions();
    ui::guard(this, [this] { btnSearch2Click(); });
  });
}

QString LossQueryTab::prefix() const {
  return comType->currentIndex() == 1 ? QStringLiteral("BY") : QStringLiteral("BS");
}

void LossQueryTab::arrive() {
  // The flag covers only the index change. The filters are cleared before the base class arrives,
  // so nothing chosen on an earlier visit carries over.
  arriving_ = true;
  comType->setCurrentIndex(0);
  arriving_ = false;
  filterWarehouse.clear();
  filterHandler.clear();
  filterStocktakeLoss = QStringLiteral("0");
  applyCaptions();
  StockQueryTab::arrive();
}

void LossQueryTab::modeChanged() {
  // keyLabel is set only after addViews() in the constructor; a mode change before that has no
  // label to write to.
  if (!keyLabel) return;
  const bool byNote = mode() == stock::QueryMode::Documents || mode() == stock::QueryMode::Cells;
  keyLabel->setText(byNote ? QStringLiteral("单号或单据备注：") : QStringLiteral("单号或商品备注："));
}

stock::QueryFilter LossQueryTab::filter() const {
  stock::QueryFilter f = StockQueryTab::filter();
  f.outSn = filterWarehouse;
  f.handlerSn = filterHandler;
  return f;
}

db::Statement LossQueryTab::query(stock::QueryMode m, const stock::QueryFilter& f) const {
  return stock::lossQuery(prefix(), m, {f, filterStocktakeLoss == QLatin1String("1")});
}

db::Statement LossQueryTab::linesOf(const QString& docNo) const { return stock::lossLines(prefix(), docNo); }

db::Statement LossQueryTab::documentsOfGoods(const QString& goodsSn, const stock::QueryFilter& f) const {
  return stock::lossesOfGoods(prefix(), goodsSn, {f, filterStocktakeLoss == QLatin1String("1")});
}

// Only the captions change with the kind. The column names are the aliases the statements give to
// both kinds, so a name altered here has to be altered there too.
StockQueryTab::Columns LossQueryTab::columns(List l) const {
  const bool loss = prefix() == QLatin1String("BS");
  const QString no = loss ? QStringLiteral("报损单号") : QStringLiteral("报溢单号");
  const QString date = loss ? QStringLiteral("报损日期") : QStringLiteral("报溢日期");
  const QString qty = loss ? QStringLiteral("报损数量") : QStringLiteral("报溢数量");
  switch (l) {
    case List::Documents:
      return {{no, "gl_djh"},          {date, "rq"},          {"仓库", "ck_name"},    {"经办人", "u_name"},
              {"审核人", "checker"},   {"审核日期", "chkrq"}, {"操作员", "a_name"},   {"备注", "note"}};
    case List::Lines:
      return {{"商品编号", "g_sn"}, {"商品名称", "g_name"}, {"单位", "dw_name"}, {"款型说明", "gg_name"},
              {"颜色", "color_name"}, {"类别", "gc_name"}, {qty, "sl"},        {"单价", "dj"},
              {"总金额", "zje"},      {"备注", "bz"}};
    case List::Summary:
      // The note here is the goods' own (g_bz), since a row summed over many lines has no single
      // line note.
      return {{"商品编号", "g_sn"},   {"商品名称", "g_name"}, {"单位", "dw_name"}, {"款型说明", "gg_name"},
              {"颜色", "color_name"}, {"品牌", "g_sccs"},    {qty, "sl"},        {"备注", "g_bz"}};
    case List::OfGoods:
      return {{date, "rq"},         {no, "gl_djh"},      {qty, "sl"},          {"单价", "dj"},
              {"总金额", "zje"},    {"备注", "bz"},      {"操作员", "a_name"}, {"仓库", "ck_name"},
              {"经办人", "u_name"}, {"审核人", "checker"}, {"审核日期", "chkrq"}};
    case List::Details:
      return {{date, "rq"},         {no, "gl_djh"},       {"操作员", "a_name"}, {"商品编号", "g_sn"},
              {"商品名称", "g_name"}, {qty, "sl"},        {"单价", "dj"},       {"总金额", "zje"},
              {"备注", "bz"},       {"仓库", "ck_name"},  {"经办人", "u_name"}, {"审核人", "checker"},
              {"审核日期", "chkrq"}};
    case List::Cells:
      return {{no, "gl_djh"},       {date, "rq"},         {"商品名称", "g_name"}, {"款型说明", "gg_name"},
              {"颜色", "color_name"}, {"尺码", "cm_name"}, {"数量", "t_sl"},      {"单价", "dj"},
              {"总金额", "zje"},    {"单位", "dw_name"},  {"品牌", "g_sccs"},     {"仓库", "ck_name"}};
  }
  return {};
}

QString LossQueryTab::listTitle(stock::QueryMode m) const {
  const QString kind = prefix() == QLatin1String("BS") ? QStringLiteral("商品报损") : QStringLiteral("商品报溢");
  switch (m) {
    case stock::QueryMode::Documents: return kind + QStringLiteral("单据表");
    case stock::QueryMode::Summary: return kind + QStringLiteral("汇总表");
    case stock::QueryMode::Details: return kind + QStringLiteral("明细表");
    case stock::QueryMode::Cells: return {};
  }
  return {};
}

bool LossQueryTab::advancedSearch() {
  // Cleared first, so that a value left over from another dialog is not taken for OK; TF_Bsby_Cx
  // sets it only in btnOkClick. A dialog closed any other way returns false and leaves the filters
  // as they were.
  state::formParam.clear();
  auto& dialog = forms::get<TF_Bsby_Cx>();
  dialog.setKind(prefix() == QLatin1String("BY") ? 1 : 0);
  dialog.FormActivate();
  windowing::runModal(dialog);
  if (state::formParam.isEmpty()) return false;
  state::formParam.clear();
  // The code "-1" becomes empty, which addFilters reads as no restriction.
  const auto code = [](const QString& c) { return c == QLatin1String("-1") ? QString() : c; };
  filterWarehouse = code(dialog.comCk->code());
  filterHandler = code(dialog.comUser->code());
  filterStocktakeLoss = dialog.stocktakeOnly();
  return true;
}

void LossQueryTab::cancelAudit(const QString& docNo) {
  // The number's own prefix decides, not the combo; a number that does not start with BY is
  // cancelled as a loss.
  if (docNo.startsWith(QLatin1String("BY")))
    posting::cancelAuditOverflow(docNo);
  else
    posting::cancelAuditLoss(docNo);
}
