/*
 * Keeps a two-level tree of ticks and converts each root's children to and from a text of '1' and
 * '0', one character per child. The "all" box is tied to the tree in both directions, with the
 * box's signals blocked on the way back.
 */
#include "coreui/lists/checktree.h"

#include <QCheckBox>
#include <QSignalBlocker>

namespace lists {

CheckTree::CheckTree(QWidget* parent) : QTreeWidget(parent) {
  setHeaderHidden(true);
  setColumnCount(1);
}

void CheckTree::clearTree() { clear(); }

int CheckTree::addRoot(const QString& caption, const QStringList& children) {
  auto* root = new QTreeWidgetItem(this, {caption});
  // With auto-tristate Qt derives the root's tick from its children, and ticking the root ticks
  // them all.
  root->setFlags(root->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
  root->setCheckState(0, Qt::Unchecked);
  for (const QString& c : children) {
    auto* item = new QTreeWidgetItem(root, {c});
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
  }
  root->setExpanded(true);
  return topLevelItemCount() - 1;
}

QString CheckTree::states(int root) const {
  QString out;
  const QTreeWidgetItem* r = topLevelItem(root);
  if (!r) return out;
  for (int i = 0; i < r->childCount(); ++i) out += r->child(i)->checkState(0) == Qt::Checked ? '1' : '0';
  return out;
}

// With three children, "10" gives ticked, unticked, unticked; surplus characters and an unknown
// root are ignored.
void CheckTree::setStates(int root, const QString& states) {
  QTreeWidgetItem* r = topLevelItem(root);
  if (!r) return;
  for (int i = 0; i < r->childCount(); ++i)
    r->child(i)->setCheckState(0, i < states.size() && states[i] == '1' ? Qt::Checked : Qt::Unchecked);
}

bool CheckTree::isChecked(int root, int child) const {
  const QTreeWidgetItem* r = topLevelItem(root);
  return r && child >= 0 && child < r->childCount() && r->child(child)->checkState(0) == Qt::Checked;
}

void CheckTree::setChecked(int root, int child, bool on) {
  QTreeWidgetItem* r = topLevelItem(root);
  if (r && child >= 0 && child < r->childCount()) r->child(child)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
}

void CheckTree::setAllChecked(bool on) {
  for (int r = 0; r < topLevelItemCount(); ++r) setStates(r, QString(topLevelItem(r)->childCount(), on ? '1' : '0'));
}

// A tree without children counts as all ticked.
bool CheckTree::allChecked() const {
  for (int r = 0; r < topLevelItemCount(); ++r)
    if (states(r).contains('0')) return false;
  return true;
}

void CheckTree::bindSelectAll(QCheckBox* box) {
  connect(box, &QCheckBox::toggled, this, [this](bool on) { setAllChecked(on); });
  // The box follows the ticks: one node unticked by hand unticks it.
  connect(this, &QTreeWidget::itemChanged, box, [this, box] {
    // Ticking all changes one node at a time. Unblocked, the first change would untick the box,
    // whose toggled signal would then untick the whole tree.
    const QSignalBlocker block(box);
    box->setChecked(allChecked());
  });
}

}  // namespace lists
