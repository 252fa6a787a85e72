#include "stock/rules/stocktake_import.h"

#include <QHash>

#include "core/db/prepared.h"
#include "core/db/statement.h"
#include "core/services/codes.h"
#include "core/services/oplog.h"
#include "masterdata/import/engine/importengine.h"
#include "platform/base/usererror.h"
#include "platform/sheet/sheet.h"

namespace stock {

namespace {

constexpr auto kBarcode = R"(SELECT g.g_sn, g.g_sj, m.color_sn, m.cm_sn FROM qmx_tm m JOIN qmx_goods g ON g.g_sn=m.g_sn
WHERE m.tm_tm=? ORDER BY m.id LIMIT 1)";
constexpr auto kStockDetail = "SELECT id FROM qmx_tkc WHERE g_sn=? AND ck_sn=? AND color_sn=? AND cm_sn=? LIMIT 1";
constexpr auto kStage = R"(INSERT INTO qmx_tempspxf (g_sn, t_ph, ts_sl, ts_dj, ts_dzl, ts_zje, ghs_sn, ts_note, a_name)
VALUES (?, ?, ?, ?, 1, ?, ?, ?, ?))";

QString cellText(const DataTable& t, int row, int column) { return DataTable::cellText(t.value(row, column)).trimmed(); }

}  // namespace

void writeCountTemplate(const QString& path) {
  sheet::writeTable(path, {QStringLiteral("库存盘点"), {QStringLiteral("数量"), QStringLiteral("商品条形码")}});
}

CountRead stageCounts(db::Database& db, const DataTable& sheet, const QString& warehouseSn,
                      const QString& operatorName) {
  CountRead read;
  db::inTransaction(db, [&] {
    clearTempLines(db, operatorName);
    read.total = sheet.size();
    for (int i = 0; i < sheet.size(); ++i) {
      const QString qtyText = cellText(sheet, i, 0), barcode = cellText(sheet, i, 1);
      QString note = kCountImportable, mark = QStringLiteral("0");
      bool isNumber = false;
      const double qty = qtyText.toDouble(&isNumber);
      // Each later check overwrites the note of an earlier one.
      if (qtyText.isEmpty()) {
        note = kCountEmpty;
        mark = "2";
      } else if (!isNumber) {
        note = kCountNotNumber;
        mark = "2";
      } else if (qty <= 0) {
        note = kCountNotPositive;
        mark = "2";
      }
      const auto goods = db.query(kBarcode, {barcode});
      if (goods.empty()) {
        note = kCountBadBarcode;
        mark = "2";
      } else if (db.query(kStockDetail, {goods.value(0, "g_sn"), warehouseSn, goods.value(0, "color_sn"),
                                         goods.value(0, "cm_sn")})
                     .empty()) {
        note = kCountNoStockDetail;
        mark = "2";
      }
      if (mark != QLatin1String("0")) ++read.failed;
      const QVariant q = isNumber ? QVariant(qty) : QVariant();
      const QVariant price = goods.empty() ? QVariant() : goods.value(0, "g_sj");
      const QVariant total = isNumber && !goods.empty() ? QVariant(qty * price.toDouble()) : QVariant();
      db.exec(kStage, {goods.empty() ? QVariant(QString()) : goods.value(0, "g_sn"), barcode, q, price, total, mark,
                       note, operatorName});
    }
  });
  return read;
}

CountRead readCountWorkbook(db::Database& db, const QString& path, const QString& warehouseSn,
                            const QString& operatorName) {
  if (warehouseSn.isEmpty()) throw UserError(kNoCountWarehouse);
  const importing::Sheet s = importing::readWorkbook(path);
  return stageCounts(db, s.table, warehouseSn, operatorName);
}

db::ResultSet stagedCounts(db::Database& db, const QString& operatorName) {
  return db.query("SELECT s.id, s.ghs_sn, s.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, s.ts_dj, s.ts_sl, "
                  "s.t_ph, s.ts_note FROM qmx_tempspxf s LEFT JOIN qmx_goods g ON g.g_sn=s.g_sn WHERE s.a_name=? "
                  "ORDER BY s.id",
                  {operatorName});
}

