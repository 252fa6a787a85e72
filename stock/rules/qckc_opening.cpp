/*
 * Records the opening stock of one goods in one warehouse, changes it and deletes it, keeping the
 * stock row, the goods' total, the month's stock, the ledger, the cells and the ledger detail in
 * step. The quantity comes from the colour-and-size grid, which is laid out from the goods' groups
 * and can be filled from the stored stock. A save runs in one transaction, so a refusal or failure
 * inside it leaves no table half updated. A deletion uses one transaction per goods and collects
 * refusals instead of stopping.
 */
#include "stock/rules/qckc_opening.h"

#include <stdexcept>

#include "core/db/statement.h"
#include "core/documents/documents.h"
#include "core/matrix/matrixdb.h"
#include "core/services/oplog.h"
#include "posting/ledgers/ledgerwriter.h"
#include "platform/base/rounding.h"
#include "platform/base/usererror.h"

namespace stock {

namespace {

constexpr auto kGroups = "SELECT colorz_sn, cmz_sn FROM qmx_goods WHERE g_sn=? ORDER BY id LIMIT 1";
// A ledger row of the pair that carries a document number is what counts as business when an entry
// is to be changed.
constexpr auto kBusiness = "SELECT id FROM qmx_goodslist WHERE g_sn=? AND ck_sn=? AND coalesce(gl_djh,'')<>'' LIMIT 1";
// The entry's own ledger row: the stock synchronisation writes unnumbered
// rows of the pair too, and those keep their values.
constexpr auto kOpeningRow =
    "SELECT id FROM qmx_goodslist WHERE g_sn=? AND ck_sn=? AND coalesce(gl_djh,'')='' AND gl_flag='qc' "
    "AND ghs_name=? ORDER BY id";
// Written into ghs_name of the opening row and matched again by kOpeningRow. With another text
// here, entries already stored would no longer be found when they are changed.
const QString kOpeningName = QStringLiteral("期初建账");

// Ledger rows of the pair x its cells, as the colour-and-size ledger keeps them.
constexpr auto kLedgerDetail =
    "INSERT INTO qmx_goodslistmx (gl_flag, gl_djh, gl_kdrq, g_sn, gl_dj, gl_sl, cm_sn, color_sn, ck_sn, ghs_sn, "
    "u_name, a_name, tid) SELECT l.gl_flag, l.gl_djh, l.gl_kdrq, l.g_sn, l.gl_dj, t.t_sl, t.cm_sn, t.color_sn, "
    "l.ck_sn, l.ghs_sn, l.u_name, l.a_name, t.id FROM qmx_goodslist l JOIN qmx_tkc t ON t.g_sn=l.g_sn AND "
    "t.ck_sn=l.ck_sn WHERE l.g_sn=? AND l.ck_sn=? ORDER BY l.id, t.id";

// The entry's ledger row: no number, the goods' purchase price as its cost.
void writeOpeningRow(db::Database& db, const OpeningEntry& e, const QString& opened, double q, double value) {
  const documents::TDocKind& k = *documents::kindByPrefix(QString());
  posting::LedgerRows rows(k, {e.operatorName, e.today, {}});
  // The three prices are read from the goods record, not from the entry, so g_jj must already hold
  // the new cost when this runs; saveOpening updates qmx_goods first for that reason.
  rows.set("gl_djh", "''")
      .set("gl_kdrq", "?", {opened})
      .set("g_sn", "g.g_sn")
      .set("gl_dj", "g.g_jj")
      .set("gl_pjjj", "g.g_jj")
      .set("gl_taxdj", "g.g_jj")
      .set("gl_sl", "?", {q})
      .set("gl_sysl", "?", {q})
      .set("gl_kc", "?", {q})
      .set("gl_zje", "?", {value})
      .set("gl_kczje", "?", {value})
      .set("gl_je", "?", {value})
      .set("u_name", "?", {e.defaultUserName})
      .set("a_name", "?", {e.operatorName})
      .set("ghs_sn", "''")
      .set("ghs_name", "?", {kOpeningName})
      .set("gl_note", "g.g_bz")
      .set("tid", "0")
      .set("id2", "0");
  // The select yields a row only if both the goods and the warehouse exist.
  rows.write(db, {"FROM qmx_goods g JOIN qmx_ckxx c ON c.ck_sn=? WHERE g.g_sn=?", {e.warehouseSn, e.goodsSn}});
}

double totalQty(const matrix::ColorSizeMatrix& m) {
  double q = 0;
  // A cell left empty counts as 0.
  for (int r = 0; r < m.colorCount(); ++r)
    for (int c = 0; c < m.sizeCount(); ++c) q += m.quantity(r, c).value_or(0);
  return q;
}

}  // namespace

void openingGrid(db::Database& db, const QString& goodsSn, matrix::ColorSizeMatrix& m) {
  const auto g = db.query(kGroups, {goodsSn});
  if (g.empty()) throw UserError(QStringLiteral("商品") + goodsSn + QStringLiteral("不存在！"));
  matrix::layoutFromGroups(db, g.text(0, "colorz_sn"), g.text(0, "cmz_sn"), m);
}

void openingGridOf(db::Database& db, const QString& goodsSn, const QString& warehouseSn, matrix::ColorSizeMatrix& m) {
  // The layout has to come first, because the stock is filled into the rows and columns it
  // creates.
  openingGrid(db, goodsSn, m);
  matrix::fillFromStock(db, goodsSn, warehouseSn, m);
}

bool openingHasBusiness(db::Database& db, const QString& goodsSn, const QString& warehouseSn) {
  return !db.query(kBusiness, {goodsSn, warehouseSn}).empty();
}

void saveOpening(db::Database& db, const OpeningEntry& e, const posting::LedgerSettings& settings) {
  if (!e.grid) throw std::invalid_argument("an opening entry without its grid");
  const matrix::ColorSizeMatrix& m = *e.grid;
  const double q = totalQty(m), c = e.cost;
  const int places = settings.valueDecimals;
  // Rounded once here and used for all value columns: 3 at 1.111 gives 3.33 with two places.
  const double value = roundTo(q * c, places);
  // Relies on `today` being "yyyy-MM-dd" text; its first seven characters are the key of the
  // month's stock row.
  const QString month = e.today.left(7);
  db::inTransaction(db, [&] {
    // Read before anything is written: a change needs the old quantity and cost for its
    // differences, and a new entry must find no row here.
    const auto stock = db.query("SELECT kc_sl, kc_cbj FROM qmx_kcsp WHERE g_sn=? AND ck_sn=? ORDER BY id LIMIT 1",
                                {e.goodsSn, e.warehouseSn});
    // The month figures below are changed by UPDATE, which would match nothing if the month had no
    // row yet.
    ensureMonthStockRows(db, month);
    if (e.change) {
      // Tested inside the transaction, together with the writes that depend on it.
      if (openingHasBusiness(db, e.goodsSn, e.warehouseSn))
        throw UserError(QStringLiteral("该商品发生过业务，不能修改建账信息！"));
      if (stock.empty()) throw UserError(QStringLiteral("当前仓库中不存在该商品的建账信息！"));
      // The stored entry, not what the window read earlier, is what changes.
      const double q0 = stock.number(0, "kc_sl"), c0 = stock.number(0, "kc_cbj");
      // The warehouse's own row is overwritten, while totals shared with other warehouses or goods
      // move only by the difference.
      db.exec("UPDATE qmx_kcsp SET kc_cbj=?, kc_sl=?, kc_zsl=? WHERE g_sn=? AND ck_sn=?",
              {c, q, q, e.goodsSn, e.warehouseSn});
      for (const auto& r : db.query(kOpeningRow, {e.goodsSn, e.warehouseSn, kOpeningName}).rows)
        db::updateRow(db, "qmx_goodslist",
                      {{"gl_dj", c}, {"gl_sl", q}, {"gl_sysl", q}, {"gl_zje", value}, {"gl_pjjj", c}, {"gl_kc", q},
                       {"gl_taxdj", c}, {"gl_kczje", value}, {"gl_je", value}},
                      "id", r[0]);
      // With 10 stored and 12 entered g_kc rises by 2. The three prices belong to the goods as a
      // whole, so the new cost replaces them for every warehouse.
      db.exec("UPDATE qmx_goods SET g_kc=coalesce(g_kc,0)+?, g_jj=?, g_scjj=?, g_pjjj=? WHERE g_sn=?",
              {q - q0, c, c, c, e.goodsSn});
      // The old value is rounded in the same way before it is subtracted: going from 10 at 2 to 12
      // at 2.5 adds 2 to the quantity and 30 - 20 = 10 to the value.
      db.exec("UPDATE qmx_kcjs SET js_sl=coalesce(js_sl,0)+?, js_zje=coalesce(js_zje,0)+? WHERE js_rq=? AND ck_sn=?",
              {q - q0, value - roundTo(q0 * c0, places), month, e.warehouseSn});
    } else {
      if (!stock.empty()) throw UserError(QStringLiteral("当前仓库中已存在该商品，不能重复建账！"));
      db::insertRow(db, "qmx_kcsp",
                    {{"kc_sl", q}, {"kc_cbj", c}, {"kc_xssl", 0}, {"g_sn", e.goodsSn}, {"ck_sn", e.warehouseSn},
                     {"kc_zsl", q}});
      // Must stay ahead of writeOpeningRow, which copies g_jj from this record into the ledger.
      db.exec("UPDATE qmx_goods SET g_kc=coalesce(g_kc,0)+?, g_jj=?, g_scjj=?, g_pjjj=? WHERE g_sn=?",
              {q, c, c, c, e.goodsSn});
      db.exec("UPDATE qmx_kcjs SET js_sl=coalesce(js_sl,0)+?, js_zje=coalesce(js_zje,0)+? WHERE js_rq=? AND ck_sn=?",
              {q, value, month, e.warehouseSn});
      // The opening row is dated 1 January five years back, 2024 giving 2019-01-01, so that it
      // sorts before later documents in queries ordered by date.
      const QString opened = QString::number(e.today.left(4).toInt() - 5) + QStringLiteral("-01-01");
      writeOpeningRow(db, e, opened, q, value);
    }
    // Every cell of the grid by the codes it was laid out with.
    db.exec("DELETE FROM qmx_tkc WHERE g_sn=? AND ck_sn=?", {e.goodsSn, e.warehouseSn});
    // Cells without a quantity are stored as 0 too, so 3 colours and 4 sizes always make 12 rows.
    for (int r = 0; r < m.colorCount(); ++r)
      for (int col = 0; col < m.sizeCount(); ++col)
        db::insertRow(db, "qmx_tkc",
                      {{"g_sn", e.goodsSn}, {"ck_sn", e.warehouseSn}, {"t_sl", m.quantity(r, col).value_or(0)},
                       {"cm_sn", m.size(col).sn}, {"color_sn", m.color(r).sn}});
    db.exec("DELETE FROM qmx_goodslistmx WHERE g_sn=? AND ck_sn=?", {e.goodsSn, e.warehouseSn});
    // Has to follow the cell inserts, since it copies the quantities and ids of the new qmx_tkc
    // rows. Each ledger row of the pair gets one detail row per cell; the delete before it
    // prevents doubles.
    db.exec(kLedgerDetail, {e.goodsSn, e.warehouseSn});
  });
}

namespace {

// The first document of the goods in the warehouse: a receipt line, a sale
// line, or a ledger row of another kind than the opening's.
QString firstBusiness(db::Database& db, const QString& goodsSn, const QString& warehouseSn) {
  // Receipts are searched before sales, so the number returned is the first one found, not
  // necessarily the earliest. The warehouse is tested on the header, and the status is not looked
  // at, so pending documents block a deletion as well.
  for (const char* prefix : {"CJ", "XS"}) {
    const documents::TDocKind& k = *documents::kindByPrefix(QString::fromLatin1(prefix));
    const auto r = db.query(
        QStringLiteral("SELECT l.%2 FROM %1 l WHERE l.%3=? AND EXISTS (SELECT 1 FROM %4 h WHERE h.%5=l.%2 AND "
                       "h.%6=?) ORDER BY l.id LIMIT 1")
            .arg(db::checkedName(k.lines.table), db::checkedName(k.lines.number), db::checkedName(k.lines.goods),
                 db::checkedName(k.header.table), db::checkedName(k.header.number),
                 db::checkedName(k.header.warehouse)),
        {goodsSn, warehouseSn});
    if (!r.empty()) return db::valueText(r.rows[0][0]);
  }
  // A null gl_flag counts as another kind than the opening's.
  const auto l = db.query("SELECT gl_djh FROM qmx_goodslist WHERE g_sn=? AND ck_sn=? AND coalesce(gl_flag,'')<>'qc' "
                          "ORDER BY id LIMIT 1",
                          {goodsSn, warehouseSn});
  return l.empty() ? QString() : db::valueText(l.rows[0][0]);
}

}  // namespace

OpeningDeletion deleteOpenings(db::Database& db, const QStringList& goods, const QString& warehouseSn,
                               const QString& today, const QString& operatorName) {
  OpeningDeletion out;
  for (const QString& p : goods) {
    // One transaction per goods: if a later one fails, the deletions before it stay.
    db::inTransaction(db, [&] {
      const QString name = db.scalar("SELECT g_name FROM qmx_goods WHERE g_sn=?", {p}).toString();
      const QString doc = firstBusiness(db, p, warehouseSn);
      if (!doc.isEmpty()) {
        out.refused << QStringLiteral("商品编号：") + p + QStringLiteral(" 商品名称：") + name +
                           QStringLiteral("  已发生过业务，单据号：") + doc + QStringLiteral(" 不能删除！");
        // Leaves only this goods' lambda; the loop goes on with the next code.
        return;
      }
      const auto s = db.query("SELECT kc_sl, kc_cbj FROM qmx_kcsp WHERE g_sn=? AND ck_sn=?", {p, warehouseSn});
      double q = 0, c = 0;
      for (int i = 0; i < s.size(); ++i) {
        q += s.number(i, "kc_sl");
        c = s.number(i, "kc_cbj");
      }
      // Written while the quantity is still known and in the same transaction as the deletion it
      // reports.
      writeLogAs(db, operatorName,
                 QStringLiteral("删除期初建账商品数据商品编号：") + p + QStringLiteral("，商品名称：") + name +
                     QStringLiteral("，操作员：") + operatorName + QStringLiteral("，仓库编号：") + warehouseSn +
                     QStringLiteral("，库存数量：") + roundedText(q, 6));
      db.exec("DELETE FROM qmx_kcsp WHERE g_sn=? AND ck_sn=?", {p, warehouseSn});
      // The stock is taken out of the month of `today`, whichever month the entry was made in, so
      // that month's row must exist.
      ensureMonthStockRows(db, today.left(7));
      if (q != 0)
        db.exec("UPDATE qmx_kcjs SET js_sl=coalesce(js_sl,0)-?, js_zje=coalesce(js_zje,0)-? WHERE js_rq=? AND "
                "ck_sn=?",
                {q, q * c, today.left(7), warehouseSn});
      // Only the total goes down; the prices the entry set on the goods remain.
      db.exec("UPDATE qmx_goods SET g_kc=coalesce(g_kc,0)-? WHERE g_sn=?", {q, p});
      db.exec("DELETE FROM qmx_goodslistmx WHERE g_sn=? AND ck_sn=?", {p, warehouseSn});
      db.exec("DELETE FROM qmx_goodslist WHERE g_sn=? AND ck_sn=?", {p, warehouseSn});
      db.exec("DELETE FROM qmx_tkc WHERE g_sn=? AND ck_sn=?", {p, warehouseSn});
      // Reached only after all statements for this goods have run, so refused goods are not
      // counted.
      ++out.deleted;
    });
  }
  return out;
}

QString openingDeletionSummary(const OpeningDeletion& d) {
  // Gives the count alone; the refusal messages stay in `refused` for the caller to show.
  return QStringLiteral("成功删除：") + QString::number(d.deleted) + QStringLiteral("  个商品信息。");
}

}  // namespace stock
