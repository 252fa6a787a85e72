/*
 * Lets the user edit one short code and stores nothing itself. The opener calls setPartner()
 * before showing the dialog and reads shortCode() after it.
 */
#include "masterdata/partners/ghsgl_jm.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/state/state.h"
#include "platform/ui/guard.h"
#include "platform/ui/inputfilter.h"

TF_Ghsgl_Jm::TF_Ghsgl_Jm(QWidget* parent) : BaseDialog(parent) {
  setObjectName("TF_Ghsgl_Jm");
  setWindowTitle(QStringLiteral("修改简码"));
  auto* root = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  lblName = new QLabel(this);
  edtJm = new QLineEdit(this);
  // The limit also cuts text set by code: a code of 25 characters handed in shows only its first
  // 20.
  edtJm->setMaxLength(20);
  inputfilter::install(edtJm);
  form->addRow(QStringLiteral("名称："), lblName);
  form->addRow(QStringLiteral("简码："), edtJm);
  root->addLayout(form);
  QPushButton* save = addSaveExitButtons(this, root);
  ui::connectGuarded(save, &QPushButton::clicked, this, &TF_Ghsgl_Jm::btnSaveClick);
}

void TF_Ghsgl_Jm::setPartner(const QString& name, const QString& shortCode) {
  lblName->setText(name);
  edtJm->setText(shortCode);
  edtJm->setFocus();
}

QString TF_Ghsgl_Jm::shortCode() const { return edtJm->text(); }

void TF_Ghsgl_Jm::btnSaveClick() {
  // Leaving without saving does not touch this shared value, so an old "1" would still read as a
  // save.
  state::curGoodsSn = QStringLiteral("1");
  accept();
}
