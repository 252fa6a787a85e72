#pragma once
#include <QDate>
#include <functional>

#include "platform/base/table.h"
#include "platform/ui/basedialog.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
namespace grid {
class GridView;
}

// "POS销售信息": the till sales of a period to pick the one a customer
// brings goods back from. The pick is handed back in `picked`.
class TF_Posxs_ThImport : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Posxs_ThImport(QWidget* parent = nullptr);

  QDateEdit *tdate1, *tdate2;
  QToolButton* btnPeriod;
  QLineEdit* tkey;
  QPushButton *btnSearch, *btnOk, *btnExport, *btnExit;
  QLabel* lblDetail;
  grid::GridView *cxGrid1, *cxGrid2;
  DataTable headers, lines;
  QString picked;
  std::function<QDate()> today = [] { return QDate::currentDate(); };

  void FormActivate() override;
  void searchKey() override { btnSearchClick(); }
  void confirmKey() override { btnOkClick(); }
  void btnSearchClick();
  void showLines();
  void btnOkClick();
  void btnExportClick();
  QString currentNumber() const;

 protected:
  void resizeEvent(QResizeEvent* e) override;
};
