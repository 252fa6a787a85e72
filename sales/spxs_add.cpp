#include "sales/spxs_add.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>

#include "core/datamodule/datamodule.h"
#include "core/documents/documents.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/datasetmodel.h"
#include "platform/base/messages.h"
#include "platform/ui/forms.h"
#include "sales/spxs_sele.h"
#include "sales/spxs_sele2.h"

namespace {

// Scratch list columns of the receipt's picker a sale types into: the
// price, the taxed price and the discount.
constexpr int kPrice = 2, kTaxed = 4, kDiscount = 5;

}  // namespace

TF_Spxs_Add::TF_Spxs_Add(QWidget* parent) : TF_Cgjh_Add(parent) {
  setWindowTitle(QStringLiteral("增加商品(商品销售)"));
  usePriceColumn(QStringLiteral("g_sj"), QStringLiteral("预设售价"));
  chkGhs->setText(QStringLiteral("只显示当前客户的商品信息"));
  chkCk->setText(QStringLiteral("显示当前仓库的商品"));
  setPickedCaption(QStringLiteral("ts_dj"), QStringLiteral("单价"));
  setPickedCaption(QStringLiteral("ts_dzl"), QStringLiteral("打折率"));
  // Under the product lists the count of the products the shown one lists.
  auto* lay = qobject_cast<QBoxLayout*>(cxPage->parentWidget()->layout());
  if (lay) {
    productCount = new QLabel(QStringLiteral("商品数：0"));
    lay->insertWidget(lay->indexOf(cxPage) + 1, productCount);
    const auto show = [this] {
      const lists::ListModel* m = cxPage->currentIndex() == 1 ? goods2 : goodsJh;
      productCount->setText(QStringLiteral("商品数：") + QString::number(m->rowCount()));
    };
    for (lists::ListModel* m : {goodsJh, goods2}) {
      connect(m, &QAbstractItemModel::modelReset, productCount, show);
      connect(m, &QAbstractItemModel::layoutChanged, productCount, show);
    }
    connect(cxPage, &QTabWidget::currentChanged, productCount, show);
  }
}

