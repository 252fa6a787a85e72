#pragma once
#include <QDate>
#include <QString>
#include <functional>

#include "platform/ui/basedialog.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
namespace grid {
class GridView;
}
namespace report {
class Report;
}
namespace till {
class TillSession;
}

// "解挂": the held sales of a period, searched by member; recall one into
// the open sale, delete or print them.
class TF_Posxs_Jg : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Posxs_Jg(till::TillSession& session, QWidget* parent = nullptr);

  QDateEdit *tdate1, *tdate2;
  QToolButton* btnPeriod;
  QLineEdit* tkey;
  QPushButton *btnSearch, *btnRecall, *btnPrint, *btnDelete, *btnExit;
  grid::GridView *cxGrid1, *cxGrid2;
  QLabel* lblDetail;
  std::function<QDate()> today = [] { return QDate::currentDate(); };

  void FormActivate() override;
  void searchKey() override { search(); }
  void confirmKey() override { btnRecallClick(); }
  void search();
  // The lines of the current held sale below.
  void showLines();
  // True when a held sale was recalled (the dialog closed).
  bool btnRecallClick();
  bool btnDeleteClick();
  // "汇总表(&Y)" and "明细表(&Z)": the template file loaded and previewed
  // (a test may take the report instead).
  void printSummary();
  void printDetail();
  QString currentNumber() const;
  // Takes the prepared report in place of the preview window.
  std::function<void(report::Report&)> showReport;

 private:
  void preview(const QString& file, bool lines);
  till::TillSession& session_;
};
