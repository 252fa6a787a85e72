/*
 * Loads an existing operator into the inherited controls and stores the changes. The opener must
 * set editId first: FormActivate() reads the row by it and save() writes back under it.
 */
#include "shell/admin_modi.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>

#include "core/datamodule/datamodule.h"
#include "core/state/builtin.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/forms.h"
#include "shell/admin.h"

TF_Admin_Modi::TF_Admin_Modi(QWidget* parent) : TF_Admin_Add("TF_Admin_Modi", QStringLiteral("修改操作员"), parent) {
  chkJy = addField({}, new QCheckBox(QStringLiteral("停用"), this));
}

void TF_Admin_Modi::FormActivate() {
  // The role list must be filled before the operator's role can be looked up in it by name.
  fillRoles();
  const db::ResultSet row = dm().db().query(
      "select a.a_sn,a.a_name,a.a_zreoje,a.a_pos,a.a_jy,b.r_name from qmx_admin a,qmx_role b "
      "where a.r_sn=b.r_sn and a.id=?",
      {editId});
  edtPwd->clear();
  edtPwd2->clear();
  if (row.empty()) return;
  edtName->setText(row.text(0, "a_name"));
  comRole->setCurrentIndex(comRole->findText(row.text(0, "r_name")));
  edtZreoje->setValue(row.number(0, "a_zreoje"));
  chkPos->setChecked(row.value(0, "a_pos").toInt() != 0);
  chkJy->setChecked(row.value(0, "a_jy").toInt() != 0);
  // The built-in operator's role is locked; setting the state both ways unlocks the box again for
  // the next operator.
  comRole->setEnabled(row.text(0, "a_sn") != kBuiltInCode);
  edtName->setFocus();
}

void TF_Admin_Modi::save() {
  operators::OperatorInput in = input();
  // The inherited input() does not know this box, so its state is added here.
  in.disabled = chkJy->isChecked();
  operators::modifyOperator(dm().db(), editId, in, currentActor());
  if (forms::exists<TF_Admin>()) forms::get<TF_Admin>().reopen();
}
