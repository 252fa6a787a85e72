#pragma once
#include "coreui/documents/staffform.h"

class LossQueryTab;
class QComboBox;
class QLabel;
namespace docprint {
class TemplatePrinter;
}

// Loss and overflow (商品报损/报溢): the document form configured for one
// warehouse without partner or money, in two kinds chosen by comDjlx (item
// 0 loss BS, item 1 overflow BY) while the document has no line; lines
// through the picker priced at the warehouse's average cost; saved pending
// or audited at once; one pending tab over both kinds; and the query
// tab of audited documents, where an audit is cancelled.
class TF_Bsby : public StaffDocumentForm {
  Q_OBJECT
 public:
  explicit TF_Bsby(QWidget* parent = nullptr);

  void FormActivate() override;
  // The kind combo changed: labels, a number of that kind, its lines.
  void comDjlxPropertiesChange();
  // With lines the kind and the warehouse stay as they are.
  void setButtons();
  // "BS" or "BY" as the kind combo says.
  QString kindPrefix() const;
  // The audit of a pending document by its prefix after the period check;
  // a refusal is shown and it stays pending.
  void checkDj(const QString& docNo) override;
  LossQueryTab* queryTab() const { return queryTab_; }
  docprint::TemplatePrinter* lossPrinter() const { return printer_; }

  QComboBox* comDjlx;

 protected:
  void checkSave(const posting::SaveInput& in) const override;
  void addSaveSteps(posting::SaveInput& in, double payable, double paid) override;
  double scanPrice(const db::ResultSet& goods) const override;
  bool fieldEditable(posting::LineField) const override { return false; }
  bool receivesAtOnce() const override { return false; }
  bool confirmSave() override;
  void afterSave(const QString& docNo, int rows) override;
  EntryOptions entryOptions() const override;

  void openProductPicker() override;
  void openLineEditor(const QString& goodsSn, qint64 lineId) override;

 private:
  void useKind(const QString& prefix);
  void configurePending();
  // A stored document previewed by its own kind (the entry takes that kind
  // while it has no line).
  void viewStored(const QString& docNo);
  void makePrinter(const QString& prefix);

  LossQueryTab* queryTab_;
  docprint::TemplatePrinter* printer_ = nullptr;
  bool switching_ = false;
};
