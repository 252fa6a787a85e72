/*
 * Builds a tree widget from the flat goods class rows, creating all items first and linking them
 * second, and reads the selected class back through the key stored in each item.
 */
#include "coreui/classtree.h"

#include <QHash>
#include <QTreeWidget>

#include "core/datamodule/datamodule.h"

void fillGoodsClassTree(QTreeWidget* tree, bool renamable) {
  // Keeps the tree's slots from running on a half-built tree during the clear and the selection.
  const QSignalBlocker block(tree);
  tree->clear();
  const auto rows = dm().db().query("select gc_key, gc_pid, gc_name from qmx_goodsclass order by gc_key");
  QHash<int, QTreeWidgetItem*> byKey;
  QTreeWidgetItem* rootItem = nullptr;
  for (int i = 0; i < rows.size(); ++i) {
    auto* it = new QTreeWidgetItem;
    it->setText(0, rows.text(i, "gc_name"));
    it->setData(0, kGoodsClassKeyRole, rows.value(i, "gc_key").toInt());
    if (renamable && rows.value(i, "gc_pid").toInt() != 0) it->setFlags(it->flags() | Qt::ItemIsEditable);
    byKey.insert(rows.value(i, "gc_key").toInt(), it);
  }
  // Second pass: after moves a child's key may be below its parent's.
  for (int i = 0; i < rows.size(); ++i) {
    QTreeWidgetItem* it = byKey.value(rows.value(i, "gc_key").toInt());
    const int pid = rows.value(i, "gc_pid").toInt();
    // A class whose parent key has no row, or is its own key, goes to the top level and still
    // shows.
    if (QTreeWidgetItem* p = pid != 0 ? byKey.value(pid) : nullptr; p && p != it) {
      p->addChild(it);
    } else {
      tree->addTopLevelItem(it);
      // Rows come by gc_key, so the lowest key with gc_pid 0 is the one selected.
      if (pid == 0 && !rootItem) rootItem = it;
    }
  }
  tree->expandAll();
  if (rootItem) tree->setCurrentItem(rootItem);
}

int classKeyOf(QTreeWidget* tree) {
  QTreeWidgetItem* it = tree->currentItem();
  return it ? it->data(0, kGoodsClassKeyRole).toInt() : 0;
}
