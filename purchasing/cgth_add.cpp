#include "purchasing/cgth_add.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

#include "core/documents/documents.h"
#include "core/state/settings.h"
#include "platform/base/messages.h"
#include "platform/ui/forms.h"
#include "purchasing/cgth_sele.h"

TF_Cgth_Add::TF_Cgth_Add(QWidget* parent) : TF_Cgjh_Add(parent) {
  setWindowTitle(QStringLiteral("增加商品(采购退货)"));
  // The picked lines are corrected in the line editor only.
  gridTemp->setEditTriggers(QAbstractItemView::NoEditTriggers);
  setPickedCaption(QStringLiteral("ts_dzl"), QStringLiteral("打折率"));
}

void TF_Cgth_Add::prepare() {
  TF_Cgjh_Add::prepare();
  // No new products and no list choices: the settings decide the list.
  findChild<QPushButton*>(QStringLiteral("btnAdd"))->hide();
  chkCk->hide();
  chkGhs->hide();
  showPicked({"g_sj"}, false);
  searchCaption->setText(QStringLiteral("请输入商品编号或名称查询商品,双击列表可以选择商品"));
  searchCaption->setToolTip(QStringLiteral("可以按住[CTRL]或[Shift]键,用鼠标点击列表中的商品实现多选"));
}

TF_Cgjh_Sele& TF_Cgth_Add::lineEditor() { return forms::get<TF_Cgth_Sele>(); }

TF_Cgjh_Add::GoodsList TF_Cgth_Add::listStatement(bool byClass) const {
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
    s.add(QStringLiteral(" and exists (select 1 from qmx_jhd h join qmx_jhsp l on l.j_sn=h.j_sn where h.j_status=1 "
                         "and h.ghs_sn=? and l.g_sn=g.g_sn"),
          {opener().supplierSn});
    if (!zeroStock) s.add(QStringLiteral(" and h.ck_sn=?"), {w});
    s.add(QStringLiteral(")"));
  }
  if (byClass) s.add(QStringLiteral(" and g.gc_sn=?"), {selectedClass()});
  return {s, zeroStock ? QStringLiteral("coalesce(k.kc_sl,0)") : QStringLiteral("k.kc_sl")};
}

void TF_Cgth_Add::btnSeleClick() {
  const QString goods = currentGoods();
  if (goods.isEmpty()) return;
  if (!settings::isTrue(settings::csKc) && !(currentStock().toDouble() > 0)) {
    msg::notify(QStringLiteral("库存为零不能退货！"));
    return;
  }
  openEditor(QStringLiteral("cgth_add"), goods, 0);
}
