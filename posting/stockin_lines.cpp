#include "posting/stockin_lines.h"

#include "core/db/statement.h"
#include "core/documents/documents.h"
#include "platform/base/usererror.h"

namespace posting {

namespace {

constexpr auto kPurchaseLine = R"(SELECT p.id, p.j_sn, p.g_sn, p.jh_sl, p.jh_rksl FROM qmx_jhsp p
JOIN qmx_jhd h ON h.j_sn=p.j_sn AND h.j_status=1 WHERE p.id2=? AND p.id2<>0 ORDER BY p.id LIMIT 1)";
constexpr auto kOrdered = R"(SELECT m.color_sn, m.cm_sn, sum(m.t_sl) FROM qmx_jhspmx m
JOIN qmx_jhsp p ON p.id=m.tid WHERE p.id2=? AND p.id2<>0 GROUP BY m.color_sn, m.cm_sn ORDER BY m.color_sn, m.cm_sn)";
// Cells of every stock-in line of the purchase line, pending or audited.
constexpr auto kTakenIn = R"(SELECT m.color_sn, m.cm_sn, sum(m.t_sl) FROM qmx_rkspmx m
JOIN qmx_rksp s ON s.id=m.tid WHERE s.id2=? GROUP BY m.color_sn, m.cm_sn)";

std::vector<CellQty> cellsOf(const db::ResultSet& rs) {
  std::vector<CellQty> out;
  for (const auto& r : rs.rows) out.push_back({r[0].toString(), r[1].toString(), r[2].toDouble()});
  return out;
}

constexpr auto kScratchCell =
    "INSERT INTO qmx_tempspxfmx (g_sn, cm_sn, color_sn, t_sl, a_name, tid) VALUES (?, ?, ?, ?, ?, ?)";
constexpr auto kLineCell =
    "INSERT INTO qmx_rkspmx (gl_djh, g_sn, cm_sn, color_sn, t_sl, a_name, tid) VALUES (?, ?, ?, ?, ?, ?, ?)";

// A cell at 0 or below is never stored.
bool kept(const CellQty& c) { return c.qty > 0; }

}  // namespace

double StockInLine::quantity() const {
  double sum = 0;
  for (const CellQty& c : cells)
    if (kept(c)) sum += c.qty;
  return sum;
}

std::optional<PurchaseLine> purchaseLineOf(db::Database& db, qint64 id2) {
  const auto r = db.query(kPurchaseLine, {id2});
  if (r.empty()) return std::nullopt;
  return PurchaseLine{id2, r.text(0, "j_sn"), r.text(0, "g_sn"), r.number(0, "jh_sl"), r.number(0, "jh_rksl")};
}

std::vector<CellQty> orderedCells(db::Database& db, qint64 id2) { return cellsOf(db.query(kOrdered, {id2})); }

std::vector<CellQty> openCells(db::Database& db, qint64 id2) {
  std::vector<CellQty> open = orderedCells(db, id2);
  for (const CellQty& t : cellsOf(db.query(kTakenIn, {id2})))
    for (CellQty& o : open)
      if (o.colorSn == t.colorSn && o.sizeSn == t.sizeSn) o.qty -= t.qty;
  std::erase_if(open, [](const CellQty& c) { return !kept(c); });
  return open;
}

std::vector<CellQty> cellsOfStockInLine(db::Database& db, qint64 lineId) {
  return cellsOf(db.query("SELECT color_sn, cm_sn, t_sl FROM qmx_rkspmx WHERE tid=? ORDER BY id", {lineId}));
}
std::vector<CellQty> cellsOfStockInScratch(db::Database& db, qint64 scratchId) {
  return cellsOf(db.query("SELECT color_sn, cm_sn, t_sl FROM qmx_tempspxfmx WHERE tid=? ORDER BY id", {scratchId}));
}

qint64 addStockInScratch(db::Database& db, const QString& operatorName, const PurchaseLine& p,
                         const StockInLine& line) {
  qint64 id = 0;
  db::inTransaction(db, [&] {
    id = db.scalar("INSERT INTO qmx_tempspxf (g_sn, ts_sl, a_name, id3, t_zp, t_ph, t_jhrq) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?) RETURNING id",
                   {p.goodsSn, line.quantity(), operatorName, p.id2, p.receiptNo, p.receiptNo, line.deliveryDate})
             .toLongLong();
    for (const CellQty& c : line.cells)
      if (kept(c)) db.exec(kScratchCell, {p.goodsSn, c.sizeSn, c.colorSn, c.qty, operatorName, id});
  });
  return id;
}

void updateStockInScratch(db::Database& db, qint64 scratchId, const StockInLine& line) {
  db::inTransaction(db, [&] {
    const auto s = db.query("SELECT g_sn, a_name FROM qmx_tempspxf WHERE id=?", {scratchId});
    if (s.empty()) throw UserError(QStringLiteral("该商品已被删除，请重新选择！"));
    db.exec("UPDATE qmx_tempspxf SET ts_sl=?, t_jhrq=? WHERE id=?", {line.quantity(), line.deliveryDate, scratchId});
    db.exec("DELETE FROM qmx_tempspxfmx WHERE tid=?", {scratchId});
    for (const CellQty& c : line.cells)
      if (kept(c)) db.exec(kScratchCell, {s.value(0, "g_sn"), c.sizeSn, c.colorSn, c.qty, s.value(0, "a_name"), scratchId});
  });
}

void updateStockInLine(db::Database& db, qint64 lineId, const QString& operatorName, const StockInLine& line,
                       bool takeOver) {
  db::inTransaction(db, [&] {
    const auto l = db.query("SELECT gl_djh, g_sn, a_name FROM qmx_rksp WHERE id=?", {lineId});
    if (l.empty()) throw UserError(QStringLiteral("该商品已被删除，请重新选择！"));
    const QString docNo = l.text(0, "gl_djh");
    if (db.scalar("SELECT count(*) FROM qmx_rkd WHERE gl_djh=? AND rk_status=1", {docNo}).toInt() > 0)
      throw UserError(QStringLiteral("单据") + docNo + QStringLiteral("已审核，不能修改！"));
    const QString owner = takeOver ? operatorName : l.text(0, "a_name");
    db::updateRow(db, "qmx_rksp",
                  {{"rk_sl", line.quantity()}, {"t_jhrq", line.deliveryDate}, {"a_name", owner}, {"tid", lineId}},
                  "id", lineId);
    db.exec("DELETE FROM qmx_rkspmx WHERE tid=?", {lineId});
    for (const CellQty& c : line.cells)
      if (kept(c)) db.exec(kLineCell, {docNo, l.value(0, "g_sn"), c.sizeSn, c.colorSn, c.qty, owner, lineId});
    db.exec("UPDATE qmx_rkd SET rk_zsl=(SELECT coalesce(sum(rk_sl),0) FROM qmx_rksp WHERE gl_djh=? AND g_sn<>?) "
            "WHERE gl_djh=? AND coalesce(rk_status,0)=0",
            {docNo, documents::kPlaceholderGoods, docNo});
  });
}

}  // namespace posting
