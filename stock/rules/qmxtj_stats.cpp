#include "stock/rules/qmxtj_stats.h"

#include <vector>

#include "core/documents/documents.h"
#include "stock/rules/kccx_query.h"

namespace kccx {

namespace {

// One document type of the detail list: the ledger rows it takes, and what
// goes into the in or the out columns (the other side stays 0).
struct Member {
  QString when;  // condition on the ledger row (alias l)
  QString type;
  bool in;
  QString price, qty, amount;
  QString costPrice{}, costAmount{};  // at cost, when they differ
};

// The first member that takes a row wins: a sale of -2 is a customer return.
const std::vector<Member>& members() {
  static const std::vector<Member> m = {
      {"l.gl_flag='qc' AND l.gl_sl<>0", "期初数", true, "l.gl_dj", "l.gl_sl", "l.gl_zje"},
      {"l.gl_flag='cj'", "采购入库单", true, "l.gl_dj", "l.gl_sl", "l.gl_je"},
      {"l.gl_flag='ct'", "采购退货单", false, "l.gl_dj", "-l.gl_sl", "-l.gl_je"},
      {"l.gl_flag='xs' AND l.gl_sl>=0", "商品销售单", false, "l.gl_dj", "l.gl_sl", "l.gl_je", "l.gl_cbj", "l.gl_zcb"},
      {"(l.gl_flag='xt' OR l.gl_flag='xs')", "顾客退货单", true, "l.gl_dj", "-l.gl_sl", "-l.gl_je", "l.gl_cbj",
       "abs(l.gl_zcb)"},
      {"l.gl_flag='pd'", "库存盘点单", true, "l.gl_dj", "l.gl_sl", "l.gl_zje"},
      {"l.gl_flag='db' AND l.gl_sl>0", "库存调拨入库", true, "l.gl_dj", "l.gl_sl", "l.gl_zje"},
      {"l.gl_flag='db' AND l.gl_sl<0", "库存调拨出库", false, "l.gl_dj", "-l.gl_sl", "-l.gl_zje"},
      {"l.gl_flag='bs'", "商品报损", false, "l.gl_dj", "-l.gl_sl", "-l.gl_zje"},
      {"l.gl_flag='by'", "商品报溢", true, "l.gl_dj", "l.gl_sl", "l.gl_zje"},
      {"l.gl_flag='cf' AND l.gl_sl<0", "被拆分出库", false, "l.gl_dj", "-l.gl_sl", "-l.gl_zje"},
      {"l.gl_flag='cf' AND l.gl_sl>0", "拆分入库", true, "l.gl_dj", "l.gl_sl", "l.gl_zje"},
      {"l.gl_flag='kb' AND l.gl_sl<0", "被捆绑出库", false, "l.gl_dj", "-l.gl_sl", "-l.gl_zje"},
      {"l.gl_flag='kb' AND l.gl_sl>0", "捆绑入库", true, "l.gl_dj", "l.gl_sl", "l.gl_zje"},
      {"l.gl_flag='dh'", "积分换赠品", false, "l.gl_dj", "l.gl_sl", "l.gl_je"},
      {"l.gl_flag='sc'", "生产入库单", true, "l.gl_dj", "l.gl_sl", "l.gl_zje"},
      {"l.gl_flag='st'", "次品返工单", false, "l.gl_dj", "-l.gl_sl", "-l.gl_zje"},
      {"l.gl_flag='ly'", "部门领用单", false, "l.gl_dj", "l.gl_sl", "l.gl_zje"},
      {"l.gl_flag='lt'", "部门退回单", true, "l.gl_dj", "-l.gl_sl", "-l.gl_zje"},
      {"l.gl_flag='jg'", "加工入库", true, "l.gl_dj", "l.gl_sl", "l.gl_zje"},
      {"l.gl_flag='pl'", "配料出库", false, "l.gl_dj", "-l.gl_sl", "-l.gl_zje"},
      {"l.gl_flag='ws'", "外发加工收货", true, "l.gl_dj", "l.gl_sl", "l.gl_zje"},
      {"l.gl_flag='wp'", "外发配料消耗", false, "l.gl_dj", "-l.gl_sl", "-l.gl_zje"},
      {"l.gl_flag='wt'", "外发配料调整", false, "l.gl_dj", "-l.gl_sl", "-l.gl_zje"},
      {"l.gl_flag='jh'", "客户借货", false, "l.gl_dj", "l.gl_sl", "l.gl_zje"},
      {"l.gl_flag='hh'", "客户还货", true, "l.gl_dj", "l.gl_sl", "l.gl_zje"},
  };
  return m;
}

// CASE over the members (the first that takes the row wins); `pick` gives a
// member's expression or an empty text for 0.
template <typename Pick>
QString caseOver(Pick pick, const QString& otherwise) {
  QString s = QStringLiteral("CASE");
  for (const Member& m : members()) {
    const QString v = pick(m);
    s += " WHEN " + m.when + " THEN " + (v.isEmpty() ? otherwise : v);
  }
  return s + " ELSE " + otherwise + " END";
}

QString sideColumn(bool in, bool atCost, int part) {
  return caseOver(
      [=](const Member& m) -> QString {
        if (m.in != in) return {};
        if (part == 0) return atCost && !m.costPrice.isEmpty() ? m.costPrice : m.price;
        if (part == 1) return m.qty;
        return atCost && !m.costAmount.isEmpty() ? m.costAmount : m.amount;
      },
      "0");
}

// The key on the goods (alias g): equal to, or contained in, its code,
// short code, name or model (规格型号).
void addGoodsKey(db::Statement& s, const db::Database& db, const MovementFilter& f) {
  if (f.key.isEmpty()) return;
  if (!f.exact) {
    addKey(s, db, f.key, {"g.g_sn", "g.g_jm", "g.g_name", "g.gg_name"});
    return;
  }
  s.add(" AND (g.g_sn=? OR g.g_jm=? OR g.g_name=? OR g.gg_name=?)", {f.key, f.key, f.key, f.key});
}

// The same on ledger rows (alias l) as the goods codes it picks, so that
// one goods' rows are found by the ledger's index, not by a scan.
void addLedgerKey(db::Statement& s, const db::Database& db, const MovementFilter& f) {
  if (f.key.isEmpty()) return;
  s.add(" AND l.g_sn IN (SELECT g.g_sn FROM qmx_goods g WHERE 1=1");
  addGoodsKey(s, db, f);
  s.add(")");
}

// Key, class and warehouse of a ledger row (alias l, goods g).
void addRowFilters(db::Statement& s, const db::Database& db, const MovementFilter& f, bool withClass) {
  addLedgerKey(s, db, f);
  if (withClass) addClass(s, f.classCode);
  addWarehouse(s, "l.ck_sn", f.warehouseSn, f.boundWarehouses);
}

QString endOf(const QString& day) { return day + " 23:59:59"; }

db::Statement lines(const MovementFilter& f, const QString& typeCase) {
  db::Statement s;
  s.add("SELECT * FROM (SELECT c.gc_name, l.gl_djh, l.gl_kdrq, l.g_sn, g.g_name, g.dw_name, l.ghs_name, g.gg_name, "
        "g.color_name, " + typeCase + " AS dnote, l.ck_name, l.gl_sqsl, l.gl_sqje, " +
        sideColumn(true, f.atCost, 0) + " AS rkdj, " + sideColumn(true, f.atCost, 1) + " AS rksl, " +
        sideColumn(true, f.atCost, 2) + " AS rkje, " + sideColumn(false, f.atCost, 0) + " AS ckdj, " +
        sideColumn(false, f.atCost, 1) + " AS cksl, " + sideColumn(false, f.atCost, 2) +
        " AS ckje, l.gl_kc, l.gl_pjjj, l.gl_kczje, l.gl_checker, l.gl_chkrq, l.a_name, l.gl_note, l.id, l.gl_flag "
        "FROM qmx_goodslist l JOIN qmx_goods g ON g.g_sn=l.g_sn LEFT JOIN qmx_goodsclass c ON c.gc_sn=g.gc_sn "
        "WHERE 1=1");
  return s;
}

}  // namespace

QStringList movementTypes() {
  QStringList out;
  for (const Member& m : members()) out << m.type;
  return out;
}

db::Statement movementLines(const db::Database& db, const MovementFilter& f) {
  db::Statement s = lines(f, caseOver([](const Member& m) { return "'" + m.type + "'"; }, "NULL"));
  s.add(" AND l.gl_kdrq>=? AND l.gl_kdrq<=?", {f.from, endOf(f.to)});
  addRowFilters(s, db, f, true);
  s.add(") x WHERE x.dnote IS NOT NULL ORDER BY x.ck_name, x.g_sn, x.gl_kdrq, x.id");
  return s;
}

db::Statement openingLines(const db::Database& db, const MovementFilter& f, bool withQuantity) {
  db::Statement s = lines(f, "'期初数'");
  s.add(" AND l.gl_flag='qc'");
  if (withQuantity) s.add(" AND l.gl_sl<>0");
  addRowFilters(s, db, f, true);
  s.add(") x ORDER BY x.g_sn, x.gl_kdrq, x.id");
  return s;
}

void storeMovementSummary(db::Database& db, const QString& operatorName, const MovementFilter& f,
                          bool periodOnly) {
  const QString S = f.from, E = endOf(f.to);
  const QVariant placeholder = documents::kPlaceholderGoods;
  // Per goods, the period's receipts and issues by class of kind.
  const QString inQty =
      "CASE WHEN l.g_sn<>:p AND (l.gl_flag IN ('cj','lt','sc','jg','ws','by','hh') OR "
      "(l.gl_flag IN ('db','cf','kb') AND l.gl_sl>0)) THEN abs(l.gl_sl) "
      "WHEN l.gl_flag='xt' OR (l.gl_flag='xs' AND l.gl_sl<0) THEN abs(l.gl_sl) "
      "WHEN l.gl_flag IN ('pd','qc') THEN l.gl_sl ELSE 0 END";
  const QString returnAmount = f.atCost ? "WHEN l.gl_flag='xt' OR (l.gl_flag='xs' AND l.gl_sl<0) THEN abs(l.gl_zcb) "
                                        : "WHEN l.g_sn<>:p AND (l.gl_flag='xt' OR (l.gl_flag='xs' AND l.gl_sl<0)) "
                                          "THEN abs(l.gl_je) ";
  const QString inAmount =
      "CASE WHEN l.g_sn<>:p AND (l.gl_flag IN ('cj','lt','sc','jg','ws','by','hh') OR "
      "(l.gl_flag IN ('db','cf','kb') AND l.gl_sl>0)) THEN abs(l.gl_je) " + returnAmount +
      "WHEN l.gl_flag IN ('pd','qc') THEN l.gl_je WHEN l.gl_flag='cj' AND l.g_sn=:p THEN l.gl_je ELSE 0 END";
  const QString outKinds = "(l.gl_flag IN ('ct','ly','st','pl','wp','bs','wt','dh','bf','jh') OR "
                           "(l.gl_flag IN ('db','cf','kb') AND l.gl_sl<0))";
  const QString outQty = "CASE WHEN " + outKinds + " THEN abs(l.gl_sl) "
                         "WHEN l.g_sn<>:p AND l.gl_flag='xs' AND l.gl_sl>0 THEN abs(l.gl_sl) ELSE 0 END";
  const QString outAmount = "CASE WHEN " + outKinds + " THEN abs(l.gl_je) "
                            "WHEN l.g_sn<>:p AND l.gl_flag='xs' AND l.gl_sl>0 THEN abs(" +
                            (f.atCost ? "l.gl_zcb" : "l.gl_je") +
                            ") WHEN l.gl_flag='xs' AND l.g_sn=:p THEN l.gl_je ELSE 0 END";
  auto bindPlaceholder = [&](QString sql, db::Params& params) {
    // Each :p stands for the placeholder code, bound in its place.
    QString out;
    int from = 0;
    for (int at = sql.indexOf(":p"); at >= 0; at = sql.indexOf(":p", from)) {
      out += sql.mid(from, at - from) + "?";
      params << placeholder;
      from = at + 2;
    }
    return out + sql.mid(from);
  };

  // Each goods and warehouse's last balance at the end of the period and
  // before it, in one statement that walks the ledger's history index: its
  // goods one by one (or the summarised goods), each goods' warehouses with
  // rows up to the end one by one, and each pair's latest rows read
  // backwards, so that no step reads a goods' whole history. A pair without
  // a row before the period leaves the opening empty, which adds nothing.
  // The goods pickers' scratch rows of the operator are cleared as they
  // always were.
  auto storeBalances = [&](bool onlySummarised) {
    db.exec("DELETE FROM qmx_tempspxf WHERE a_name=?", {operatorName});
    db::Statement s;
    if (onlySummarised)
      s.add("WITH RECURSIVE goods(g) AS (SELECT DISTINCT h.g_sn FROM qmx_qmxhz h WHERE h.a_name=?), ",
            {operatorName});
    else
      s.add("WITH RECURSIVE goods(g) AS (SELECT (SELECT x.g_sn FROM qmx_goodslist x WHERE x.g_sn IS NOT NULL "
            "ORDER BY x.g_sn LIMIT 1) UNION ALL SELECT (SELECT x.g_sn FROM qmx_goodslist x WHERE x.g_sn>s.g "
            "ORDER BY x.g_sn LIMIT 1) FROM goods s WHERE s.g IS NOT NULL), ");
    s.add("pairs(g_sn, ck_sn) AS (SELECT s.g, (SELECT x.ck_sn FROM qmx_goodslist x WHERE x.g_sn=s.g AND "
          "x.ck_sn IS NOT NULL AND x.gl_kdrq<=? ORDER BY x.ck_sn LIMIT 1) FROM goods s WHERE s.g IS NOT NULL "
          "UNION ALL SELECT p.g_sn, (SELECT x.ck_sn FROM qmx_goodslist x WHERE x.g_sn=p.g_sn AND x.ck_sn>p.ck_sn "
          "AND x.gl_kdrq<=? ORDER BY x.ck_sn LIMIT 1) FROM pairs p WHERE p.ck_sn IS NOT NULL) ",
          {E, E});
    const QString latest = "(SELECT m.%1 FROM qmx_goodslist m WHERE m.g_sn=l.g_sn AND m.ck_sn=l.ck_sn AND "
                           "m.gl_kdrq%2? ORDER BY m.gl_kdrq DESC, m.id DESC LIMIT 1)";
    s.add("INSERT INTO qmx_qmxhz (g_sn, hz_glkc, hz_glkczje, hz_kc, hz_kczje, a_name) SELECT l.g_sn, " +
              latest.arg("gl_kc", "<=") + ", " + latest.arg("gl_kczje", "<=") + ", " + latest.arg("gl_kc", "<") +
              ", " + latest.arg("gl_kczje", "<") + ", ? FROM pairs l WHERE l.ck_sn IS NOT NULL AND l.g_sn<>?",
          {E, E, S, S, operatorName, placeholder});
    addRowFilters(s, db, f, false);
    db.exec(s);
  };

  db::inTransaction(db, [&] {
    db.exec("DELETE FROM qmx_qmxhz WHERE a_name=?", {operatorName});
    db::Params params;
    db::Statement moved;
    const QString sums = bindPlaceholder("sum(" + inQty + "), sum(" + inAmount + "), sum(" + outQty + "), sum(" +
                                             outAmount + ")",
                                         params);
    moved.add("INSERT INTO qmx_qmxhz (g_sn, hz_rksl, hz_rkzje, hz_cksl, hz_ckzje, a_name) SELECT l.g_sn, " + sums +
                  ", ? FROM qmx_goodslist l WHERE l.gl_kdrq>=? AND "
                  "l.gl_kdrq<=? AND l.gl_flag IN ('cj','lt','sc','jg','ws','by','hh','db','cf','kb','xt','xs','pd',"
                  "'qc','ct','ly','st','pl','wp','bs','wt','dh','bf','jh')",
              params + db::Params{operatorName, S, E});
    addRowFilters(moved, db, f, false);
    moved.add(" GROUP BY l.g_sn");
    db.exec(moved);

    // Closing and opening: each warehouse's last balance at the end and
    // before the period. With "统计本期" only the goods that moved are
    // listed, but every warehouse of theirs counts, moved or not, so that
    // opening + in - out is the closing.
    storeBalances(periodOnly);
  });
}

db::Statement movementSummaryList(const db::Database& db, const QString& operatorName, const MovementFilter& f) {
  db::Statement s;
  s.add("SELECT g.g_sn, c.gc_name, g.g_name, g.dw_name, g.gg_name, g.color_name, coalesce(h.kc,0) AS gl_kc, "
        "coalesce(h.kczje,0) AS gl_kczje, coalesce(h.rksl,0) AS rksl, coalesce(h.rkzje,0) AS rkzje, "
        "coalesce(h.cksl,0) AS cksl, coalesce(h.ckzje,0) AS ckzje, coalesce(h.glkc,0) AS glkc, "
        "coalesce(h.glkczje,0) AS glkczje FROM (SELECT g_sn, sum(hz_kc) AS kc, sum(hz_kczje) AS kczje, "
        "sum(hz_rksl) AS rksl, sum(hz_rkzje) AS rkzje, sum(hz_cksl) AS cksl, sum(hz_ckzje) AS ckzje, "
        "sum(hz_glkc) AS glkc, sum(hz_glkczje) AS glkczje FROM qmx_qmxhz WHERE a_name=? GROUP BY g_sn) h "
        "JOIN qmx_goods g ON g.g_sn=h.g_sn LEFT JOIN qmx_goodsclass c ON c.gc_sn=g.gc_sn WHERE 1=1",
        {operatorName});
  addGoodsKey(s, db, f);
  addClass(s, f.classCode);
  s.add(" ORDER BY g.g_sn");
  return s;
}

db::ResultSet movementSummary(db::Database& db, const QString& operatorName, const MovementFilter& f,
                              bool periodOnly) {
  storeMovementSummary(db, operatorName, f, periodOnly);
  return db.query(movementSummaryList(db, operatorName, f));
}

}  // namespace kccx
