/*
 * Edits one department name, for a new department or the one focused in TF_Dept. The shared edit
 * mode decides at activation what is loaded and at saving what is written, so it has to stay the
 * same in between.
 */
#include "shell/dept_sele.h"

#include <QLineEdit>

#include "core/datamodule/datamodule.h"
#include "core/state/state.h"
#include "platform/ui/forms.h"
#include "shell/dept.h"
#include "shell/rules/employees.h"

TF_Dept_Sele::TF_Dept_Sele(QWidget* parent)
    : EditDialog("TF_Dept_Sele", QStringLiteral("部门信息"), QStringLiteral("保存(F5)"), QStringLiteral("退出(Esc)"),
                 parent) {
  edtName = addField(QStringLiteral("部门名称："), new QLineEdit(this));
  edtName->setMaxLength(32);
}

void TF_Dept_Sele::FormActivate() {
  edtName->clear();
  // Clears the id of an earlier edit; only "modi" mode sets it again.
  id_ = -1;
  if (state::editMode == QLatin1String("modi")) {
    const TF_Dept& list = forms::get<TF_Dept>();
    id_ = list.currentValue("id").toLongLong();
    edtName->setText(list.currentText("de_name"));
  }
  edtName->setFocus();
}

void TF_Dept_Sele::save() {
  if (state::editMode == QLatin1String("modi"))
    employees::modifyDept(dm().db(), id_, edtName->text());
  else
    employees::addDept(dm().db(), edtName->text());
  // The list is refreshed only if it already exists, since this dialog can also save without it.
  if (forms::exists<TF_Dept>()) forms::get<TF_Dept>().reopen();
}
