/*
 * Writes the rows a document leaves in the goods, cash and expense ledgers, keeps stock quantities
 * and average costs in step with them, and reverses them on a cancel. Forward, LedgerRows builds
 * the goods-ledger insert, moveStock or moveStocks shifts the stock and replays the costs, and
 * setGoodsAverage folds the warehouse costs into one per goods. Backward, undoPosting reads what
 * the ledger rows moved, reverses it, deletes the rows and replays the rest. Since the undo works
 * from those rows, refuseUndoShortage and remainderLinks have to run before it.
 */
#include "posting/ledgers/ledgerwriter.h"

#include <cmath>
#include <map>
#include <set>

#include "core/db/prepared.h"
#include "core/db/statement.h"
#include "core/services/oplog.h"
#include "platform/base/rounding.h"
#include "platform/base/usererror.h"
#include "posting/ledgers/avgcost.h"
#include "posting/ledgers/cashjournal.h"
#include "posting/ledgers/invoiceledger.h"
#include "posting/ledgers/partnerledger.h"
#include "posting/ledgers/tempstock.h"
#include "posting/store/valuelist.h"

namespace posting {

namespace {
double num(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

QString col(const char* alias, const QString& name) {
  return QString::fromLatin1(alias) + '.' + db::checkedName(name);
}
}  // namespace

// Gives the common columns their default source; a later set() for the same column replaces it.
// The kind is kept by reference and has to outlive this object. The expressions use the aliases p,
// h, g, u, c and, for a kind with a side, r, so a source not built by linesFrom() has to supply
// them too.
LedgerRows::LedgerRows(const documents::TDocKind& kind, const QString& flag, const PostingContext& ctx)
    : kind_(kind) {
  const documents::Header& h = kind.header;
  set("gl_flag", "?", {flag});
  if (!h.number.isEmpty()) set("gl_djh", col("h", h.number));
  if (!h.date.isEmpty()) set("gl_kdrq", col("h", h.date));
  set("g_sn", "p.g_sn");
  for (const char* name : {"g_name", "g_jm", "dw_name", "gg_name", "color_name"})
    set(QString::fromLatin1(name), col("g", QString::fromLatin1(name)));
  set("u_name", "u.u_name");
  set("a_name", "p.a_name");
  set("ck_sn", "c.ck_sn");
  set("ck_name", "c.ck_name");
  if (kind.side == documents::Side::Supplier) {
    set("ghs_sn", "r.ghs_sn");
    set("ghs_name", "r.ghs_name");
  } else if (kind.side == documents::Side::Customer) {
    set("ghs_sn", "r.kh_sn");
    set("ghs_name", "r.kh_name");
  }
  set("gl_pjjj", "g.g_pjjj");
  set("gl_checker", "?", {ctx.operatorName});
  set("gl_chkrq", "?", {ctx.date});
  if (!h.note.isEmpty()) set("gl_note", col("h", h.note));
  set("gl_lr", "0");
  set("gl_dzl", "1");
  for (const char* zero : {"gl_dqkc", "gl_kc", "gl_kczje", "gl_sqsl", "gl_sqje", "gl_tax", "gl_taxje", "gl_lsj"})
    set(QString::fromLatin1(zero), "0");
  if (ctx.tillMark.isEmpty())
    set("gl_fdmc", "''");
  else
    set("gl_fdmc", "?", {ctx.tillMark});
}

LedgerRows& LedgerRows::set(const QString& column, const QString& expr, const db::Params& params) {
  for (db::SelectedColumn& c : columns_)
    if (c.name == column) {
      // The parameters are replaced with the expression, since the old ones might not match the
      // placeholders of the new text. The column keeps its place and is not listed twice in the
      // insert.
      c.expr = expr;
      c.params = params;
      return *this;
    }
  columns_.push_back({db::checkedName(column), expr, params});
  return *this;
}

LedgerRows& LedgerRows::lineAmounts(int sign) {
  const documents::Lines& l = kind_.lines;
  // The sign becomes part of the SQL text, so the database negates the line's value: with sign -1
  // a quantity of 3 is stored as -3. Prices stay positive, since a price times a negative quantity
  // already gives a negative amount.
  const QString s = sign < 0 ? QStringLiteral("-") : QString();
  set("gl_dj", col("p", l.price));
  set("gl_taxdj", col("p", l.taxedPrice));
  set("gl_tax", col("p", l.tax));
  set("gl_sl", s + col("p", l.quantity));
  set("gl_je", s + col("p", l.amount));
  set("gl_zje", s + col("p", l.total));
  set("gl_taxje", s + col("p", l.taxAmount));
  set("gl_dzl", col("p", l.discount));
  return *this;
}

LedgerRows& LedgerRows::lineCosts(int sign) {
  const documents::Lines& l = kind_.lines;
  set("gl_cbj", col("p", l.cost));
  set("gl_zcb", (sign < 0 ? QStringLiteral("-") : QString()) + col("p", l.costTotal));
  return *this;
}

// Placeholders are filled by position, so each parameter is added together with the piece of SQL
// that holds it: the warehouse parameters come before the document number. j.where brings no
// parameters, so its condition has to be complete text.
db::Statement LedgerRows::linesFrom(const QString& docNo, const Joins& j) const {
  const documents::Header& h = kind_.header;
  const documents::Lines& l = kind_.lines;
  const QString join = j.outer ? QStringLiteral(" LEFT JOIN ") : QStringLiteral(" JOIN ");
  const QString handlerJoin = j.outer || j.outerHandler ? QStringLiteral(" LEFT JOIN ") : QStringLiteral(" JOIN ");
  db::Statement s;
  // Header and goods are joined inner whatever j says: a document whose status is not 1 yields no
  // rows at all, and a line whose goods are missing from qmx_goods is dropped.
  s.add(QStringLiteral("FROM %1 p JOIN %2 h ON h.%3=p.%4 AND h.%5=1 JOIN qmx_goods g ON g.g_sn=p.%6")
            .arg(db::checkedName(l.table), db::checkedName(h.table), db::checkedName(h.number),
                 db::checkedName(l.number), db::checkedName(h.status), db::checkedName(l.goods)));
  // Every header names its handler u_sn, also where the registry leaves it out.
  const QString handler = h.handler.isEmpty() ? QStringLiteral("u_sn") : h.handler;
  s.add(handlerJoin + QStringLiteral("qmx_user u ON u.u_sn=") + col("h", handler));
  s.add(join + QStringLiteral("qmx_ckxx c ON c.ck_sn=") +
            (j.warehouse.isEmpty() ? col("h", h.warehouse) : j.warehouse),
        j.warehouseParams);
  if (kind_.side == documents::Side::Supplier)
    s.add(join + QStringLiteral("qmx_ghsxx r ON r.ghs_sn=") + col("h", h.partner));
  else if (kind_.side == documents::Side::Customer)
    s.add(join + QStringLiteral("qmx_khxx r ON r.kh_sn=") + col("h", h.partner));
  s.add(QStringLiteral(" WHERE p.%1=?").arg(db::checkedName(l.number)), {docNo});
  if (!j.where.isEmpty()) s.add(QStringLiteral(" AND ") + j.where);
  s.add(QStringLiteral(" ORDER BY p.id"));
  return s;
}

db::Statement LedgerRows::statement(const db::Statement& from) const {
  return db::insertSelectStatement(QStringLiteral("qmx_goodslist"), columns_, from);
}

void LedgerRows::write(db::Database& db, const db::Statement& from) const { db.exec(statement(from)); }

qint64 writeCashRow(db::Database& db, const CashRow& row) {
  return db::insertRow(db, "qmx_xjyh",
                       {{"xj_rq", row.date},
                        {"gl_djh", row.docNo},
                        {"xj_dlx", row.kind},
                        {"xj_je", row.amount},
                        {"xj_ljje", 0},
                        {"xj_chk", QStringLiteral("1")},
                        {"u_name", row.handlerName},
                        {"ghs_name", row.partnerName},
                        {"ghs_sn", row.partnerSn},
                        {"ck_name", row.warehouseName},
                        {"xj_kmmc", row.account},
                        {"xj_note", row.note},
                        {"a_name", row.operatorName}});
}

qint64 writeExpenseRow(db::Database& db, const ExpenseRow& row) {
  return db::insertRow(db, "qmx_yyfy",
                       {{"fy_rq", row.date},
                        {"gl_djh", row.docNo},
                        {"fy_lx", row.kind},
                        {"fy_je", row.amount},
                        {"fy_flag", row.flag},
                        {"u_sn", row.handlerSn},
                        {"de_sn", row.department},
                        {"fy_kmmc", row.account},
                        {"fy_chk", QStringLiteral("1")},
                        {"fy_note", row.note},
                        {"a_name", row.operatorName},
                        {"fy_sc", row.section}});
}

void writeSellerFees(db::Database& db, const SellerFees& f) {
  if (f.payer != QStringLiteral("我方付运费")) return;
  struct Fee {
    double amount;
    const char* kind;
    const char* what;
  };
  for (const Fee& fee : {Fee{f.freight, "运费", "产生的运费"}, Fee{f.packing, "包装费", "产生的包装费"}}) {
    // Each fee is judged alone: freight 12 and packing 0 give one expense row and one cash row of
    // -12. The negated test also skips a value that is not a number.
    if (!(fee.amount > 0)) continue;
    const QString note = f.docText + f.docNo + QString::fromUtf8(fee.what);
    writeExpenseRow(db, {.docNo = f.docNo,
                         .date = f.date,
                         .kind = QString::fromUtf8(fee.kind),
                         .amount = -fee.amount,
                         .handlerSn = f.handlerSn,
                         .note = note,
                         .operatorName = f.operatorName,
                         .section = QStringLiteral("费用"),
                         .department = QStringLiteral("100001"),
                         .account = QStringLiteral("现金")});
    const qint64 cashRow = writeCashRow(db, {.date = f.date,
                                             .docNo = f.docNo,
                                             .kind = QStringLiteral("费用付款"),
                                             .amount = -fee.amount,
                                             .handlerName = f.handlerName,
                                             .partnerName = f.partnerName,
                                             .partnerSn = f.partnerSn,
                                             .account = f.account,
                                             .note = note,
                                             .operatorName = f.operatorName});
    // Settled before the next row lands: a row's balance folds onto the
    // one before it.
    settleCashRow(db, f.account, f.date, cashRow);
  }
}

namespace {
constexpr auto kMoveStock = "UPDATE qmx_kcsp SET kc_sl=coalesce(kc_sl,0)+?, kc_zsl=coalesce(kc_zsl,0)+? "
                            "WHERE g_sn=? AND ck_sn=?";
constexpr auto kNewStock =
    "INSERT INTO qmx_kcsp (g_sn, ck_sn, kc_sl, kc_cbj, kc_xssl, kc_zsl) VALUES (?, ?, ?, ?, 0, ?)";
constexpr auto kBookSums =
    "SELECT sum(kc_cbj*kc_zsl), sum(kc_zsl) FROM qmx_kcsp WHERE g_sn=?";
constexpr auto kSetAverage = "UPDATE qmx_goods SET g_pjjj=? WHERE g_sn=?";
}  // namespace

void moveStock(db::Database& db, const StockStep& step, const LedgerSettings& settings) {
  // The update reports how many rows it changed. 0 means the goods have no stock row in this
  // warehouse yet, so one is inserted with the step's quantities as its stock and the step's price
  // as its cost.
  if (db::Prepared(db, kMoveStock).exec({step.current, step.book, step.goods, step.warehouse}) == 0)
    db::Prepared(db, kNewStock).exec({step.goods, step.warehouse, step.current, step.price, step.book});
  recalcAverageCost(db, step.ledgerId, QStringLiteral("0"), settings);
}

namespace {
// Names the stock rows it moved, so that the missing ones are inserted
// without a second look.
constexpr auto kMoveStocks =
    "UPDATE qmx_kcsp SET kc_sl=coalesce(kc_sl,0)+v.column3, kc_zsl=coalesce(kc_zsl,0)+v.column4 FROM %1 "
    "WHERE qmx_kcsp.g_sn=v.column1 AND qmx_kcsp.ck_sn=v.column2 RETURNING qmx_kcsp.g_sn, qmx_kcsp.ck_sn";
constexpr auto kStartRows =
    "SELECT l.id, l.gl_kdrq, l.g_sn, l.ck_sn, l.gl_flag FROM %1 JOIN qmx_goodslist l ON l.id=v.column2 "
    "ORDER BY v.column1";
}  // namespace

void moveStocks(db::Database& db, const std::vector<StockStep>& steps, const LedgerSettings& settings) {
  if (steps.empty()) return;
  std::set<std::pair<QString, QString>> pairs;
  for (const StockStep& step : steps)
    if (!pairs.insert({step.goods, step.warehouse}).second) {
      // An UPDATE ... FROM applies only one matching source row to a target row, so with steps of
      // 5 and 3 for the same goods and warehouse one would be lost. Nothing has been written up to
      // here, so the loop can start again from the first step.
      for (const StockStep& s : steps) moveStock(db, s, settings);
      return;
    }
  db::inTransaction(db, [&] {
    ValueList moves({ValueType::Text, ValueType::Text, ValueType::Number, ValueType::Number});
    for (const StockStep& step : steps) moves.add({step.goods, step.warehouse, step.current, step.book});
    std::set<std::pair<QString, QString>> moved;
    moves.forChunks([&](const QString& table, const db::Params& params) {
      for (const auto& r : db.query(QString::fromLatin1(kMoveStocks).arg(table), params).rows)
        moved.insert({r[0].toString(), r[1].toString()});
    });
    for (const StockStep& step : steps)
      if (!moved.count({step.goods, step.warehouse}))
        db::Prepared(db, kNewStock).exec({step.goods, step.warehouse, step.current, step.price, step.book});

    ValueList ids({ValueType::Id, ValueType::Id});
    // The index goes along as the sort key, so the starts of a chunk come back in the order of the
    // steps. A ledger id without a goods-ledger row drops out of the join and is not replayed.
    for (size_t i = 0; i < steps.size(); ++i) ids.add({qint64(i), steps[i].ledgerId});
    std::vector<ReplayStart> starts;
    ids.forChunks([&](const QString& table, const db::Params& params) {
      for (const auto& r : db.query(QString::fromLatin1(kStartRows).arg(table), params).rows)
        starts.push_back({r[0].toLongLong(), r[1].toString(), r[2].toString(), r[3].toString(), r[4].toString()});
    });
    recalcAverageCosts(db, starts, settings);
  });
}

namespace {
// The cost from a goods' book sums, or -1 when its book stock adds up to 0.
double averageOf(const QVariant& value, const QVariant& qty, const LedgerSettings& settings) {
  // Rounding first makes a leftover such as 0.0000001 from adding decimals count as no stock,
  // instead of dividing by it. Both sums are null for goods without stock rows, which num() turns
  // into 0, so those end here too.
  if (roundTo(num(qty), 6) == 0) return -1;
  // fabs keeps a real result at 0 or above, so that -1 can only mean no average. Example: 10
  // pieces at 2 and 30 at 4 sum to 140 over 40, which gives 3.5.
  return std::fabs(roundTo(num(value) / num(qty), settings.amountDecimals));
}
}  // namespace

double goodsAverageCost(db::Database& db, const QString& goodsSn, const LedgerSettings& settings) {
  const auto rs = db::Prepared(db, kBookSums).query({goodsSn});
  if (rs.empty()) return -1;
  return averageOf(rs.rows[0][0], rs.rows[0][1], settings);
}

void setGoodsAverage(db::Database& db, const QString& goodsSn, double price, const LedgerSettings& settings) {
  const double cost = goodsAverageCost(db, goodsSn, settings);
  db::Prepared(db, kSetAverage).exec({cost < 0 ? price : cost, goodsSn});
}

namespace {
// Each goods' sums read as kBookSums reads them for one goods.
constexpr auto kBookSumsOf =
    "SELECT v.column1, (SELECT sum(k.kc_cbj*k.kc_zsl) FROM qmx_kcsp k WHERE k.g_sn=v.column2), "
    "(SELECT sum(k.kc_zsl) FROM qmx_kcsp k WHERE k.g_sn=v.column2) FROM %1";
constexpr auto kSetAverages = "UPDATE qmx_goods SET g_pjjj=v.column2 FROM %1 WHERE qmx_goods.g_sn=v.column1";
}  // namespace

void setGoodsAverages(db::Database& db, const std::vector<GoodsPrice>& goods, const LedgerSettings& settings) {
  if (goods.empty()) return;
  db::inTransaction(db, [&] {
    ValueList list({ValueType::Id, ValueType::Text});
    for (size_t i = 0; i < goods.size(); ++i) list.add({qint64(i), goods[i].goods});
    ValueList averages({ValueType::Text, ValueType::Number});
    list.forChunks([&](const QString& table, const db::Params& params) {
      for (const auto& r : db.query(QString::fromLatin1(kBookSumsOf).arg(table), params).rows) {
        const GoodsPrice& g = goods[size_t(r[0].toLongLong())];
        const double cost = averageOf(r[1], r[2], settings);
        averages.add({g.goods, cost < 0 ? g.price : cost});
      }
    });
    // The averages are written only after the loop above has read all the sums. Goods listed twice
    // would match two source rows here, and which price wins would be left to the database.
    averages.forChunks([&](const QString& table, const db::Params& params) {
      db.exec(QString::fromLatin1(kSetAverages).arg(table), params);
    });
  });
}

void refreshMonthRows(db::Database& db, const QString& warehouseSn, const QString& date) {
  // A date in the form yyyy-MM-dd is cut to yyyy-MM, so it has to start with year and month in
  // that form. The month's rows are ensured first, so that the refresh finds them.
  const QString month = date.left(7);
  ensureMonthStockRows(db, month);
  refreshMonthStockBalance(db, warehouseSn, month);
}

namespace {

// The audited header: a cancel only takes back what an audit posted.
QString headerSql(const documents::TDocKind& k) {
  // Stock documents name no partner.
  const QString partner = k.header.partner.isEmpty() ? QStringLiteral("''") : db::checkedName(k.header.partner);
  // The result is read by position: date, warehouse, partner. The empty literal keeps the third
  // place filled for kinds without a partner. A header whose status is not 1 gives no row, which
  // the callers take as nothing to undo.
  return QStringLiteral("SELECT %2, %3, %4 FROM %1 WHERE %5=? AND %6=1 ORDER BY id LIMIT 1")
      .arg(db::checkedName(k.header.table), db::checkedName(k.header.date), db::checkedName(k.header.warehouse),
           partner, db::checkedName(k.header.number), db::checkedName(k.header.status));
}

// +1 when the kind's rows add their quantity to the stock, -1 when they
// take it out (sales, stored positive, and customer returns, negative).
double stockDirection(const documents::TDocKind& k) {
  const documents::LedgerKind* lk = k.ledger();
  return lk && lk->replay == documents::Replay::Out ? -1.0 : 1.0;
}

// The document's goods-ledger rows that moved stock, with the current
// quantity each moved and whether it is linked to another document's line.
QString movedRowsSql(const documents::TDocKind& k, const UndoPlan& plan) {
  // The current quantity is normally the ledger quantity. Where the plan names a received column
  // it comes from the document line instead, found through l.tid, so a line booked for 10 with 6
  // received gives back 10 of book stock and 6 of current stock. A line that no longer exists
  // counts as 0.
  QString current = QStringLiteral("l.gl_sl"), join;
  if (!plan.receivedColumn.isEmpty()) {
    current = QStringLiteral("coalesce(p.%1,0)").arg(db::checkedName(plan.receivedColumn));
    join = QStringLiteral(" LEFT JOIN %1 p ON p.id=l.tid").arg(db::checkedName(k.lines.table));
  }
  const QString linked = plan.linkedBookOnly ? QStringLiteral("coalesce(l.id2,0)<>0") : QStringLiteral("1=0");
  // The columns are read by index: 3 is the book quantity, 4 the current one, 5 the date, 6 the
  // price, 7 the linked mark, so a column inserted in between shifts the later ones. The order by
  // id decides which price undoPosting() is left with as the last one.
  return QStringLiteral(
             "SELECT l.id, l.g_sn, l.ck_sn, l.gl_sl, CASE WHEN %2 THEN 0 ELSE %1 END, l.gl_kdrq, l.gl_dj, "
             "CASE WHEN %2 THEN 1 ELSE 0 END FROM qmx_goodslist l%3 WHERE l.gl_djh=? AND l.g_sn<>? ORDER BY l.id")
      .arg(current, linked, join);
}

bool movesCurrent(const documents::TDocKind& k) {
  return k.stockMove == documents::StockMove::Both || k.stockMove == documents::StockMove::BookThenIssue;
}

// The audit put cells in (a receipt, a customer return) when its rows add
// to the stock and are stored positive, or take out and are stored negative.
bool auditAddedCells(const documents::TDocKind& k) {
  const documents::LedgerKind* lk = k.ledger();
  // Direction times sign: a receipt stored positive gives 1, a sale gives -1, and a customer
  // return, outgoing but stored negative, gives -1 times -1, so it counts as put in.
  return lk && stockDirection(k) * lk->sign > 0;
}

constexpr auto kUnmoveGoods = "UPDATE qmx_goods SET g_kc=coalesce(g_kc,0)-? WHERE g_sn=?";
constexpr auto kUnsell = "UPDATE qmx_kcsp SET kc_xssl=coalesce(kc_xssl,0)-? WHERE g_sn=? AND ck_sn=?";
constexpr auto kCashAccounts = "SELECT DISTINCT xj_kmmc FROM qmx_xjyh WHERE gl_djh=?";
constexpr auto kPartners = "SELECT DISTINCT k_ghskh, k_type FROM qmx_ysyfk WHERE gl_djh=?";
constexpr auto kNextRow =
    "SELECT id FROM qmx_goodslist WHERE g_sn=? AND ck_sn=? AND gl_kdrq>=? ORDER BY gl_kdrq, id LIMIT 1";
constexpr auto kLastCost =
    "SELECT gl_pjjj FROM qmx_goodslist WHERE g_sn=? AND ck_sn=? ORDER BY gl_kdrq DESC, id DESC LIMIT 1";
constexpr auto kSetWarehouseCost = "UPDATE qmx_kcsp SET kc_cbj=? WHERE g_sn=? AND ck_sn=?";

}  // namespace

void replayAfterUndo(db::Database& db, const QString& goods, const QString& warehouse, const QString& from,
                     const LedgerSettings& settings) {
  // Call this after the rows are deleted: the replay begins at the first row left on or after
  // `from`. With no such row there is nothing to replay, but the cost below is still set from the
  // last earlier row.
  const auto next = db.query(kNextRow, {goods, warehouse, from});
  if (!next.empty()) recalcAverageCost(db, next.rows[0][0].toLongLong(), QStringLiteral("0"), settings);
  const auto last = db.query(kLastCost, {goods, warehouse});
  // With no ledger row left, the warehouse keeps the cost it has. Under a fixed cost price the
  // cost of the last row is not carried over to the stock row.
  if (!last.empty() && !settings.fixedCostPrice) db.exec(kSetWarehouseCost, {num(last.rows[0][0]), goods, warehouse});
}

bool undoTakesCellsOut(db::Database& db, const documents::TDocKind& k, const QString& docNo, const UndoPlan& plan) {
  if (k.sizes.table.isEmpty() || !movesCurrent(k) || !auditAddedCells(k)) return false;
  for (const auto& r : db.query(movedRowsSql(k, plan), {docNo, documents::kPlaceholderGoods}).rows)
    if (num(r[4]) != 0) return true;
  return false;
}

void refuseUndoShortage(db::Database& db, const documents::TDocKind& k, const QString& docNo, const UndoPlan& plan,
                        const LedgerSettings& settings) {
  // Works only before undoPosting(), which does not run this check itself: once the ledger rows
  // are gone, undoTakesCellsOut() finds none and the check passes silently.
  if (!undoTakesCellsOut(db, k, docNo, plan)) return;
  const auto header = db.query(headerSql(k), {docNo});
  if (header.empty()) return;
  const QString report = negativeStockReport(db, k.sizes.table, db::valueText(header.rows[0][1]), docNo,
                                             QStringLiteral("出库"), settings);
  if (!report.isEmpty()) throw UserError(report);
}

// An empty result makes reopenRemainder() return at once, so reading the links after the ledger
// rows were deleted would leave the source written off.
std::vector<qint64> remainderLinks(db::Database& db, const QString& docNo) {
  std::vector<qint64> links;
  for (const auto& r : db.query("SELECT DISTINCT id2 FROM qmx_goodslist WHERE gl_djh=? AND g_sn<>? AND "
                                "coalesce(id2,0)<>0 ORDER BY id2",
                                {docNo, documents::kPlaceholderGoods})
                           .rows)
    links.push_back(r[0].toLongLong());
  return links;
}

void reopenRemainder(db::Database& db, const RemainderSource& s, const QString& docNo,
                     const std::vector<qint64>& links) {
  if (links.empty()) return;
  const documents::Lines& src = s.source.lines;
  const documents::Header& srcHead = s.source.header;
  const QString lines = db::checkedName(src.table), number = db::checkedName(src.number);
  std::set<QString> sources;
  for (const qint64 link : links) {
    // The source line's id2 and the return's ledger rows share the link value, which leads from
    // the return back to the lines it wrote off. A set collects their document numbers, as several
    // links may belong to one document.
    db.exec(QStringLiteral("UPDATE %1 SET %2=0 WHERE id2=?").arg(lines, db::checkedName(s.writtenOff)), {link});
    for (const auto& r : db.query(QStringLiteral("SELECT %2 FROM %1 WHERE id2=?").arg(lines, number), {link}).rows)
      sources.insert(db::valueText(r[0]));
  }
  const documents::TDocKind& ret = s.remainder;
  db.exec(QStringLiteral("UPDATE %1 SET id2=0 WHERE %2=?")
              .arg(db::checkedName(ret.lines.table), db::checkedName(ret.lines.number)),
          {docNo});
  // The note is cleared only while the return's header still has status 1, so the caller has to
  // reset the status afterwards.
  db.exec(QStringLiteral("UPDATE %1 SET %2='' WHERE %3=? AND %4=1")
              .arg(db::checkedName(ret.header.table), db::checkedName(ret.header.note),
                   db::checkedName(ret.header.number), db::checkedName(ret.header.status)),
          {docNo});
  // A source line is open while its quantity exceeds what is done plus written off. With quantity
  // 10, 6 done and 4 written off nothing is open; after the reset to 0 above, 10 exceeds 6 and the
  // document is reopened. A line with 10 done stays finished.
  const QString open = QStringLiteral("SELECT id FROM %1 WHERE %2=? AND coalesce(%3,0)>coalesce(%4,0)+coalesce(%5,0) "
                                      "LIMIT 1")
                           .arg(lines, number, db::checkedName(src.quantity), db::checkedName(s.done),
                                db::checkedName(s.writtenOff));
  for (const QString& sourceNo : sources)
    if (!db.query(open, {sourceNo}).empty())
      db.exec(QStringLiteral("UPDATE %1 SET %2=0 WHERE %3=? AND %4=1")
                  .arg(db::checkedName(srcHead.table), db::checkedName(s.closed), db::checkedName(srcHead.number),
                       db::checkedName(srcHead.status)),
              {sourceNo});
}

void undoPosting(db::Database& db, const documents::TDocKind& k, const QString& docNo, const UndoPlan& plan,
                 const LedgerSettings& settings) {
  db::inTransaction(db, [&] {
    // The status has to be 1 still when this runs, so the caller changes the header afterwards. If
    // no such header is found, the lambda returns and nothing is changed.
    const auto header = db.query(headerSql(k), {docNo});
    if (header.empty()) return;
    const QString date = db::valueText(header.rows[0][0]).left(10);
    const QString warehouse = db::valueText(header.rows[0][1]);

    // Stock columns back, row by row, as the audit moved them.
    const double dir = stockDirection(k);
    const bool sold = dir < 0 && plan.movesSoldQuantity;
    bool received = false;
    std::map<std::pair<QString, QString>, QString> earliest;  // goods x warehouse -> date
    std::map<QString, double> lastPrice;
    if (k.stockMove != documents::StockMove::None) {
      for (const auto& r : db.query(movedRowsSql(k, plan), {docNo, documents::kPlaceholderGoods}).rows) {
        const QString goods = r[1].toString(), wh = r[2].toString(), rowDate = db::valueText(r[5]);
        const double book = num(r[3]), current = movesCurrent(k) ? num(r[4]) : 0.0;
        const bool linked = r[7].toInt() != 0;
        if (current != 0) received = true;
        // Direction times stored quantity is what the audit added, so its negative takes it back:
        // a sale of 3 (direction -1) adds 3, a customer return stored as -3 removes 3. The g_kc
        // statement subtracts dir * current, which comes to the same change.
        db.exec(kMoveStock, {-dir * current, -dir * book, goods, wh});
        db.exec(kUnmoveGoods, {dir * current, goods});
        // No direction here: a sale of 3 had changed the sold quantity by 3 and a return stored as
        // -3 by -3, so subtracting the stored value undoes both.
        if (sold) db.exec(kUnsell, {book, goods, wh});
        if (!plan.counterColumn.isEmpty() && !linked)
          db.exec(QStringLiteral("UPDATE qmx_goods SET %1=coalesce(%1,0)-? WHERE g_sn=?")
                      .arg(db::checkedName(plan.counterColumn)),
                  {plan.counterStep, goods});
        // The replay has to start at the earliest row of each goods and warehouse. Dates are
        // compared as text, which gives the right order only for a year-first format of fixed
        // width.
        auto [it, fresh] = earliest.emplace(std::make_pair(goods, wh), rowDate);
        if (!fresh && rowDate < it->second) it->second = rowDate;
        lastPrice[goods] = num(r[6]);
      }
    }
    if (received && !k.sizes.table.isEmpty()) {
      switch (plan.cells) {
        case UndoPlan::Cells::ByKind:
          if (auditAddedCells(k))
            tempStockSub(db, k.sizes.table, docNo, warehouse);
          else
            tempStockAdd(db, k.sizes.table, docNo, warehouse);
          break;
        case UndoPlan::Cells::SubPerLine:
          tempStockSubPerLine(db, k.sizes.table, docNo);
          break;
        case UndoPlan::Cells::AddPerLine:
          tempStockAddPerLine(db, k.sizes.table, docNo);
          break;
      }
    }

    // The document's rows of every ledger, by its number alone: a payment
    // whose note merely names the document is not the document's.
    const auto accounts = db.query(kCashAccounts, {docNo});
    // Accounts and partners have to be read before the deletes, because afterwards nothing tells
    // whose balances held a row of this document.
    const auto partners = db.query(kPartners, {docNo});
    db.exec("DELETE FROM qmx_xjyh WHERE gl_djh=?", {docNo});
    db.exec("DELETE FROM qmx_yyfy WHERE gl_djh=?", {docNo});
    db.exec("DELETE FROM qmx_ysyfk WHERE gl_djh=?", {docNo});
    if (!date.isEmpty()) deleteInvoiceRows(db, docNo, date);
    db.exec("DELETE FROM qmx_goodslistmx WHERE gl_djh=?", {docNo});
    // Comes after the moved rows were read and before the replays, which would otherwise count the
    // document's rows again.
    db.exec("DELETE FROM qmx_goodslist WHERE gl_djh=?", {docNo});

    for (const auto& a : accounts.rows) recalcCashBalances(db, db::valueText(a[0]), date);
    for (const auto& p : partners.rows) recalcPartnerBalances(db, db::valueText(p[0]), db::valueText(p[1]), date);

    // Once per goods x warehouse: the rows after the document replay without
    // it, and the warehouse keeps the cost of its last remaining row.
    std::set<QString> goodsTouched, warehouses;
    for (const auto& [gw, from] : earliest) {
      const auto& [goods, wh] = gw;
      goodsTouched.insert(goods);
      warehouses.insert(wh);
      replayAfterUndo(db, goods, wh, from, settings);
    }
    // Comes after the replays, because the average is weighted from the warehouse costs kc_cbj
    // that replayAfterUndo() sets. If no book stock remains, the last price of the document's rows
    // becomes the average.
    if (plan.setsGoodsAverage)
      for (const QString& goods : goodsTouched) setGoodsAverage(db, goods, lastPrice[goods], settings);

    // Rows of a split or bundle each name their own warehouse.
    if (!warehouse.isEmpty()) warehouses.insert(warehouse);
    if (k.movesGoods() && !date.isEmpty())
      for (const QString& wh : warehouses) refreshMonthRows(db, wh, date);
  });
}

}  // namespace posting
