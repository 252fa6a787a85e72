#pragma once
#include <QWidget>
#include <functional>

#include "core/db/database.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class SourceStockForm;
namespace grid {
class GridView;
}

// The tab of audited sources still awaiting goods (receipts of a stock-in,
// sales of a stock-out): their open lines, the whole open remainder of one
// taken into the entry ("整单入库"), or written off ("取消入库").
class SourceAwaitingTab : public QWidget {
  Q_OBJECT
 public:
  explicit SourceAwaitingTab(SourceStockForm& form, QWidget* parent = nullptr);

  // Dates to this month; the lists emptied.
  void FormActivate();
  void btnSearch4Click();
  void setJhsp();
  void btn_Zdrk4Click();
  void btn_QxckClick();
  void btn_Export4Click();

  QString selectedReceipt() const;
  bool selectReceipt(const QString& receiptNo);

  std::function<QString()> askExportPath;

  QDateEdit *tdate41, *tdate42;
  QLineEdit* tKey4;
  grid::GridView *list, *lines;
  QLabel* linesCaption;
  QPushButton *btnZdrk, *btnQxck;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  SourceStockForm& form_;
  db::ResultSet receipts_;
};
