#pragma once
#include "core/db/database.h"
#include "platform/ui/basedialog.h"

class CodeCombo;
class QLineEdit;
class QPushButton;
namespace grid {
class GridView;
}

// "库存核对": the colour-and-size rows whose stock differs from the goods
// ledger's balance, with the repairs.
class TF_kccx_Hd : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_kccx_Hd(QWidget* parent = nullptr);

  void FormActivate() override;
  void btnSearch1Click();
  void btn_CxjsClick();
  void btnKchdClick();
  void btnDphdClick();
  void btn_ExportClick();
  void btn_ExitClick() { reject(); }
  void searchKey() override { btnSearch1Click(); }

  // The check list as last run.
  const db::ResultSet& list() const { return list_; }
  // Both features move the book stock ahead of the current one.
  static bool bookStock();

  QLineEdit* tKey = nullptr;
  CodeCombo* comCk = nullptr;
  grid::GridView* grid = nullptr;
  QPushButton* btnKchd = nullptr;
  QPushButton* btnDphd = nullptr;

 private:
  db::ResultSet list_;
};
