#pragma once
#include <QString>
#include <QStringList>
#include <functional>

#include "core/db/database.h"
#include "posting/ledgers/ledgersettings.h"

// The stock check: the colour-and-size rows of every goods and warehouse
// whose stock row disagrees with the goods ledger's balance, and the
// repairs that bring the two into line.
namespace posting {

struct StockCheckQuery {
  QString operatorName;     // whose scratch rows of qmx_qmxhz are replaced
  QString warehouseSn;      // "-1": every warehouse
  QString key;              // search text, already trimmed and normalised
  bool bookStock = false;   // stock-in or stock-out feature: compare kc_zsl, else kc_sl
  QStringList warehouses{}; // for "-1": only these when not empty (an operator bound to warehouses)
};

// The check list, by goods code: g_sn, g_name, g_jm, dw_name, g_pjjj,
// kc_sl, kc_zsl, ck_sn, ck_name, gg_name, color_name, g_sccs, gl_kc,
// gl_kczje, cm_name, t_sl, color_sn, cm_sn. The operator's scratch rows
// (the latest ledger row of each pair) are written in their own transaction.
db::ResultSet stockCheck(db::Database& db, const StockCheckQuery& q);

// The synchronisation's choices: with the stock-in or stock-out feature
// four, else two, in this order.
QStringList stockSyncCaptions(bool bookStock);

struct StockSyncContext {
  bool bookStock = false;
  int mode = 0;  // position in stockSyncCaptions
  QString operatorName;
  QString now;  // "yyyy-MM-dd HH:mm:ss"
  LedgerSettings settings{};
};

// Applies the mode to each goods and warehouse of the check list once, from
// the values the list holds, each pair in one transaction. Returns the
// pairs handled.
int synchroniseStock(db::Database& db, const db::ResultSet& checkList, const StockSyncContext& ctx,
                     const std::function<void(int done, int total)>& progress = {});

// The single-product check: sets one colour-and-size cell and brings the
// warehouse's kc_sl and the goods' g_kc up to the cells; kc_zsl and the
// ledger stay. One transaction.
void setCellStock(db::Database& db, const QString& goodsSn, const QString& warehouseSn, const QString& colourSn,
                  const QString& sizeSn, double qty);

}  // namespace posting
