/*
 * Shows the stock of one goods, colour and size in one warehouse and lets the user replace its
 * quantity. A Source is built from a row of either list, FormActivate copies it to the controls,
 * and OK hands the edited quantity to posting. The keys for that write come from source_, not from
 * the labels, so source_ must be set before the dialog is activated.
 */
#include "stock/kccx/kccx_dphd.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "stock/kccx/dialogparts.h"
#include "platform/base/numberformat.h"
#include "platform/grid/numberedit.h"
#include "platform/ui/guard.h"
#include "posting/replay/stockcheck.h"

TF_Kccx_Dphd::TF_Kccx_Dphd(QWidget* parent) : BaseDialog(parent) {
  setObjectName("TF_Kccx_Dphd");
  setWindowTitle(QStringLiteral("库存核对-单品核对"));
  auto* root = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  // Creates the labels through the addresses of their members; this has to come before the addRow
  // calls, which take the pointers.
  for (QLabel** l : {&gsn, &gname, &ggname, &dwname, &gsccs, &colorname, &tcm, &tkcsl, &tglkc}) *l = new QLabel;
  form->addRow(QStringLiteral("商品编号："), gsn);
  form->addRow(QStringLiteral("商品名称："), gname);
  form->addRow(QStringLiteral("规格型号："), ggname);
  form->addRow(QStringLiteral("单位："), dwname);
  form->addRow(QStringLiteral("生产厂商："), gsccs);
  form->addRow(QStringLiteral("颜色："), colorname);
  form->addRow(QStringLiteral("尺码："), tcm);
  form->addRow(QStringLiteral("当前库存："), tkcsl);
  lblGlkc = new QLabel(QStringLiteral("结存数量："));
  form->addRow(lblGlkc, tglkc);
  tsl = new grid::NumberEdit;
  tsl->setDecimalPlaces(2);
  tsl->setMaxLength(9);
  form->addRow(QStringLiteral("当前颜色尺码库存："), tsl);
  root->addLayout(form);
  root->addWidget(new QLabel(QStringLiteral("当前颜色尺码库存变化将使当前库存发生变化")));
  kccx::addConfirmExitRow(root, this, [this] { btnOKClick(); }, [this] { btnCancelClick(); });
}

TF_Kccx_Dphd::Source TF_Kccx_Dphd::fromCheckList(const db::ResultSet& l, int r) {
  // The values are positional and must keep the order of Source's members. Here the current stock
  // (kc_sl) and the cell's quantity (t_sl) are separate columns.
  return {l.text(r, "g_sn"),     l.text(r, "g_name"),  l.text(r, "gg_name"),  l.text(r, "dw_name"),
          l.text(r, "g_sccs"),   l.text(r, "color_name"), l.text(r, "cm_name"), l.text(r, "ck_sn"),
          l.text(r, "color_sn"), l.text(r, "cm_sn"),   l.number(r, "kc_sl"),  l.number(r, "gl_kc"),
          l.number(r, "t_sl"),   true};
}

TF_Kccx_Dphd::Source TF_Kccx_Dphd::fromCellList(const db::ResultSet& l, int r) {
  // This list gives no style and no balance, and t_sl serves as both current stock and cell
  // quantity.
  return {l.text(r, "g_sn"),     l.text(r, "g_name"), QString(),            l.text(r, "dw_name"),
          l.text(r, "g_sccs"),   l.text(r, "color_name"), l.text(r, "cm_name"), l.text(r, "ck_sn"),
          l.text(r, "color_sn"), l.text(r, "cm_sn"),  l.number(r, "t_sl"),  0,
          l.number(r, "t_sl"),   false};
}

void TF_Kccx_Dphd::FormActivate() {
  gsn->setText(source_.goodsSn);
  gname->setText(source_.goodsName);
  ggname->setText(source_.styleName);
  dwname->setText(source_.unit);
  gsccs->setText(source_.maker);
  colorname->setText(source_.colourName);
  tcm->setText(source_.sizeName);
  tkcsl->setText(num::plainNumber(source_.current));
  tglkc->setText(source_.showBalance ? num::plainNumber(source_.balance) : QString());
  tglkc->setVisible(false);
  lblGlkc->setVisible(false);
  // Starts from the cell's present quantity, selected so that typing replaces it.
  tsl->setValue(source_.cell);
  tsl->setFocus();
  tsl->selectAll();
}

void TF_Kccx_Dphd::btnOKClick() {
  ui::guard(this, [&] {
    // Passes the new quantity itself, not the difference: a cell of 5 edited to 8 sends 8. If this
    // throws, neither the reload nor accept() runs.
    posting::setCellStock(dm().db(), source_.goodsSn, source_.warehouseSn, source_.colourSn, source_.sizeSn,
                          tsl->value());
    // The callback is optional and runs after the write, while the dialog is not yet accepted.
    if (reopen_) reopen_();
    accept();
  });
}
