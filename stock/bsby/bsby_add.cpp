/*
 * Picks goods for a loss or overflow document from the goods that have a stock row in the opener's
 * warehouse. The kind given to setKind is kept in config().prefix: it words the title, is handed
 * on to the line dialog and tells moveScratch under which kind the picked lines are written. No
 * price is typed or shown on the way; confirmLossPicks sets it as the lines are moved.
 */
#include "stock/bsby/bsby_add.h"

#include "core/datamodule/datamodule.h"
#include "core/documents/documents.h"
#include "core/state/state.h"
#include "coreui/datasetmodel.h"
#include "platform/ui/forms.h"
#include "stock/bsby/bsby_queries.h"
#include "stock/bsby/bsby_sele.h"


namespace {

// The picked lines show name, unit, quantity and note: the price comes at OK.
ProductPicker::Config lossPicker() {
  ProductPicker::Config c;
  c.modeStem = QStringLiteral("bsby");
  c.editor = []() -> LineEditor& { return forms::get<TF_Bsby_Sele>(); };
  c.closeQuestion = QStringLiteral("所选商品还未保存，是否保存？");
  c.pickedTyped = false;
  c.listPrice = false;
  c.listCaptions = {{QStringLiteral("kc_sl"), QStringLiteral("库存")}};
  c.hiddenPicked = {QStringLiteral("ts_dj"),  QStringLiteral("ts_tax"), QStringLiteral("ts_taxdj"),
                    QStringLiteral("ts_dzl"), QStringLiteral("g_sj"),   QStringLiteral("ts_zje")};
  c.shownPicked = {QStringLiteral("ts_note")};
  return c;
}

}  // namespace

TF_Bsby_Add::TF_Bsby_Add(QWidget* parent) : ProductPicker(lossPicker(), parent) { setKind(QStringLiteral("BS")); }

void TF_Bsby_Add::setKind(const QString& prefix) {
  mutableConfig().prefix = prefix;
  setWindowTitle(prefix == QLatin1String("BY") ? QStringLiteral("增加商品(商品报溢)")
                                               : QStringLiteral("增加商品(商品报损)"));
}

LineEditor& TF_Bsby_Add::lineEditor() {
  // The cast holds because lossPicker's editor function returns a TF_Bsby_Sele. The kind is set
  // again on each call, as setKind may have changed it since the last one.
  auto& editor = static_cast<TF_Bsby_Sele&>(ProductPicker::lineEditor());
  editor.setKind(config().prefix);
  return editor;
}

ProductPicker::GoodsList TF_Bsby_Add::listStatement(bool byClass) const {
  // The inner join drops goods without a row in this warehouse; a row with quantity 0 still lists
  // its goods.
  db::Statement s{QStringLiteral("select g.g_sn, g.g_name, g.dw_name, g.gg_name, k.kc_cbj as g_jj, k.kc_sl, g.g_jm, "
                                 "g.g_sptm, g.color_name from qmx_goods g join qmx_kcsp k on k.g_sn=g.g_sn and k.ck_sn=? "
                                 "where g.g_jy=0 and g.g_sn<>?"),
                  {opener().warehouseSn, documents::kPlaceholderGoods}};
  if (byClass) s.add(QStringLiteral(" and g.gc_sn=?"), {selectedClass()});
  return {s, QStringLiteral("k.kc_sl")};
}

// Both lists start in product code order.
QString TF_Bsby_Add::sortColumn(SortKey key, const GoodsList& list) const {
  return key == SortKey::UseCount ? QStringLiteral("g.g_sn") : ProductPicker::sortColumn(key, list);
}

void TF_Bsby_Add::btnSeleClick() {
  const QString goods = currentGoods();
  if (!goods.isEmpty()) openEditor(EditMode::ScratchAdd, goods, 0);
}

QString TF_Bsby_Add::moveScratch() {
  const Opener& o = opener();
  // A header id other than 0 sends the lines to that pending document, 0 to the one being entered.
  return stock::confirmLossPicks(dm().db(), {config().prefix, o.warehouseSn, o.docNo, o.date, o.headerId});
}
