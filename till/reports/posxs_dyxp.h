#pragma once
#include <QDate>
#include <functional>

#include "platform/base/table.h"
#include "platform/ui/basedialog.h"
#include "posting/print/tillreceipt.h"

class QDateEdit;
class QLabel;
class QPushButton;
namespace grid {
class GridView;
}

// "补打当天小票": the till documents of a period, and the receipt of one
// of them printed again.
class TF_Posxs_Dyxp : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Posxs_Dyxp(QWidget* parent = nullptr);

  QDateEdit *tdate1, *tdate2;
  QPushButton *btnSearch, *btnPrint, *btnExit;
  QLabel* lblDetail;
  grid::GridView *cxGrid1, *cxGrid2;
  DataTable headers, lines;
  std::function<QDate()> today = [] { return QDate::currentDate(); };
  // Where the receipt goes; unset members as printTillReceipt has them.
  posting::TillReceiptOutput receiptOutput;

  void FormActivate() override;
  void searchKey() override { btnSearchClick(); }
  void confirmKey() override { btnPrintClick(); }
  void btnSearchClick();
  // Shows the lines of the current header.
  void showLines();
  void btnPrintClick();
  QString currentNumber() const;
};
