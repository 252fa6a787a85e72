/*
 * Changes an existing product in the shared goods form. The caller passes the row with loadRow
 * before activation, which fills the fields from it and keeps the identifying values in old_.
 * Saving gives goods::saveChanges both old_ and the edited fields, then stores a newly chosen
 * photo and closes.
 */
#include "masterdata/products/spxxgl_modi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTreeWidget>

#include "core/datamodule/datamodule.h"
#include "core/state/state.h"
#include "masterdata/products/spxxgl_pic.h"
#include "platform/base/messages.h"
#include "platform/base/usererror.h"
#include "platform/ui/forms.h"
#include "platform/ui/windowing.h"

TF_Spxxgl_Modi::TF_Spxxgl_Modi(QWidget* parent) : GoodsForm(parent) {
  setObjectName("TF_Spxxgl_Modi");
  setWindowTitle(QStringLiteral("修改商品"));
  chkSameCommission = new QCheckBox(QStringLiteral("当前类别采用相同提成"));
  fields_->addRow(chkSameCommission);
  // Hands the box to the base form, which knows it as commissionBox_.
  commissionBox_ = chkSameCommission;
}

// Keeps a copy of one row with its column names, so a later reload of the list does not affect the
// form. The index is not checked and must lie within rows.
void TF_Spxxgl_Modi::loadRow(const db::ResultSet& rows, int row) {
  row_.columns = rows.columns;
  row_.rows = {rows.rows[size_t(row)]};
}

void TF_Spxxgl_Modi::FormActivateImpl() {
  state::openerTag = "spxxgl_modi";
  classPanel->hide();
  fillLists();
  loadClassTree();
  selectPickerNode(1);
  chkSameCommission->setChecked(false);
  applyFieldRules();
  // Without a row the lists and the class tree are ready, but no product is filled in.
  if (row_.size() == 0) return;
  const auto t = [&](const char* c) { return row_.text(0, QLatin1String(c)); };
  const auto n = [&](const char* c) { return row_.value(0, QLatin1String(c)).toDouble(); };
  // These are the values as loaded; edits go to the widgets and leave old_ alone, so save can pass
  // both states.
  old_ = {row_.value(0, "id").toInt(), t("g_sn"), t("g_name"), t("dw_name"), t("gg_name"), t("color_name")};
  gcSn_ = t("gc_sn");
  gcCid_ = row_.value(0, "gc_cid").toInt();
  edtCode->setText(old_.code);
  edtClass->setText(t("gc_name"));
  edtName->setText(old_.name);
  edtBarcode->setText(t("g_sptm"));
  edtStyle->setText(old_.style);
  selectCombo(cbUnit, old_.unit);
  selectCombo(cbColorz, old_.colorName);
  selectCombo(cbCmz, t("cmz_name"));
  cbBrand->setEditText(t("g_sccs"));
  // g_tmtype is stored from 1, so 2 selects index 1 and 0 is held at index 0. g_tclb further down
  // is the combo index itself and needs no shift.
  cbTmtype->setCurrentIndex(std::max(0, row_.value(0, "g_tmtype").toInt() - 1));
  edtZdkc->setValue(n("g_zdkc"));
  edtJj->setValue(n("g_jj"));
  edtSj->setValue(n("g_sj"));
  edtSj1->setValue(n("g_sj1"));
  edtSj2->setValue(n("g_sj2"));
  edtSj3->setValue(n("g_sj3"));
  edtSj4->setValue(n("g_sj4"));
  edtSj5->setValue(n("g_sj5"));
  edtLsj->setValue(n("g_lsj"));
  cbTclb->setCurrentIndex(row_.value(0, "g_tclb").toInt());
  edtTc->setValue(n("g_tc"));
  edtRemark->setText(t("g_bz"));
  edtPhoto->clear();
  pendingPhoto_.clear();
  imgPhoto->clear();
  try {
    // An old code that is no file name has no photo; the preview stays empty.
    const QString path = goods::photoPath(old_.code);
    if (QFile::exists(path)) imgPhoto->setPixmap(QPixmap(path));
  } catch (const UserError&) {
  }
  chkIszp->setChecked(row_.value(0, "g_iszp").toInt() != 0);
  chkGdcbj->setChecked(row_.value(0, "g_gdcbj").toInt() != 0);
  // A product already in business keeps its code.
  db::Database& db = dm().db();
  // One row with this code in either qmx_jhsp or qmx_kcsp is enough to lock the code field; the
  // second query runs when the first finds nothing.
  const bool used = db.scalar("select id from qmx_jhsp where g_sn=? limit 1", {old_.code}).isValid() ||
                    db.scalar("select id from qmx_kcsp where g_sn=? limit 1", {old_.code}).isValid();
  edtCode->setEnabled(!used);
}

// The file is named after the code now in the field: "A100" gives A100.jpg. The camera dialog
// writes it under that final name, so save has nothing to rename.
void TF_Spxxgl_Modi::takePhoto() {
  state::photoFilePath.clear();
  {
    state::HandOver h{{state::handOverText, edtCode->text().trimmed()}};
    windowing::runModal(forms::get<TF_Spxxgl_Pic>());
  }
  if (!state::photoFilePath.isEmpty()) {
    imgPhoto->setPixmap(QPixmap(state::photoFilePath));
    pendingPhoto_ = edtCode->text().trimmed() + ".jpg";
  } else {
    imgPhoto->clear();
  }
  state::photoFilePath.clear();
}

// Goes by the stored code, not by an edited one, and deletes the file at once instead of waiting
// for save.
void TF_Spxxgl_Modi::clearPhoto() {
  const QString path = photos::picturePath(old_.code + ".jpg");
  if (QFile::exists(path)) {
    if (!msg::ask(QStringLiteral("您确定要删除当前商品图片吗？"))) return;
    imgPhoto->clear();
    edtPhoto->clear();
    QFile::remove(path);
    pendingPhoto_.clear();
  }
}

void TF_Spxxgl_Modi::save() {
  goods::Fields f = fields();
  f.sameCommissionForClass = chkSameCommission->isChecked();
  // A refused save leaves the dialog open with the edits intact.
  if (!goods::saveChanges(dm().db(), old_, f, [](const QString& q) { return msg::ask(q); })) return;
  if (!edtPhoto->text().isEmpty()) photos::savePic(edtPhoto->text(), f.code + ".jpg");
  accept();
}
