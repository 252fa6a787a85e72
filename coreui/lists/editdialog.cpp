/*
 * Builds the form and its two buttons and runs the confirm step: btnOKClick() calls the derived
 * save() under the guard and accepts only if it finished. The derived save() is expected to do its
 * writes through saveIn().
 */
#include "coreui/lists/editdialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

#include "core/db/database.h"
#include "platform/ui/guard.h"

namespace lists {

EditDialog::EditDialog(const QString& objectName, const QString& title, const QString& okCaption,
                       const QString& cancelCaption, QWidget* parent)
    : BaseDialog(parent) {
  setObjectName(objectName);
  setWindowTitle(title);
  auto* layout = new QVBoxLayout(this);
  form = new QFormLayout;
  layout->addLayout(form);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  btnOK = new QPushButton(okCaption.isEmpty() ? QStringLiteral("确定(F5)") : okCaption, this);
  btnOK->setObjectName("btnOK");
  btnCancel = new QPushButton(cancelCaption.isEmpty() ? QStringLiteral("取消(Esc)") : cancelCaption, this);
  btnCancel->setObjectName("btnCancel");
  for (QPushButton* b : {btnOK, btnCancel}) {
    // Otherwise Enter in a field could press a button instead of moving to the next field.
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  layout->addLayout(buttons);
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { closeKey(); });
}

bool EditDialog::btnOKClick() {
  // An error thrown by save() makes the guard return false, so accept() is skipped.
  if (!ui::guard(this, [this] { save(); })) return false;
  accept();
  return true;
}

void EditDialog::addRow(const QString& label, QWidget* widget) { form->addRow(label, widget); }

void EditDialog::saveIn(db::Database& db, const std::function<void(db::Database&)>& writes) {
  db::ScopedTransaction t(db);
  // If a write throws, commit() is never reached and the transaction ends uncommitted.
  writes(db);
  t.commit();
}

}  // namespace lists
