/*
 * Declares a two-tab screen whose widgets and click handlers are public, so other code can drive
 * it without mouse events. It holds a finance::TabbedLists, which keeps each grid's rows for
 * printing and takes care of export. Entries are typed into a dialog passed as ExpenseDialog, the
 * common base of the expense and income forms.
 */
#pragma once
#include <functional>

#include "finance/journal/tabbedlists.h"
#include "finance/rules/expenses.h"
#include "platform/report/report.h"
#include "platform/ui/basedialog.h"

class QAction;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class ExpenseDialog;
namespace grid {
class GridView;
}

// "费用及收入": the pending expenses and incomes on one tab, the audited
// ones in detail or summed per type and department on the other.
class TF_Fyjsr : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Fyjsr(QWidget* parent = nullptr);
  void FormActivate() override;
  void searchKey() override;

  void search1();  // pending
  void search2();  // statistics
  void btnAddFyClick();
  void btnAddSrClick();
  void btnModiClick();
  void btnDeleClick();
  void btnCheckAllClick();
  void btnRCheckClick();  // 审核(&Z)
  void btnUnCheckClick();
  void btnChaKanClick();
  void btnPrinClick();
  void btnExportClick();
  bool checkDj(const QString& docNo);
  // The voucher of report/fyd.fr3 for one entry.
  report::Report setPrinPara(qint64 id) const;
  report::Report listReport() const;
  grid::GridView* shownGrid() const;

  QTabWidget* cxPage;
  QDateEdit* from1;
  QDateEdit* to1;
  QComboBox* comFylx;
  QComboBox* comDept;
  grid::GridView* cxGrid2View;
  QDateEdit* from2;
  QDateEdit* to2;
  QComboBox* comFylx2;
  QComboBox* comDept2;
  QLineEdit* tkey;
  QRadioButton* rMxb;
  QRadioButton* rHzb;
  grid::GridView* cxGrid1View;
  grid::GridView* cxGrid3View;
  QPushButton* btnCheckAll;
  QPushButton* btnUnCheck;
  QAction* itemCheck;
  QAction* itemUnCheck;
  std::function<QString()> askExportPath;

 private:
  // Takes the base class, so one routine can serve both the expense and the income form.
  void runEntry(ExpenseDialog& dialog, const QString& mode);
  QString currentText(grid::GridView* g, const QString& column) const;
  bool holdsAuditRight() const;
  // A value member, so tabbedlists.h has to be included in full. Its page, mode and grid pointers
  // start out null and need filling before use.
  finance::TabbedLists lists_;
};
