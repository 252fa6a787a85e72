/*
 * Builds a new product in the shared goods form, starting empty or from a copied product.
 * Activation takes the id to copy from state::detailTable, loads the class tree, resets the fields
 * and then lays the copy over them. Saving hands the fields to goods::saveNew and files the photos
 * under the code it returns, after which the form either closes or is reset. The camera dialog is
 * reached through globals: handOverText carries the file name in, photoFilePath brings the result
 * back.
 */
#include "masterdata/products/spxxgl_add.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTreeWidget>

#include "core/datamodule/datamodule.h"
#include "core/services/codes.h"
#include "core/state/state.h"
#include "masterdata/products/spxxgl_pic.h"
#include "platform/base/messages.h"
#include "platform/ui/forms.h"
#include "platform/ui/windowing.h"

TF_Spxxgl_Add::TF_Spxxgl_Add(QWidget* parent) : GoodsForm(parent) {
  setObjectName("TF_Spxxgl_Add");
  setWindowTitle(QStringLiteral("增加商品"));
  offerNewUnit_ = true;
  edtQr = new QLineEdit;
  edtQr->setMaxLength(200);
  edtQr->setPlaceholderText(QStringLiteral("仅识别:商品名称，规格，生产厂商，电话"));
  fields_->insertRow(0, QStringLiteral("商品二维码：\r(在此扫码)："), edtQr);
}

bool TF_Spxxgl_Add::enterKey(QWidget* field) {
  if (field != edtQr) return false;
  qrEntered(edtQr->text());
  return true;
}

void TF_Spxxgl_Add::confirmKey() {
  if (focusWidget() != edtQr) GoodsForm::confirmKey();
}

void TF_Spxxgl_Add::closeKey() {
  if (focusWidget() != edtQr) GoodsForm::closeKey();
}

// save must be done with edtPhoto and pendingPhoto_ before calling this, because both are emptied
// here.
void TF_Spxxgl_Add::setValue() {
  for (QLineEdit* e : {edtCode, edtQr, edtName, edtBarcode, edtStyle, edtRemark, edtPhoto}) e->clear();
  for (QDoubleSpinBox* s : {edtZdkc, edtJj, edtSj, edtSj1, edtSj2, edtSj3, edtSj4, edtSj5, edtLsj, edtTc})
    s->setValue(0);
  proposedCode_.clear();
  chkIszp->setChecked(false);
  chkGdcbj->setChecked(false);
  cbTmtype->setCurrentIndex(0);
  fillLists();
  cbTclb->setCurrentIndex(0);
  edtTc->setEnabled(false);
  imgPhoto->clear();
  pendingPhoto_.clear();
}

// The product has no stored code yet, so the picture is taken under the fixed name qmx.jpg and
// save moves it to the final name. photoFilePath is cleared first so that a path left by an
// earlier run is not mistaken for this result.
void TF_Spxxgl_Add::takePhoto() {
  state::photoFilePath.clear();
  {
    // The inner block ends the hand-over as soon as the modal dialog returns.
    state::HandOver h{{state::handOverText, "qmx"}};
    windowing::runModal(forms::get<TF_Spxxgl_Pic>());
  }
  if (!state::photoFilePath.isEmpty()) {
    imgPhoto->setPixmap(QPixmap(state::photoFilePath));
    pendingPhoto_ = "qmx.jpg";
  } else {
    imgPhoto->clear();
  }
  state::photoFilePath.clear();
}

// Answering No leaves preview, names and file as they were. Without a captured picture there is no
// question, and just the preview and the chosen file name are cleared.
void TF_Spxxgl_Add::clearPhoto() {
  if (!pendingPhoto_.isEmpty()) {
    const QString path = photos::picturePath(pendingPhoto_);
    if (QFile::exists(path)) {
      if (!msg::ask(QStringLiteral("您确定要删除当前商品图片吗？"))) return;
      QFile::remove(path);
    }
    pendingPhoto_.clear();
  }
  imgPhoto->clear();
  edtPhoto->clear();
}

