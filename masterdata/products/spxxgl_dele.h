#pragma once
#include "platform/ui/basedialog.h"

class QLabel;
class QPlainTextEdit;
class TF_Spxxgl;

// "批量删除商品": deletes the list's selected products, one result line per
// product that may not be deleted.
class TF_Spxxgl_Dele : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Spxxgl_Dele(QWidget* parent = nullptr);
  TF_Spxxgl* list = nullptr;
  void FormActivate() override;
  void btnDeleteClick();
  void confirmKey() override { btnDeleteClick(); }
  void closeKey() override;

  QLabel* lblCount;
  QPlainTextEdit* memResult;  // "删除结果提示"
};
