/*
 * Reuses the dialog for new discount methods to edit the stored method editSn: the row is read
 * into the inherited fields and written back through modifyMethod. editSn must be set before
 * FormActivate runs.
 */
#include "members/hyyh_modi.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

#include "core/datamodule/datamodule.h"
#include "core/state/state.h"
#include "platform/grid/numberedit.h"

TF_Hyyh_Modi::TF_Hyyh_Modi(QWidget* parent) : TF_Hyyh_Add("TF_Hyyh_Modi", parent) {
  // The bonus button of a kind-2 method only leads on to the rules.
  disconnect(btnBonus, nullptr, this, nullptr);
  connect(btnBonus, &QPushButton::clicked, this, [this] {
    state::handOverText = QStringLiteral("zs");
    accept();
  });
}

void TF_Hyyh_Modi::FormActivate() {
  const db::ResultSet r = dm().db().query(QStringLiteral("select * from qmx_hyyh where hh_sn=?"), {editSn});
  if (r.empty()) return;
  const int kind = r.value(0, "hh_zl").toInt();
  edtName->setText(r.text(0, "hh_name"));
  cbKind->setCurrentIndex(kind);
  // The kind is fixed once stored; modifyMethod rereads it from the table and ignores the one
  // passed in.
  cbKind->setEnabled(false);
  panels->setCurrentIndex(kind);
  btnOK->setEnabled(true);
  edtMultiplier->setValue(r.number(0, "hh_yh1"));
  edtSpend->setValue(r.number(0, "hh_yh2"));
  edtCash->setValue(r.number(0, "hh_yh3"));
  edtName->setFocus();
}

void TF_Hyyh_Modi::save() {
  const members::MethodInput in = input();
  members::modifyMethod(dm().db(), editSn, in);
  // Reached only when modifyMethod did not throw, so a refused change hands nothing over.
  if (in.kind == 2) state::handOverText = QStringLiteral("zs");
}
