/*
 * Moves a product class to another place in the class tree. Activation fixes the list's selected
 * class as the source and fills a second tree for choosing the target; the combo says where the
 * source goes relative to it. The move itself is done by classmove::moveGoodsClass.
 */
#include "masterdata/products/spxxgl_move.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "masterdata/products/rules/classmove.h"
#include "masterdata/products/spxxgl.h"
#include "masterdata/products/spxxgl_class.h"
#include "platform/base/messages.h"
#include "platform/ui/guard.h"

namespace {
// Both labels get their text here; the lowest id decides if several rows share a key.
QString className(int key) {
  return db::valueText(dm().db().scalar("select gc_name from qmx_goodsclass where gc_key=? order by id limit 1", {key}));
}
}  // namespace

TF_Spxxgl_Move::TF_Spxxgl_Move(QWidget* parent) : BaseDialog(parent) {
  setWindowTitle(QStringLiteral("商品类别移动"));
  auto* root = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  lblSource = new QLabel;
  cbPlace = new QComboBox;
  // The order is part of the logic: btnMoveClick casts the index to classmove::Place, so 0 must
  // stay below, 1 after and 2 before the target.
  cbPlace->addItems({QStringLiteral("下级类别"), QStringLiteral("同级下一行"), QStringLiteral("同级上一行")});
  lblTarget = new QLabel;
  form->addRow(QStringLiteral("将商品类别："), lblSource);
  form->addRow(QStringLiteral("移动到下面选中类别的："), cbPlace);
  form->addRow(QStringLiteral("所选类别："), lblTarget);
  root->addLayout(form);
  tree = new QTreeWidget;
  tree->setHeaderHidden(true);
  root->addWidget(tree);
  auto* bar = new QHBoxLayout;
  auto* move = new QPushButton(QStringLiteral("确定移动"));
  auto* cancel = new QPushButton(QStringLiteral("取消"));
  bar->addStretch();
  bar->addWidget(move);
  bar->addWidget(cancel);
  root->addLayout(bar);
  ui::connectGuarded(move, &QPushButton::clicked, this, &TF_Spxxgl_Move::btnMoveClick);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  ui::connectGuarded(tree, &QTreeWidget::itemClicked, this, &TF_Spxxgl_Move::treeClick);
  resize(380, 480);
}

void TF_Spxxgl_Move::showEvent(QShowEvent* e) {
  BaseDialog::showEvent(e);
  ui::guard(this, [this] { FormActivate(); });
}

void TF_Spxxgl_Move::FormActivate() {
  if (list) sourceKey = list->selectedClassKey();
  cbPlace->setCurrentIndex(0);
  fillGoodsClassTree(tree);
  // Read after the tree is filled, so the label names the target that would be used without a
  // click.
  lblTarget->setText(className(classKeyOf(tree)));
  lblSource->setText(className(sourceKey));
}

void TF_Spxxgl_Move::treeClick() { lblTarget->setText(className(classKeyOf(tree))); }

void TF_Spxxgl_Move::btnMoveClick() {
  // An exception here skips the success message, the refresh and the closing, so the dialog stays
  // open for another target.
  classmove::moveGoodsClass(dm().db(), sourceKey, classKeyOf(tree), classmove::Place(cbPlace->currentIndex()));
  msg::notify(QStringLiteral("类别移动成功！"));
  // The list is activated afresh, not just queried again, because the class structure has changed.
  if (list) list->FormActivate();
  accept();
}
