/*
 * Builds the dialog that adds a warehouse and turns its controls into a WarehouseInput for
 * warehouses::addWarehouse. Activation empties the controls and rebuilds the operator tree; saving
 * reads them back through input() and then refreshes the shared dataset Q_Ckxx. TF_Ckgl_Modi
 * reuses the protected constructor, buildTree, input and refreshQuery, and differs in loading a
 * stored row and updating it.
 */
#include "masterdata/places/ckgl_add.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>

#include "core/datamodule/datamodule.h"

TF_Ckgl_Add::TF_Ckgl_Add(QWidget* parent) : TF_Ckgl_Add("TF_Ckgl_Add", QStringLiteral("增加仓库"), parent) {}

TF_Ckgl_Add::TF_Ckgl_Add(const QString& objectName, const QString& title, QWidget* parent)
    : EditDialog(objectName, title, QStringLiteral("保存(F5)"), QStringLiteral("退出(Esc)"), parent) {
  // Each entry pairs the member to fill with its label and its length limit; the loop sets the
  // pointers, which hold nothing usable before it has run.
  const std::pair<QLineEdit**, std::pair<const char*, int>> boxes[] = {
      {&edtName, {"仓库名称：", 32}}, {&edtFzr, {"负  责  人：", 16}}, {&edtTele, {"联系电话：", 32}},
      {&edtAddress, {"仓库地址：", 32}}, {&edtNote, {"备        注：", 64}}};
  for (const auto& [box, field] : boxes) {
    *box = addField(QString::fromUtf8(field.first), new QLineEdit(this));
    (*box)->setMaxLength(field.second);
  }
  auto* flags = new QWidget(this);
  auto* fl = new QHBoxLayout(flags);
  fl->setContentsMargins(0, 0, 0, 0);
  chkDefault = new QCheckBox(QStringLiteral("默认仓库"), flags);
  chkPos = new QCheckBox(QStringLiteral("默认POS仓库"), flags);
  fl->addWidget(chkDefault);
  fl->addWidget(chkPos);
  addRow({}, flags);
  tree = addField({}, new lists::CheckTree(this));
  tree->setMinimumHeight(160);
}

void TF_Ckgl_Add::buildTree(const QString& rootCaption) {
  treeNames_ = warehouses::operatorNames(dm().db());
  tree->clearTree();
  tree->addRoot(rootCaption, treeNames_);
  tree->expandAll();
}

void TF_Ckgl_Add::FormActivate() {
  for (QLineEdit* e : {edtName, edtFzr, edtTele, edtAddress, edtNote}) e->clear();
  chkDefault->setChecked(false);
  chkPos->setChecked(false);
  buildTree(QStringLiteral("选择操作员"));
  edtName->setFocus();
}

warehouses::WarehouseInput TF_Ckgl_Add::input() const {
  warehouses::WarehouseInput in;
  in.name = edtName->text();
  in.fzr = edtFzr->text();
  in.tele = edtTele->text();
  in.address = edtAddress->text();
  in.note = edtNote->text();
  in.isDefault = chkDefault->isChecked();
  in.isPos = chkPos->isChecked();
  // Node i under the root stands for treeNames_[i], so the list must be the one the tree was last
  // built from.
  for (int i = 0; i < treeNames_.size(); ++i)
    if (tree->isChecked(0, i)) in.operators << treeNames_[i];
  return in;
}

void TF_Ckgl_Add::refreshQuery() {
  db::Dataset& q = dm().dataset("Q_Ckxx");
  // A dataset that is not open is left alone.
  if (q.isActive()) q.refresh();
}

void TF_Ckgl_Add::save() {
  // Throws on a missing name or operator, and the refresh is then skipped.
  warehouses::addWarehouse(dm().db(), input());
  refreshQuery();
}
