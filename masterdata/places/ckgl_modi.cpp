/*
 * Changes an existing warehouse with the add dialog's controls. The opener sets editSn before
 * activation, which loads that row and ticks its stored operators; saving updates the same code
 * and refreshes the shared dataset.
 */
#include "masterdata/places/ckgl_modi.h"

#include <QCheckBox>
#include <QLineEdit>

#include "core/datamodule/datamodule.h"

TF_Ckgl_Modi::TF_Ckgl_Modi(QWidget* parent) : TF_Ckgl_Add("TF_Ckgl_Modi", QStringLiteral("修改仓库"), parent) {}

void TF_Ckgl_Modi::FormActivate() {
  const db::ResultSet r = dm().db().query("select * from qmx_ckxx where ck_sn=?", {editSn});
  // Comes before the ticking: it fills treeNames_, which ticksFor matches, and creates the nodes
  // that setChecked addresses.
  buildTree(QStringLiteral("选择负责人"));
  if (r.empty()) return;
  edtName->setText(r.text(0, "ck_name"));
  edtFzr->setText(r.text(0, "ck_fzr"));
  edtTele->setText(r.text(0, "ck_tele"));
  edtAddress->setText(r.text(0, "ck_address"));
  edtNote->setText(r.text(0, "ck_note"));
  chkDefault->setChecked(r.number(0, "ck_default") != 0);
  chkPos->setChecked(r.number(0, "ck_pos") != 0);
  const std::vector<bool> ticks = warehouses::ticksFor(r.text(0, "ck_aname"), treeNames_);
  for (int i = 0; i < int(ticks.size()); ++i) tree->setChecked(0, i, ticks[size_t(i)]);
  edtName->setFocus();
}

void TF_Ckgl_Modi::save() {
  warehouses::modifyWarehouse(dm().db(), editSn, input());
  refreshQuery();
}
