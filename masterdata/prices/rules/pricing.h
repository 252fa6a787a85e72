#pragma once
#include <QString>
#include <vector>

#include "core/db/database.h"

// Window-free routines of the price adjustment: what a saved adjustment
// writes and the text it leaves in the price history, the price each
// customer class pays, and the history query.
namespace pricing {

// The prices and promotion of one product, as stored or as entered.
struct Prices {
  double jj = 0;    // g_jj
  double sj = 0;    // g_sj
  double dzll = 1;  // g_dzll
  bool jy = false;  // g_jy
  bool tjsp = false;
  double tj = 0;    // g_tj
  double hyj = 0;   // g_hyj
  bool tjqx = false;
  QString ksDate, ksTime, jsDate, jsTime;  // "yyyy-MM-dd", "HH:mm:ss"
};

// The stored prices of the product; throws UserError when it is gone.
Prices readPrices(db::Database& db, const QString& goodsSn);

// The history entry for going from `stored` to `entered`; empty when
// nothing the history records changed.
QString changeText(const Prices& stored, const Prices& entered);

// The save refusals, in order; throws UserError.
void checkPrices(const Prices& entered);

// Checks, writes the product (purchase, last purchase and moving-average
// cost all take the entered purchase price) and, when something changed,
// the history row of `today`, in one transaction. Returns the change text.
QString saveAdjustment(db::Database& db, const QString& goodsSn, const Prices& entered,
                       const QString& operatorName, const QString& today);

// One line of the price preview (qmx_sptjtmp).
struct PreviewRow {
  QString hlSn, hlName, gName;
  double sj = 0, dzll = 0, zk = 0;
  QString dxdz;  // the per-product entry as text, or "无"
  double zzzk = 0;
  QString tjsp;  // "是" or "否"
  double tj = 0, zzdj = 0;
};

// The walk-in row, then one per member level in id order.
std::vector<PreviewRow> previewRows(db::Database& db, const QString& goodsSn);
// Replaces the operator's preview rows with those of the product; an empty
// code leaves the preview empty.
void writePreview(db::Database& db, const QString& goodsSn, const QString& operatorName);


// The adjustment list: enabled products other than the placeholder.
QString productListSql();
// History rows between the two days (inclusive) whose product code, name
// or short code holds the text, newest first.
db::Statement historyStatement(const db::Database& db, const QString& from, const QString& to, const QString& text);

}  // namespace pricing
