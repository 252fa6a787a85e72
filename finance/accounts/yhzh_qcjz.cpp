/*
 * Lets the user replace the opening amount of one account, whose name appears in a label and
 * cannot be edited. The caller sets editId first; activation loads the row by it, and save()
 * passes it on with the new amount.
 */
#include "finance/accounts/yhzh_qcjz.h"

#include <QLabel>

#include "core/datamodule/datamodule.h"
#include "core/state/state.h"
#include "coreui/formats.h"
#include "finance/rules/accounts.h"
#include "platform/grid/numberedit.h"

TF_Yhzh_Qcjz::TF_Yhzh_Qcjz(QWidget* parent)
    : EditDialog("TF_Yhzh_Qcjz", QStringLiteral("期初金额"), QStringLiteral("确定(F5)"), QStringLiteral("退出(Esc)"),
                 parent) {
  yhzh = addField(QStringLiteral("账户名称："), new QLabel(this));
  tfyje = addField(QStringLiteral("期初金额："), new grid::NumberEdit(this));
  formats::setAmountEditFormat(tfyje);
}

void TF_Yhzh_Qcjz::FormActivate() {
  const auto r = dm().db().query("SELECT yh_name, yh_zje FROM qmx_yhzh WHERE id=?", {editId});
  // A missing row gives a blank name and the amount 0.
  yhzh->setText(r.empty() ? QString() : r.text(0, "yh_name"));
  tfyje->setValue(r.empty() ? 0.0 : r.number(0, "yh_zje"));
  tfyje->setFocus();
}

void TF_Yhzh_Qcjz::save() { finance::setOpeningAmount(dm().db(), editId, tfyje->value(), state::curOperatorName); }
