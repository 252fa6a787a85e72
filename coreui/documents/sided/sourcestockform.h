#pragma once
#include "coreui/documents/staffform.h"

struct Follower;

class SourceAwaitingTab;
namespace docprint {
class TemplatePrinter;
}
class SourceQueryTab;

// Goods that arrive or leave against audited documents of another kind
// (the stock-in against purchase receipts, the stock-out against sales):
// the document form configured by the follower value. Lines carry
// quantities only, each naming one source line; scans and the save go
// through the follow-up routines, which hold every cell to what the source
// left open. Beside the entry and pending tabs it has the query of audited
// documents and the sources still awaiting goods.
class SourceStockForm : public StaffDocumentForm {
  Q_OBJECT
 public:
  SourceStockForm(const Follower& f, QWidget* parent);
  const Follower& follower() const { return f_; }

  void FormActivate() override;
  void tSptmKeyDown(const QString& code) override;
  void btnOKClick() override;
  void checkDj(const QString& docNo) override;
  // Warehouse and supplier stay while the entry has lines.
  void setButtons();
  // "整单入库" of a receipt: its open lines replace the entry's.
  void receiveWholeOrder(const QString& receiptNo);

  // The entry's quantity total (trksl).
  QLineEdit* totalBox() const { return payableBox(); }
  SourceQueryTab* queryTab() const { return query_; }
  SourceAwaitingTab* awaitingTab() const { return awaiting_; }
  docprint::TemplatePrinter* templatePrinter() const { return printer_; }

  void searchKey() override;

 protected:
  double scanPrice(const db::ResultSet& goods) const override;
  bool confirmSave() override;
  void afterSave(const QString& docNo, int rows) override;
  EntryOptions entryOptions() const override;

  void openProductPicker() override;
  void openLineEditor(const QString& goodsSn, qint64 lineId) override;

 private:
  bool mayEnterLines() const;
  const Follower& f_;
  docprint::TemplatePrinter* printer_ = nullptr;
  SourceQueryTab* query_ = nullptr;
  SourceAwaitingTab* awaiting_ = nullptr;
};
