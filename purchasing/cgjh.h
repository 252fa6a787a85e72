/*
 * Declares the purchase receipt window as overrides of StaffDocumentForm, supplying prices,
 * questions, entry options, save steps and dialogs to the shared form.
 */
#pragma once
#include "coreui/documents/staffform.h"

// The purchase receipt: the document form configured for CJ.
class TF_Cgjh : public StaffDocumentForm {
  Q_OBJECT
 public:
  explicit TF_Cgjh(QWidget* parent = nullptr);

 protected:
  void addSaveSteps(posting::SaveInput& in, double payable, double paid) override;
  double scanPrice(const db::ResultSet& goods) const override;
  bool confirmSave() override;
  // The receipt audits by number and leaves rows unused.
  void afterSave(const QString& docNo, int rows) override;
  EntryOptions entryOptions() const override;

  void openProductPicker() override;
  void openNewProduct() override;
  void openLineEditor(const QString& goodsSn, qint64 lineId) override;
  // Belongs together with openImport: answer true only while that override exists.
  bool hasImport() const override { return true; }
  void openImport() override;
  void openPartnerAdd() override;
  void openPartnerModify(const QString& sn) override;
  QString openContract(const QString& pending) override;
};
