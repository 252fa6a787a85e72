#pragma once
#include "coreui/documents/sided/returnform.h"
#include "coreui/documents/staffform.h"

// The purchase return: the document form configured for CT. Supplier and
// warehouse stay as they are once the return has lines; its header amounts
// are stored negated; its audit is refused while the warehouse's colour x
// size stock would go below zero.
class TF_Cgth : public StaffDocumentForm {
  Q_OBJECT
 public:
  explicit TF_Cgth(QWidget* parent = nullptr);

  void FormActivate() override;
  // Supplier and warehouse locked while there are lines.
  void setButtons();
  // Fills the entry tab with a whole audited receipt to send back; its save
  // marks the receipt.
  void receiveWholeReturn(const QString& receiptNo);
  void reject() override;

 protected:
  void addSaveSteps(posting::SaveInput& in, double payable, double paid) override;
  double scanPrice(const db::ResultSet& goods) const override;
  bool confirmSave() override;
  void afterSave(const QString& docNo, int rows) override;
  EntryOptions entryOptions() const override;

  void openProductPicker() override;
  void openLineEditor(const QString& goodsSn, qint64 lineId) override;
  void openPartnerModify(const QString& sn) override;
};
