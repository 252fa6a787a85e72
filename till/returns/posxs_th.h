#pragma once
#include <QDateTime>
#include <functional>

#include "platform/base/table.h"
#include "platform/ui/basedialog.h"
#include "till/rules/tillreturn.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
namespace grid {
class GridView;
}

// "退货": goods of an earlier till sale taken back. The sale's lines are
// loaded by its number, lowered or removed, and confirmed with the refund
// dialog; each return is approved by a supervisor (the opener's approval
// serves the first one).
class TF_Posxs_Th : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Posxs_Th(QWidget* parent = nullptr);

  QLabel *gldjh, *lblXsrq, *lblHybh;
  QLineEdit *txsdh, *tspbh;
  grid::GridView* cxGrid1;
  QPushButton *btnDel, *btnSl, *btnOk, *btnImport, *btnExit;
  QFrame* RzPanel_Sl;
  QLabel *lblSpmc, *lblYsl;
  QLineEdit* txsl;
  QPushButton *btnSlOk, *btnSlExit;

  QString returnNo;
  till::ReturnSale sale;
  DataTable rows;
  // The supervisor who approved the return being prepared; empty: the
  // next confirmation asks for one.
  QString approvedBy;
  std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
  // The receipt of a confirmed return; the report engine's unless a test
  // replaces it.
  std::function<void(const QString& number)> printReceipt;

  void FormActivate() override;
  void confirmKey() override { btnOkClick(); }
  void searchKey() override;
  // Enter in the sale number loads the sale.
  bool enterKey(QWidget* field) override;
  void reject() override;
  // Enter in the sale number.
  void setPosxsd();
  void btnDelClick();
  void btnSlClick();
  // F7 of the quantity panel.
  void btnSlOkClick();
  // True when a return was written.
  bool btnOkClick();
  void btnImportClick();
  void openGrid();
  void applyFilter();
  // The return line of the grid's current row, 0 when none.
  qint64 currentLine() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  bool keyDown(int key, QWidget* field);
  DataTable all_;
};
