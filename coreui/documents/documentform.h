#pragma once
#include <vector>
#include <QString>
#include <memory>

#include "coreui/documents/docprint.h"
#include "platform/ui/basedialog.h"
#include "posting/documentstore.h"

class CodeCombo;
class PendingTab;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

// The frame of a document window: an entry tab with header, barcode box,
// line grid with editable price, tax and discount cells and the totals, and
// the pending tab (PendingTab). A document window supplies its captions, its
// kind, its checks and its printer by overriding the hooks; every row is
// written through the kind's DocumentStore.
class DocumentForm : public BaseDialog {
  Q_OBJECT
 public:
  // A grid column: caption, row column, editable field (-1 read-only, else
  // a posting::LineField).
  struct GridColumn {
    QString caption;
    QString column;
    int field;
  };

  struct Captions {
    QString title;         // window and entry tab
    QString pendingTab;    // pending tab
    QString partnerLabel;  // "供货商："
    QString warehouseLabel;
    QString dateLabel;
  };
  DocumentForm(const QString& prefix, const Captions& captions, QWidget* parent = nullptr);
  ~DocumentForm() override;

  posting::DocumentStore& store() { return *store_; }
  const posting::DocumentStore& store() const { return *store_; }
  QString docNo() const { return docNo_; }

  // Opening: fills the lists and resets the entry tab.
  void FormActivate();
  // A new document: defaults, next number, the operator's working rows.
  void initTab();
  // Reloads the entry grid with the working rows of the number.
  void openGridViewData(const QString& docNo);
  // Payable from the lines; the paid amount follows unless the operator's stays.
  void updateBottomJe();
  // Typed text into a line's price, tax, taxed price or discount cell.
  void setChange(int row, posting::LineField field, const QString& typed);
  // A scanned or typed code in the barcode box.
  void tSptmKeyDown(const QString& code);
  // The save: checks in their order, question, one write.
  void btnOKClick();
  // Audits the document of the number (whole or not at all).
  void checkDj(const QString& docNo);

  void confirmKey() override { btnOKClick(); }
  void closeKey() override;
  bool enterKey(QWidget* field) override;

  // Widgets the tests drive.
  QLineEdit* partnerBox() const { return tghs_; }
  QLineEdit* barcodeBox() const { return tSptm_; }
  QLineEdit* payableBox() const { return tyfje_; }
  QLineEdit* paidBox() const { return tsfje_; }
  QLineEdit* noteBox() const { return tnote_; }
  QString partnerSn() const { return partnerSn_; }
  CodeCombo* warehouseBox() const { return cbCk_; }
  CodeCombo* handlerBox() const { return cbUser_; }
  CodeCombo* settleBox() const { return cbJsfs_; }
  QDateEdit* dateBox() const { return dateCg_; }
  QTableWidget* entryGrid() const { return grid_; }
  PendingTab* pendingTab() const { return pendingTab_; }
  // The kind's printer; null while the kind prints nothing.
  DocumentPrinter* printer() const { return printer_.get(); }
  void setPrinter(std::unique_ptr<DocumentPrinter> p) { printer_ = std::move(p); }
  QTabWidget* tabs() const { return tabs_; }
  void setPartner(const QString& sn, const QString& name);

 protected:
  void showEvent(QShowEvent* e) override;
  // The kind's header columns of a save beyond number, date, partner,
  // handler and warehouse.
  virtual db::Row headerFields(double payable, double paid) const = 0;
  // Later steps of the save inside its transaction.
  virtual void addSaveSteps(posting::SaveInput& in, double payable, double paid) { Q_UNUSED(in); Q_UNUSED(payable); Q_UNUSED(paid); }
  // The price a scanned product enters at.
  virtual double scanPrice(const db::ResultSet& goods) const = 0;
  // The save question; Yes goes on.
  virtual bool confirmSave() = 0;
  // After a save: audit at once, or the log line.
  virtual void afterSave(const QString& docNo, int rows) = 0;

  QString partnerSn_;

 private:
  void build(const Captions& c);
  void fillLines();
  double number(QLineEdit* e) const;
  void cellEdited(int row, int col);

  QString prefix_;
  std::unique_ptr<posting::DocumentStore> store_;
  QString docNo_;
  QString lastDocDate_;
  bool loading_ = false;
  bool saving_ = false;

  QTabWidget* tabs_ = nullptr;
  QLineEdit* tghs_ = nullptr;
  QLineEdit* tSptm_ = nullptr;
  QLineEdit* tyfje_ = nullptr;
  QLineEdit* tsfje_ = nullptr;
  QLineEdit* tnote_ = nullptr;
  CodeCombo* cbCk_ = nullptr;
  CodeCombo* cbUser_ = nullptr;
  CodeCombo* cbJsfs_ = nullptr;
  QDateEdit* dateCg_ = nullptr;
  QLabel* jsn_ = nullptr;
  QTableWidget* grid_ = nullptr;
  std::vector<GridColumn> columns_;
  PendingTab* pendingTab_ = nullptr;
  std::unique_ptr<DocumentPrinter> printer_;
  QPushButton* btnOK_ = nullptr;
};