namespace {
constexpr auto kCells = R"(INSERT INTO qmx_kcpdspmx (gl_djh, g_sn, cm_sn, color_sn, t_sl, t_oldsl, a_name, tid)
SELECT ?, s.g_sn, m.cm_sn, m.color_sn, s.ts_sl, t.t_sl, s.a_name, -9 FROM qmx_tempspxf s
  JOIN qmx_tm m ON m.tm_tm=s.t_ph AND m.g_sn=s.g_sn
  JOIN qmx_tkc t ON t.g_sn=s.g_sn AND t.ck_sn=? AND t.cm_sn=m.cm_sn AND t.color_sn=m.color_sn
WHERE s.a_name=? AND coalesce(s.ghs_sn,'')<>'2' ORDER BY s.id, m.id, t.id)";
constexpr auto kLines = R"(INSERT INTO qmx_kcpdsp (gl_djh, pd_sl, kc_sl, g_sn, a_name, pd_dj, pd_zje, tid, kc_zsl)
SELECT ?, x.qty, k.kc_sl, x.g_sn, ?, k.kc_cbj, 0, -9, k.kc_zsl
FROM (SELECT g_sn, sum(t_sl) AS qty FROM qmx_kcpdspmx WHERE gl_djh=? GROUP BY g_sn) x
  JOIN qmx_kcsp k ON k.g_sn=x.g_sn AND k.ck_sn=? ORDER BY x.g_sn)";
constexpr auto kLineValues = "UPDATE qmx_kcpdsp SET pd_zje=(coalesce(pd_sl,0)-coalesce(kc_sl,0))*coalesce(pd_dj,0), "
                             "tid=id WHERE gl_djh=?";
constexpr auto kLineOfGoods = "SELECT g_sn, tid FROM qmx_kcpdsp WHERE gl_djh=? ORDER BY id";
constexpr auto kCellsOfNumber = "SELECT id, g_sn FROM qmx_kcpdspmx WHERE gl_djh=?";

// Each cell takes its goods' line; matched in memory, since the document's
// rows are indexed by number only.
void linkCells(db::Database& db, const QString& docNo) {
  QHash<QString, QVariant> lineOf;
  for (const auto& r : db.query(kLineOfGoods, {docNo}).rows) lineOf.insert(db::valueText(r[0]), r[1]);
  const db::Prepared link(db, "UPDATE qmx_kcpdspmx SET tid=? WHERE id=?");
  for (const auto& r : db.query(kCellsOfNumber, {docNo}).rows) {
    const auto it = lineOf.constFind(db::valueText(r[1]));
    if (it != lineOf.cend()) link.exec({*it, r[0]});
  }
}
}  // namespace

CountImport importCounts(db::Database& db, const CountRead& read, const QString& docNo, const QString& date,
                         const QString& warehouseSn, const QString& operatorName) {
  if (read.total == 0) throw UserError(importing::kNoData);
  CountImport out{docNo, {}};
  db::inTransaction(db, [&] {
    if (docNoTaken(db, "qmx_kcpdsp", "gl_djh", out.docNo))
      out.docNo = newDocNoForDate(db, "qmx_kcpdsp", "gl_djh", "PD", date);
    db.exec("DELETE FROM qmx_kcpdspmx WHERE gl_djh=?", {out.docNo});
    db.exec("DELETE FROM qmx_kcpdsp WHERE gl_djh=?", {out.docNo});
    db.exec(kCells, {out.docNo, warehouseSn, operatorName});
    db.exec(kLines, {out.docNo, operatorName, out.docNo, warehouseSn});
    db.exec(kLineValues, {out.docNo});
    linkCells(db, out.docNo);
    db.exec("DELETE FROM qmx_kcpdspmx WHERE gl_djh=? AND tid=-9", {out.docNo});
    clearTempLines(db, operatorName);
  });
  out.message = QStringLiteral("导入完毕\r\n\r\n共") + QString::number(read.total) + QStringLiteral("条记录") +
                QStringLiteral("\r\n\r\n") + QStringLiteral("成功导入") + QString::number(read.total - read.failed) +
                QStringLiteral("条") + QStringLiteral("\r\n\r\n") + QStringLiteral("失败") +
                QString::number(read.failed) + QStringLiteral("条");
  return out;
}

}  // namespace stock
