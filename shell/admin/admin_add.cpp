/*
 * Builds the entry dialog for an operator and stores a new one. FormActivate() reloads the roles
 * and empties the controls, input() gathers the controls into one OperatorInput, and save() hands
 * that to operators::addOperator with the logged-in operator as actor. TF_Admin_Modi derives from
 * the class and reuses its controls, fillRoles() and input().
 */
#include "shell/admin/admin_add.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>

#include "core/datamodule/datamodule.h"
#include "core/services/lookups.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/forms.h"
#include "platform/ui/inputfilter.h"
#include "shell/admin/admin.h"

TF_Admin_Add::TF_Admin_Add(QWidget* parent) : TF_Admin_Add("TF_Admin_Add", QStringLiteral("增加操作员"), parent) {}

TF_Admin_Add::TF_Admin_Add(const QString& objectName, const QString& title, QWidget* parent)
    : EditDialog(objectName, title, {}, {}, parent) {
  edtName = addField(QStringLiteral("用户名称："), new QLineEdit(this));
  edtName->setMaxLength(16);
  inputfilter::install(edtName);
  comRole = addField(QStringLiteral("所属角色："), new CodeCombo(this));
  edtPwd = addField(QStringLiteral("用户密码："), new QLineEdit(this));
  edtPwd2 = addField(QStringLiteral("再次输入密码："), new QLineEdit(this));
  for (QLineEdit* e : {edtPwd, edtPwd2}) {
    e->setEchoMode(QLineEdit::Password);
    e->setMaxLength(16);
  }
  edtZreoje = addField(QStringLiteral("抹零金额："), new QDoubleSpinBox(this));
  edtZreoje->setDecimals(2);
  edtZreoje->setRange(0, 999.99);
  chkPos = addField({}, new QCheckBox(QStringLiteral("POS柜长"), this));
}

void TF_Admin_Add::fillRoles() {
  comRole->setItems(codeComboItems(dm().db(), "qmx_role", "r_name", "r_sn", "id", {}));
}

void TF_Admin_Add::FormActivate() {
  fillRoles();
  // With no roles the index is -1 and nothing is selected; otherwise the first role is
  // preselected.
  comRole->setCurrentIndex(comRole->count() > 0 ? 0 : -1);
  for (QLineEdit* e : {edtName, edtPwd, edtPwd2}) e->clear();
  edtZreoje->setValue(0);
  chkPos->setChecked(false);
  edtName->setFocus();
}

// Texts go out exactly as typed; neither trimming nor the comparison of the two passwords happens
// here.
operators::OperatorInput TF_Admin_Add::input() const {
  operators::OperatorInput in;
  in.name = edtName->text();
  in.roleSn = comRole->code();
  in.password = edtPwd->text();
  in.password2 = edtPwd2->text();
  in.writeOffLimit = edtZreoje->value();
  in.posSupervisor = chkPos->isChecked();
  return in;
}

void TF_Admin_Add::save() {
  operators::addOperator(dm().db(), input(), currentActor());
  // Reopened after the operator is added so that the list shows the new row; if addOperator
  // throws, it is left alone.
  if (forms::exists<TF_Admin>()) forms::get<TF_Admin>().reopen();
}
