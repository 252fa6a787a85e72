/*
 * Builds the product list of the receipt's picker from its warehouse and supplier boxes, and opens
 * the receipt's line editor.
 */
#include "purchasing/cgjh_add.h"

#include <QCheckBox>

#include "core/documents/documents.h"
#include "core/state/state.h"
#include "platform/ui/forms.h"
#include "purchasing/cgjh_sele.h"

namespace {

ProductPicker::Config receiptPicker() {
  ProductPicker::Config c;
  c.title = QStringLiteral("增加商品(采购进货)");
  c.prefix = QStringLiteral("CJ");
  c.modeStem = QStringLiteral("cgjh");
  // The editor is looked up when called, not while the picker is being built.
  c.editor = []() -> LineEditor& { return forms::get<TF_Cgjh_Sele>(); };
  c.newProducts = true;
  c.listChoices = true;
  return c;
}

}  // namespace

TF_Cgjh_Add::TF_Cgjh_Add(QWidget* parent) : ProductPicker(receiptPicker(), parent) {}

ProductPicker::GoodsList TF_Cgjh_Add::listStatement(bool byClass) const {
  const bool warehouse = chkCk->isChecked(), supplier = chkGhs->isChecked();
  // With both boxes ticked the mode is "2", yet the supplier filter below still applies.
  const QString mode = warehouse ? QStringLiteral("2") : supplier ? QStringLiteral("3") : QStringLiteral("1");
  state::formParam = mode;
  const Opener& o = opener();
  db::Statement s;
  s.add(QStringLiteral("select g.g_sn, g.g_name, g.dw_name, g.gg_name, g.g_jj, %1 as kc_sl, g.g_jm, g.g_sptm, "
                       "g.color_name from qmx_goods g")
            .arg(warehouse ? QStringLiteral("k.kc_sl") : QStringLiteral("g.g_kc")));
  // Parameters are positional, so this warehouse value must be added before those of the where
  // clause. The inner join drops products without a row in the warehouse.
  if (warehouse) s.add(QStringLiteral(" join qmx_kcsp k on k.g_sn=g.g_sn and k.ck_sn=?"), {o.warehouseSn});
  s.add(QStringLiteral(" where g.g_jy=0 and g.g_sn<>?"), {documents::kPlaceholderGoods});
  // An exists test lists a product once, even if the supplier delivered it in ten receipts.
  if (supplier) {
    s.add(QStringLiteral(" and exists (select 1 from qmx_jhd h join qmx_jhsp l on l.j_sn=h.j_sn where h.j_status=1 "
                         "and h.ghs_sn=? and l.g_sn=g.g_sn"),
          {o.supplierSn});
    if (warehouse) s.add(QStringLiteral(" and h.ck_sn=?"), {o.warehouseSn});
    s.add(QStringLiteral(")"));
  }
  if (byClass) s.add(QStringLiteral(" and g.gc_sn=?"), {selectedClass()});
  return {s, warehouse ? QStringLiteral("k.kc_sl") : QStringLiteral("g.g_kc")};
}
