/*
 * Edits the short code of the product under the list's cursor. Activation copies the product's id,
 * code, name and short code from the list, and saving writes the new short code by id, reloads the
 * list and closes.
 */
#include "masterdata/products/spxxgl_jmmodi.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "masterdata/products/rules/goodsbatch.h"
#include "masterdata/products/spxxgl.h"
#include "platform/ui/guard.h"
#include "platform/ui/inputfilter.h"

TF_Spxxgl_JmModi::TF_Spxxgl_JmModi(QWidget* parent) : BaseDialog(parent) {
  setWindowTitle(QStringLiteral("简码修改"));
  auto* root = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  lblName = new QLabel;
  edtJm = new QLineEdit;
  edtJm->setMaxLength(20);
  inputfilter::install(edtJm);
  form->addRow(QStringLiteral("商品名称："), lblName);
  form->addRow(QStringLiteral("简        码："), edtJm);
  root->addLayout(form);
  QPushButton* save = addSaveExitButtons(this, root);
  ui::connectGuarded(save, &QPushButton::clicked, this, &TF_Spxxgl_JmModi::btnSaveClick);
}

void TF_Spxxgl_JmModi::showEvent(QShowEvent* e) {
  BaseDialog::showEvent(e);
  ui::guard(this, [this] { FormActivate(); });
}

// Id and code are fixed here, so saving does not depend on where the cursor is later. Without a
// list the id is 0 and the fields are blank.
void TF_Spxxgl_JmModi::FormActivate() {
  id_ = list ? list->currentText("id").toInt() : 0;
  code_ = list ? list->currentText("g_sn") : QString();
  lblName->setText(list ? list->currentText("g_name") : QString());
  edtJm->setText(list ? list->currentText("g_jm") : QString());
}

void TF_Spxxgl_JmModi::btnSaveClick() {
  goodsbatch::setShortCode(dm().db(), id_, edtJm->text());
  if (list) {
    list->selectGoods();
    // The reload replaces the rows, so the cursor is put back by the code remembered at
    // activation.
    list->focusCode(code_);
  }
  accept();
}
