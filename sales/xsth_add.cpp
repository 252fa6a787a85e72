#include "sales/xsth_add.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QStandardItemModel>
#include <QTableView>

#include "core/documents/documents.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/datasetmodel.h"
#include "platform/ui/forms.h"
#include "sales/xsth_sele.h"

TF_Xsth_Add::TF_Xsth_Add(QWidget* parent) : TF_Cgjh_Add(parent) {
  setWindowTitle(QStringLiteral("增加商品(销售退货)"));
  // The picked lines are corrected in the line editor only.
  gridTemp->setEditTriggers(QAbstractItemView::NoEditTriggers);
  setPickedCaption(QStringLiteral("ts_dj"), QStringLiteral("价格"));
  setPickedCaption(QStringLiteral("ts_dzl"), QStringLiteral("打折率"));
  for (lists::ListModel* m : {goodsJh, goods2}) m->setCaption(QStringLiteral("g_jj"), QStringLiteral("预设售价"));
  auto* pick = new QShortcut(QKeySequence(Qt::Key_F8), this);
  connect(pick, &QShortcut::activated, this, &TF_Xsth_Add::btnSeleClick);
}

void TF_Xsth_Add::prepare() {
  TF_Cgjh_Add::prepare();
  findChild<QPushButton*>(QStringLiteral("btnAdd"))->hide();
  chkCk->hide();
  chkGhs->hide();
  searchCaption->setToolTip(QStringLiteral("请输入商品编号或名称查询商品,双击列表可以直接选择商品"));
  // Prices by the right to see sale prices; the discount by its setting too.
  const bool prices = settings::canSeeSalePrice;
  showListPrice(prices);
  showPicked({"ts_dj", "ts_zje", "ts_taxdj"}, prices);
  showPicked({"ts_dzl"}, settings::isTrue(settings::csJhzk) && prices);
  showPicked({"g_sj"}, false);
}

TF_Cgjh_Sele& TF_Xsth_Add::lineEditor() { return forms::get<TF_Xsth_Sele>(); }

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

TF_Cgjh_Add::GoodsList TF_Xsth_Add::listStatement(bool byClass) const {
  const bool soldOnly = settings::isTrue(settings::csXt);
  db::Statement s = xsthGoodsList(opener().warehouseSn, customerSn_, soldOnly);
  if (byClass) s.add(QStringLiteral(" and g.gc_sn=?"), {selectedClass()});
  GoodsList list{s, soldOnly ? QStringLiteral("k.kc_sl") : QStringLiteral("g.g_kc")};
  list.useCountColumn = QStringLiteral("g.g_xspl");
  return list;
}

void TF_Xsth_Add::btnSeleClick() {
  const QString goods = currentGoods();
  if (goods.isEmpty()) return;
  state::HandOver h{{state::formParam, currentStock()}};
  openEditor(QStringLiteral("xsth_add"), goods, 0);
}
