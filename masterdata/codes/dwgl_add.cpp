/*
 * Takes a name for a new unit, stores it through smalllists::addUnit() and shows the result in the
 * unit list if that form exists.
 */
#include "masterdata/codes/dwgl_add.h"

#include <QLineEdit>

#include "core/datamodule/datamodule.h"
#include "masterdata/codes/dwgl.h"
#include "masterdata/codes/rules/smalllists.h"
#include "platform/ui/forms.h"

TF_Dwgl_Add::TF_Dwgl_Add(QWidget* parent)
    : EditDialog("TF_Dwgl_Add", QStringLiteral("增加单位"), QStringLiteral("保存(F5)"), QStringLiteral("退出(Esc)"),
                 parent) {
  edtName = addField(QStringLiteral("单位名称："), new QLineEdit(this));
  edtName->setMaxLength(32);
}

void TF_Dwgl_Add::FormActivate() {
  edtName->clear();
  edtName->setFocus();
}

void TF_Dwgl_Add::save() {
  const QString sn = smalllists::addUnit(dm().db(), edtName->text());
  if (forms::exists<TF_Dwgl>()) {
    TF_Dwgl& list = forms::get<TF_Dwgl>();
    // The list must be reloaded first, since the new row is not in it until then.
    list.reopen();
    list.focusRow("dw_sn", sn);
  }
}
