#include "sales/khjh_add.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

#include "core/datamodule/datamodule.h"
#include "core/documents/documents.h"
#include "core/state/state.h"
#include "platform/ui/forms.h"
#include "sales/khjh_sele.h"
#include "sales/rules/khjh_store.h"

TF_Khjhgl_Add::TF_Khjhgl_Add(QWidget* parent) : TF_Cgjh_Add(parent) {
  setWindowTitle(QStringLiteral("增加借货商品"));
  gridTemp->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void TF_Khjhgl_Add::prepare() {
  TF_Cgjh_Add::prepare();
  findChild<QPushButton*>(QStringLiteral("btnAdd"))->hide();
  chkCk->hide();
  chkGhs->hide();
  // The scratch list shows name, unit and quantity; the lists no price.
  showPicked({"ts_dj", "ts_tax", "ts_taxdj", "ts_dzl", "g_sj", "ts_zje"}, false);
  showListPrice(false);
  searchCaption->setText(QStringLiteral("请输入商品编号或名称查询商品,双击列表可以直接选择商品"));
  tkey->setPlaceholderText(QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询"));
}

int TF_Khjhgl_Add::selectedGroupWidth(int windowWidth) { return windowWidth > 1300 ? windowWidth / 2 - 100 : 488; }

void TF_Khjhgl_Add::resizeEvent(QResizeEvent* e) {
  TF_Cgjh_Add::resizeEvent(e);
  for (QGroupBox* g : findChildren<QGroupBox*>())
    if (g->title() == QStringLiteral("所选商品")) g->setFixedWidth(selectedGroupWidth(width()));
}

TF_Cgjh_Sele& TF_Khjhgl_Add::lineEditor() { return forms::get<TF_Khjhgl_Sele>(); }

void TF_Khjhgl_Add::btnSeleClick() {
  const QString goods = currentGoods();
  if (!goods.isEmpty()) openEditor(QStringLiteral("khjh_add"), goods, 0);
}

TF_Cgjh_Add::GoodsList TF_Khjhgl_Add::listStatement(bool byClass) const {
  db::Statement s{QStringLiteral("select g.g_sn, g.g_name, g.dw_name, g.gg_name, g.g_jj, k.kc_sl, g.g_jm, g.g_sptm, "
                                 "g.color_name from qmx_goods g join qmx_kcsp k on k.g_sn=g.g_sn and k.ck_sn=? "
                                 "where coalesce(g.g_jy,0)=0 and g.g_sn<>?"),
                  {opener().warehouseSn, documents::kPlaceholderGoods}};
  if (byClass) s.add(QStringLiteral(" and g.gc_sn=?"), {selectedClass()});
  return {s, QStringLiteral("k.kc_sl")};
}

QString TF_Khjhgl_Add::moveScratch() {
  const Opener& o = opener();
  return khjh::moveScratchToLoan(dm().db(), o.docNo, o.date, o.headerId != 0, state::curOperatorName);
}
