#pragma once
#include <QString>
#include <QVariant>
#include <optional>
#include <utility>
#include <vector>

#include "core/db/database.h"
#include "posting/ledgers/ledgersettings.h"

namespace posting {

// The running state of one goods in one warehouse after a ledger row.
struct RunningStock {
  double qty = 0;    // gl_kc
  double value = 0;  // gl_kczje
  double cost = 0;   // gl_pjjj, the moving-average cost price
};

// Posting replays after each audit from the row's gl_je, rounding the stock
// after every row. The full recompute folds the same kinds from gl_sl x
// gl_dj, rounds the stock only where a row is costed, and an opening row
// that brings the stock to 0 keeps the cost instead of taking its price.
enum class ReplayMode { Posting, Recompute };

// One step of the replay: the state after a row of kind `flag` with its
// quantity gl_sl, amount (gl_je, or gl_sl x gl_dj when recomputing) and
// price gl_dj, from the state before it.
RunningStock replayStep(const RunningStock& before, const QString& flag, double qty, double amount,
                        double price, const LedgerSettings& settings, ReplayMode mode = ReplayMode::Posting);
// True when a row of the kind (and sign) recomputes the average cost.
bool isCostRow(const QString& flag, double qty);

// Rewrites the running columns (gl_sqsl, gl_sqje, gl_kc, gl_kczje,
// gl_pjjj) of the goods and warehouse of ledger row `rowId` from the row's
// date onward, in (gl_kdrq, id) order, and leaves kc_cbj at the replayed
// cost. Mode "1" leaves the row itself out (cancel-audit, before its rows
// are deleted); any other mode includes it. Rows of the placeholder goods
// are never replayed. Runs in the caller's transaction or its own.
void recalcAverageCost(db::Database& db, qint64 rowId, const QString& mode = QStringLiteral("0"),
                       const LedgerSettings& settings = LedgerSettings::current());
void recalcAverageCost(db::Database& db, const QString& rowId, const QString& mode = QStringLiteral("0"),
                       const LedgerSettings& settings = LedgerSettings::current());

// A ledger row to replay from, as the caller read it.
struct ReplayStart {
  qint64 rowId = 0;
  QString date{};  // gl_kdrq
  QString goods{};
  QString warehouse{};
  QString flag{};
};
// recalcAverageCost in mode "0" from each of the rows, whose goods x
// warehouse pairs must differ from each other: the same rows written with
// the same values, read and written for all of them in a few statements.
// Runs in the caller's transaction or its own.
void recalcAverageCosts(db::Database& db, const std::vector<ReplayStart>& starts,
                        const LedgerSettings& settings = LedgerSettings::current());

// The full recompute of one goods in one warehouse from `date`
// ("yyyy-MM-dd"): every row from that day on replayed in recompute mode
// from the row before it (or from nothing at the goods' average cost), the
// changed rows rewritten. Runs in the caller's transaction (whose rollback
// takes back a failure's writes) or its own.
struct RecomputedHistory {
  double cost = 0;  // the final cost (the opening one when no row follows)
  QVariant goodsCost{};  // the goods' g_pjjj as read before the replay
  // The goods' stock rows in every warehouse by warehouse and id, as read
  // before the replay: kc_cbj and kc_zsl, and whether the row is the pair's.
  struct StockRow {
    bool ofPair = false;
    QVariant cost{}, book{};
  };
  std::vector<StockRow> stockRows{};
  // True when the pair has stock rows and each already holds `value`.
  bool warehouseCostIs(double value) const;
  // The goods' book value sum(kc_cbj x kc_zsl) and book stock sum(kc_zsl)
  // over its stock rows, added up in their order as the engine's sum
  // does, with the pair's rows at `pairCost` when one is given.
  std::pair<double, double> book(std::optional<double> pairCost = std::nullopt) const;
};
RecomputedHistory recomputeHistory(db::Database& db, const QString& goodsSn, const QString& warehouseSn,
                                   const QString& date, const LedgerSettings& settings);

// The cost price of the goods in the warehouse at the date "yyyy-MM-dd".
double costPrice(db::Database& db, const QString& goodsSn, const QString& warehouseSn, const QString& date,
                 const LedgerSettings& settings = LedgerSettings::current());
// The cost price just before ledger row `rowId` of that date.
double costPriceBefore(db::Database& db, const QString& goodsSn, const QString& warehouseSn, const QString& date,
                       qint64 rowId, const LedgerSettings& settings = LedgerSettings::current());

}  // namespace posting
