#pragma once
#include <QStringList>
#include <QTreeWidget>

class QCheckBox;

// A two-level check tree: roots with their children in order, as the
// rights of a role or the operators and salespeople a list offers. Only the
// children's checks carry meaning; a root shows the state of its children.
namespace lists {

class CheckTree : public QTreeWidget {
  Q_OBJECT
 public:
  explicit CheckTree(QWidget* parent = nullptr);

  // Replaces the tree; every node unticked. Returns the root's index.
  void clearTree();
  int addRoot(const QString& caption, const QStringList& children);

  int rootCount() const { return topLevelItemCount(); }
  // Children's ticks of a root as '1'/'0', in order.
  QString states(int root) const;
  // Ticks the children from a text of '1'/'0'; missing or other
  // characters leave the child unticked.
  void setStates(int root, const QString& states);
  bool isChecked(int root, int child) const;
  void setChecked(int root, int child, bool on);
  void setAllChecked(bool on);
  // Every child of every root ticked.
  bool allChecked() const;

  // A "全选" box that ticks or unticks every node, and shows whether all are.
  void bindSelectAll(QCheckBox* box);
};

}  // namespace lists