void TF_Spxs_Add::prepare() {
  TF_Cgjh_Add::prepare();
  findChild<QPushButton*>(QStringLiteral("btnAdd"))->hide();
  searchCaption->setText(QStringLiteral("输入商品编号或名称,回车查询："));
  tkey->setPlaceholderText(QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询"));
  chkCk->setVisible(settings::isTrue(settings::csKc));
  chkGhs->show();
  // Sale prices by the right to see them; tax and discount by their settings.
  const bool price = settings::canSeeSalePrice;
  const bool discount = settings::isTrue(settings::csJhzk) && price;
  showListPrice(price);
  showPicked({"ts_dj", "ts_zje"}, price);
  showPicked({"ts_tax"}, false);
  showPicked({"ts_taxdj"}, settings::isTrue(settings::csHs));
  showPicked({"ts_dzl", "g_sj"}, discount);
}

TF_Cgjh_Sele& TF_Spxs_Add::lineEditor() {
  auto& editor = forms::get<TF_Spxs_Sele>();
  editor.setCustomer(opener().supplierSn);
  return editor;
}

bool TF_Spxs_Add::scratchEditable(int column) const {
  if (column == kPrice || column == kTaxed) return settings::isTrue(settings::csXgdj);
  return column == kDiscount;
}

QString TF_Spxs_Add::adjustScratchTyped(int column, const QString& typed) {
  return column == kDiscount ? heldToDiscountFloor(typed) : typed;
}

TF_Cgjh_Add::GoodsList TF_Spxs_Add::listStatement(bool byClass) const {
  const bool customer = chkGhs->isChecked(), zeroStock = settings::isTrue(settings::csKc);
  const bool held = zeroStock && chkCk->isChecked();
  const QString& w = opener().warehouseSn;
  db::Statement s;
  // While zero stock may be sold every product lists (0 without a stock
  // row); otherwise only what the warehouse holds.
  s.add(QStringLiteral("select g.g_sn, g.g_name, g.dw_name, g.gg_name, g.g_sj, %1 as kc_sl, g.g_jm, g.g_sptm, "
                       "g.color_name from qmx_goods g")
            .arg(zeroStock ? QStringLiteral("coalesce(k.kc_sl,0)") : QStringLiteral("k.kc_sl")));
  if (zeroStock && !held) s.add(QStringLiteral(" left join qmx_kcsp k on k.g_sn=g.g_sn and k.ck_sn=?"), {w});
  else if (zeroStock) s.add(QStringLiteral(" join qmx_kcsp k on k.g_sn=g.g_sn and k.ck_sn=?"), {w});
  else s.add(QStringLiteral(" join qmx_kcsp k on k.g_sn=g.g_sn and k.ck_sn=? and k.kc_sl>0"), {w});
  s.add(QStringLiteral(" where g.g_jy=0 and g.g_sn<>?"), {documents::kPlaceholderGoods});
  if (customer) {
    s.add(QStringLiteral(" and exists (select 1 from qmx_lsxsd h join qmx_lsxssp l on l.gl_djh=h.gl_djh "
                         "where h.ls_status=1 and h.kh_sn=? and l.g_sn=g.g_sn"),
          {opener().supplierSn});
    if (!zeroStock) s.add(QStringLiteral(" and h.ck_sn=?"), {w});
    s.add(QStringLiteral(")"));
  }
  if (byClass) s.add(QStringLiteral(" and g.gc_sn=?"), {selectedClass()});
  return {s, zeroStock ? QStringLiteral("coalesce(k.kc_sl,0)") : QStringLiteral("k.kc_sl"), QStringLiteral("g.g_xspl")};
}

QString TF_Spxs_Add::sortColumn(SortKey key, const GoodsList& list) const {
  if (key == SortKey::Price) return QStringLiteral("g.g_sj");
  return TF_Cgjh_Add::sortColumn(key, list);
}

bool TF_Spxs_Add::receivedAtOnce() const {
  if (!settings::isTrue(settings::csSpck)) return true;
  // A pending sale saved as issued directly keeps every line issued.
  return opener().headerId &&
         dm().db()
                 .scalar(QStringLiteral("select coalesce(ls_qk,0) from qmx_lsxsd where id=?"), {opener().headerId})
                 .toInt() != 0;
}

bool TF_Spxs_Add::alreadyPicked(const QString& goods) const {
  db::Database& db = dm().db();
  if (db.scalar(QStringLiteral("select count(*) from qmx_tempspxf where a_name=? and g_sn=?"),
                {state::curOperatorName, goods})
          .toInt() > 0)
    return true;
  const documents::Lines& l = store().kind().lines;
  const documents::Header& h = store().kind().header;
  // The document being entered: this operator's lines; a pending one: all.
  if (opener().headerId) {
    const QString docNo = db::valueText(
        db.scalar(QStringLiteral("select %1 from %2 where id=?").arg(h.number, h.table), {opener().headerId}));
    return db.scalar(QStringLiteral("select count(*) from %1 where %2=? and %3=?").arg(l.table, l.number, l.goods),
                     {docNo, goods})
               .toInt() > 0;
  }
  return db.scalar(QStringLiteral("select count(*) from %1 where %2=? and %3=? and a_name=?")
                       .arg(l.table, l.number, l.goods),
                   {opener().docNo, goods, state::curOperatorName})
             .toInt() > 0;
}

void TF_Spxs_Add::pick(bool askRepeat) {
  const QString goods = currentGoods();
  if (goods.isEmpty()) return;
  if (askRepeat && alreadyPicked(goods) && !msg::ask(QStringLiteral("该商品已添加，需要重复添加吗？"))) return;
  const QString stock = currentStock();
  if (!settings::isTrue(settings::csKc) && !(stock.toDouble() > 0)) {
    msg::notify(QStringLiteral("库存为零不能销售！"));
    return;
  }
  state::HandOver h{{state::formParam, stock}};
  openEditor(modeStem() + QStringLiteral("_add"), goods, 0);
}

void TF_Spxs_Add::btnSeleClick() { pick(true); }

// ---------------------------------------------------------------- gifts

TF_Spxs_Add2::TF_Spxs_Add2(QWidget* parent) : TF_Spxs_Add(parent) {}

void TF_Spxs_Add2::prepare() {
  TF_Spxs_Add::prepare();
  chkCk->hide();
  chkGhs->hide();
  showPicked({"ts_taxdj"}, false);
  searchCaption->setText(QStringLiteral("输入商品编号或名称查询："));
  searchCaption->setToolTip(QStringLiteral("请输入商品编号或名称查询商品,双击列表可以直接选择商品"));
}

TF_Cgjh_Sele& TF_Spxs_Add2::lineEditor() { return forms::get<TF_Spxs_Sele2>(); }

TF_Cgjh_Add::GoodsList TF_Spxs_Add2::listStatement(bool byClass) const {
  const bool zeroStock = settings::isTrue(settings::csKc);
  db::Statement s;
  s.add(QStringLiteral("select g.g_sn, g.g_name, g.dw_name, g.gg_name, g.g_sj, k.kc_sl, g.g_jm, g.g_sptm, "
                       "g.color_name from qmx_goods g join qmx_kcsp k on k.g_sn=g.g_sn and k.ck_sn=?"),
        {opener().warehouseSn});
  s.add(QStringLiteral(" where coalesce(g.g_iszp,0)<>0 and g.g_jy=0"));
  if (!zeroStock) s.add(QStringLiteral(" and k.kc_sl>0"));
  if (byClass) s.add(QStringLiteral(" and g.gc_sn=?"), {selectedClass()});
  return {s, QStringLiteral("k.kc_sl"), QStringLiteral("g.g_xspl")};
}

void TF_Spxs_Add2::btnSeleClick() { pick(false); }
