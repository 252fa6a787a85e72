#pragma once
#include <QString>
#include <functional>

#include "core/db/database.h"
#include "posting/audit/dispatch.h"

// What the split and bundle window decides without a window: the bundle's
// cost from its components, the save with the header's own cell row and
// the audit at once, and the edits of a pending document. `prefix` is "CF"
// (split) or "KB" (bundle); anything else is a std::invalid_argument.
namespace stock {

// The bundle's total (every operator's component amounts of the number)
// and its unit cost: the total over the quantity, or over 1 when the
// quantity is not above 0.
struct BundleCost {
  double total = 0;
  double unitCost = 0;
};
BundleCost bundleCost(db::Database& db, const QString& docNo, double qty);

// The new document as the window collected it.
struct CfkbSave {
  QString prefix;
  bool mayEnter = false;  // kcgl 5
  QString proposedNo, date, handlerSn, warehouseSn;
  QString goodsSn, colorSn, sizeSn;  // the header's goods and its one cell
  double qty = 0;
  double cost = 0;          // 成本价 as shown
  double currentStock = 0;  // 当前库存 as shown (split: the source cell)
  QString note;
  bool auditAtOnce = false;  // csShdj
  // The period check before the audit at once; empty: always "ok".
  std::function<QString(const QString& docNo, const QString& date)> period{};
};
// The checks in their order, each a UserError with its message.
void checkCfkbSave(db::Database& db, const CfkbSave& in);

// The goods the header may take (the floating goods list): a split's, those
// with a stock row in the warehouse (kc_sl its stock there); a bundle's,
// every goods (kc_sl its total g_kc); never the placeholder, a disabled
// goods or one already a line of the number; by code.
db::ResultSet cfkbHeaderGoods(db::Database& db, const QString& prefix, const QString& docNo, const QString& warehouseSn);

// The preview of the document being entered (下一步): the operator's rows of
// qmx_cfsptmp rewritten, the header's goods first (a split's leaving, a
// bundle's arriving, `amount` its value), then each of the operator's lines
// with its stock now and after in its own warehouse. Returns them by id.
db::ResultSet writeCfkbPreview(db::Database& db, const QString& prefix, const QString& docNo, const QString& goodsSn,
                               double qty, double amount, double currentStock);

struct CfkbSaved {
  QString docNo;
  bool audited = false;
  QString refusal;  // why the audit at once left it pending; empty otherwise
};
// Saves the operator's working lines as one pending document (number taken
// inside the write, header, its cell row with minus the quantity, the log
// line), then audits it at once when asked, in a transaction of its own: a
// refused audit leaves the saved document pending with the refusal.
CfkbSaved saveCfkb(db::Database& db, const CfkbSave& in, const posting::PostingContext& ctx);

// The audit of a pending document (checkDj / checkDjKb); see
// posting::checkSplit.
bool checkCfkb(db::Database& db, const QString& docNo, const posting::PostingContext& ctx);

// --- pending documents, each edit one transaction
// Deletes every header of the number, its lines and cells, with the log.
void deletePendingCfkb(db::Database& db, const QString& docNo, const QString& operatorName);
// Deletes one line and its cells; the last line takes the document (headers
// and the header's cell row) with it, true then. A bundle's cost follows
// the remaining components.
bool deletePendingCfkbLine(db::Database& db, const QString& docNo, qint64 lineId);
// A pending bundle's kb_cbj := its components' total over kb_sl (over 1
// when kb_sl is empty or 0).
void setKbdZje2(db::Database& db, const QString& docNo);
// Moves a pending document to a new date and the number the date dialog
// proposed (a fresh one for the date when other lines hold it); returns the
// number it now has.
QString changePendingCfkbDate(db::Database& db, const QString& docNo, const QString& proposedNo,
                              const QString& newDate);

// The list tabs' statements.
struct CfkbFilter {
  QString key;                  // goods name, short code, code or style text
  QString from, to;             // audited documents: "yyyy-MM-dd"; the end takes its day
  QString warehouseSn, handlerSn;  // the advanced search; empty: any
  QString boundOperatorSn;      // non-empty: only warehouses bound to this operator
};
db::ResultSet cfkbHeaders(db::Database& db, const QString& prefix, bool audited, const CfkbFilter& f);
// The lines of a number (only the operator's when named), with goods and
// warehouse names, by id.
db::ResultSet cfkbLines(db::Database& db, const QString& docNo, const QString& operatorName = {});

}  // namespace stock
