/*
 * Builds the goods pickers of a split and a bundle as two variants of ProductPicker, told apart by
 * the prefix CF or KB. The prefix selects the captions, the columns and the line dialog, while the
 * subclasses supply the SQL of the goods list. A split's list reads the goods table alone; a
 * bundle's joins the stock rows of one warehouse, whose code is kept in the opener. That code and
 * the header goods are query parameters, so each prepare() stores them before handing over to the
 * base class.
 */
#include "stock/cfkb/cfkb_add.h"

#include <QComboBox>

#include "core/datamodule/datamodule.h"
#include "core/documents/documents.h"
#include "core/services/lookups.h"
#include "core/state/settings.h"
#include "coreui/datasetmodel.h"
#include "platform/ui/combobox.h"
#include "platform/ui/forms.h"
#include "stock/cfkb/cfkb_sele.h"
#include "stock/rules/cfkb_rules.h"
#include "stock/warehouses.h"

namespace {

// Tax, taxed price, discount and the net price are not a split's or a
// bundle's; a picked line shows the warehouse it goes into or out of.
ProductPicker::Config splitPicker(const QString& prefix) {
  const bool split = prefix == QLatin1String("CF");
  ProductPicker::Config c;
  c.title = split ? QStringLiteral("增加商品(拆分商品)") : QStringLiteral("增加商品(捆绑商品)");
  c.prefix = prefix;
  c.modeStem = QStringLiteral("cfkb");
  // Given as functions, so the dialog is fetched when the picker asks for it and not while the
  // configuration is built.
  if (split) c.editor = []() -> LineEditor& { return forms::get<TF_Cfkb_Sele>(); };
  else c.editor = []() -> LineEditor& { return forms::get<TF_Cfkb_Sele2>(); };
  c.pickedTyped = false;
  c.pickedCaptions = {{QStringLiteral("ts_dj"), QStringLiteral("单价")},
                      {QStringLiteral("ck_name"), split ? QStringLiteral("入库仓库") : QStringLiteral("出库仓库")}};
  if (!split) c.firstListCaptions = {{QStringLiteral("g_jj"), QStringLiteral("成本价")}};
  c.hiddenPicked = {QStringLiteral("ts_tax"), QStringLiteral("ts_taxdj"), QStringLiteral("ts_dzl"), QStringLiteral("g_sj")};
  c.shownPicked = {QStringLiteral("ck_name")};
  return c;
}

}  // namespace

TF_Cfkb_Add::TF_Cfkb_Add(QWidget* parent) : TF_Cfkb_Add(parent, QStringLiteral("CF")) {}

TF_Cfkb_Add::TF_Cfkb_Add(QWidget* parent, const QString& prefix) : ProductPicker(splitPicker(prefix), parent) {}

void TF_Cfkb_Add::prepare(const QString& headerGoods) {
  headerGoods_ = headerGoods;
  ProductPicker::prepare();
}

ProductPicker::GoodsList TF_Cfkb_Add::listStatement(bool byClass) const {
  // Values bind by position: the placeholder goods, the header goods, then the class that is
  // appended last. A null g_jy counts as 0, so such goods stay listed.
  db::Statement s{QStringLiteral("select g.g_sn, g.g_name, g.dw_name, g.gg_name, g.g_jj, g.g_kc as kc_sl, g.g_jm, "
                                 "g.g_sptm, g.color_name from qmx_goods g where coalesce(g.g_jy,0)=0 and g.g_sn<>? and g.g_sn<>?"),
                  {documents::kPlaceholderGoods, headerGoods_}};
  if (byClass) s.add(QStringLiteral(" and g.gc_sn=?"), {selectedClass()});
  return {s, QStringLiteral("g.g_kc")};
}

void TF_Cfkb_Add::btnSeleClick() {
  const QString goods = currentGoods();
  if (!goods.isEmpty()) openEditor(EditMode::ScratchAdd, goods, 0);
}

TF_Cfkb_Add2::TF_Cfkb_Add2(QWidget* parent) : TF_Cfkb_Add(parent, QStringLiteral("KB")) {
  comCk = new QComboBox;
  comCk->setObjectName(QStringLiteral("comCk"));
  addListOption(QStringLiteral("出库仓库："), comCk);
  connect(comCk, &QComboBox::currentIndexChanged, this, &TF_Cfkb_Add2::comCkPropertiesChange);
}

void TF_Cfkb_Add2::prepare(const QString& headerGoods) {
  {
    // Filling the combo changes its index; blocked, those changes don't reach
    // comCkPropertiesChange(), which would refresh the page before the header goods is set.
    const QSignalBlocker quiet(comCk);
    stock::fillStockWarehouses(comCk, QString());
    const int i = comCk->findText(defaultWarehouseName(dm().ADOConn));
    if (i >= 0) comCk->setCurrentIndex(i);
  }
  // Copied, changed in one field and set back, so the rest of the opener survives. It has to
  // precede the base prepare(), since listStatement() binds this warehouse.
  Opener o = opener();
  o.warehouseSn = comboCode(comCk);
  setOpener(o);
  TF_Cfkb_Add::prepare(headerGoods);
  // By code, as the shop finds its components.
  sortBy(SortKey::Code, false);
}

void TF_Cfkb_Add2::comCkPropertiesChange() {
  Opener o = opener();
  o.warehouseSn = comboCode(comCk);
  setOpener(o);
  cxPageChange();
}

ProductPicker::GoodsList TF_Cfkb_Add2::listStatement(bool byClass) const {
  // The inner join drops goods without a stock row in the warehouse, but a row with zero stock
  // stays. The warehouse's placeholder stands in the join, ahead of the where clause, so its value
  // comes first.
  db::Statement s{QStringLiteral("select g.g_sn, g.g_name, g.dw_name, g.gg_name, k.kc_cbj as g_jj, k.kc_sl, g.g_jm, "
                                 "g.g_sptm, g.color_name from qmx_goods g join qmx_kcsp k on k.g_sn=g.g_sn and k.ck_sn=? "
                                 "where coalesce(g.g_jy,0)=0 and g.g_sn<>? and g.g_sn<>?"),
                  {opener().warehouseSn, documents::kPlaceholderGoods, headerGoods()}};
  if (byClass) s.add(QStringLiteral(" and g.gc_sn=?"), {selectedClass()});
  return {s, QStringLiteral("k.kc_sl")};
}

QString TF_Cfkb_Add2::sortColumn(SortKey key, const GoodsList& list) const {
  // g_jj is the warehouse's kc_cbj in this list, so sorting by price has to use that column to
  // agree with the figures shown.
  if (key == SortKey::Price) return QStringLiteral("k.kc_cbj");
  return TF_Cfkb_Add::sortColumn(key, list);
}

QString TF_Cfkb_Add2::moveScratch() {
  // The components and the pending bundle's cost in one write.
  db::Database& db = dm().ADOConn;
  db::ScopedTransaction tx(db);
  const QString no = TF_Cfkb_Add::moveScratch();
  // A zero headerId means the lines don't go into a pending bundle, so there is no stored cost to
  // bring up to date.
  if (opener().headerId)
    stock::setKbdZje2(db, db::valueText(db.scalar(QStringLiteral("select gl_djh from qmx_kbd where id=?"),
                                                   {opener().headerId})));
  tx.commit();
  return no;
}
