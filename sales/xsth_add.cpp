/*
 * Builds the goods list from which lines of a customer return are picked, and hands each chosen
 * product to the line editor. listStatement asks xsthGoodsList for one of two queries, by setting,
 * and narrows it to a class when asked. The opener's warehouse and the customer from setCustomer
 * are bound into the sold-only query, so both must be set before the list is built.
 */
#include "sales/xsth_add.h"

#include <QShortcut>

#include "core/documents/documents.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/datasetmodel.h"
#include "platform/ui/forms.h"
#include "sales/xsth_sele.h"

namespace {

// The picked lines are corrected in the line editor only; no new
// products, no list choices.
ProductPicker::Config customerReturnPicker() {
  ProductPicker::Config c;
  c.title = QStringLiteral("增加商品(销售退货)");
  c.prefix = QStringLiteral("XT");
  c.modeStem = QStringLiteral("xsth");
  // Fetched when the editor is needed, not when the picker is configured.
  c.editor = []() -> LineEditor& { return forms::get<TF_Xsth_Sele>(); };
  c.pickedTyped = false;
  c.pickedCaptions = {{QStringLiteral("ts_dj"), QStringLiteral("价格")}, {QStringLiteral("ts_dzl"), QStringLiteral("打折率")}};
  c.listCaptions = {{QStringLiteral("g_jj"), QStringLiteral("预设售价")}};
  c.hiddenPicked = {QStringLiteral("g_sj")};
  c.searchToolTip = QStringLiteral("请输入商品编号或名称查询商品,双击列表可以直接选择商品");
  return c;
}

}  // namespace

TF_Xsth_Add::TF_Xsth_Add(QWidget* parent) : ProductPicker(customerReturnPicker(), parent) {
  // F8 runs the same path as choosing a product with btnSeleClick.
  auto* pick = new QShortcut(QKeySequence(Qt::Key_F8), this);
  connect(pick, &QShortcut::activated, this, &TF_Xsth_Add::btnSeleClick);
}

// Prices by the right to see sale prices; the discount by its setting too.
void TF_Xsth_Add::showPrices() {
  // The base runs first, so that the visibility set below has the last word.
  ProductPicker::showPrices();
  const bool prices = settings::canSeeSalePrice;
  showListPrice(prices);
  showPicked({"ts_dj", "ts_zje", "ts_taxdj"}, prices);
  showPicked({"ts_dzl"}, settings::isTrue(settings::csJhzk) && prices);
}

// Both branches end inside their where clause, so a caller can append " and ..." directly. The
// sold-only query joins the stock table, so a product without a stock row in that warehouse is not
// listed. Its warehouse is bound twice, for the stock row and for the sales.
db::Statement xsthGoodsList(const QString& warehouseSn, const QString& customerSn, bool soldOnly) {
  db::Statement s;
  // The customer's goods are gathered once, not looked for per product.
  if (soldOnly)
    s.add(QStringLiteral("select g.g_sn, g.g_name, g.dw_name, g.gg_name, g.g_sj as g_jj, k.kc_sl, g.g_jm, g.g_sptm, "
                         "g.color_name from qmx_goods g join qmx_kcsp k on k.g_sn=g.g_sn and k.ck_sn=? "
                         "where g.g_jy=0 and g.g_sn<>? and g.g_sn in (select l.g_sn from qmx_lsxsd h join qmx_lsxssp l "
                         "on l.gl_djh=h.gl_djh where h.ls_status=1 and h.kh_sn=? and h.ck_sn=?)"),
          {warehouseSn, documents::kPlaceholderGoods, customerSn, warehouseSn});
  else
    s.add(QStringLiteral("select g.g_sn, g.g_name, g.dw_name, g.gg_name, g.g_sj as g_jj, g.g_kc as kc_sl, g.g_jm, "
                         "g.g_sptm, g.color_name from qmx_goods g where g.g_jy=0 and g.g_sn<>?"),
          {documents::kPlaceholderGoods});
  return s;
}

ProductPicker::GoodsList TF_Xsth_Add::listStatement(bool byClass) const {
  const bool soldOnly = settings::isTrue(settings::csXt);
  db::Statement s = xsthGoodsList(opener().warehouseSn, customerSn_, soldOnly);
  if (byClass) s.add(QStringLiteral(" and g.gc_sn=?"), {selectedClass()});
  // The stock column must fit the query: the alias k exists in the sold-only one alone, the other
  // reads the product's own g_kc.
  GoodsList list{s, soldOnly ? QStringLiteral("k.kc_sl") : QStringLiteral("g.g_kc")};
  list.useCountColumn = QStringLiteral("g.g_xspl");
  return list;
}

void TF_Xsth_Add::btnSeleClick() {
  const QString goods = currentGoods();
  if (goods.isEmpty()) return;
  // The hand-over is a local that must stay in scope while openEditor runs.
  state::HandOver h{{state::formParam, currentStock()}};
  openEditor(EditMode::ScratchAdd, goods, 0);
}
