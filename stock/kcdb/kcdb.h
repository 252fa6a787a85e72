#pragma once
#include "coreui/documents/staffform.h"

class TransferQueryTab;
namespace docprint {
class TemplatePrinter;
}

// The stock transfer (库存调拨): the document form configured for DB with a
// sending and a receiving warehouse and no partner or money; lines by scan
// (priced at the sending warehouse's cost) or through its picker and colour
// x size dialog; saved pending or audited at once; its pending tab; and a
// third tab querying audited transfers, where an audit is cancelled.
class TF_Kcdb : public StaffDocumentForm {
  Q_OBJECT
 public:
  explicit TF_Kcdb(QWidget* parent = nullptr);

  void FormActivate() override;
  // No lines: the sending warehouse may change again.
  void setButtons();
  void checkDj(const QString& docNo) override;
  TransferQueryTab* queryTab() const { return queryTab_; }
  docprint::TemplatePrinter* transferPrinter() const { return printer_; }

 protected:
  void checkSave(const posting::SaveInput& in) const override;
  void addSaveSteps(posting::SaveInput& in, double payable, double paid) override;
  double scanPrice(const db::ResultSet& goods) const override;
  bool acceptScan(const QString& goodsSn, const posting::CellQty& cell) override;
  void shapeScanLine(const db::ResultSet& goods, posting::LineInput& line) const override;
  bool receivesAtOnce() const override { return false; }
  bool fieldEditable(posting::LineField) const override { return false; }
  bool confirmSave() override;
  void afterSave(const QString& docNo, int rows) override;
  EntryOptions entryOptions() const override;

  void openProductPicker() override;
  void openLineEditor(const QString& goodsSn, qint64 lineId) override;

 private:
  TransferQueryTab* queryTab_;
  docprint::TemplatePrinter* printer_;
};
