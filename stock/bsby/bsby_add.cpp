#include "stock/bsby/bsby_add.h"

#include <QCheckBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

#include "core/datamodule/datamodule.h"
#include "core/documents/documents.h"
#include "core/state/state.h"
#include "coreui/datasetmodel.h"
#include "platform/ui/forms.h"
#include "stock/bsby/bsby_queries.h"
#include "stock/bsby/bsby_sele.h"


TF_Bsby_Add::TF_Bsby_Add(QWidget* parent) : TF_Cgjh_Add(parent) {
  gridTemp->setEditTriggers(QAbstractItemView::NoEditTriggers);
  goodsJh->setCaption(QStringLiteral("kc_sl"), QStringLiteral("库存"));
  goods2->setCaption(QStringLiteral("kc_sl"), QStringLiteral("库存"));
  setKind(QStringLiteral("BS"));
}

void TF_Bsby_Add::setKind(const QString& prefix) {
  kind_ = prefix;
  setWindowTitle(prefix == QLatin1String("BY") ? QStringLiteral("增加商品(商品报溢)")
                                               : QStringLiteral("增加商品(商品报损)"));
}

void TF_Bsby_Add::prepare() {
  TF_Cgjh_Add::prepare();
  findChild<QPushButton*>(QStringLiteral("btnAdd"))->hide();
  chkCk->hide();
  chkGhs->hide();
  // The picked lines show name, unit, quantity and note: the price comes at OK.
  showPicked({"ts_dj", "ts_tax", "ts_taxdj", "ts_dzl", "g_sj", "ts_zje"}, false);
  showPicked({"ts_note"}, true);
  showListPrice(false);
}

TF_Cgjh_Sele& TF_Bsby_Add::lineEditor() {
  auto& editor = forms::get<TF_Bsby_Sele>();
  editor.setKind(kind_);
  return editor;
}

TF_Cgjh_Add::GoodsList TF_Bsby_Add::listStatement(bool byClass) const {
  db::Statement s{QStringLiteral("select g.g_sn, g.g_name, g.dw_name, g.gg_name, k.kc_cbj as g_jj, k.kc_sl, g.g_jm, "
                                 "g.g_sptm, g.color_name from qmx_goods g join qmx_kcsp k on k.g_sn=g.g_sn and k.ck_sn=? "
                                 "where g.g_jy=0 and g.g_sn<>?"),
                  {opener().warehouseSn, documents::kPlaceholderGoods}};
  if (byClass) s.add(QStringLiteral(" and g.gc_sn=?"), {selectedClass()});
  return {s, QStringLiteral("k.kc_sl")};
}

// Both lists start in product code order.
QString TF_Bsby_Add::sortColumn(SortKey key, const GoodsList& list) const {
  return key == SortKey::UseCount ? QStringLiteral("g.g_sn") : TF_Cgjh_Add::sortColumn(key, list);
}

void TF_Bsby_Add::btnSeleClick() {
  const QString goods = currentGoods();
  if (!goods.isEmpty()) openEditor(QStringLiteral("bsby_add"), goods, 0);
}

QString TF_Bsby_Add::moveScratch() {
  const Opener& o = opener();
  return stock::confirmLossPicks(dm().db(), {kind_, o.warehouseSn, o.docNo, o.date, o.headerId});
}
