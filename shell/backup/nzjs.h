#pragma once
#include "platform/ui/basedialog.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QPushButton;
namespace grid {
class GridView;
}

// "年终结算": closes every document and journal up to a date into a
// summary and carry-forward rows.
class TF_Nzjs : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Nzjs(QWidget* parent = nullptr);

  QDateEdit* dtpDate;
  QCheckBox* chkBackup;
  QLabel* lblHint;
  grid::GridView* grid;
  QPushButton* btnOK;
  QPushButton* btnExport;
  QPushButton* btnExit;

  void FormActivate() override;
  void btnOKClick();
  // Writes the summary grid to `path` (a ".xls" name is written as .xlsx).
  void exportTo(const QString& path);
  void btnExportClick();
  void loadGrid();
  void dateChanged();

  void confirmKey() override {}
};
