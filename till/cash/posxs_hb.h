#pragma once
#include <QDateTime>
#include <functional>

#include "platform/base/table.h"
#include "platform/ui/basedialog.h"
#include "till/rules/handover.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTimeEdit;
namespace grid {
class GridView;
class NumberEdit;
}
namespace report {
class Report;
}

// "交班小票": the shift handover now, and the earlier handovers.
class TF_Posxs_Hb : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Posxs_Hb(QWidget* parent = nullptr);

  QTabWidget* tabs;
  // Tab "当前交班信息".
  QLabel* lblName;
  QDateEdit *tsdate, *tedate;
  QTimeEdit *tstime, *tetime;
  std::array<QLabel*, till::kFigureCount> figures{};
  grid::NumberEdit* tsjje;
  QLineEdit* tnote;
  QCheckBox* chkPrin;
  QPushButton *btnJbtj, *btnOK, *btnCancel;
  // Tab "历次交班记录".
  QDateEdit *tdate1, *tdate2;
  QComboBox* comAdmin;
  QPushButton *btnQuery, *btnView, *btnExport, *btnExit;
  grid::GridView* cxGrid1;
  DataTable history;

  std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
  // Where a receipt goes; unset: the preview, or the default printer.
  std::function<void(report::Report&)> preview, print;
  std::function<QString()> askExportPath;

  // The start the main window hands over ("yyyy-MM-dd HH:mm:ss").
  void setShiftStart(const QString& start);
  QString begin() const;
  QString end() const;

  void FormActivate() override;
  void confirmKey() override { btnOKClick(); }
  void searchKey() override { btnQueryClick(); }
  void btnJbtjClick();
  // Confirms after the question; true when the handover was stored.
  bool btnOKClick();
  void btnQueryClick();
  void btnViewClick();
  void btnExportClick();
  // Prints the receipt of one handover row.
  void printHandover(qint64 id);

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void showFigures(const till::HandoverFigures& f);
};
