#pragma once
#include <QString>
#include <QStringList>
#include <functional>

#include "coreui/documents/partnerpanel.h"
#include "platform/report/report.h"
#include "platform/ui/basedialog.h"
#include "coreui/documents/sided/invoicedialogs.h"
#include "coreui/documents/sided/rules/invoice_lists.h"

class QDateEdit;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
namespace grid {
class GridView;
}

// What differs between the purchase and the sales invoice screens.
struct InvoiceScreenSide {
  invoicelists::Side lists;
  PartnerPanel::Side panel;
  QString caption;                 // "进货发票管理"
  QString pendingTab, ledgerTab;   // tab captions
  QString partnerLabel;            // "供货商名称："
  QString codeCaption, nameCaption;  // "供货商编号", "供货商名称"
  QString entryNote;               // "注：修改、删除功能只对…"
  QString noPartner;               // "请选择供货商！"
  QStringList registerPrefixes;    // numbers an invoice is registered against
  QString registerRefused;         // "只能登记采购单的发票信息！"
  QString modifyOutsideDetail, deleteOutsideDetail;
  QString rightModule = QStringLiteral("wlzk");
  int auditRight = 0;
  // The partner chosen last, process-wide; cleared at each showing when set.
  QString* currentPartner = nullptr;
  bool clearPartnerOnShow = false;
  // Ledger prints: templates under report/ and their data sets.
  QString detailTemplate, detailDataSet, summaryTemplate, summaryDataSet;
  QString pendingDetailTitle;      // "待审核进货发票明细表"
};

// The invoice ledger of one side: the pending rows (management tab) and
// the audited ledger with opening rows (statistics tab), each as detail or
// summary; entries, audit, exclusion, registration, recalculation, views of
// the documents behind the rows, prints and exports.
class InvoiceLedgerScreen : public BaseDialog {
  Q_OBJECT
 public:
  enum class View { Summary, Detail };

  InvoiceLedgerScreen(InvoiceScreenSide side, QWidget* parent);
  void FormActivate() override;
  void searchKey() override;
  void confirmKey() override;
  void closeKey() override;

  const InvoiceScreenSide& side() const { return side_; }

  // Searches: pending rows (management) and the ledger (statistics).
  void btnSearch2Click();
  void btnSearch1Click();
  void setPendingView(View v);
  void setLedgerView(View v);
  View pendingView() const;
  View ledgerView() const;
  // Shows a tab: 0 management, 1 statistics; its search runs.
  void showTab(int index);
  int currentTab() const;

  // The partner panel's choice for the shown tab.
  void takePartner(const QString& sn, const QString& name);

  // Management tab.
  void btn_AddClick();
  void btn_ModiClick();
  void btn_DeleClick();
  void btn_CheckClick();
  void btnRChkClick();
  // Audits one row, by its id.
  void checkDj(qint64 id);
  // Statistics tab.
  void btn_UnChkClick();
  void btn_XgjjClick();
  void btn_ChaKanClick();
  void btn_CxjsClick();
  // Prints and exports of the list shown on each tab.
  void btn_PrinClick();
  void btn_Prin2Click();
  void btn_ExportClick();
  void btn_Export2Click();

  struct Page {
    QWidget* widget = nullptr;
    QLineEdit* partner = nullptr;
    QPushButton* btnPartner = nullptr;
    QLineEdit* key = nullptr;
    QDateEdit* from = nullptr;
    QDateEdit* to = nullptr;
    QPushButton* btnDate = nullptr;
    QRadioButton* summary = nullptr;
    QRadioButton* detail = nullptr;
    QStackedWidget* views = nullptr;
    grid::GridView* detailGrid = nullptr;
    grid::GridView* summaryGrid = nullptr;
  };
  Page pending, ledger;
  QTabWidget* tabs = nullptr;
  PartnerPanel* panel = nullptr;
  QPushButton* btnCheckAll = nullptr;
  QMenu* pendingMenu = nullptr;
  QMenu* ledgerMenu = nullptr;

  // Where an export goes; the save dialog unless a test sets its own.
  std::function<QString()> askExportPath;
  // How a report reaches the operator (preview); tests read it instead.
  std::function<void(report::Report&)> showReport;

 protected:
  // The kind's dialogs and document view.
  virtual InvoiceEntryDialog& entryDialog() = 0;
  virtual InvoiceRegisterDialog& registerDialog() = 0;
  virtual InvoiceRecalcDialog& recalcDialog() = 0;
  // Previews the document behind a ledger row; other numbers do nothing.
  virtual void viewDocument(const QString& docNo) = 0;
  void resizeEvent(QResizeEvent* e) override;

 private:
  Page makePage(bool isLedger);
  invoicelists::Filter filterOf(const Page& p) const;
  Page& shownPage();
  void openPanel(const QString& key, bool filtered);
  InvoiceLedgerRow rowAt(grid::GridView* g, int row) const;
  void reloadLedgerOn(qint64 id);
  void setupGrids();

  InvoiceScreenSide side_;
};
