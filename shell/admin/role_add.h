#pragma once
#include <QStringList>

#include "coreui/lists/editdialog.h"

class QCheckBox;
class QLineEdit;
namespace lists {
class CheckTree;
}

// "增加角色": a role's name and its right tree, for adding (editMode "add")
// or changing the focused role of the role list ("modi").
class TF_Role_Add : public lists::EditDialog {
  Q_OBJECT
 public:
  explicit TF_Role_Add(QWidget* parent = nullptr);
  void FormActivate() override;
  void save() override;

  // The tree's seven right texts in module order.
  QStringList rightsFromTree() const;
  void setChkTree();

  QLineEdit* edtName;
  lists::CheckTree* tree;
  QCheckBox* chkAll;

 private:
  qint64 id_ = -1;
};
