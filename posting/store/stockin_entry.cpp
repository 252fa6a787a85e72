/*
 * Passes the stock-in window's scan and save to the shared follow-up code under the stock-in kind,
 * and deletes pending documents or single lines itself. The deletes work on the headers in
 * qmx_rkd, the lines in qmx_rksp and the cells in qmx_rkspmx, where a cell finds its line by tid.
 * Both look the header up as unaudited inside their transaction before they remove a row.
 */
#include "posting/store/stockin_entry.h"

#include "core/db/statement.h"
#include "core/documents/documents.h"
#include "core/services/codes.h"
#include "core/services/oplog.h"
#include "platform/base/usererror.h"
#include "posting/kinds/stockin_followup.h"
#include "posting/kinds/stockin_posting.h"

namespace posting {

namespace {

// Placeholder goods don't count towards a document's total; with no other line the sum is 0, not
// null.
const QString kTotal = QStringLiteral("SELECT coalesce(sum(rk_sl),0) FROM qmx_rksp WHERE gl_djh=? AND g_sn<>?");

}  // namespace

ScannedLine scanStockIn(db::Database& db, const QString& operatorName, const QString& barcode,
                        const QString& warehouseSn, const QString& docNo, const QString& date,
                        const QString& today) {
  const followup::Scanned s =
      followup::scan(db, stockInKind(), operatorName, barcode, warehouseSn, docNo, date, today);
  return {s.docNo, s.lineId};
}

SavedStockIn saveStockIn(db::Database& db, const StockInSave& in, const PostingContext& ctx) {
  const followup::Saved s = followup::save(
      db, stockInKind(), {in.docNo, in.date, in.warehouseSn, in.supplierSn, in.handlerSn, in.note, in.auditOnSave}, ctx);
  return {s.docNo, s.auditRefusal};
}

void deletePendingStockIn(db::Database& db, qint64 headerId) {
  db::inTransaction(db, [&] {
    const auto h = db.query("SELECT gl_djh FROM qmx_rkd WHERE id=? AND coalesce(rk_status,0)=0", {headerId});
    if (h.empty()) throw UserError(QStringLiteral("单据不存在或已审核，不能删除！"));
    const QString docNo = h.text(0, "gl_djh");
    db.exec("DELETE FROM qmx_rkd WHERE id=?", {headerId});
    // Lines go with the last header of their number only.
    if (db.scalar("SELECT count(*) FROM qmx_rkd WHERE gl_djh=?", {docNo}).toInt() > 0) return;
    db.exec("DELETE FROM qmx_rkspmx WHERE gl_djh=?", {docNo});
    db.exec("DELETE FROM qmx_rksp WHERE gl_djh=?", {docNo});
  });
}

bool deletePendingStockInLine(db::Database& db, qint64 headerId, qint64 lineId) {
  bool gone = false;
  db::inTransaction(db, [&] {
    const auto h = db.query("SELECT gl_djh FROM qmx_rkd WHERE id=? AND coalesce(rk_status,0)=0", {headerId});
    if (h.empty()) throw UserError(QStringLiteral("单据不存在或已审核，不能删除！"));
    const QString docNo = h.text(0, "gl_djh");
    // The document number is part of the condition, so a line id of another document deletes
    // nothing and the call returns false with the total unchanged.
    if (db.exec("DELETE FROM qmx_rksp WHERE id=? AND gl_djh=?", {lineId, docNo}) == 0) return;
    db.exec("DELETE FROM qmx_rkspmx WHERE tid=? AND gl_djh=?", {lineId, docNo});
    // This count includes placeholder lines, which kTotal leaves out: a document with only those
    // left keeps its header, at a total of 0.
    if (db.scalar("SELECT count(*) FROM qmx_rksp WHERE gl_djh=?", {docNo}).toInt() > 0) {
      db::updateRow(db, "qmx_rkd", {{"rk_zsl", db.scalar(kTotal, {docNo, documents::kPlaceholderGoods})}}, "id",
                    headerId);
      return;
    }
    deletePendingStockIn(db, headerId);
    gone = true;
  });
  return gone;
}

}  // namespace posting
