/*
 * Sets one price level of many products from another price times a ratio. The user picks range,
 * target level, base price and ratio; activation resets these and takes the class from the list's
 * focused product. Saving passes the choices as combo indexes to goodsbatch::setPriceLevel and
 * reloads the list.
 */
#include "masterdata/products/spxxgl_pfj.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "masterdata/products/rules/goodsbatch.h"
#include "masterdata/products/spxxgl.h"
#include "platform/ui/guard.h"

TF_Spxxgl_Pfj::TF_Spxxgl_Pfj(QWidget* parent) : BaseDialog(parent) {
  setWindowTitle(QStringLiteral("批量定义批发价"));
  auto* root = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  cbRange = new QComboBox;
  cbRange->addItems({QStringLiteral("当前类别"), QStringLiteral("全部商品")});
  lblClass = new QLabel;
  cbTarget = new QComboBox;
  // The labels come from goodsbatch and the chosen indexes go back to it, so neither combo may be
  // sorted or extended here.
  cbTarget->addItems(goodsbatch::targetLabels());
  cbBase = new QComboBox;
  cbBase->addItems(goodsbatch::baseLabels());
  edtRatio = new QDoubleSpinBox;
  // A QDoubleSpinBox starts with two decimals and a maximum of 99.99; without these two settings a
  // ratio of 0.8755 would be rounded to 0.88.
  edtRatio->setDecimals(4);
  edtRatio->setRange(-9999, 9999);
  edtRatio->setPrefix(QStringLiteral("X "));
  form->addRow(QStringLiteral("批发价定义范围："), cbRange);
  form->addRow(QStringLiteral("当前类别："), lblClass);
  form->addRow(QStringLiteral("批发价级别："), cbTarget);
  form->addRow(QStringLiteral("批发价="), cbBase);
  form->addRow(QString(), edtRatio);
  root->addLayout(form);
  lblHint = new QLabel;
  root->addWidget(lblHint);
  QPushButton* save = addSaveExitButtons(this, root);
  ui::connectGuarded(save, &QPushButton::clicked, this, &TF_Spxxgl_Pfj::btnSaveClick);
  connect(cbTarget, &QComboBox::currentIndexChanged, this, [this] { updateHint(); });
  connect(cbBase, &QComboBox::currentIndexChanged, this, [this] { updateHint(); });
}

void TF_Spxxgl_Pfj::showEvent(QShowEvent* e) {
  BaseDialog::showEvent(e);
  ui::guard(this, [this] { FormActivate(); });
}

void TF_Spxxgl_Pfj::updateHint() {
  lblHint->setText(cbTarget->currentText() + "=" + cbBase->currentText() + QStringLiteral(" X 0.xxxx 的格式"));
}

void TF_Spxxgl_Pfj::FormActivate() {
  cbRange->setCurrentIndex(0);
  cbTarget->setCurrentIndex(0);
  cbBase->setCurrentIndex(0);
  edtRatio->setValue(1);
  // The class is that of the product under the cursor, not the one selected in the list's tree.
  classCode_ = list ? list->currentText("gc_sn") : QString();
  lblClass->setText(db::valueText(
      dm().db().scalar("select gc_name from qmx_goodsclass where gc_sn=? order by id limit 1", {classCode_})));
  // Needed although the combos are connected: setting an index that is already 0 emits no signal.
  updateHint();
}

void TF_Spxxgl_Pfj::btnSaveClick() {
  // Index 1 of the range means every product; for index 0 classCode_ limits the change. With ratio
  // 0.85 a base price of 20 gives 17.
  goodsbatch::setPriceLevel(dm().db(), cbTarget->currentIndex(), cbBase->currentIndex(), edtRatio->value(),
                            cbRange->currentIndex() == 1, classCode_);
  if (list) list->selectGoods();
  accept();
}
