#pragma once
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

#include "core/documents/docnoplace.h"

// The one registry of document kinds and of the goods-ledger kinds they
// post. Every table and column name that a routine puts into a statement
// about a document comes from here; other lists of document tables are
// derived from it. Audit and cancel are functions that posting registers
// per prefix (posting::auditFor, posting::cancelFor): this registry only
// says whether a kind has them.
namespace documents {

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
  None,           // money only
};

// Whose code the header's partner column holds.
enum class Side { None, Customer, Supplier };

// One row per document. Status 0 is pending, 1 audited; the audit sets the
// checker and the check date.
struct Header {
  QString table{};  // empty when the kind has no header
  QString number{};
  QString date{};  // "yyyy-MM-dd" text; empty when none is named
  QString status{};
  QString checker{};
  QString checkDate{};
  QString partner{};       // code of the customer or supplier (see side)
  QString warehouse{};     // the warehouse; the sending one of a transfer
  QString warehouseIn{};   // the receiving warehouse of a transfer
  QString operatorName{};  // who entered it
  // The money, settlement, note, handler and contract columns; empty where
  // the kind's entry window does not exist yet.
  QString payable{};
  QString paid{};
  QString settle{};
  // What a document settled by the amount paid did not receive, written off
  // at its audit.
  QString discount{};
  // A document returned whole is marked (returnMark 1) and names its
  // pending return (returnSource) until the return is audited or deleted.
  QString returnMark{};
  QString returnSource{};
  QString note{};
  QString handler{};
  QString contract{};
  // The money header beyond payable and paid: invoice number and amount,
  // freight, packing and who pays them, the account, the amount paid back
  // later (reset by a cancel), the partner's own number, and the mark of a
  // document the till wrote (taken back by a cancel).
  QString invoiceNumber{};
  QString invoiceAmount{};
  QString freight{};
  QString packing{};
  QString feePayer{};
  QString account{};
  QString paidBack{};
  QString partnerNumber{};
  QString tillMark{};
  // Closed: the goods were all received or issued (at once, or by the
  // stock-in or stock-out windows later). Owing: the entry's tick that the
  // goods were received or issued at once, kept as it stood.
  QString closed{};
  QString owing{};
  // Returns store their header amounts negated (-1).
  int amountSign = 1;
  // A kind without prices keeps the sum of its line quantities here.
  QString quantityTotal{};
  // Header columns kept as the sum of a line column while pending (a
  // stocktake's counted and book totals): header column, line column.
  std::vector<std::pair<QString, QString>> lineSums{};
  // The one goods a split takes apart or a bundle makes: its quantity and
  // cost price (the lines hold the other goods).
  QString madeGoods{};
  QString madeQuantity{};
  QString madeCost{};
};

// One row per product line (id = the line id).
struct Lines {
  QString table{};  // empty when the kind has no lines
  QString number{};
  QString goods{};
  QString quantity{};
  QString price{};      // empty when the line has none
  QString warehouse{};  // split and bundle lines name their own warehouse
  QString operatorName{};
  // The line amounts the document store edits (taxed price = price x (1 +
  // tax / 100), amount, tax amount, total), the received quantity and the
  // note; empty where the kind's entry window does not exist yet.
  QString tax{};
  QString taxedPrice{};
  QString discount{};
  QString amount{};
  QString taxAmount{};
  QString total{};
  QString received{};
  QString note{};
  // Cost price and cost total of a line priced at its cost on entry (a
  // sale); the store keeps the total at cost x quantity.
  QString cost{};
  QString costTotal{};
  // A kind whose lines carry quantities only (a stock-in): the store and
  // the form leave every amount column out.
  bool priced() const { return !price.isEmpty(); }
  // The goods' preset sale price g_sj, copied onto every new line (a
  // transfer's db_sj).
  QString salePrice{};
  // Line columns the picker's scratch rows carry beyond the amounts, as
  // {scratch column, line column}; a scratch amount column may feed a
  // second line column too (ts_zje → the sale's ls_zhje).
  std::vector<std::pair<QString, QString>> fromScratch{};
  // The line's gift mark ("(赠品)"), shown after the product's name in the
  // line grids; empty where the kind has no gift lines.
  QString giftMark{};
  // The serial number a receipt line keeps, and the goods' supplier a sale
  // line keeps: blank and the default supplier on a placeholder line.
  QString serial{};
  QString supplier{};
  // Spreading a settlement gap reprices the line's taxed price by its total
  // over the quantity alone, its discount factor left out (a receipt).
  bool gapIgnoresDiscount = false;
  // The book quantity a stocktake line keeps beside the counted one.
  QString bookQuantity{};
  // A line total the kind's own code keeps (a loan's, price x quantity)
  // where the document store edits no amounts.
  QString keptTotal{};
};

// One row per colour x size cell of a line; `line` holds the line's id.
struct SizeRows {
  QString table{};  // empty: the lines have no colour-and-size rows
  QString number{};
  QString line{};
  QString quantity{};
  bool carryWarehouse = false;  // split and bundle cells name their own ck_sn
  bool carryOldQty = false;     // stocktake cells keep the book quantity t_oldsl
};

