#pragma once
#include "coreui/documents/staffform.h"

class QLabel;
class StocktakeQueryTab;
namespace docprint {
class TemplatePrinter;
}

// The stocktake (库存盘点): the document form configured for PD, one line a
// counted goods of one warehouse beside its book quantity; lines through its
// picker, its count dialog or the count import; saved pending or audited at
// once behind the stocktake's guards; its pending tab; and a query tab of
// audited counts, where an audit or every later document is cancelled.
class TF_Kcpd : public StaffDocumentForm {
  Q_OBJECT
 public:
  explicit TF_Kcpd(QWidget* parent = nullptr);

  void FormActivate() override;
  void checkDj(const QString& docNo) override;
  void btnDelClick() override;
  // The entry tab's buttons and its counted and book totals.
  void updateTotals();
  void btnInOutClick();
  StocktakeQueryTab* queryTab() const { return queryTab_; }
  docprint::TemplatePrinter* stocktakePrinter() const { return printer_; }

  QLabel *tkcsl, *tpdsl;

 protected:
  void checkSave(const posting::SaveInput& in) const override;
  double scanPrice(const db::ResultSet&) const override { return 0; }
  bool fieldEditable(posting::LineField) const override { return false; }
  bool confirmSave() override;
  void afterSave(const QString& docNo, int rows) override;
  EntryOptions entryOptions() const override;
  db::ResultSet entryRows(const QString& docNo) const override;
  bool hasImport() const override { return true; }
  void openImport() override { btnInOutClick(); }

  void openProductPicker() override;
  void openLineEditor(const QString& goodsSn, qint64 lineId) override;

 private:
  StocktakeQueryTab* queryTab_;
  docprint::TemplatePrinter* printer_;
};
