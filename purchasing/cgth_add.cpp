/*
 * Configures the shared product picker for purchase returns and decides which goods it lists.
 * listStatement builds the query from two settings, one allowing returns at zero stock and one
 * limiting the list to the supplier's goods, using the warehouse and supplier handed over by the
 * opener. btnSeleClick checks the stock of the chosen product again and then opens the line
 * editor.
 */
#include "purchasing/cgth_add.h"

#include <QCheckBox>

#include "core/documents/documents.h"
#include "core/state/settings.h"
#include "platform/base/messages.h"
#include "platform/ui/forms.h"
#include "purchasing/cgth_sele.h"

namespace {

// No new products and no list choices: the settings decide the list; the
// picked lines are corrected in the line editor only.
ProductPicker::Config returnPicker() {
  ProductPicker::Config c;
  c.title = QStringLiteral("增加商品(采购退货)");
  c.prefix = QStringLiteral("CT");
  c.modeStem = QStringLiteral("cgth");
  // The editor is fetched when the picker needs it, not when this configuration is built.
  c.editor = []() -> LineEditor& { return forms::get<TF_Cgth_Sele>(); };
  c.pickedTyped = false;
  c.pickedCaptions = {{QStringLiteral("ts_dzl"), QStringLiteral("打折率")}};
  c.hiddenPicked = {QStringLiteral("g_sj")};
  c.searchCaption = QStringLiteral("请输入商品编号或名称查询商品,双击列表可以选择商品");
  c.searchToolTip = QStringLiteral("可以按住[CTRL]或[Shift]键,用鼠标点击列表中的商品实现多选");
  return c;
}

}  // namespace

TF_Cgth_Add::TF_Cgth_Add(QWidget* parent) : ProductPicker(returnPicker(), parent) {}

// Each piece of SQL is added together with its own values, so the question marks and values stay
// in step while optional conditions come and go.
ProductPicker::GoodsList TF_Cgth_Add::listStatement(bool byClass) const {
  const bool onlySupplied = settings::isTrue(settings::csCt), zeroStock = settings::isTrue(settings::csKc);
  const QString& w = opener().warehouseSn;
  db::Statement s;
  // At zero stock every product (of the supplier) lists, without a stock
  // row with 0; otherwise only what the warehouse holds.
  if (zeroStock)
    s.add(QStringLiteral("select g.g_sn, g.g_name, g.dw_name, g.gg_name, g.g_jj, coalesce(k.kc_sl,0) as kc_sl, g.g_jm, "
                         "g.g_sptm, g.color_name from qmx_goods g left join qmx_kcsp k on k.g_sn=g.g_sn and k.ck_sn=?"),
          {w});
  else
    s.add(QStringLiteral("select g.g_sn, g.g_name, g.dw_name, g.gg_name, g.g_jj, k.kc_sl, g.g_jm, g.g_sptm, "
                         "g.color_name from qmx_goods g join qmx_kcsp k on k.g_sn=g.g_sn and k.ck_sn=? and k.kc_sl>0"),
          {w});
  s.add(QStringLiteral(" where g.g_jy=0 and g.g_sn<>?"), {documents::kPlaceholderGoods});
  if (onlySupplied) {
    // Opens a subquery that the closing bracket below must end, whether or not the warehouse
    // condition is added in between.
    s.add(QStringLiteral(" and exists (select 1 from qmx_jhd h join qmx_jhsp l on l.j_sn=h.j_sn where h.j_status=1 "
                         "and h.ghs_sn=? and l.g_sn=g.g_sn"),
          {opener().supplierSn});
    if (!zeroStock) s.add(QStringLiteral(" and h.ck_sn=?"), {w});
    s.add(QStringLiteral(")"));
  }
  if (byClass) s.add(QStringLiteral(" and g.gc_sn=?"), {selectedClass()});
  // The second part repeats the stock expression of the select above. With the left join, a
  // product without a stock row has a null quantity, which coalesce turns into 0.
  return {s, zeroStock ? QStringLiteral("coalesce(k.kc_sl,0)") : QStringLiteral("k.kc_sl")};
}

void TF_Cgth_Add::btnSeleClick() {
  const QString goods = currentGoods();
  if (goods.isEmpty()) return;
  // Written as "not greater than zero" so that negative stock is refused as well as zero; text
  // that is no number converts to 0 and is refused too.
  if (!settings::isTrue(settings::csKc) && !(currentStock().toDouble() > 0)) {
    msg::notify(QStringLiteral("库存为零不能退货！"));
    return;
  }
  openEditor(EditMode::ScratchAdd, goods, 0);
}
