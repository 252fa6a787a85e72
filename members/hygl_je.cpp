/*
 * Changes a member's accumulated consumption by a signed amount: 50.00 adds, -50.00 takes away.
 * The change is made by members::adjustConsumption, which also receives the current operator's
 * name.
 */
#include "members/hygl_je.h"

#include <QLineEdit>

#include "core/datamodule/datamodule.h"
#include "core/state/state.h"
#include "members/rules/accounts.h"
#include "platform/base/messages.h"
#include "platform/grid/numberedit.h"

TF_Hygl_Je::TF_Hygl_Je(QWidget* parent) : MemberDialog("TF_Hygl_Je", QStringLiteral("修改会员积分"), parent) {
  edtJe = addField(QStringLiteral("增加金额："), new grid::NumberEdit(this));
  edtJe->setDecimalPlaces(2);
  edtJe->setToolTip(QStringLiteral("正数增加金额，负数减少金额。"));
}

void TF_Hygl_Je::clearFields() {
  edtJe->setValue(0);
  edtJe->setFocus();
}

void TF_Hygl_Je::save() {
  members::adjustConsumption(dm().db(), memberSn, edtJe->value(), state::curOperatorName);
}
