#pragma once
#include "coreui/classtree.h"
#include "platform/ui/basedialog.h"

class QLabel;
class QTreeWidget;
class TF_Spxxgl;

// "修改商品类别": moves the list's selected products into the clicked class.
class TF_Spxxgl_Class : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Spxxgl_Class(QWidget* parent = nullptr);
  TF_Spxxgl* list = nullptr;  // set by the list before showing
  void FormActivate() override;
  void treeClick();
  void btnSaveClick();
  void confirmKey() override { btnSaveClick(); }

  QTreeWidget* tree;
  QLabel* lblCount;
  QLabel* lblClass;
  QString chosenCode() const { return chosen_; }

 private:
  QString chosen_;
};
