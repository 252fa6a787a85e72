/*
 * Configures the shared product picker for transfers and supplies its goods list. listStatement
 * reads the goods and stock of the opener's warehouse, showPrices decides which prices are
 * visible, and btnSeleClick sends the current product to the transfer line editor.
 */
#include "stock/kcdb/kcdb_add.h"

#include "core/documents/documents.h"
#include "core/state/settings.h"
#include "coreui/datasetmodel.h"
#include "platform/ui/forms.h"
#include "stock/kcdb/kcdb_sele.h"

namespace {

// The list's price column by the transfer price basis (csDbdj).
QString priceColumn() {
  // Basis "1" lists the sale price g_sj, "2" the purchase price g_jj, and other values the stock
  // row's cost kc_cbj.
  if (settings::csDbdj == QLatin1String("1")) return QStringLiteral("g.g_sj");
  if (settings::csDbdj == QLatin1String("2")) return QStringLiteral("g.g_jj");
  return QStringLiteral("k.kc_cbj");
}

// Tax, taxed price, discount and the net price are not a transfer's; the
// picked lines show the goods' style.
ProductPicker::Config transferPicker() {
  ProductPicker::Config c;
  c.title = QStringLiteral("增加商品(库存调拨)");
  c.prefix = QStringLiteral("DB");
  c.modeStem = QStringLiteral("kcdb");
  c.editor = []() -> LineEditor& { return forms::get<TF_Kcdb_Sele>(); };
  c.pickedTyped = false;
  c.pickedCaptions = {{QStringLiteral("ts_dj"), QStringLiteral("单价")}};
  c.listCaptions = {{QStringLiteral("g_jj"), QStringLiteral("单价")}};
  c.firstListCaptions = {{QStringLiteral("kc_sl"), QStringLiteral("库存量")}};
  c.hiddenPicked = {QStringLiteral("ts_tax"), QStringLiteral("ts_taxdj"), QStringLiteral("ts_dzl"), QStringLiteral("g_sj")};
  c.shownPicked = {QStringLiteral("gg_name")};
  return c;
}

}  // namespace

TF_Kcdb_Add::TF_Kcdb_Add(QWidget* parent) : ProductPicker(transferPicker(), parent) {}

void TF_Kcdb_Add::showPrices() {
  ProductPicker::showPrices();
  const bool priced = settings::csDbdj == QLatin1String("1") || settings::canSeeCost;
  // A sale price is open to everyone; the other two bases need the right to see costs.
  showListPrice(priced);
  showPicked({"ts_dj", "ts_zje"}, priced);
}

ProductPicker::GoodsList TF_Kcdb_Add::listStatement(bool byClass) const {
  // The price column goes in as text because a column name cannot be a bound parameter. It is
  // aliased to g_jj, whichever column it is, so the one caption set in transferPicker fits.
  db::Statement s{QStringLiteral("select g.g_sn, g.g_name, g.dw_name, g.gg_name, %1 as g_jj, k.kc_sl, g.g_jm, "
                                 "g.g_sptm, g.color_name from qmx_goods g join qmx_kcsp k on k.g_sn=g.g_sn and k.ck_sn=? "
                                 "where g.g_jy=0 and g.g_sn<>?")
                      .arg(priceColumn()),
                  {opener().warehouseSn, documents::kPlaceholderGoods}};
  if (byClass) s.add(QStringLiteral(" and g.gc_sn=?"), {selectedClass()});
  return {s, QStringLiteral("k.kc_sl")};
}

void TF_Kcdb_Add::btnSeleClick() {
  // With no current product there is nothing to edit, so the click does nothing.
  const QString goods = currentGoods();
  if (!goods.isEmpty()) openEditor(EditMode::ScratchAdd, goods, 0);
}
