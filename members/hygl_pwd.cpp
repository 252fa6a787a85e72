/*
 * Sets a new password for the member in memberSn. Both entries go to members::changePassword as
 * typed, with no comparison here.
 */
#include "members/hygl_pwd.h"

#include <QLineEdit>

#include "core/datamodule/datamodule.h"
#include "core/state/state.h"
#include "members/rules/accounts.h"
#include "platform/base/messages.h"
#include "platform/grid/numberedit.h"

TF_Hygl_Pwd::TF_Hygl_Pwd(QWidget* parent) : MemberDialog("TF_Hygl_Pwd", QStringLiteral("修改会员密码"), parent) {
  edtPwd = addField(QStringLiteral("新  密  码："), new QLineEdit(this));
  edtPwd2 = addField(QStringLiteral("确认密码："), new QLineEdit(this));
  for (QLineEdit* e : {edtPwd, edtPwd2}) {
    e->setMaxLength(16);
    e->setEchoMode(QLineEdit::Password);
  }
}

void TF_Hygl_Pwd::clearFields() {
  edtPwd->clear();
  edtPwd2->clear();
  edtPwd->setFocus();
}

void TF_Hygl_Pwd::save() {
  members::changePassword(dm().db(), memberSn, edtPwd->text(), edtPwd2->text());
  // Reached only when changePassword returned without throwing.
  msg::notify(members::kPasswordChanged);
}
