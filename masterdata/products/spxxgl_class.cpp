/*
 * Moves the products selected in the list to another class. Each showing resets the choice and
 * refills the tree; a click looks up the class and stores its code in chosen_, and saving passes
 * that code with the list's selected ids to classmove::changeGoodsClass. The list is then queried
 * again and the dialog closes.
 */
#include "masterdata/products/spxxgl_class.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/state/state.h"
#include "masterdata/products/rules/classmove.h"
#include "masterdata/products/spxxgl.h"
#include "platform/base/messages.h"
#include "platform/ui/guard.h"

TF_Spxxgl_Class::TF_Spxxgl_Class(QWidget* parent) : BaseDialog(parent) {
  setWindowTitle(QStringLiteral("修改商品类别"));
  auto* root = new QVBoxLayout(this);
  auto* box = new QGroupBox(QStringLiteral("选择商品类别"));
  auto* bl = new QVBoxLayout(box);
  tree = new QTreeWidget;
  tree->setHeaderHidden(true);
  bl->addWidget(tree);
  root->addWidget(box);
  auto* info = new QGroupBox(QStringLiteral("确认信息"));
  auto* il = new QVBoxLayout(info);
  lblCount = new QLabel;
  lblClass = new QLabel;
  il->addWidget(lblCount);
  il->addWidget(lblClass);
  root->addWidget(info);
  QPushButton* save = addSaveExitButtons(this, root);
  ui::connectGuarded(save, &QPushButton::clicked, this, &TF_Spxxgl_Class::btnSaveClick);
  ui::connectGuarded(tree, &QTreeWidget::itemClicked, this, &TF_Spxxgl_Class::treeClick);
  resize(360, 460);
}

void TF_Spxxgl_Class::showEvent(QShowEvent* e) {
  BaseDialog::showEvent(e);
  ui::guard(this, [this] { FormActivate(); });
}

void TF_Spxxgl_Class::FormActivate() {
  lblCount->setText(QStringLiteral("选择商品个数：") + QString::number(list ? list->selectedIds().size() : 0));
  lblClass->setText(QStringLiteral("选择商品类别："));
  chosen_.clear();
  state::curGoodsSn.clear();
  fillGoodsClassTree(tree);
}

// The tree yields gc_key while the move needs gc_sn, so the class is looked up here. A key without
// a row leaves label and choice unchanged.
void TF_Spxxgl_Class::treeClick() {
  const auto r = dm().db().query("select gc_sn, gc_name from qmx_goodsclass where gc_key=? order by id limit 1",
                                 {classKeyOf(tree)});
  if (r.size() == 0) return;
  lblClass->setText(QStringLiteral("选择商品类别：") + r.text(0, "gc_name"));
  chosen_ = r.text(0, "gc_sn");
}

void TF_Spxxgl_Class::btnSaveClick() {
  // treeClick alone fills chosen_, so a class must be clicked after each opening before anything
  // can be saved.
  if (chosen_.isEmpty()) {
    msg::notify(QStringLiteral("请选择商品类别！"));
    return;
  }
  if (list) {
    // The ids are read from the list at this moment, before selectGoods reloads its rows.
    classmove::changeGoodsClass(dm().db(), list->selectedIds(), chosen_);
    list->selectGoods();
  }
  accept();
}
