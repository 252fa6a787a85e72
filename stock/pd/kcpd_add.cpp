#include "stock/pd/kcpd_add.h"

#include <QCheckBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

#include "core/datamodule/datamodule.h"
#include "core/documents/documents.h"
#include "core/state/state.h"
#include "coreui/datasetmodel.h"
#include "platform/base/messages.h"
#include "platform/ui/forms.h"
#include "stock/pd/kcpd_sele.h"
#include "stock/rules/stocktake_lines.h"

TF_Kcpd_Add::TF_Kcpd_Add(QWidget* parent) : TF_Cgjh_Add(parent) {
  setWindowTitle(QStringLiteral("盘点商品添加"));
  gridTemp->setEditTriggers(QAbstractItemView::NoEditTriggers);
  setPickedCaption(QStringLiteral("ts_dj"), QStringLiteral("库存数量"));
  setPickedCaption(QStringLiteral("ts_sl"), QStringLiteral("盘点数量"));
  goodsJh->setCaption(QStringLiteral("kc_sl"), QStringLiteral("库存数"));
}

void TF_Kcpd_Add::FormActivate() {
  prepare();
  findChild<QPushButton*>(QStringLiteral("btnAdd"))->hide();
  chkCk->hide();
  chkGhs->hide();
  // Only the book and counted quantities: no price, tax or discount.
  showPicked({"ts_tax", "ts_taxdj", "ts_dzl", "g_sj", "ts_zje"}, false);
  showPicked({"ts_dj"}, true);
  showListPrice(false);
}

TF_Cgjh_Sele& TF_Kcpd_Add::lineEditor() { return forms::get<TF_Kcpd_Sele>(); }

TF_Cgjh_Add::GoodsList TF_Kcpd_Add::listStatement(bool byClass) const {
  db::Statement s{QStringLiteral("select g.g_sn, g.g_name, g.dw_name, g.gg_name, k.kc_cbj as g_jj, k.kc_sl, g.g_jm, "
                                 "g.g_sptm, g.color_name from qmx_goods g join qmx_kcsp k on k.g_sn=g.g_sn and k.ck_sn=? "
                                 "where g.g_sn<>?"),
                  {opener().warehouseSn, documents::kPlaceholderGoods}};
  if (byClass) s.add(QStringLiteral(" and g.gc_sn=?"), {selectedClass()});
  return {s, QStringLiteral("k.kc_sl")};
}

void TF_Kcpd_Add::btnSeleClick() {
  const QString goods = currentGoods();
  if (goods.isEmpty()) return;
  // A goods is counted once.
  if (!dm().db()
           .query(QStringLiteral("select id from qmx_tempspxf where a_name=? and g_sn=?"),
                  {state::curOperatorName, goods})
           .empty()) {
    msg::notify(QStringLiteral("该商品已加入，不能重复加入！"));
    return;
  }
  openEditor(QStringLiteral("kcpd_add"), goods, 0);
}

QString TF_Kcpd_Add::moveScratch() {
  db::Database& db = dm().db();
  const Opener& o = opener();
  if (o.headerId) {
    stock::moveCountScratchToPending(db, o.docNo, o.warehouseSn, state::curOperatorName);
    return o.docNo;
  }
  return stock::moveCountScratch(db, o.docNo, o.date, o.warehouseSn, state::curOperatorName);
}
