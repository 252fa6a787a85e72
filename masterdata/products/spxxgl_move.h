#pragma once
#include "platform/ui/basedialog.h"

class QComboBox;
class QLabel;
class QTreeWidget;
class TF_Spxxgl;

// "商品类别移动": moves the list's selected class below, after or before
// the class clicked in its own read-only tree.
class TF_Spxxgl_Move : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Spxxgl_Move(QWidget* parent = nullptr);
  TF_Spxxgl* list = nullptr;
  int sourceKey = 0;  // fixed when the dialog opens
  void FormActivate() override;
  void treeClick();
  void btnMoveClick();
  void confirmKey() override { btnMoveClick(); }

  QLabel* lblSource;
  QComboBox* cbPlace;  // "下级类别", "同级下一行", "同级上一行"
  QLabel* lblTarget;
  QTreeWidget* tree;
};
