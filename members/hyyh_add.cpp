/*
 * Creates a discount method of one of three kinds, showing a matching input panel for each.
 * Choosing a kind resets the numbers or, for the bonus kind, checks whether such a method already
 * exists. Saving stores the method; for the bonus kind it also leaves "zs" in state::handOverText,
 * which tells the opener to show the bonus settings next.
 */
#include "members/hyyh_add.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

#include "core/datamodule/datamodule.h"
#include "core/state/state.h"
#include "platform/base/messages.h"
#include "platform/grid/numberedit.h"
#include "platform/ui/guard.h"

namespace {

// The labels and editors arrive without an owner and become children of the new panel here.
QWidget* panelOf(QWidget* parent, std::initializer_list<QWidget*> widgets) {
  auto* p = new QWidget(parent);
  auto* l = new QHBoxLayout(p);
  l->setContentsMargins(0, 0, 0, 0);
  for (QWidget* w : widgets) {
    w->setParent(p);
    l->addWidget(w);
  }
  l->addStretch(1);
  return p;
}

}  // namespace

TF_Hyyh_Add::TF_Hyyh_Add(QWidget* parent) : TF_Hyyh_Add("TF_Hyyh_Add", parent) {}

TF_Hyyh_Add::TF_Hyyh_Add(const QString& objectName, QWidget* parent)
    : EditDialog(objectName, QStringLiteral("优惠方式设置"), QStringLiteral("保存(F5)"), QStringLiteral("退出(Esc)"),
                 parent) {
  edtName = addField(QStringLiteral("优惠名称："), new QLineEdit(this));
  edtName->setMaxLength(32);
  cbKind = addField(QStringLiteral("优惠种类："), new QComboBox(this));
  // The combo index, the method kind and the page number in panels are the same number, so the
  // addWidget calls below must keep this order.
  for (int k = 0; k < 3; ++k) cbKind->addItem(members::methodKindName(k));
  panels = new QStackedWidget(this);
  edtMultiplier = new grid::NumberEdit;
  edtSpend = new grid::NumberEdit;
  edtCash = new grid::NumberEdit;
  for (grid::NumberEdit* e : {edtMultiplier, edtSpend, edtCash}) e->setDecimalPlaces(2);
  panels->addWidget(panelOf(panels, {new QLabel(QStringLiteral("实际存款=所存金额 X ")), edtMultiplier}));
  panels->addWidget(panelOf(panels, {new QLabel(QStringLiteral("累计消费")), edtSpend,
                                     new QLabel(QStringLiteral("元，转换现金")), edtCash, new QLabel(QStringLiteral("元"))}));
  btnBonus = new QPushButton(QStringLiteral("充值赠送金额设置"));
  btnBonus->setAutoDefault(false);
  panels->addWidget(panelOf(panels, {btnBonus}));
  addRow(QString(), panels);
  // activated is raised by the user's choice only; the setCurrentIndex inside kindChosen therefore
  // does not call it again.
  connect(cbKind, qOverload<int>(&QComboBox::activated), this, [this](int k) { kindChosen(k); });
  connect(btnBonus, &QPushButton::clicked, this, [this] { btnBonusClick(); });
}

void TF_Hyyh_Add::FormActivate() {
  edtName->clear();
  cbKind->setEnabled(true);
  cbKind->setCurrentIndex(0);
  kindChosen(0);
  edtName->setFocus();
}

// Kinds 0 and 1 start from neutral numbers: multiplier 1 and both amounts 0. A second bonus method
// is blocked by disabling OK, and choosing another kind enables it again.
void TF_Hyyh_Add::kindChosen(int kind) {
  cbKind->setCurrentIndex(kind);
  panels->setCurrentIndex(kind);
  btnOK->setEnabled(true);
  if (kind != 2) {
    edtMultiplier->setValue(1);
    edtSpend->setValue(0);
    edtCash->setValue(0);
  } else if (members::bonusMethodExists(dm().db())) {
    msg::notify(members::kBonusMethodOnce);
    btnOK->setEnabled(false);
  }
}

// Passes all three numbers whatever the kind, including those on panels that are not showing.
members::MethodInput TF_Hyyh_Add::input() const {
  return {edtName->text(), cbKind->currentIndex(), edtMultiplier->value(), edtSpend->value(), edtCash->value()};
}

void TF_Hyyh_Add::save() {
  const members::MethodInput in = input();
  members::addMethod(dm().db(), in);
  // Set after addMethod, so a save that throws does not send the opener on to the bonus settings.
  if (in.kind == 2) state::handOverText = QStringLiteral("zs");
}

// If a bonus method exists, nothing is saved: the dialog closes and the opener goes straight to
// its settings. Otherwise the normal OK path runs first, so that the method exists before its
// amounts are edited.
void TF_Hyyh_Add::btnBonusClick() {
  if (members::bonusMethodExists(dm().db())) {
    state::handOverText = QStringLiteral("zs");
    accept();
    return;
  }
  btnOKClick();
}
