#pragma once
#include <functional>

#include "finance/journal/tabbedlists.h"
#include "finance/rules/journal.h"
#include "platform/report/report.h"
#include "platform/ui/basedialog.h"

class QAction;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
namespace grid {
class GridView;
}

// "现金银行": the pending deposits, withdrawals and transfers on one tab,
// the audited movements of every origin per account (detail or summary) on
// the other.
class TF_Xjyh : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Xjyh(QWidget* parent = nullptr);
  void FormActivate() override;
  void searchKey() override;

  void search1();  // the pending tab
  void search2();  // the statistics tab
  void btnJkClick();
  void btnCkClick();
  void btnZzClick();
  void btnModiClick();
  void btnDeleClick();
  void btnCheckClick();
  void btnUnCheckClick();
  void btnRecalcClick();
  void btnQcjzClick();
  void btnChaKanClick();
  void btnPrinClick();
  void btnExportClick();
  bool checkDj(const QString& docNo);
  // The list print of the shown grid: the pending list, or the detail or
  // summary of the statistics tab.
  report::Report listReport() const;
  // The grid the tab shows (of the current mode on the statistics tab).
  grid::GridView* shownGrid() const;
  // The voucher of one journal row.
  report::Report setPrinPara(qint64 rowId) const;

  QTabWidget* cxPage;
  QDateEdit* from1;
  QDateEdit* to1;
  QComboBox* comYhzh;
  QLineEdit* tKey1;
  grid::GridView* cxGrid2View;
  QDateEdit* from2;
  QDateEdit* to2;
  QComboBox* comYhzh2;
  QLineEdit* tKey2;
  QRadioButton* rMxb;
  QRadioButton* rHzb;
  grid::GridView* cxGrid3View;
  grid::GridView* cxGrid1View;
  QPushButton* btnCheck;
  QPushButton* btnUnCheck;
  QAction* itemCheck;
  QAction* itemUnCheck;
  // Where an export goes; the save dialog unless a test answers it.
  std::function<QString()> askExportPath;

 private:
  // Shows an entry dialog in add mode; its new number is audited at once
  // when saves also audit.
  void runEntry(QWidget& dialog);
  void afterEntry(const QString& number);
  void addPopup(grid::GridView* g, QAction*& item, const QString& caption, void (TF_Xjyh::*run)(),
                const QString& layoutName);
  finance::TabbedLists lists_;
  QString currentText(grid::GridView* g, const QString& column) const;
  finance::JournalFilter filter(QDateEdit* from, QDateEdit* to, QComboBox* account, QLineEdit* key) const;
};
