#pragma once
#include <functional>

#include "core/db/database.h"
#include "platform/ui/basedialog.h"

class QComboBox;

// "库存同步": overwrites one side of the check list's pairs with the other.
class TF_Kccx_Tb : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Kccx_Tb(QWidget* parent = nullptr);

  // The check list to synchronise and how the opener re-runs it.
  void setList(const db::ResultSet& list, std::function<void()> recheck) {
    list_ = list;
    recheck_ = std::move(recheck);
  }
  void FormActivate() override;
  void btnSaveClick();
  void btnExitClick() { reject(); }
  void confirmKey() override { btnSaveClick(); }

  QComboBox* comKctb = nullptr;

 private:
  db::ResultSet list_;
  std::function<void()> recheck_;
};
