/*
 * Loads the employee row named by editId into the inherited controls and saves the edits back to
 * that id. The base FormActivate runs first, so the row's values land on top of what it sets up.
 */
#include "shell/user_modi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>

#include "core/datamodule/datamodule.h"
#include "core/state/builtin.h"
#include "platform/ui/codecombo.h"

TF_User_Modi::TF_User_Modi(QWidget* parent) : TF_User_Add("TF_User_Modi", QStringLiteral("修改员工"), parent) {}

void TF_User_Modi::FormActivate() {
  TF_User_Add::FormActivate();
  const db::ResultSet row = dm().db().query("select * from qmx_user where id=?", {editId});
  // An id with no row leaves the form as the base prepared it.
  if (row.empty()) return;
  edtName->setText(row.text(0, "u_name"));
  edtDuty->setText(row.text(0, "u_duty"));
  // Stored values other than 1 fall back to the first entry.
  comTcfs->setCurrentIndex(row.value(0, "u_tcfs").toInt() == 1 ? 1 : 0);
  edtTc->setValue(row.number(0, "u_tc"));
  edtZdlr->setValue(int(row.number(0, "u_zdlr")));
  edtZdlr->setEnabled(comTcfs->currentIndex() == 1);
  edtTele->setText(row.text(0, "u_tele"));
  edtAddress->setText(row.text(0, "u_address"));
  edtNote->setText(row.text(0, "u_note"));
  chkCg->setChecked(row.value(0, "u_cg").toInt() != 0);
  chkXs->setChecked(row.value(0, "u_xs").toInt() != 0);
  chkKc->setChecked(row.value(0, "u_kc").toInt() != 0);
  chkJy->setChecked(row.value(0, "u_jy").toInt() != 0);
  comCk->setCurrentIndex(comCk->findText(row.text(0, "ck_name")));
  // The warehouse is locked for the employee whose u_sn equals kBuiltInCode.
  comCk->setEnabled(row.text(0, "u_sn") != kBuiltInCode);
}

void TF_User_Modi::save() {
  employees::modifyEmployee(dm().db(), editId, input());
  refreshQuery();
}