// How the stored document prints: one row per line or one per colour x
// size cell, the line rows found through the line key (the lines' number
// column).
enum class PrintRows { None, PerLine, PerCell };
// The amounts a printed cell computes over its quantity q: none; je = price
// x q and zje = taxed price x q (the price alone without one); or both by
// the line's discount factor as well, with the unit price sj.
enum class PrintAmounts { None, Plain, Discounted };
struct PrintShape {
  PrintRows rows = PrintRows::None;
  QString lineKey{};
  // Goods columns a cell row carries beside the names, in this order.
  QStringList goodsColumns{};
  // A cell row carries the goods' class name, and the cell's id as eid.
  bool className = false;
  bool cellId = false;
  PrintAmounts amounts = PrintAmounts::None;
  // The discounted unit price sj is the price before tax (not the taxed one).
  bool unitBeforeTax = false;
  // Cell rows follow the print-order setting, else line, colour and size;
  // per-line rows may print the newest line first.
  bool ordered = false;
  bool newestFirst = false;
};

// The right that allows cancelling an audit: module and position.
struct CancelRight {
  QString module{};  // empty: cancelling needs no right
  int position = 0;
  // Any holder of the right cancels any operator's audit (stock and loan
  // kinds); otherwise only the auditor's own role may.
  bool anyAuditor = false;
  // The closed period holds the document (not a stocktake).
  bool periodHeld = true;
};

// What the kind says in its own words where the common text from its
// document name does not serve; empty: the common text.
struct KindTexts {
  QString cancelLog{};       // the cancel's log sentence, before the number
  QString cancelQuestion{};  // a cancel question without the number
  QString shortageVerb{};    // the verb closing its shortage report
  // The kind's undo writes the cancel's log line itself (with partner and
  // amount); the cancel frame then writes none.
  bool undoWritesLog = false;
  // The document's full name where docName is short (a stock-in is a
  // "商品入库单" in its print log and the year-end summary).
  QString fullName{};
};

// A kind whose lines carry out another kind's document (a stock-in of a
// receipt, a stock-out of a sale): the source's prefix, the line column
// naming the source's number, and what it does to the source's goods.
struct Follows {
  QString prefix{};
  QString lineColumn{};
  QString verb{};  // "入库", "出库"
};

struct TDocKind {
  QString prefix{};  // two letters; empty for the opening stock
  QString windowName{};
  QString docName{};
  Header header{};
  Lines lines{};
  SizeRows sizes{};
  Side side = Side::None;
  QString ledgerKind{};  // gl_flag posted by the audit; empty for none
  // Two workstations may save under one number; the audit leaves it to one
  // document and moves the others to fresh numbers.
  bool sharesNumbers = false;
  // The prefix of the kind a document of this kind returns (whose header
  // carries the return mark); empty for none.
  QString returnOf{};
  StockMove stockMove = StockMove::None;
  bool writesSizeLedger = false;   // copies its cells into qmx_goodslistmx
  bool writesCashJournal = false;  // money paid or received is journalled under its number
  // The running-balance ledger a registration is posted into; a
  // registration's number is held by its posted rows and its own rows.
  QString ledgerTable{};
  bool audited = false;      // has an audit (registered in posting once it exists)
  bool cancellable = false;  // has a cancel-audit
  CancelRight cancelRight{};
  PrintShape print{};
  Follows follows{};
  KindTexts texts{};
  // Every goods of the document needs a stock row in the warehouse it is
  // moved to (the date change's warehouse check).
  bool needsStockRows = false;

  // "您没有取消审核<docName>的权限！"
  QString cancelRefusal() const;
  // texts.cancelLog, else "取消审核<docName>".
  QString cancelLogSentence() const;
  // texts.fullName, else docName.
  QString fullName() const;
  // "打印<fullName>".
  QString printLogSentence() const;

  // Where a new document of the kind takes its number (takeDocNo).
  DocNoPlace numberPlace() const;
  // Its goods-ledger kind, null when it posts none.
  const LedgerKind* ledger() const;
  bool movesGoods() const { return !lines.table.isEmpty() || prefix.isEmpty(); }
};

const std::vector<TDocKind>& docKinds();
const std::vector<LedgerKind>& ledgerKinds();

// Null when unknown.
const TDocKind* kindByPrefix(const QString& prefix);
// The kind whose lines carry out documents of `prefix`; null when none does.
const TDocKind* followerOf(const QString& prefix);
const LedgerKind* ledgerKind(const QString& code);

// The colour-and-size tables of the kinds (and their order).
const std::vector<QString>& sizeTables();
bool isSizeTable(const QString& table);
// The table name when it is one of the kinds' colour-and-size tables;
// throws std::invalid_argument for any other name.
const QString& checkedSizeTable(const QString& table);

// What a partner of the side has to do with documents: the header tables
// of the goods documents naming it, the ledger kinds of its goods
// movements, and the number prefixes of its cash journal rows.
QStringList partnerHeaderTables(Side side);
QStringList partnerLedgerKinds(Side side);
QStringList partnerCashPrefixes(Side side);

// A document's paid-back amount after a settlement of `amount` against it
// is taken back (the settlement deleted): it carries the header's sign and
// stops at 0 instead of crossing it.
double paidBackAfterTakingBack(const TDocKind& kind, double paidBack, double amount);

// The placeholder goods that balances document totals: it has ledger rows
// but never stock, replay or colour-and-size movements.
inline const QString kPlaceholderGoods = QStringLiteral("00000000");

}  // namespace documents
