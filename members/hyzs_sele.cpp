/*
 * Edits one top-up bonus rule. FormActivate fills the fields from the row editSn in "modi" mode
 * and with zeros otherwise; save reads the same mode to choose between modifyRule and addRule.
 * state::editMode must therefore keep its value from opening to saving.
 */
#include "members/hyzs_sele.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>

#include "core/datamodule/datamodule.h"
#include "core/state/state.h"
#include "coreui/formats.h"
#include "members/rules/cardsettings.h"
#include "platform/grid/numberedit.h"

TF_Hyzs_Sele::TF_Hyzs_Sele(QWidget* parent) : EditDialog("TF_Hyzs_Sele", QStringLiteral("充值赠送设置"), QStringLiteral("确定(F5)"), QStringLiteral("退出(Esc)"), parent) {
  edtCz = addField(QStringLiteral("充值："), new grid::NumberEdit(this));
  edtZs = addField(QStringLiteral("赠送："), new grid::NumberEdit(this));
  cbMode = addField(QStringLiteral("赠送方式："), new QComboBox(this));
  // The position in the list is the mode number that gets stored, so the items must stay in the
  // order 0, 1, 2.
  for (int m = 0; m < 3; ++m) cbMode->addItem(members::ruleModeText(m));
  edtMonthly = new grid::NumberEdit(this);
  addRow(QStringLiteral("每月赠送："), edtMonthly);
  // The form layout made this label itself; it is kept so that it can be hidden along with its
  // field.
  lblMonthly = qobject_cast<QLabel*>(form->labelForField(edtMonthly));
  for (grid::NumberEdit* e : {edtCz, edtZs, edtMonthly}) formats::setAmountEditFormat(e);
  connect(cbMode, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int m) { modeChosen(m); });
}

void TF_Hyzs_Sele::modeChosen(int mode) {
  edtMonthly->setVisible(mode != 0);
  if (lblMonthly) lblMonthly->setVisible(mode != 0);
}

void TF_Hyzs_Sele::FormActivate() {
  const db::ResultSet r = state::editMode == QLatin1String("modi")
                              ? dm().db().query(QStringLiteral("select * from qmx_hyczzs where hs_sn=?"), {editSn})
                              : db::ResultSet{};
  edtCz->setValue(r.empty() ? 0 : r.number(0, "hs_czje"));
  edtZs->setValue(r.empty() ? 0 : r.number(0, "hs_zsje"));
  edtMonthly->setValue(r.empty() ? 0 : r.number(0, "hs_myje"));
  cbMode->setCurrentIndex(r.empty() ? 0 : r.value(0, "hs_zsfs").toInt());
  // Setting an index that is already current emits no signal, so the monthly field's visibility is
  // settled here.
  modeChosen(cbMode->currentIndex());
  edtCz->setFocus();
}

void TF_Hyzs_Sele::save() {
  // A hidden monthly amount is still passed on; checkedRule stores 0 for mode 0.
  const members::RuleInput in{edtCz->value(), edtZs->value(), cbMode->currentIndex(), edtMonthly->value()};
  if (state::editMode == QLatin1String("modi")) {
    members::modifyRule(dm().db(), editSn, in);
  } else {
    members::addRule(dm().db(), in);
  }
}
