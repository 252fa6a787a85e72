#pragma once
#include <QDate>
#include <functional>

#include "platform/base/table.h"
#include "platform/ui/basedialog.h"

class QDateEdit;
class QPushButton;
namespace grid {
class GridView;
}
namespace report {
class Report;
}

// "打印当前收银员明细": the logged-in cashier's quantities and amounts per
// goods over a period, shown, printed and exported.
class TF_Posxs_Syymx : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Posxs_Syymx(QWidget* parent = nullptr);

  QDateEdit *sdate, *eDate;
  QPushButton *btnSearch, *btnPrint, *btnExport, *btnExit;
  grid::GridView* cxGrid1;
  DataTable rows;
  std::function<QDate()> today = [] { return QDate::currentDate(); };
  // Where the print goes; unset: the preview window.
  std::function<void(report::Report&)> preview;
  // Where the export goes; unset: the save dialog.
  std::function<QString()> askExportPath;

  void FormActivate() override;
  void searchKey() override { btnSearchClick(); }
  void confirmKey() override {}
  void btnSearchClick();
  void btnPrintClick();
  void btnExportClick();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
};

namespace till {
// The cashier's detail through report/possyymx58.fr3 (58 mm paper) or
// report/possyymx.fr3: the rows as "frxDBDataset1", title, date1 and date2
// as the values of the data set "CashierDetail".
void printCashierDetail(report::Report& report, const DataTable& rows, const QString& operatorName,
                        const QDate& from, const QDate& to, const std::function<void(report::Report&)>& show);
}  // namespace till
