/*
 * Configures the shared workbook import for purchase receipts.
 */
#include "purchasing/cgjh_import.h"

#include "core/state/settings.h"

WorkbookImportDialog::Config TF_Cgjh_Import::receipt() {
  Config c;
  c.title = QStringLiteral("采购单据导入");
  c.target = cgjhimport::receiptTarget();
  // Reads the parameter when called, so a changed setting counts without rebuilding the dialog.
  c.lines = [](const QString&, const QString&) {
    posting::DocumentStore::CheckedImport how;
    how.receivedAtOnce = !settings::isTrue(settings::csSprk);
    return how;
  };
  return c;
}
