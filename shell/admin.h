#pragma once
#include "coreui/lists/listscreen.h"
#include "shell/rules/operators.h"

class QAction;

// "操作员设置": the operators, with copy and paste of an operator.
class TF_Admin : public lists::ListScreen {
  Q_OBJECT
 public:
  explicit TF_Admin(QWidget* parent = nullptr);
  void FormActivate() override;

  void btnAddClick();
  void btnModiClick();
  void btnDelClick();
  void copyClick();
  void pasteClick();
  bool copyFlag() const { return copyFlag_; }

  QAction* miPaste;

 private:
  operators::CopyBuffer buffer_;
  bool copyFlag_ = false;
};

// The logged-in operator as the operator rules see him.
operators::Actor currentActor();