void TF_Spxxgl_Add::FormActivateImpl() {
  const QString copyId = state::detailTable;
  state::curGoodsSn.clear();
  classPanel->hide();
  state::openerTag = "spxxgl_add";
  loadClassTree();
  if (classTree->topLevelItemCount() == 0) {
    msg::notify(QStringLiteral("请添加商品类别！"));
    return;
  }
  dm().db().exec("delete from qmx_goodstmp");
  selectPickerNode(1);
  // Has to come before the copy below, whose values it would erase.
  setValue();
  applyFieldRules();
  bool isId = false;
  const int id = copyId.toInt(&isId);
  // Both conditions are needed: detailTable "57" with tag "spxxgl" copies product 57, while "57"
  // with tag "cgjh" leaves the form empty.
  if (isId && state::docFormTag == QLatin1String("spxxgl")) {
    const auto r = dm().db().query(
        "select g.*, c.gc_name from qmx_goods g left join qmx_goodsclass c on c.gc_sn=g.gc_sn where g.id=?", {id});
    if (r.size() == 0) return;
    gcSn_ = r.text(0, "gc_sn");
    gcCid_ = r.value(0, "gc_cid").toInt();
    edtClass->setText(r.text(0, "gc_name"));
    // A copy gets a code of its own, made from the source's class. Bar code, price levels 1 to 5,
    // g_lsj and commission are not copied and keep their reset values.
    proposedCode_ = newGoodsCode(dm().db(), QString::number(gcCid_));
    edtCode->setText(proposedCode_);
    edtName->setText(r.text(0, "g_name"));
    edtStyle->setText(r.text(0, "gg_name"));
    selectCombo(cbUnit, r.text(0, "dw_name"));
    selectCombo(cbColorz, r.text(0, "color_name"));
    selectCombo(cbCmz, r.text(0, "cmz_name"));
    cbBrand->setEditText(r.text(0, "g_sccs"));
    // g_tmtype counts from 1 and the combo from 0: 3 selects index 2, and a missing value gives
    // -1, which is raised to 0.
    cbTmtype->setCurrentIndex(std::max(0, r.value(0, "g_tmtype").toInt() - 1));
    edtZdkc->setValue(r.value(0, "g_zdkc").toDouble());
    edtJj->setValue(r.value(0, "g_jj").toDouble());
    edtSj->setValue(r.value(0, "g_sj").toDouble());
    edtRemark->setText(r.text(0, "g_bz"));
  }
}

void TF_Spxxgl_Add::qrEntered(const QString& text) {
  const auto scan = goods::parseQrText(text);
  // Text that does not parse stays in the field and changes nothing else.
  if (!scan) return;
  edtName->setText(scan->name);
  edtStyle->setText(scan->style);
  cbBrand->setEditText(scan->brand);
  edtQr->clear();
}

void TF_Spxxgl_Add::save() {
  goods::Fields f = fields();
  f.proposedCode = proposedCode_;
  const auto saved = goods::saveNew(dm().db(), f, [](const QString& q) { return msg::ask(q); });
  if (!saved) return;  // a question answered No
  if (!saved->notice.isEmpty()) msg::notify(saved->notice);
  // The photo goes under the code once the product is stored.
  if (!edtPhoto->text().isEmpty()) photos::savePic(edtPhoto->text(), saved->code + ".jpg");
  // Written after the chosen file, so a captured picture wins when both are present. The temporary
  // file is removed once it has been copied.
  if (!pendingPhoto_.isEmpty()) {
    const QString taken = photos::picturePath(pendingPhoto_);
    photos::savePic(taken, saved->code + ".jpg");
    QFile::remove(taken);
  }
  if (state::docFormTag == QLatin1String("cgjh")) {
    state::curGoodsSn = saved->code;
    accept();
    return;
  }
  setValue();
}
