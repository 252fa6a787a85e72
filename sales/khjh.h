#pragma once
#include <QString>
#include <functional>

#include "core/db/statement.h"

#include "platform/ui/basedialog.h"

class CodeCombo;
class LoanQueryTab;
class PartnerPanel;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QResizeEvent;
class QTabWidget;
namespace grid {
class GridView;
}
namespace report {
class Report;
}

// Goods lent to customers: a new loan entered line by line ("客户借货"),
// the pending loans with their audit ("待审核借货单"), and the audited
// loans and their settlements ("借货查询") with return, sale and
// cancel-audit. Every row is written by the loan routines (khjh_store,
// posting/loan_posting); the window only collects and shows.
class TF_Khjhgl : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Khjhgl(QWidget* parent = nullptr);

  void FormActivate() override;

  // --- new loan
  void openGridViewData();
  void setButtons();
  void dateCgChange();
  void btnAddOldClick();
  void btnModiClick();
  void btnDelClick();
  void btnOKClick();
  bool FormClose();
  void setCustomer(const QString& sn, const QString& name);
  QString customerSn() const { return curCustomerSn_; }
  QString docNo() const { return docNo_; }

  // --- pending loans
  void btnSearch2Click();
  void setShspList();
  void checkDj(const QString& docNo);
  void btn_CheckClick();
  void checkSelected();
  void btn_DeleClick();
  void btn_DateClick();
  void btnAddClick();
  void btnTab2ModiClick();
  void btnDeleClick();

  // --- query
  void btnSearch3Click();
  void setKhjh6Value();
  void btn_unCheckClick();
  void btn_KhhhClick();
  void btn_JzxsClick();
  void setQueryCustomer(const QString& sn, const QString& name);
  void showLines(bool lines);  // "明细表" or "单据表"

  // --- printing, views and exports of all three tabs
  // Loads report/khjh.fr3 and sets its variables: mode "1" from the
  // new-loan tab's fields, "2" from the stored document; returns the line
  // statement the caller opens as the report's data set.
  db::Statement setPrinPara(report::Report& r, const QString& docNo, const QString& mode);
  void previewLoan(const QString& docNo, const QString& mode);
  void btnPrinClick();
  void btnChaKan1Click();
  void btn_ExportClick();
  void linkMxClick();
  void btn_Prin3Click();
  void btnChakan2Click();
  void btn_Export3Click();
  void linkMx3Click();
  // The preview and the export's file question; tests replace them.
  std::function<void(report::Report&)> showReport;
  std::function<QString()> askExportPath;

  void confirmKey() override;
  void closeKey() override;
  void searchKey() override;
  // Enter searches from the pending and query tabs' search boxes.
  bool enterKey(QWidget* field) override;
  void reject() override;
  // The lower line panels' height for a form of that height.
  static int lowerPanelHeight(int formHeight);

 protected:
  void resizeEvent(QResizeEvent* e) override;

 public:

  QTabWidget* cxPage;
  QLabel* gldjh;
  QLineEdit *tkh, *tnote;
  CodeCombo *comCk, *comUser;
  QDateEdit* dateCg;
  grid::GridView* cxGrid;
  PartnerPanel* RzPanelKh;
  QPushButton *btnModi, *btnDel, *btnPrin, *btnOK;
  QLineEdit* tKhName2;
  grid::GridView *cxGrid21, *cxGrid22;
  QPushButton *btnAdd, *btnTab2Modi, *btnDele;  // the pending loan's line buttons
  QLabel* gname;
  QDateEdit *tdate31, *tdate32;
  QLineEdit *tKhName3, *tKhName1;
  QLabel* lMsg;
  PartnerPanel* RzPanel_Kh;
  QRadioButton *rDjb, *rMxb;
  grid::GridView *cxGrid31, *cxGrid32, *cxGrid33;
  QLabel* gname3;
  QWidget* lowerPanel2;  // the pending loan's lines with their caption and buttons
  QWidget* lowerPanel3;  // the lower line list of "单据表" with its caption
  QPushButton* btnMenu3;

 private:
  QWidget* buildEntryTab();
  QWidget* buildPendingTab();
  QWidget* buildQueryTab();
  void newLoan();
  QString selectedPendingNo() const;
  qint64 selectedPendingId() const;
  qint64 selectedLineId(grid::GridView* g) const;
  QString selectedGoods(grid::GridView* g) const;
  void openEditor(const QString& mode, const QString& goods, qint64 lineId, const QString& warehouse,
                  const QString& date);
  void openPicker(const QString& docNo, const QString& date, const QString& warehouse, qint64 headerId);
  bool settleGate(const char* settledText);

  QString docNo_;
  QString curCustomerSn_;       // the new loan's customer
  LoanQueryTab* queryTab_ = nullptr;  // its customer kept apart from the new loan's
  bool loading_ = false;
};
