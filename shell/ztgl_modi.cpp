/*
 * Edits an existing account set in the fields inherited from the add dialog. FormActivate copies
 * the list's current row into them and save() writes them back under the id remembered then, so
 * the list must have a current row when the dialog is activated.
 */
#include "shell/ztgl_modi.h"

#include <QLineEdit>
#include <QRadioButton>

#include "core/datamodule/datamodule.h"
#include "core/state/builtin.h"
#include "platform/ui/forms.h"
#include "shell/ztgl.h"
#include "shell/rules/ztglsteps.h"

TF_Ztgl_Modi::TF_Ztgl_Modi(QWidget* parent) : TF_Ztgl_Add("TF_Ztgl_Modi", QStringLiteral("修改帐套"), parent) {}

void TF_Ztgl_Modi::FormActivate() {
  const TF_Ztgl& list = forms::get<TF_Ztgl>();
  id_ = list.currentId();
  edtName->setText(list.currentText("zt_name"));
  edtNote->setText(list.currentText("zt_note"));
  clearMarks();
  // The group is exclusive: if both flags were set in the row, the second call would leave just
  // the disabled mark checked.
  rbDefault->setChecked(list.currentValue("zt_default").toInt() != 0);
  rbForbid->setChecked(list.currentValue("zt_forbid").toInt() != 0);
  // The built-in set cannot have its disabled mark changed here.
  rbForbid->setEnabled(list.currentText("zt_sn") != kBuiltInCode);
  edtName->setFocus();
}

void TF_Ztgl_Modi::save() {
  ztgl::modifyAccountSet(dm().ADOConnZT, id_,
                         {edtName->text(), edtNote->text(), rbDefault->isChecked(), rbForbid->isChecked()});
  if (forms::exists<TF_Ztgl>()) forms::get<TF_Ztgl>().reopen();
}
