/*
 * Builds and runs the small dialog for one dated log entry. The owner calls prepare() to fill the
 * fields, sets the save callback and then shows the dialog. Confirming packs the fields into an
 * Entry and passes it to that callback. The employee box exists only for contacts, so code
 * touching comUser has to allow for null.
 */
#include "masterdata/dossiers/logdialog.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "coreui/combofill.h"
#include "platform/ui/combobox.h"
#include "platform/ui/guard.h"

LogEntryDialog::LogEntryDialog(const QString& caption, const QString& dateCaption, const QString& textGroup,
                               bool withEmployee, QWidget* parent)
    : BaseDialog(parent) {
  setWindowTitle(caption);
  auto* box = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  tdate = new QDateEdit(this);
  tdate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  tdate->setCalendarPopup(true);
  form->addRow(dateCaption, tdate);
  if (withEmployee) {
    comUser = new QComboBox(this);
    form->addRow(QStringLiteral("联系人："), comUser);
  }
  box->addLayout(form);
  auto* group = new QGroupBox(textGroup, this);
  auto* gl = new QVBoxLayout(group);
  tnote = new QPlainTextEdit(group);
  gl->addWidget(tnote);
  box->addWidget(group, 1);
  auto* row = new QHBoxLayout;
  row->addStretch();
  auto* ok = new QPushButton(QStringLiteral("确定(F5)"), this);
  auto* exit = new QPushButton(QStringLiteral("退出(Esc)"), this);
  row->addWidget(ok);
  row->addWidget(exit);
  box->addLayout(row);
  ui::connectGuarded(ok, &QPushButton::clicked, this, [this] { btnOkClick(); });
  connect(exit, &QPushButton::clicked, this, &QDialog::reject);
  resize(420, 300);
}

void LogEntryDialog::prepare(const QDate& date, const QString& userName, const QString& text) {
  tdate->setDate(date);
  // The list is refilled on each opening, so employee changes made since the last one show up. The
  // first employee is the default; a given name replaces it only if the list holds it.
  if (comUser) {
    // Active employees with a name, in their order.
    fillCodeComboWhere(comUser, QStringLiteral("qmx_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"),
                       QStringLiteral("id"), {"where u_jy=0 and coalesce(u_name, '')<>''", {}}, {});
    if (comUser->count() > 0) comUser->setCurrentIndex(0);
    if (!userName.isEmpty()) {
      const int i = comUser->findText(userName);
      if (i >= 0) comUser->setCurrentIndex(i);
    }
  }
  tnote->setPlainText(text);
  tnote->setFocus();
}

// userSn is empty when the dialog has no employee box.
LogEntryDialog::Entry LogEntryDialog::entry() const {
  return {tdate->date().toString(QStringLiteral("yyyy-MM-dd")), comUser ? comboCode(comUser) : QString(),
          tnote->toPlainText()};
}

void LogEntryDialog::btnOkClick() {
  // Saving comes before accept(), so an exception from the callback skips the closing and the
  // typed text stays on screen.
  if (save) save(entry());
  accept();
}
