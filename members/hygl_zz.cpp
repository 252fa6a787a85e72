/*
 * Asks for a member's password and confirms through the shared state::editMode. Nothing is written
 * to the database here.
 */
#include "members/hygl_zz.h"

#include <QLineEdit>

#include "core/datamodule/datamodule.h"
#include "core/state/state.h"
#include "members/rules/accounts.h"
#include "platform/base/messages.h"
#include "platform/grid/numberedit.h"
#include "platform/base/usererror.h"

TF_Hygl_Zz::TF_Hygl_Zz(QWidget* parent) : MemberDialog("TF_Hygl_Zz", QStringLiteral("输入密码"), parent) {
  edtPwd = addField(QStringLiteral("输入密码："), new QLineEdit(this));
  for (QLineEdit* e : {edtPwd}) {
    e->setMaxLength(16);
    e->setEchoMode(QLineEdit::Password);
  }
}

void TF_Hygl_Zz::clearFields() {
  edtPwd->clear();
  edtPwd->setFocus();
}

void TF_Hygl_Zz::save() {
  // The throw comes before editMode is set, so a wrong password never leaves the confirmation mark
  // from this call.
  if (!members::memberPasswordMatches(dm().db(), memberSn, edtPwd->text())) throw UserError(members::kPasswordWrong);
  state::editMode = QStringLiteral("1");
}
