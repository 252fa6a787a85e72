/*
 * Collects the name, note and marks of a new account set and passes them to
 * ztgl::createAccountSet, then refreshes the list. FormActivate empties the fields for the next
 * entry. The change dialog derives from this class and reuses the fields and clearMarks, with its
 * own FormActivate and save.
 */
#include "shell/ztgl_add.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/datamodule/datamodule.h"
#include "platform/ui/forms.h"
#include "shell/ztgl.h"
#include "shell/rules/ztglsteps.h"

TF_Ztgl_Add::TF_Ztgl_Add(QWidget* parent) : TF_Ztgl_Add("TF_Ztgl_Add", QStringLiteral("建立新帐套"), parent) {}

// For derived dialogs, which need the same fields under another object name and title.
TF_Ztgl_Add::TF_Ztgl_Add(const QString& objectName, const QString& title, QWidget* parent)
    : EditDialog(objectName, title, QStringLiteral("确定(F5)"), QStringLiteral("取消(Esc)"), parent) {
  edtName = addField(QStringLiteral("帐套名称："), new QLineEdit(this));
  edtName->setMaxLength(32);
  edtNote = addField(QStringLiteral("帐套备注："), new QLineEdit(this));
  edtNote->setMaxLength(32);
  rbDefault = new QRadioButton(QStringLiteral("默认帐套"), this);
  rbForbid = new QRadioButton(QStringLiteral("禁用帐套"), this);
  addRow({}, rbDefault);
  addRow({}, rbForbid);
  // One group: a set is default, disabled or neither.
  marks_ = new QButtonGroup(this);
  marks_->addButton(rbDefault);
  marks_->addButton(rbForbid);
}

void TF_Ztgl_Add::clearMarks() {
  // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
  // while both are cleared.
  marks_->setExclusive(false);
  rbDefault->setChecked(false);
  rbForbid->setChecked(false);
  marks_->setExclusive(true);
}

void TF_Ztgl_Add::FormActivate() {
  edtName->clear();
  edtNote->clear();
  clearMarks();
  rbForbid->setEnabled(true);
  edtName->setFocus();
}

void TF_Ztgl_Add::save() {
  btnOK->setEnabled(false);
  // The destructor enables the button again on every way out, including an exception from
  // createAccountSet.
  struct Enable {
    QPushButton* b;
    ~Enable() { b->setEnabled(true); }
  } enable{btnOK};
  ztgl::createAccountSet(dm().ADOConnZT, dm().server(),
                         {edtName->text(), edtNote->text(), rbDefault->isChecked(), rbForbid->isChecked()});
  // Tests first, so that a refresh does not create a list screen.
  if (forms::exists<TF_Ztgl>()) forms::get<TF_Ztgl>().reopen();
}
