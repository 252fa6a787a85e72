#include "stock/cfkb/cfkb_add.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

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

TF_Cfkb_Add::TF_Cfkb_Add(QWidget* parent) : TF_Cfkb_Add(parent, QStringLiteral("CF")) {}

TF_Cfkb_Add::TF_Cfkb_Add(QWidget* parent, const QString& prefix) : TF_Cgjh_Add(parent), prefix_(prefix) {
  const bool split = prefix == QLatin1String("CF");
  setWindowTitle(split ? QStringLiteral("增加商品(拆分商品)") : QStringLiteral("增加商品(捆绑商品)"));
  gridTemp->setEditTriggers(QAbstractItemView::NoEditTriggers);
  setPickedCaption(QStringLiteral("ts_dj"), QStringLiteral("单价"));
  setPickedCaption(QStringLiteral("ck_name"), split ? QStringLiteral("入库仓库") : QStringLiteral("出库仓库"));
}

void TF_Cfkb_Add::prepare(const QString& headerGoods) {
  headerGoods_ = headerGoods;
  TF_Cgjh_Add::prepare();
  findChild<QPushButton*>(QStringLiteral("btnAdd"))->hide();
  chkCk->hide();
  chkGhs->hide();
  // Tax, taxed price, discount and the net price are not a split's or a bundle's.
  showPicked({"ts_tax", "ts_taxdj", "ts_dzl", "g_sj"}, false);
  showPicked({"ck_name"}, true);
}

TF_Cgjh_Sele& TF_Cfkb_Add::lineEditor() {
  if (prefix_ == QLatin1String("CF")) return forms::get<TF_Cfkb_Sele>();
  return forms::get<TF_Cfkb_Sele2>();
}

TF_Cgjh_Add::GoodsList TF_Cfkb_Add::listStatement(bool byClass) const {
  db::Statement s{QStringLiteral("select g.g_sn, g.g_name, g.dw_name, g.gg_name, g.g_jj, g.g_kc as kc_sl, g.g_jm, "
                                 "g.g_sptm, g.color_name from qmx_goods g where coalesce(g.g_jy,0)=0 and g.g_sn<>? and g.g_sn<>?"),
                  {documents::kPlaceholderGoods, headerGoods_}};
  if (byClass) s.add(QStringLiteral(" and g.gc_sn=?"), {selectedClass()});
  return {s, QStringLiteral("g.g_kc")};
}

void TF_Cfkb_Add::btnSeleClick() {
  const QString goods = currentGoods();
  if (!goods.isEmpty()) openEditor(QStringLiteral("cfkb_add"), goods, 0);
}

TF_Cfkb_Add2::TF_Cfkb_Add2(QWidget* parent) : TF_Cfkb_Add(parent, QStringLiteral("KB")) {
  comCk = new QComboBox;
  comCk->setObjectName(QStringLiteral("comCk"));
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("出库仓库：")));
  row->addWidget(comCk, 1);
  if (auto* l = qobject_cast<QVBoxLayout*>(chkCk->parentWidget()->layout())) l->insertLayout(0, row);
  goodsJh->setCaption(QStringLiteral("g_jj"), QStringLiteral("成本价"));
  connect(comCk, &QComboBox::currentIndexChanged, this, &TF_Cfkb_Add2::comCkPropertiesChange);
}

void TF_Cfkb_Add2::prepare(const QString& headerGoods) {
  {
    const QSignalBlocker quiet(comCk);
    stock::fillStockWarehouses(comCk, QString());
    const int i = comCk->findText(defaultWarehouseName(dm().ADOConn));
    if (i >= 0) comCk->setCurrentIndex(i);
  }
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

TF_Cgjh_Add::GoodsList TF_Cfkb_Add2::listStatement(bool byClass) const {
  db::Statement s{QStringLiteral("select g.g_sn, g.g_name, g.dw_name, g.gg_name, k.kc_cbj as g_jj, k.kc_sl, g.g_jm, "
                                 "g.g_sptm, g.color_name from qmx_goods g join qmx_kcsp k on k.g_sn=g.g_sn and k.ck_sn=? "
                                 "where coalesce(g.g_jy,0)=0 and g.g_sn<>? and g.g_sn<>?"),
                  {opener().warehouseSn, documents::kPlaceholderGoods, headerGoods()}};
  if (byClass) s.add(QStringLiteral(" and g.gc_sn=?"), {selectedClass()});
  return {s, QStringLiteral("k.kc_sl")};
}

QString TF_Cfkb_Add2::sortColumn(SortKey key, const GoodsList& list) const {
  if (key == SortKey::Price) return QStringLiteral("k.kc_cbj");
  return TF_Cfkb_Add::sortColumn(key, list);
}

QString TF_Cfkb_Add2::moveScratch() {
  // The components and the pending bundle's cost in one write.
  db::Database& db = dm().ADOConn;
  db::ScopedTransaction tx(db);
  const QString no = TF_Cfkb_Add::moveScratch();
  if (opener().headerId)
    stock::setKbdZje2(db, db::valueText(db.scalar(QStringLiteral("select gl_djh from qmx_kbd where id=?"),
                                                   {opener().headerId})));
  tx.commit();
  return no;
}
