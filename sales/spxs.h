#pragma once
#include "coreui/documents/pendingtab.h"
#include "coreui/documents/staffform.h"

// The audit of a sale through the store's bracket (posting::auditDocument),
// its shortage check included.
void auditSalesDocument(db::Database& db, const documents::TDocKind& kind, const QString& docNo,
                        const posting::PostingContext& ctx);

// The customer's prepayment is short of what the document leaves owed:
// the question, asked before anything is written; true goes on.
bool prepaymentAllows(db::Database& db, const QString& customerSn, double owed);

class TF_Spxs_Sele;
// The line editor of a sale's line: the gift editor for a gift line.
TF_Spxs_Sele& salesLineEditor(qint64 lineId);
// The sale's pickers for a pending sale (gifts or products).
void runSalesPickerFor(const PendingTab::Selected& s, bool gifts);

// The sales document: the document form configured for XS, on the
// customer side, priced for the customer and at the warehouse's cost.
class TF_Spxs : public StaffDocumentForm {
  Q_OBJECT
 public:
  explicit TF_Spxs(QWidget* parent = nullptr);

  void FormActivate() override;
  // The warehouse stays as it is once the sale has lines.
  void setButtons();
  // The prepayment question before the audit.
  bool confirmAudit(const QString& docNo) override;
  // "添加赠品": the gift picker for the sale being entered.
  void openGiftPicker();
  // "微信收款(F6)": the received amount charged through the payment gateway.
  void openWxfk();

 protected:
  void addSaveSteps(posting::SaveInput& in, double payable, double paid) override;
  double scanPrice(const db::ResultSet& goods) const override;
  bool acceptScan(const QString& goodsSn, const posting::CellQty& cell) override;
  void shapeScanLine(const db::ResultSet& goods, posting::LineInput& line) const override;
  bool receivesAtOnce() const override;
  bool paidFollowsPayable() const override;
  bool fieldEditable(posting::LineField field) const override;
  QString adjustTyped(posting::LineField field, const QString& typed) override;
  bool confirmSave() override;
  void afterSave(const QString& docNo, int rows) override;
  EntryOptions entryOptions() const override;

  void openLineEditor(const QString& goodsSn, qint64 lineId) override;
  void openProductPicker() override;
  void partnerChanged() override;
  void openPartnerAdd() override;
  void openPartnerModify(const QString& sn) override;
  QString openContract(const QString& pending) override;
  // The workbook import (sales/xs_import.cpp).
  bool hasImport() const override { return true; }
  void openImport() override;
  // F6 charges the sale when no customer panel is up.
  void keyPressEvent(QKeyEvent* e) override;

 private:
  QPushButton* wxButton_ = nullptr;
};
