#pragma once
#include "coreui/lists/checktree.h"
#include "coreui/lists/editdialog.h"
#include "masterdata/places/rules/warehouses.h"

class QCheckBox;
class QLineEdit;

// "增加仓库"; TF_Ckgl_Modi changes a warehouse with the same controls.
class TF_Ckgl_Add : public lists::EditDialog {
  Q_OBJECT
 public:
  explicit TF_Ckgl_Add(QWidget* parent = nullptr);
  void FormActivate() override;
  void save() override;

  QLineEdit* edtName;
  QLineEdit* edtFzr;
  QLineEdit* edtTele;
  QLineEdit* edtAddress;
  QLineEdit* edtNote;
  QCheckBox* chkDefault;
  QCheckBox* chkPos;
  lists::CheckTree* tree;

 protected:
  TF_Ckgl_Add(const QString& objectName, const QString& title, QWidget* parent);
  // Rebuilds the operator tree under its root caption, nothing ticked.
  void buildTree(const QString& rootCaption);
  warehouses::WarehouseInput input() const;
  static void refreshQuery();

  QStringList treeNames_;
};
