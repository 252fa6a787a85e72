#pragma once
#include <functional>

#include "platform/ui/basedialog.h"

class CodeCombo;
class QCheckBox;
class QDateEdit;

// "出库成本价同步": outgoing rows re-costed from a date.
class TF_Qmxtj_Tb : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Qmxtj_Tb(QWidget* parent = nullptr);

  void FormActivate() override;
  void btnSaveClick();
  void btnExitClick() { reject(); }
  void confirmKey() override { btnSaveClick(); }
  // Re-opens the opener's detail list afterwards.
  std::function<void()> afterRun;

  QDateEdit* tdate1 = nullptr;
  CodeCombo* comCk = nullptr;
  QCheckBox* chkJg = nullptr;
};
