#pragma once
#include "coreui/documents/staffform.h"

// The customer return: the document form configured for XT on the
// customer side, lines only from the picker, the remainder always booked
// against the customer's receivable, the header amounts stored negated.
// Customer and warehouse stay as they are once the return has lines.
class TF_Xsth : public StaffDocumentForm {
  Q_OBJECT
 public:
  explicit TF_Xsth(QWidget* parent = nullptr);

  void FormActivate() override;
  void setButtons();
  // "整单退货(F7)": the checks before the sales query is asked for a sale.
  void wholeSaleReturn();
  // Fills the entry tab with a whole audited sale to take back: header
  // values from the sale, its lines and cells copied under this return's
  // number; the save then marks the sale. `keepEntry`: the query was opened
  // from this form, whose number and lists stand. False when refused.
  bool receiveWholeSale(const QString& saleNo, bool keepEntry);
  // How the sales query is opened for a whole-sale return, and whether it
  // is open already (tests replace them).
  std::function<void()> openSalesQuery;
  std::function<bool()> salesQueryShown;

 protected:
  void addSaveSteps(posting::SaveInput& in, double payable, double paid) override;
  double scanPrice(const db::ResultSet&) const override { return 0; }
  bool fieldEditable(posting::LineField) const override { return false; }
  bool paidFollowsPayable() const override;
  bool confirmSave() override;
  void afterSave(const QString& docNo, int rows) override;
  EntryOptions entryOptions() const override;

  void openProductPicker() override;
  void openLineEditor(const QString& goodsSn, qint64 lineId) override;
  void openPartnerModify(const QString& sn) override;
  void keyPressEvent(QKeyEvent* e) override;
  void done(int r) override;
};

// The audit of a saved customer return through the store's bracket.
void auditCustomerReturnDocument(db::Database& db, const documents::TDocKind& kind, const QString& docNo,
                                 const posting::PostingContext& ctx);
