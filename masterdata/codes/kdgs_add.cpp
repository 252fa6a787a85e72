/*
 * Adds an express company or renames the one selected in the list, depending on state::editMode,
 * then reloads the list if that form exists.
 */
#include "masterdata/codes/kdgs_add.h"

#include <QLineEdit>

#include "core/datamodule/datamodule.h"
#include "core/state/state.h"
#include "masterdata/codes/kdgs.h"
#include "masterdata/codes/rules/smalllists.h"
#include "platform/ui/forms.h"

TF_Kdgs_Add::TF_Kdgs_Add(QWidget* parent)
    : EditDialog("TF_Kdgs_Add", QStringLiteral("快递公司设置"), QStringLiteral("保存(F5)"), QStringLiteral("退出(Esc)"),
                 parent) {
  edtName = addField(QStringLiteral("公司名称："), new QLineEdit(this));
  edtName->setMaxLength(32);
}

void TF_Kdgs_Add::FormActivate() {
  edtName->clear();
  // Stands for no company; an add leaves it so, and save() does not use it then.
  id_ = -1;
  if (state::editMode == QLatin1String("modi")) {
    const TF_Kdgs& list = forms::get<TF_Kdgs>();
    // Taken at activation, so save() renames the company whose name was put in the field.
    id_ = list.currentValue("id").toLongLong();
    edtName->setText(list.currentText("kg_name"));
  }
  edtName->setFocus();
}

void TF_Kdgs_Add::save() {
  if (state::editMode == QLatin1String("modi"))
    smalllists::renameExpress(dm().db(), id_, edtName->text());
  else
    smalllists::addExpress(dm().db(), edtName->text());
  if (forms::exists<TF_Kdgs>()) forms::get<TF_Kdgs>().reopen();
}
