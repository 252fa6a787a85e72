/*
 * Lets the operator pick goods for a stocktake from those with a stock record in the opener's
 * warehouse. A chosen goods goes through the count editor into the operator's scratch lines, and
 * moveScratch then carries these into either a pending document or the entry tab's count. The
 * opener decides which, so it must be set before the picker is used.
 */
#include "stock/pd/kcpd_add.h"

#include "core/datamodule/datamodule.h"
#include "core/documents/documents.h"
#include "core/state/state.h"
#include "coreui/datasetmodel.h"
#include "platform/base/messages.h"
#include "platform/ui/forms.h"
#include "stock/pd/kcpd_sele.h"
#include "stock/rules/stocktake_lines.h"

namespace {

// Only the book and counted quantities: no price, tax or discount.
ProductPicker::Config countPicker() {
  ProductPicker::Config c;
  c.title = QStringLiteral("盘点商品添加");
  c.prefix = QStringLiteral("PD");
  c.modeStem = QStringLiteral("kcpd");
  c.editor = []() -> LineEditor& { return forms::get<TF_Kcpd_Sele>(); };
  c.pickedTyped = false;
  c.listPrice = false;
  // The price column ts_dj carries the book quantity here, which is why it is recaptioned and
  // listed under shownPicked below.
  c.pickedCaptions = {{QStringLiteral("ts_dj"), QStringLiteral("库存数量")}, {QStringLiteral("ts_sl"), QStringLiteral("盘点数量")}};
  c.firstListCaptions = {{QStringLiteral("kc_sl"), QStringLiteral("库存数")}};
  c.hiddenPicked = {QStringLiteral("ts_tax"), QStringLiteral("ts_taxdj"), QStringLiteral("ts_dzl"), QStringLiteral("g_sj"),
                    QStringLiteral("ts_zje")};
  c.shownPicked = {QStringLiteral("ts_dj")};
  return c;
}

}  // namespace

TF_Kcpd_Add::TF_Kcpd_Add(QWidget* parent) : ProductPicker(countPicker(), parent) {}

// The inner join drops goods without a stock record in this warehouse. Parameters bind by
// position: warehouse, placeholder goods, then the class when byClass adds its condition last.
ProductPicker::GoodsList TF_Kcpd_Add::listStatement(bool byClass) const {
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
  // Line id 0, as the goods has no scratch line yet.
  openEditor(EditMode::ScratchAdd, goods, 0);
}

QString TF_Kcpd_Add::moveScratch() {
  db::Database& db = dm().db();
  const Opener& o = opener();
  // A non-zero header id means a pending document, whose number stays. Otherwise the returned
  // number may differ from the opener's.
  if (o.headerId) {
    stock::moveCountScratchToPending(db, o.docNo, o.warehouseSn, state::curOperatorName);
    return o.docNo;
  }
  return stock::moveCountScratch(db, o.docNo, o.date, o.warehouseSn, state::curOperatorName);
}
