/*
 * Product picker for transfers, built on the picker TF_Cgjh_Add. The constructor renames captions,
 * prepare() hides the controls and columns a transfer does not use, and listStatement provides the
 * goods stocked in the opener's warehouse. A chosen product goes to the transfer line editor
 * returned by lineEditor().
 */
#include "stock/kcdb_add.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

#include "core/documents/documents.h"
#include "core/state/settings.h"
#include "coreui/datasetmodel.h"
#include "platform/ui/forms.h"
#include "stock/kcdb_sele.h"

namespace {

// The list's price column by the transfer price basis (csDbdj).
QString priceColumn() {
  // Basis "1" lists g_sj, "2" lists g_jj, and other values the stock cost kc_cbj.
  if (settings::csDbdj == QLatin1String("1")) return QStringLiteral("g.g_sj");
  if (settings::csDbdj == QLatin1String("2")) return QStringLiteral("g.g_jj");
  return QStringLiteral("k.kc_cbj");
}

}  // namespace

TF_Kcdb_Add::TF_Kcdb_Add(QWidget* parent) : TF_Cgjh_Add(parent) {
  setWindowTitle(QStringLiteral("增加商品(库存调拨)"));
  gridTemp->setEditTriggers(QAbstractItemView::NoEditTriggers);
  setPickedCaption(QStringLiteral("ts_dj"), QStringLiteral("单价"));
  // Both lists show their price under the column name g_jj, so the caption is set on each model.
  for (lists::ListModel* m : {goodsJh, goods2}) m->setCaption(QStringLiteral("g_jj"), QStringLiteral("单价"));
  goodsJh->setCaption(QStringLiteral("kc_sl"), QStringLiteral("库存量"));
}

// The base prepares first, and the hiding below adjusts its result. It must have created a button
// named btnAdd, since the lookup is used directly.
void TF_Kcdb_Add::prepare() {
  TF_Cgjh_Add::prepare();
  findChild<QPushButton*>(QStringLiteral("btnAdd"))->hide();
  chkCk->hide();
  chkGhs->hide();
  // Tax, taxed price, discount and the net price are not a transfer's.
  showPicked({"ts_tax", "ts_taxdj", "ts_dzl", "g_sj"}, false);
  // Sale prices are shown to everyone, the other bases only to operators who may see costs.
  const bool priced = settings::csDbdj == QLatin1String("1") || settings::canSeeCost;
  showListPrice(priced);
  showPicked({"ts_dj", "ts_zje"}, priced);
  showPicked({"gg_name"}, true);
}

TF_Cgjh_Sele& TF_Kcdb_Add::lineEditor() { return forms::get<TF_Kcdb_Sele>(); }

TF_Cgjh_Add::GoodsList TF_Kcdb_Add::listStatement(bool byClass) const {
  // The inner join drops goods without a stock row in this warehouse. The chosen price column is
  // inserted as text and aliased to g_jj, which keeps the captions valid for every basis.
  db::Statement s{QStringLiteral("select g.g_sn, g.g_name, g.dw_name, g.gg_name, %1 as g_jj, k.kc_sl, g.g_jm, "
                                 "g.g_sptm, g.color_name from qmx_goods g join qmx_kcsp k on k.g_sn=g.g_sn and k.ck_sn=? "
                                 "where g.g_jy=0 and g.g_sn<>?")
                      .arg(priceColumn()),
                  {opener().warehouseSn, documents::kPlaceholderGoods}};
  if (byClass) s.add(QStringLiteral(" and g.gc_sn=?"), {selectedClass()});
  return {s, QStringLiteral("k.kc_sl")};
}

void TF_Kcdb_Add::btnSeleClick() {
  // With no product selected, the editor is not opened.
  const QString goods = currentGoods();
  if (!goods.isEmpty()) openEditor(QStringLiteral("kcdb_add"), goods, 0);
}
