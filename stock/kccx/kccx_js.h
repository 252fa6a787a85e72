#pragma once
#include <QString>
#include <functional>

#include "platform/ui/basedialog.h"

class CodeCombo;
class QDateEdit;

// "重新计算结存数据": rebuilds the ledger's balances and costs from a date.
class TF_Kccx_Js : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Kccx_Js(QWidget* parent = nullptr);

  void FormActivate() override;
  void btnSaveClick();
  void btnExitClick() { reject(); }
  void confirmKey() override { btnSaveClick(); }
  // Re-runs the opener's check list once the recompute is done.
  std::function<void()> afterRun;

  QDateEdit* tdate1 = nullptr;
  CodeCombo* comCk = nullptr;
};
