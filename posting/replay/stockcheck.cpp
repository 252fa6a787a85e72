/*
 * Compares the stock rows in qmx_kcsp with the goods ledger's latest balance per goods and
 * warehouse, and writes one side over the other. stockCheck stores the id of each pair's latest
 * ledger row as the operator's scratch rows, then lists the pairs that differ, one row per
 * colour-and-size cell. synchroniseStock applies the chosen mode to each listed pair through
 * syncPair, using the quantities in the list without reading them again. Where the ledger gives
 * way, an added row carries the difference and existing rows stay as they are. setCellStock stands
 * apart and works upward from a single cell.
 */
#include "posting/replay/stockcheck.h"

#include <set>

#include "core/db/dialect.h"
#include "core/db/prepared.h"
#include "posting/ledgers/avgcost.h"

namespace posting {

namespace {

constexpr auto kAll = "-1";

// Which pairs a check covers, on ledger rows `l`: the chosen warehouse (or
// the operator's), and the text in one of the row's names.
db::Statement pairCondition(const db::Database& db, const StockCheckQuery& q, const QString& keyColumns) {
  // The fragment starts with AND, so it goes behind a WHERE clause that already has a condition,
  // and its parameters follow those already bound. With "-1", no warehouse list and no key it
  // stays empty and covers every pair.
  db::Statement s;
  if (q.warehouseSn != QLatin1String(kAll)) {
    s.add(" AND l.ck_sn=?", {q.warehouseSn});
  } else if (!q.warehouses.isEmpty()) {
    s.add(" AND l.ck_sn IN (");
    // Two codes give "l.ck_sn IN (?,?)"; the isEmpty test above avoids an empty list.
    for (int i = 0; i < q.warehouses.size(); ++i) s.add(i ? ",?" : "?", {q.warehouses[i]});
    s.add(")");
  }
  if (!q.key.isEmpty()) {
    const QString pattern = db::sql::likeContaining(q.key);
    QStringList parts;
    db::Params params;
    for (const QString& c : keyColumns.split(',')) {
      parts << db::sql::likeNoCase(db, c, "?");
      params << pattern;
    }
    s.add(" AND (" + parts.join(" OR ") + ")", params);
  }
  return s;
}

}  // namespace

db::ResultSet stockCheck(db::Database& db, const StockCheckQuery& q) {
  db::inTransaction(db, [&] {
    // Old scratch rows go in the transaction that writes the new ones, so the operator's set holds
    // the pairs of this check alone.
    db.exec("DELETE FROM qmx_qmxhz WHERE a_name=?", {q.operatorName});
    db::Statement ins;
    // DISTINCT reduces the ledger to pairs, and the subquery picks each pair's latest row: highest
    // gl_kdrq, then highest id. The key has to match some ledger row of the pair, not necessarily
    // the latest.
    ins.add("INSERT INTO qmx_qmxhz (hz_kc, a_name) SELECT (SELECT x.id FROM qmx_goodslist x WHERE x.g_sn=p.g_sn "
            "AND x.ck_sn=p.ck_sn ORDER BY x.gl_kdrq DESC, x.id DESC LIMIT 1), ? FROM (SELECT DISTINCT l.g_sn, "
            "l.ck_sn FROM qmx_goodslist l WHERE l.g_sn IS NOT NULL AND l.ck_sn IS NOT NULL",
            {q.operatorName});
    const db::Statement cond = pairCondition(db, q, "l.g_sn,l.g_name,l.g_jm,l.gg_name,l.color_name,l.ck_name");
    ins.add(cond.sql, cond.params).add(") p");
    db.exec(ins);
  });
  const QString stock = q.bookStock ? "k.kc_zsl" : "k.kc_sl";
  db::Statement list;
  list.add("SELECT DISTINCT g.g_sn, g.g_name, g.g_jm, g.dw_name, g.g_pjjj, k.kc_sl, k.kc_zsl, l.ck_sn, l.ck_name, "
           "g.gg_name, c.color_name, g.g_sccs, l.gl_kc, l.gl_kczje, m.cm_name, t.t_sl, t.color_sn, t.cm_sn "
           "FROM qmx_goodslist l JOIN qmx_goods g ON g.g_sn=l.g_sn "
           "JOIN qmx_kcsp k ON k.g_sn=l.g_sn AND k.ck_sn=l.ck_sn "
           "JOIN qmx_tkc t ON t.g_sn=l.g_sn AND t.ck_sn=l.ck_sn "
           "LEFT JOIN qmx_color c ON c.color_sn=t.color_sn LEFT JOIN qmx_cm m ON m.cm_sn=t.cm_sn "
           // The scratch rows as a set of ids: joined, the planner may scan
           // them once per ledger row.
           "WHERE l.id IN (SELECT h.hz_kc FROM qmx_qmxhz h WHERE h.a_name=?) AND coalesce(" + stock +
               ",0)<>coalesce(l.gl_kc,0)",
           {q.operatorName});
  // The key is tested again, now mostly on the names in the goods table, so a listed pair matches
  // both there and in the ledger. The inner joins also drop pairs without a qmx_kcsp or qmx_tkc
  // row.
  const db::Statement cond = pairCondition(db, q, "g.g_sn,g.g_name,g.g_jm,g.gg_name,g.color_name,l.ck_name");
  list.add(cond.sql, cond.params).add(" ORDER BY g.g_sn, l.ck_sn, t.color_sn, t.cm_sn");
  return db.query(list);
}

// A caption's position is the mode syncPair acts on, so the order here and the cases there have to
// change together.
QStringList stockSyncCaptions(bool bookStock) {
  if (!bookStock) return {QStringLiteral("用结存数量替换当前库存数量"), QStringLiteral("用当前库存数量替换结存数量")};
  return {QStringLiteral("用结存数量替换帐面库存数量"), QStringLiteral("用帐面库存数量替换结存数量"),
          QStringLiteral("用当前库存数量替换帐面库存数量"), QStringLiteral("用帐面库存数量替换当前库存数量")};
}

namespace {

constexpr auto kSetBoth = "UPDATE qmx_kcsp SET kc_sl=?, kc_zsl=? WHERE g_sn=? AND ck_sn=?";
constexpr auto kSetBook = "UPDATE qmx_kcsp SET kc_zsl=? WHERE g_sn=? AND ck_sn=?";
constexpr auto kSetCurrent = "UPDATE qmx_kcsp SET kc_sl=? WHERE g_sn=? AND ck_sn=?";
// Sums kc_sl over the warehouses of the goods, so it has to run after kc_sl is written; goods with
// no stock row get 0.
constexpr auto kGoodsStock =
    "UPDATE qmx_goods SET g_kc=coalesce((SELECT sum(k.kc_sl) FROM qmx_kcsp k WHERE k.g_sn=qmx_goods.g_sn),0) "
    "WHERE g_sn=?";
constexpr auto kLatestStamp = "SELECT max(gl_kdrq) FROM qmx_goodslist WHERE g_sn=? AND ck_sn=?";
constexpr auto kGoods = "SELECT g_name, g_jm, dw_name, gg_name, color_name FROM qmx_goods WHERE g_sn=? LIMIT 1";
constexpr auto kWarehouseName = "SELECT ck_name FROM qmx_ckxx WHERE ck_sn=? LIMIT 1";

// The opening row that makes the ledger's balance `stock`. Stamped now, or
// at the pair's latest row when that is later (a row dated by the day alone
// would sort before that day's rows and not be the balance).
void insertSyncRow(db::Database& db, const QString& goods, const QString& warehouse, double balance,
                   double balanceValue, double stock, const StockSyncContext& ctx) {
  // The row carries only the difference, negative when the ledger is above the stock. With balance
  // 7, stock 10 and cost 2, gl_sl is 3, gl_zje 6, gl_sqsl 7, gl_kc 10 and gl_kczje 20: the whole
  // stock at cost, not balanceValue plus 6.
  const double c = stock - balance;
  if (c == 0) return;
  QString stamp = ctx.now;
  const QString latest = db.scalar(kLatestStamp, {goods, warehouse}).toString();
  // Comparing text is enough because year-first stamps sort by time. A pair with no ledger row
  // gives an empty string, which keeps the stamp at now.
  if (latest > stamp) stamp = latest;
  const double d = costPrice(db, goods, warehouse, stamp, ctx.settings);
  const auto g = db.query(kGoods, {goods});
  const auto name = [&](const char* column) { return g.empty() ? QVariant(QString()) : g.value(0, column); };
  db::insertRow(db, "qmx_goodslist",
                {{"gl_flag", "qc"},
                 {"gl_djh", ""},
                 {"gl_kdrq", stamp},
                 {"g_sn", goods},
                 {"g_name", name("g_name")},
                 {"g_jm", name("g_jm")},
                 {"dw_name", name("dw_name")},
                 {"gg_name", name("gg_name")},
                 {"color_name", name("color_name")},
                 {"gl_dj", d},
                 {"gl_sl", c},
                 {"gl_zje", d * c},
                 {"gl_lr", 0.0},
                 {"u_name", ""},
                 {"a_name", ctx.operatorName},
                 {"ck_sn", warehouse},
                 {"ck_name", db.scalar(kWarehouseName, {warehouse})},
                 {"ghs_sn", ""},
                 {"ghs_name", "同步"},
                 {"gl_sysl", c},
                 {"gl_fdmc", ""},
                 {"gl_dqkc", 0.0},
                 {"gl_sqsl", balance},
                 {"gl_sqje", balanceValue},
                 {"gl_pjjj", d},
                 {"gl_kc", stock},
                 {"gl_kczje", d * stock},
                 {"gl_checker", ""},
                 {"gl_chkrq", stamp.left(10)},
                 {"gl_note", "库存同步"},
                 {"gl_dzl", 1.0},
                 {"gl_tax", 0.0},
                 {"gl_taxdj", d},
                 {"gl_taxje", 0.0},
                 {"gl_je", d * c},
                 {"gl_lsj", 0.0}});
}

// Take balance 7, current 5 and book 8. Without bookStock, mode 0 sets both stocks to 7; any other
// mode sets the book stock to 5 and adds a ledger row of -2. With bookStock, mode 0 sets the book
// stock to 7, mode 1 adds a ledger row of 1, mode 2 sets the book stock to 5 and mode 3 sets the
// current stock to 8.
void syncPair(db::Database& db, const db::ResultSet& list, int row, const StockSyncContext& ctx) {
  const QString goods = list.text(row, "g_sn"), warehouse = list.text(row, "ck_sn");
  const double balance = list.number(row, "gl_kc"), value = list.number(row, "gl_kczje");
  const double current = list.number(row, "kc_sl"), book = list.number(row, "kc_zsl");
  if (!ctx.bookStock) {
    if (ctx.mode == 0) {
      db::Prepared(db, kSetBoth).exec({balance, balance, goods, warehouse});
      db::Prepared(db, kGoodsStock).exec({goods});
    } else {
      // Without the features the current stock is what was compared; the
      // book stock may lag behind it, so it is not what goes into the ledger.
      db::Prepared(db, kSetBook).exec({current, goods, warehouse});
      insertSyncRow(db, goods, warehouse, balance, value, current, ctx);
    }
    return;
  }
  switch (ctx.mode) {
    case 0:
      db::Prepared(db, kSetBook).exec({balance, goods, warehouse});
      db::Prepared(db, kGoodsStock).exec({goods});
      break;
    case 1:
      insertSyncRow(db, goods, warehouse, balance, value, book, ctx);
      break;
    case 2:
      db::Prepared(db, kSetBook).exec({current, goods, warehouse});
      break;
    case 3:
      db::Prepared(db, kSetCurrent).exec({book, goods, warehouse});
      db::Prepared(db, kGoodsStock).exec({goods});
      break;
    default:
      break;
  }
}

}  // namespace

int synchroniseStock(db::Database& db, const db::ResultSet& list, const StockSyncContext& ctx,
                     const std::function<void(int, int)>& progress) {
  // Rows of one pair need not follow each other; each pair goes once.
  std::set<std::pair<QString, QString>> done;
  for (int i = 0; i < list.size(); ++i) {
    if (!done.insert({list.text(i, "g_sn"), list.text(i, "ck_sn")}).second) continue;
    db::inTransaction(db, [&] { syncPair(db, list, i, ctx); });
    // Counts list rows, not pairs: rows A, A, B give the calls (1,3) and (3,3), and the function
    // returns 2.
    if (progress) progress(i + 1, list.size());
  }
  return int(done.size());
}

void setCellStock(db::Database& db, const QString& goodsSn, const QString& warehouseSn, const QString& colourSn,
                  const QString& sizeSn, double qty) {
  db::inTransaction(db, [&] {
    db.exec("UPDATE qmx_tkc SET t_sl=? WHERE g_sn=? AND ck_sn=? AND color_sn=? AND cm_sn=?",
            {qty, goodsSn, warehouseSn, colourSn, sizeSn});
    // Reads the cell just written, and kGoodsStock then reads this sum, so the three updates
    // depend on their order. If the cell does not exist, the first update changes no row and the
    // sums are still rebuilt.
    db.exec("UPDATE qmx_kcsp SET kc_sl=coalesce((SELECT sum(t.t_sl) FROM qmx_tkc t WHERE t.g_sn=qmx_kcsp.g_sn AND "
            "t.ck_sn=qmx_kcsp.ck_sn),0) WHERE g_sn=? AND ck_sn=?",
            {goodsSn, warehouseSn});
    db::Prepared(db, kGoodsStock).exec({goodsSn});
  });
}

}  // namespace posting
