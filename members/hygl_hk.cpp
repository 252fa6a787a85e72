/*
 * Gives a member a new card: collects the new number, its password twice and the old password, and
 * hands all four to members::changeCard for the member in memberSn.
 */
#include "members/hygl_hk.h"

#include <QLineEdit>

#include "core/datamodule/datamodule.h"
#include "core/state/state.h"
#include "members/rules/accounts.h"
#include "platform/base/messages.h"
#include "platform/grid/numberedit.h"

TF_Hygl_Hk::TF_Hygl_Hk(QWidget* parent) : MemberDialog("TF_Hygl_Hk", QStringLiteral("会员换卡"), parent) {
  edtCard = addField(QStringLiteral("新的卡号："), new QLineEdit(this));
  edtCard->setMaxLength(32);
  edtPwd = addField(QStringLiteral("新卡密码："), new QLineEdit(this));
  edtPwd2 = addField(QStringLiteral("确认密码："), new QLineEdit(this));
  edtOld = addField(QStringLiteral("旧卡密码："), new QLineEdit(this));
  for (QLineEdit* e : {edtPwd, edtPwd2, edtOld}) {
    e->setMaxLength(16);
    e->setEchoMode(QLineEdit::Password);
  }
}

void TF_Hygl_Hk::clearFields() {
  for (QLineEdit* e : {edtCard, edtPwd, edtPwd2, edtOld}) e->clear();
  edtCard->setFocus();
}

void TF_Hygl_Hk::save() {
  // The texts go in unchecked and in this order: card, new password, repeat, old password. If
  // changeCard throws, the success message is not reached.
  members::changeCard(dm().db(), memberSn, {edtCard->text(), edtPwd->text(), edtPwd2->text(), edtOld->text()});
  msg::notify(members::kCardChanged);
}
