/*
 * Loads the level editSn into the inherited form and saves the changes; editSn has to be set
 * before FormActivate runs.
 */
#include "members/hyfl_modi.h"

#include <QLineEdit>

#include "core/datamodule/datamodule.h"

TF_Hyfl_Modi::TF_Hyfl_Modi(QWidget* parent) : TF_Hyfl_Add("TF_Hyfl_Modi", QStringLiteral("修改会员等级"), parent) {}

void TF_Hyfl_Modi::FormActivate() {
  const db::ResultSet r =
      dm().db().query(QStringLiteral("select * from qmx_hyfl where hl_sn=? order by id limit 1"), {editSn});
  if (r.empty()) return;
  edtName->setText(r.text(0, "hl_name"));
  edtZk->setText(QString::number(r.number(0, "hl_zk"), 'f', 2));
  // Without the cast, number() would write a double of 1234567 as 1.23457e+06, which toLongLong in
  // input() cannot read.
  edtJfxx->setText(QString::number(qlonglong(r.number(0, "hl_jfxx"))));
  edtJfsx->setText(QString::number(qlonglong(r.number(0, "hl_jfsx"))));
  edtName->setFocus();
}

void TF_Hyfl_Modi::save() {
  members::modifyLevel(dm().db(), editSn, input());
  refreshLevels();
}
