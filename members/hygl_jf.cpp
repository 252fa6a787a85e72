/*
 * Changes a member's points by a signed whole number through members::adjustPoints, which also
 * receives the current operator's name.
 */
#include "members/hygl_jf.h"

#include <QLineEdit>

#include "core/datamodule/datamodule.h"
#include "core/state/state.h"
#include "members/rules/accounts.h"
#include "platform/base/messages.h"
#include "platform/grid/numberedit.h"

TF_Hygl_Jf::TF_Hygl_Jf(QWidget* parent) : MemberDialog("TF_Hygl_Jf", QStringLiteral("修改会员积分"), parent) {
  edtJf = addField(QStringLiteral("增加积分："), new grid::NumberEdit(this));
  edtJf->setDecimalPlaces(0);
  edtJf->setDisplayFormat(QStringLiteral("0;-0"));
  edtJf->setToolTip(QStringLiteral("正数增加积分，负数减少积分。"));
}

void TF_Hygl_Jf::clearFields() {
  edtJf->setValue(0);
  edtJf->setFocus();
}

void TF_Hygl_Jf::save() {
  // The editor works without decimals; the cast turns its value into the integer that is passed
  // on, so -20 takes 20 points away.
  members::adjustPoints(dm().db(), memberSn, qlonglong(edtJf->value()), state::curOperatorName);
}
