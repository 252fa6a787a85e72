#pragma once
#include <optional>

#include "coreui/lists/editdialog.h"

class QLabel;
class QLineEdit;

// "输入打印条码数量": the print quantity for the selected SKUs.
class TF_Tmgl_Add : public lists::EditDialog {
  Q_OBJECT
 public:
  explicit TF_Tmgl_Add(QWidget* parent = nullptr);
  void save() override;

  // Shows the dialog; the number, nothing when cancelled.
  static std::optional<int> ask(const QString& selected, int current);

  QLabel* lblGoods;
  QLineEdit* edtSl;

 private:
  std::optional<int> result_;
};
