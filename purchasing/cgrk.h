#pragma once
#include "coreui/documents/staffform.h"

struct Follower;

class CgrkAwaitingTab;
namespace docprint {
class TemplatePrinter;
}
class CgrkQueryTab;

// The stock-in (RK): the document form configured for goods that arrive
// against audited purchase receipts. Lines carry quantities only, each
// naming one purchase line; scans and the save go through the stock-in
// routines, which hold every cell to what was ordered. Beside the entry
// and pending tabs it has the query of audited stock-ins and the receipts
// still awaiting goods.
class TF_Cgrk : public StaffDocumentForm {
  Q_OBJECT
 public:
  explicit TF_Cgrk(QWidget* parent = nullptr);
  // The window of another follower kind (the stock-out).
  TF_Cgrk(const Follower& f, QWidget* parent);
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
  CgrkQueryTab* queryTab() const { return query_; }
  CgrkAwaitingTab* awaitingTab() const { return awaiting_; }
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
  QLabel* paidLabel_ = nullptr;
  CgrkQueryTab* query_ = nullptr;
  CgrkAwaitingTab* awaiting_ = nullptr;
};
