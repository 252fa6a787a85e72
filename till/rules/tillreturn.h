#pragma once
#include <QDateTime>
#include <QString>
#include <array>

#include "core/db/database.h"
#include "posting/audit/dispatch.h"
#include "till/rules/settlement.h"

// A customer bringing back goods of an earlier till sale, without the
// windows: the sale's lines copied into the operator's return lines, their
// quantities lowered or lines removed, the refund rounded up in the
// customer's favour and split over the tenders, then the return written
// whole in one transaction as an audited customer return (XT) and as a
// negative till document. Every line is capped at what was sold less what
// earlier returns of the sale took back, and is refunded from what the
// line was paid, so a sale is never refunded twice.
namespace till {

// The refund R: the total rounded up to `decimals` ("0", "1", "2", …).
Micros refundDue(Micros total, const QString& decimals);

// The sale being taken back, from its till header.
struct ReturnSale {
  QString saleNo, soldAt;     // gl_djh, pos_xsrq
  QString salespersonSn;      // u_sn
  QString warehouseSn;        // ck_sn
  QString customerSn;         // kh_sn
  QString memberSn, memberNo; // hy_sn, hy_bh; empty without a member
  bool empty() const { return saleNo.isEmpty(); }
};

// The activation: a new return number, the operator's leftover lines under
// it deleted.
QString startReturn(db::Database& db, const QString& op);

// Loads the typed sale number into the operator's lines under `returnNo`
// (replacing lines loaded before), in one transaction. Refusals as
// UserError ("该销售单不存在！", the consumption-gift refusal, a sale
// returned whole already) change nothing. Returns the sale and the return
// number, which is a new one when another operator's lines hold it.
struct LoadedSale {
  QString returnNo;
  ReturnSale sale;
};
LoadedSale loadSale(db::Database& db, const QString& op, const QString& returnNo, const QString& typed);

// The operator's return lines as the grid lists them, one row per
// colour-and-size row (the amount-only line has none), in line order.
db::ResultSet returnRows(db::Database& db, const QString& op, const QString& returnNo);
// T: the sum of the operator's line totals, the amount-only line included.
Micros returnTotal(db::Database& db, const QString& op, const QString& returnNo);

// A new quantity for one line: refused with "数量必须大于0！" or
// "退货数量不能大于销售数量！" (above the line's current quantity).
void setReturnQuantity(db::Database& db, const QString& op, qint64 lineId, const QString& typed);
void deleteReturnLine(db::Database& db, const QString& op, qint64 lineId);
// Closing without returning: the operator's lines under the number go.
void discardReturn(db::Database& db, const QString& op, const QString& returnNo);

// The refund dialog's values, tenders in the settlement's order.
struct Refund {
  Micros due = 0;  // R
  std::array<Micros, kTenderCount> tenders{};
  bool storedValueEnabled = false;
  QString note;
  // Cash R, the rest 0.
  static Refund open(Micros due, bool withMember);
  Micros change() const;
  // A stored value above R goes back to R; none without a member.
  void capStoredValue();
};
// The confirmation's refusal, empty when it passes.
QString checkRefund(const Refund& r);

struct ReturnInput {
  QString returnNo;
  ReturnSale sale;
  Refund refund;
  QString supervisor;  // who approved the return
  QString decimals;    // cs_posfkws
  QDateTime now;
};

// Writes the return in one IMMEDIATE transaction: the quantities checked
// again against the sale, the number taken again, the negative till rows,
// the customer return through the store's audit bracket (posted as a
// back-office return, its ledger rows marked as the till's), the member's
// points and the stored-value refund, and the log line naming the
// supervisor. Any refusal or error leaves nothing written and the lines as
// they were. Returns the number written under; a return already written
// under the number by the operator is not written again.
QString confirmReturn(db::Database& db, const ReturnInput& in, const posting::PostingContext& ctx);

// The sale picker: till headers of a period ("yyyy-MM-dd" both), in the
// warehouses of `boundOperatorSn` when not empty, whose number, member name,
// card number or member code contains the key; newest number first.
db::ResultSet returnableSales(db::Database& db, const QString& from, const QString& to, const QString& key,
                              const QString& boundOperatorSn);
// The till lines of one header, the gift mark after the goods name.
db::ResultSet returnableSaleLines(db::Database& db, const QString& number);

}  // namespace till
