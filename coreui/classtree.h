#pragma once
#include <Qt>

class QTreeWidget;

// Item data role holding a class's gc_key in every goods class tree.
inline constexpr int kGoodsClassKeyRole = Qt::UserRole + 1;

// Fills tree with the goods class tree (keys in the item data), the root
// expanded and selected. A class's gc_pid names its parent's key; after
// class moves a class keyed below its parent still finds its place.
// renamable makes every class but the root editable in place.
void fillGoodsClassTree(QTreeWidget* tree, bool renamable = false);
// The key of the current class; 0 when none is selected.
int classKeyOf(QTreeWidget* tree);
