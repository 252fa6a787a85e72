/*
 * Declares the window that lists the top-up bonus rules and opens one editor for both new and
 * existing ones.
 */
#pragma once
#include "platform/ui/basedialog.h"

namespace members {
class QueryGrid;
}

// "会员充值赠送设置": the top-up bonus rules.
class TF_Hyzs : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Hyzs(QWidget* parent = nullptr);
  void FormActivate() override;
  void btnAddClick();
  void btnModiClick();
  void btnDeleClick();

  members::QueryGrid* gridRules;

 private:
  void openEditor(const QString& mode);
};
