#include "sales/xs_import.h"

#include "core/datamodule/datamodule.h"
#include "core/state/settings.h"
#include "platform/ui/forms.h"
#include "platform/ui/windowing.h"
#include "posting/ledgers/avgcost.h"
#include "sales/spxs.h"

WorkbookImportDialog::Config TF_Spxs_Import::sale() {
  Config c;
  c.title = QStringLiteral("销售单数据导入");
  c.target = cgjhimport::saleTarget();
  c.lines = [](const QString& warehouseSn, const QString& date) {
    posting::DocumentStore::CheckedImport how;
    how.receivedAtOnce = !settings::isTrue(settings::csSpck);
    // A line as the sale's own editor writes it: without its cost the
    // audit would post the goods at no cost.
    how.extra = [warehouseSn, date](db::Database& db, const QString& goodsSn) -> db::Row {
      const auto g = db.query(QStringLiteral("select g_sj, g_lsj from qmx_goods where g_sn=?"), {goodsSn});
      const double cost = posting::costPrice(db, goodsSn, warehouseSn, date);
      return {{QStringLiteral("ls_zhje"), g.empty() ? 0.0 : g.number(0, QStringLiteral("g_sj"))},
              {QStringLiteral("ls_lsj"), g.empty() ? 0.0 : g.number(0, QStringLiteral("g_lsj"))},
              {QStringLiteral("ls_cbj"), cost},
              {QStringLiteral("ls_cbj2"), cost},
              {QStringLiteral("ls_qxsl"), 0},
              {QStringLiteral("t_zp"), QString()}};
    };
    return how;
  };
  return c;
}

// The sale's menu item opens it; lines under a number taken meanwhile move
// the form to that number.
void TF_Spxs::openImport() {
  auto& dialog = forms::get<TF_Spxs_Import>();
  dialog.setOpener(docNo(), entryDate(), warehouseBox()->code());
  windowing::runModal(dialog);
  if (!dialog.writtenDocNo().isEmpty() && dialog.writtenDocNo() != docNo()) takeNumber(dialog.writtenDocNo());
}
