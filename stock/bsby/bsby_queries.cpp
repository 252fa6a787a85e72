/*
 * Builds the SQL for the loss and overflow query tab and moves a picker's lines into a document.
 * Each statement is written once with placeholders such as {h} and {q}, which sql() fills from the
 * kind's registry entry, so one text serves both kinds. The views are put together in a fixed
 * order: select and joins, addFilters, extra conditions, then grouping and sorting. Values are
 * bound in the order their question marks appear, so pieces can't be reordered without their
 * parameters.
 */
#include "stock/bsby/bsby_queries.h"

#include <stdexcept>

#include "core/db/dialect.h"
#include "core/documents/documents.h"
#include "core/state/state.h"
#include "posting/store/documentstore.h"

namespace stock {

namespace {

// Throws on a prefix other than BS and BY before a statement is built, so the names that sql()
// pastes in come from one of these two registry entries.
const documents::TDocKind& kindOf(const QString& prefix) {
  if (prefix != QLatin1String("BS") && prefix != QLatin1String("BY"))
    throw std::invalid_argument("not a loss or overflow kind");
  return *documents::kindByPrefix(prefix);
}

// {h} header, {l} lines, {c} cells and the kind's columns, as the
// registry names them.
QString sql(const char* text, const documents::TDocKind& k) {
  const std::pair<const char*, QString> names[] = {
      {"{h}", k.header.table},     {"{l}", k.lines.table},       {"{c}", k.sizes.table},
      {"{d}", k.header.date},      {"{s}", k.header.status},     {"{chk}", k.header.checker},
      {"{chkd}", k.header.checkDate}, {"{n}", k.header.note},    {"{q}", k.lines.quantity},
      {"{r}", k.lines.price},      {"{t}", k.lines.total},       {"{b}", k.lines.note}};
  // Table and column names can't be bound as parameters, so they are pasted in after checkedName.
  // A key is matched with both its braces, so {c} does not hit the start of {chk}, and a key the
  // text lacks changes nothing.
  QString out = QString::fromLatin1(text);
  for (const auto& [key, name] : names) out.replace(QLatin1String(key), db::checkedName(name));
  return out;
}

constexpr auto kHeaderColumns =
    "a.gl_djh, a.ck_sn, a.u_sn, a.a_name, a.{d} AS rq, a.{chk} AS checker, a.{chkd} AS chkrq, a.{n} AS note, "
    "c.ck_name, u.u_name";
constexpr auto kLineColumns = "p.id, p.tid, p.g_sn, p.{q} AS sl, p.{r} AS dj, p.{t} AS zje, p.{b} AS bz";
// A line needs its header, but goods, warehouse and user are left joined: a line whose goods
// record is gone still shows, with those columns null.
constexpr auto kJoins = " FROM {l} p JOIN {h} a ON a.gl_djh=p.gl_djh LEFT JOIN qmx_goods g ON g.g_sn=p.g_sn "
                        "LEFT JOIN qmx_ckxx c ON c.ck_sn=a.ck_sn LEFT JOIN qmx_user u ON u.u_sn=a.u_sn";

enum class KeyOn { HeaderNote, LineNote, None };

// Opens the WHERE clause, so it is called once per statement and before other conditions are
// added. The texts rely on the aliases a for the header and c for the warehouse, and on p for the
// lines when the key searches the line note.
void addFilters(db::Statement& s, const documents::TDocKind& k, const QueryFilter& f, bool period, bool advanced,
                KeyOn key) {
  s.add(sql(" WHERE a.{s}=1", k));
  // The last day counts in full: a to-date D is compared as "D 23:59:59", so a document stored
  // with a time on that day is still found.
  if (period) s.add(sql(" AND a.{d}>=? AND a.{d}<=?", k), {f.from, f.to + QStringLiteral(" 23:59:59")});
  if (advanced) {
    if (!f.outSn.isEmpty()) s.add(" AND a.ck_sn=?", {f.outSn});
    if (!f.handlerSn.isEmpty()) s.add(" AND a.u_sn=?", {f.handlerSn});
  }
  if (!f.boundOperatorSn.isEmpty())
    s.add(" AND " + db::sql::listHoldsItem(QStringLiteral("c.ck_asn")), {db::sql::listItemPattern(f.boundOperatorSn)});
  if (key == KeyOn::None || f.key.isEmpty()) return;
  // Both search texts hold four question marks, all given the same pattern. The key matches
  // number, note, warehouse code or warehouse name, whatever the case of its letters.
  const QString v = posting::likeContains(f.key);
  s.add(sql(key == KeyOn::HeaderNote ? " AND (upper(a.gl_djh) LIKE upper(?) ESCAPE '\\' OR upper(a.{n}) LIKE upper(?) "
                                       "ESCAPE '\\' OR upper(a.ck_sn) LIKE upper(?) ESCAPE '\\' OR upper(c.ck_name) "
                                       "LIKE upper(?) ESCAPE '\\')"
                                     : " AND (upper(a.gl_djh) LIKE upper(?) ESCAPE '\\' OR upper(p.{b}) LIKE upper(?) "
                                       "ESCAPE '\\' OR upper(a.ck_sn) LIKE upper(?) ESCAPE '\\' OR upper(c.ck_name) "
                                       "LIKE upper(?) ESCAPE '\\')",
            k),
        {v, v, v, v});
}

// The stocktake's losses left out of a loss summary, or only they.
void addStocktakeRule(db::Statement& s, const documents::TDocKind& k, const LossFilter& f) {
  if (k.prefix != QLatin1String("BS")) return;
  // The coalesce keeps losses without a note: comparing null with <> gives null, which would drop
  // them from the summary.
  s.add(sql(f.stocktakeOnly ? " AND a.{n}=?" : " AND coalesce(a.{n},'')<>?", k), {kStocktakeLossNote});
}

}  // namespace

db::Statement lossQuery(const QString& prefix, QueryMode mode, const LossFilter& f) {
  const documents::TDocKind& k = kindOf(prefix);
  const QueryFilter& b = f.base;
  db::Statement s;
  switch (mode) {
    case QueryMode::Documents:
      s.add(sql("SELECT a.id, ", k) + sql(kHeaderColumns, k) +
            sql(" FROM {h} a LEFT JOIN qmx_ckxx c ON c.ck_sn=a.ck_sn LEFT JOIN qmx_user u ON u.u_sn=a.u_sn", k));
      addFilters(s, k, b, true, true, KeyOn::HeaderNote);
      s.add(" ORDER BY a.gl_djh DESC");
      break;
    case QueryMode::Summary:
      s.add(sql("SELECT p.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, g.g_sccs, g.g_bz, sum(p.{q}) AS sl, "
                "sum(p.{t}) AS zje",
                k) +
            sql(kJoins, k));
      addFilters(s, k, b, true, true, KeyOn::LineNote);
      addStocktakeRule(s, k, f);
      s.add(" GROUP BY p.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, g.g_sccs, g.g_bz ORDER BY p.g_sn");
      break;
    case QueryMode::Details:
      s.add(sql("SELECT ", k) + sql(kLineColumns, k) + ", " + sql(kHeaderColumns, k) +
            ", g.g_name, g.dw_name, g.gg_name" + sql(kJoins, k));
      addFilters(s, k, b, true, true, KeyOn::LineNote);
      s.add(" ORDER BY a.gl_djh DESC, p.id");
      break;
    case QueryMode::Cells: {
      // The amount is worked out per cell from its line's price: 3 pieces at 2.5 show 7.5. The
      // cell finds its line through m.tid and its header through the document number.
      s.add(sql("SELECT DISTINCT m.id, m.gl_djh, m.g_sn, m.cm_sn, m.color_sn, m.t_sl, a.{d} AS rq, g.g_name, "
                "g.gg_name, p.{r} AS dj, g.dw_name, z.cm_name, o.color_name, m.t_sl*p.{r} AS zje, g.g_sccs, c.ck_name "
                "FROM {c} m JOIN {l} p ON p.id=m.tid JOIN {h} a ON a.gl_djh=m.gl_djh "
                "LEFT JOIN qmx_goods g ON g.g_sn=m.g_sn LEFT JOIN qmx_cm z ON z.cm_sn=m.cm_sn "
                "LEFT JOIN qmx_color o ON o.color_sn=m.color_sn LEFT JOIN qmx_ckxx c ON c.ck_sn=a.ck_sn",
                k));
      // Any date and no advanced search.
      addFilters(s, k, b, false, false, KeyOn::None);
      if (!b.key.isEmpty()) {
        const QString v = posting::likeContains(b.key);
        s.add(" AND (upper(m.gl_djh) LIKE upper(?) ESCAPE '\\' OR upper(a.ck_sn) LIKE upper(?) ESCAPE '\\' OR "
              "upper(c.ck_name) LIKE upper(?) ESCAPE '\\')",
              {v, v, v});
      }
      if (!b.goodsKey.isEmpty()) {
        const QString v = posting::likeContains(b.goodsKey);
        s.add(" AND (upper(m.g_sn) LIKE upper(?) ESCAPE '\\' OR upper(g.g_name) LIKE upper(?) ESCAPE '\\' "
              "OR upper(g.g_jm) LIKE upper(?) ESCAPE '\\')",
              {v, v, v});
      }
      s.add(" ORDER BY m.gl_djh, m.g_sn, m.cm_sn, m.color_sn, m.t_sl, m.id");
      break;
    }
  }
  return s;
}

// Selects by document number alone, without the audited condition of the query views, so the
// number has to come from a row already listed.
db::Statement lossLines(const QString& prefix, const QString& docNo) {
  const documents::TDocKind& k = kindOf(prefix);
  return {sql("SELECT p.gl_djh, ", k) + sql(kLineColumns, k) +
              ", g.g_name, g.dw_name, g.gg_name, g.color_name, gc.gc_name FROM " + db::checkedName(k.lines.table) +
              " p LEFT JOIN qmx_goods g ON g.g_sn=p.g_sn LEFT JOIN qmx_goodsclass gc ON gc.gc_sn=g.gc_sn "
              "WHERE p.gl_djh=? ORDER BY p.id",
          {docNo}};
}

db::Statement lossesOfGoods(const QString& prefix, const QString& goodsSn, const LossFilter& f) {
  const documents::TDocKind& k = kindOf(prefix);
  db::Statement s{sql("SELECT ", k) + sql(kLineColumns, k) + ", " + sql(kHeaderColumns, k) + sql(kJoins, k), {}};
  addFilters(s, k, f.base, true, true, KeyOn::LineNote);
  // The lines under a summary row add up to it.
  addStocktakeRule(s, k, f);
  s.add(" AND p.g_sn=? ORDER BY a.id DESC", {goodsSn});
  return s;
}

namespace {

// The cost subselect is repeated because in standard SQL the right-hand sides of an UPDATE see the
// old row, so ts_je can't use the ts_dj set beside it. With cost 2.5 and quantity 3 both amounts
// become 7.5. It touches all scratch lines of the operator and takes the warehouse four times,
// then the name.
constexpr auto kPriceScratch = R"(UPDATE qmx_tempspxf SET
  ts_dj=coalesce((SELECT k.kc_cbj FROM qmx_kcsp k WHERE k.g_sn=qmx_tempspxf.g_sn AND k.ck_sn=?),0),
  ts_taxdj=coalesce((SELECT k.kc_cbj FROM qmx_kcsp k WHERE k.g_sn=qmx_tempspxf.g_sn AND k.ck_sn=?),0),
  ts_je=coalesce((SELECT k.kc_cbj FROM qmx_kcsp k WHERE k.g_sn=qmx_tempspxf.g_sn AND k.ck_sn=?),0)*ts_sl,
  ts_zje=coalesce((SELECT k.kc_cbj FROM qmx_kcsp k WHERE k.g_sn=qmx_tempspxf.g_sn AND k.ck_sn=?),0)*ts_sl
WHERE a_name=?)";

}  // namespace

QString confirmLossPicks(db::Database& db, const LossPicks& p) {
  // Called only for its check: a wrong prefix throws before the transaction begins.
  kindOf(p.prefix);
  db::ScopedTransaction tx(db);
  const QString& w = p.warehouseSn;
  db.exec(kPriceScratch, {w, w, w, w, state::curOperatorName});
  auto store = posting::DocumentStore::forPrefix(db, p.prefix);
  QString no = p.docNo;
  // Moving into a pending document keeps its number. The other way returns the number the lines
  // were written under, and the caller has to go on with that one.
  if (p.headerId)
    store.moveScratchToPending(p.headerId, false);
  else
    no = store.moveScratchToWorking(p.docNo, p.date, false);
  tx.commit();
  return no;
}

}  // namespace stock
