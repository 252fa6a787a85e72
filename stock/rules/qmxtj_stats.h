#pragma once
#include <QString>
#include <QStringList>

#include "core/db/database.h"

// The purchase-sales-stock statistics over the goods ledger: one line per
// ledger row with its document type and the quantity and value in or out,
// or per goods the opening balance, the period's receipts and issues and
// the closing balance.
namespace kccx {

struct MovementFilter {
  QString from, to;  // "yyyy-MM-dd", both included
  QString key{};     // trimmed, normalised text
  bool exact = false;  // the key equals the code, short code, name or model (规格型号)
  QString classCode{};
  QString warehouseSn = QStringLiteral("-1");
  QStringList boundWarehouses{};  // for "-1" under the binding: only these
  bool atCost = false;            // sales and customer returns valued at cost
};

// The document-type texts of the detail lines, in the order of the kinds.
QStringList movementTypes();

// Detail lines: gc_name, gl_djh, gl_kdrq, g_sn, g_name, dw_name, ghs_name,
// gg_name, color_name, dnote, ck_name, gl_sqsl, gl_sqje, rkdj, rksl, rkje,
// ckdj, cksl, ckje, gl_kc, gl_pjjj, gl_kczje, gl_checker, gl_chkrq, a_name,
// gl_note, id, gl_flag; ordered by warehouse name, code, date, id.
db::Statement movementLines(const db::Database& db, const MovementFilter& f);

// The opening-stock rows as "期初数" lines, whatever their date; only those
// with a quantity when `withQuantity`. Ordered by code, date, id.
db::Statement openingLines(const db::Database& db, const MovementFilter& f, bool withQuantity);

// Per goods: g_sn, gc_name, g_name, dw_name, gg_name, color_name, gl_kc,
// gl_kczje (opening), rksl, rkzje, cksl, ckzje, glkc, glkczje (closing),
// through the operator's scratch rows of qmx_qmxhz and qmx_tempspxf, which
// are written first in one transaction. With `periodOnly` only goods that
// moved in the period are listed.
db::ResultSet movementSummary(db::Database& db, const QString& operatorName, const MovementFilter& f,
                              bool periodOnly);
// The two halves: the scratch rows written, then the list read from them.
void storeMovementSummary(db::Database& db, const QString& operatorName, const MovementFilter& f, bool periodOnly);
db::Statement movementSummaryList(const db::Database& db, const QString& operatorName, const MovementFilter& f);

}  // namespace kccx
