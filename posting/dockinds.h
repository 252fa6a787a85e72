#pragma once
#include <QString>
#include <vector>

// The document kinds that move goods and the goods-ledger kinds they write.
// Every table and column name the ledger routines put into a statement
// comes from here.
namespace dockinds {

// How a ledger kind moves the running stock of the replay.
enum class Replay { None, In, Out };
// When a ledger row of the kind recomputes the moving-average cost.
enum class Cost { Never, Always, WhenPositive };

struct LedgerKind {
  QString code;  // gl_flag
  Replay replay;
  Cost cost;
  // Sign of the stored gl_sl as the postings write it: +1, -1, or 0 when
  // it depends on the row (transfer, split and bundle rows, stocktake
  // differences, kinds no document writes).
  int sign;
  // A replay starting at a row of this kind leaves the warehouse's cost
  // price kc_cbj at the replayed cost, whatever the row's sign.
  bool setsWarehouseCost;
};

// Which stock columns the kind's audit moves (book kc_zsl versus current
// kc_sl and g_kc).
enum class StockMove {
  Both,           // both move together at audit
  BookThenIssue,  // book at audit, current by the received or issued quantity
  CurrentOnly,    // stock-in and stock-out: the current stock only
  None,
};

struct TDocKind {
  QString prefix;  // two letters; empty for the opening stock
  QString windowName;
  QString docName;
  QString headerTable;    // empty when there is none
  QString numberColumn;   // of the header
  QString dateColumn;     // of the header, empty when none is named
  QString statusColumn, checkerColumn, checkDateColumn;
  QString lineTable;
  QString lineNumberColumn;
  QString sizeTable;           // colour-and-size rows, empty for none
  bool sizeRowsCarryWarehouse = false;  // split and bundle rows name their own ck_sn
  bool sizeRowsCarryOldQty = false;     // stocktake rows keep t_oldsl
  QString ledgerKind;          // gl_flag; empty for stock-in and stock-out
  StockMove stockMove = StockMove::Both;
  bool writesSizeLedger = false;  // copies its cells into qmx_goodslistmx
  QString auditRoutine;
  QString cancelRoutine;
  QString cancelRightModule;  // e.g. "cggl"; empty when there is no cancel
  int cancelRightPosition = 0;
};

const std::vector<TDocKind>& docKinds();
const std::vector<LedgerKind>& ledgerKinds();

// Null when unknown.
const TDocKind* kindByPrefix(const QString& prefix);
const LedgerKind* ledgerKind(const QString& code);

// The colour-and-size tables of the kinds (and their order).
const std::vector<QString>& sizeTables();
bool isSizeTable(const QString& table);
// The table name when it is one of the kinds' colour-and-size tables;
// throws std::invalid_argument for any other name.
const QString& checkedSizeTable(const QString& table);

// The placeholder goods that balances document totals: it has ledger rows
// but never stock, replay or colour-and-size movements.
inline const QString kPlaceholderGoods = QStringLiteral("00000000");

}  // namespace dockinds
