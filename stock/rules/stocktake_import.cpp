/*
 * Turns a sheet of counted quantities and barcodes into the lines and cells of a stocktake
 * document, in two stages that meet in the operator's rows of qmx_tempspxf. Staging resolves each
 * barcode to a goods, colour and size, tests the warehouse for a stock row of them, and stores
 * every sheet row with mark "0" or "2". The import then joins the rows not marked "2" with the
 * stock again, writes cells first, sums them into one line per goods and links the two. Staging
 * must come before the import for the same operator, because the import reads those rows and
 * clears them at the end.
 */
#include "stock/rules/stocktake_import.h"

#include <QHash>
#include <vector>

#include "core/db/batchwrite.h"
#include "core/db/copyin.h"
#include "core/db/prepared.h"
#include "core/db/statement.h"
#include "core/services/codes.h"
#include "core/services/oplog.h"
#include "masterdata/import/engine/importengine.h"
#include "platform/base/usererror.h"
#include "platform/sheet/sheet.h"
#include "posting/store/valuelist.h"

namespace stock {

namespace {

// The sheet's barcodes and cells are looked up and its rows staged a chunk
// of rows per statement: a statement per row made reading a large count
// mostly round trips.
constexpr auto kBarcodes = R"(SELECT v.column1, m.id, g.g_sn, g.g_sj, m.color_sn, m.cm_sn FROM %1
  JOIN qmx_tm m ON m.tm_tm=v.column1 JOIN qmx_goods g ON g.g_sn=m.g_sn)";
// The value list stands before the warehouse placeholder in the text, so the caller binds the
// list's parameters first and the warehouse last.
constexpr auto kStockDetails = R"(SELECT v.column1 FROM %1 WHERE EXISTS (SELECT 1 FROM qmx_tkc t
  WHERE t.g_sn=v.column2 AND t.ck_sn=? AND t.color_sn=v.column3 AND t.cm_sn=v.column4))";
// The operator's placeholder comes before the value list here, so it is bound first. Column1 is
// the sheet row's index, and ordering by it inserts the rows in sheet order, which stagedCounts
// relies on when it sorts by id.
constexpr auto kStage = R"(INSERT INTO qmx_tempspxf (g_sn, t_ph, ts_sl, ts_dj, ts_dzl, ts_zje, ghs_sn, ts_note, a_name)
SELECT v.column2, v.column3, v.column4, v.column5, 1, v.column6, v.column7, v.column8, ? FROM %1 ORDER BY v.column1)";

// Trimming makes a cell of blanks count as empty and lets a barcode with stray spaces still match.
QString cellText(const DataTable& t, int row, int column) { return DataTable::cellText(t.value(row, column)).trimmed(); }

}  // namespace

void writeCountTemplate(const QString& path) {
  // The title order must agree with stageCounts, which reads column 0 as the quantity and column 1
  // as the barcode and ignores the titles.
  sheet::writeTable(path, {QStringLiteral("库存盘点"), {QStringLiteral("数量"), QStringLiteral("商品条形码")}});
}

CountRead stageCounts(db::Database& db, const DataTable& sheet, const QString& warehouseSn,
                      const QString& operatorName) {
  using posting::chunkExec;
  using posting::chunkQuery;
  using posting::ValueList;
  using posting::ValueType;
  struct Row {
    QString barcode;
    QVariant qty;  // null unless a number
    QString note = kCountImportable, mark = QStringLiteral("0");
    int goods = -1;  // into `found`
  };
  struct Goods {
    qint64 tmId;
    QVariant sn, price, colour, size;
    bool stocked = false;
  };
  std::vector<Row> rows(size_t(sheet.size()));
  // Repeated barcodes share one entry, so each is looked up once however many rows carry it.
  QHash<QString, int> barcodes;  // -> into `found`, -1 while unknown
  for (int i = 0; i < sheet.size(); ++i) {
    Row& r = rows[size_t(i)];
    const QString qtyText = cellText(sheet, i, 0);
    r.barcode = cellText(sheet, i, 1);
    bool isNumber = false;
    const double qty = qtyText.toDouble(&isNumber);
    // A zero or negative number is kept too, so the staged row still shows what the sheet held
    // beside its note.
    if (isNumber) r.qty = qty;
    // Each later check overwrites the note of an earlier one.
    if (qtyText.isEmpty()) {
      r.note = kCountEmpty;
      r.mark = "2";
    } else if (!isNumber) {
      r.note = kCountNotNumber;
      r.mark = "2";
    } else if (qty <= 0) {
      r.note = kCountNotPositive;
      r.mark = "2";
    }
    barcodes.insert(r.barcode, -1);
  }

  CountRead read;
  db::inTransaction(db, [&] {
    // A barcode's first qmx_tm row whose goods exists.
    std::vector<Goods> found;
    ValueList codes({ValueType::Text});
    for (auto it = barcodes.cbegin(); it != barcodes.cend(); ++it) codes.add({it.key()});
    codes.forChunks([&](const QString& table, const db::Params& params, bool full) {
      for (const auto& r : chunkQuery(db, QString::fromLatin1(kBarcodes).arg(table), params, full).rows) {
        int& at = barcodes[db::valueText(r[0])];
        const qint64 tmId = r[1].toLongLong();
        // The lowest id wins whatever order the rows arrive in: with ids 9 then 4 the entry made
        // for 9 is overwritten by 4, and with 4 then 9 the second is skipped.
        if (at >= 0 && found[size_t(at)].tmId <= tmId) continue;
        if (at < 0) {
          at = int(found.size());
          found.push_back({});
        }
        found[size_t(at)] = {tmId, r[2], r[3], r[4], r[5]};
      }
    });
    ValueList cells({ValueType::Id, ValueType::Text, ValueType::Text, ValueType::Text});
    // The index into `found` travels as column1 and comes back as the only result column, so a
    // returned row points straight at its entry.
    for (size_t i = 0; i < found.size(); ++i) cells.add({qint64(i), found[i].sn, found[i].colour, found[i].size});
    cells.forChunks([&](const QString& table, const db::Params& params, bool full) {
      const QString statement = QString::fromLatin1(kStockDetails).arg(table);
      for (const auto& r : chunkQuery(db, statement, params + db::Params{warehouseSn}, full).rows)
        found[size_t(r[0].toLongLong())].stocked = true;
    });

    clearTempLines(db, operatorName);
    read.total = sheet.size();
    // The server takes the rows as one COPY; the file a batch per insert.
    const bool copy = db.engine() == db::Engine::Postgres;
    // Nine values per row, in the order of the column list given to copyIn below; a change to one
    // needs the same change in the other.
    db::CopyRows copied(9);
    ValueList staged({ValueType::Id, ValueType::Text, ValueType::Text, ValueType::Number, ValueType::Number,
                      ValueType::Number, ValueType::Text, ValueType::Text});
    for (size_t i = 0; i < rows.size(); ++i) {
      Row& r = rows[i];
      const int at = barcodes.value(r.barcode, -1);
      if (at < 0) {
        r.note = kCountBadBarcode;
        r.mark = "2";
      } else if (!found[size_t(at)].stocked) {
        r.note = kCountNoStockDetail;
        r.mark = "2";
      }
      // Counted once after all checks, so a row with both a bad quantity and a bad barcode adds
      // one failure, not two.
      if (r.mark != QLatin1String("0")) ++read.failed;
      const Goods* g = at < 0 ? nullptr : &found[size_t(at)];
      // Quantity times the goods' price, so 3 at 25 gives 75; it stays null when either the number
      // or the goods is missing.
      const QVariant total = !r.qty.isNull() && g ? QVariant(r.qty.toDouble() * g->price.toDouble()) : QVariant();
      const QVariant goodsSn = g ? g->sn : QVariant(QString()), price = g ? g->price : QVariant();
      if (copy)
        copied.add({goodsSn, r.barcode, r.qty, price, 1, total, r.mark, r.note, operatorName});
      else
        staged.add({qint64(i), goodsSn, r.barcode, r.qty, price, total, r.mark, r.note});
    }
    db::copyIn(db, "qmx_tempspxf", {"g_sn", "t_ph", "ts_sl", "ts_dj", "ts_dzl", "ts_zje", "ghs_sn", "ts_note", "a_name"},
               copied);
    staged.forChunks([&](const QString& table, const db::Params& params, bool full) {
      chunkExec(db, QString::fromLatin1(kStage).arg(table), db::Params{operatorName} + params, full);
    });
  });
  return read;
}

CountRead readCountWorkbook(db::Database& db, const QString& path, const QString& warehouseSn,
                            const QString& operatorName) {
  // Tested before the file is opened, so a missing warehouse is reported even when the path is bad
  // too.
  if (warehouseSn.isEmpty()) throw UserError(kNoCountWarehouse);
  return stageCounts(db, importing::readFirstSheet(path), warehouseSn, operatorName);
}

db::ResultSet stagedCounts(db::Database& db, const QString& operatorName) {
  // The left join keeps rows whose barcode found no goods, so the operator sees them with their
  // note.
  return db.query("SELECT s.id, s.ghs_sn, s.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, s.ts_dj, s.ts_sl, "
                  "s.t_ph, s.ts_note FROM qmx_tempspxf s LEFT JOIN qmx_goods g ON g.g_sn=s.g_sn WHERE s.a_name=? "
                  "ORDER BY s.id",
                  {operatorName});
}

namespace {
// Two sheet rows of one barcode give two cells. The tid of -9 means "not linked to a line yet";
// t_oldsl takes the stock as it is at import, not at staging.
constexpr auto kCells = R"(INSERT INTO qmx_kcpdspmx (gl_djh, g_sn, cm_sn, color_sn, t_sl, t_oldsl, a_name, tid)
SELECT ?, s.g_sn, m.cm_sn, m.color_sn, s.ts_sl, t.t_sl, s.a_name, -9 FROM qmx_tempspxf s
  JOIN qmx_tm m ON m.tm_tm=s.t_ph AND m.g_sn=s.g_sn
  JOIN qmx_tkc t ON t.g_sn=s.g_sn AND t.ck_sn=? AND t.cm_sn=m.cm_sn AND t.color_sn=m.color_sn
WHERE s.a_name=? AND coalesce(s.ghs_sn,'')<>'2' ORDER BY s.id, m.id, t.id)";
// Sums the cells just written, so it must run after them: cells of 3 and 2 give a line of 5. Goods
// without a qmx_kcsp row in the warehouse get no line.
constexpr auto kLines = R"(INSERT INTO qmx_kcpdsp (gl_djh, pd_sl, kc_sl, g_sn, a_name, pd_dj, pd_zje, tid, kc_zsl)
SELECT ?, x.qty, k.kc_sl, x.g_sn, ?, k.kc_cbj, 0, -9, k.kc_zsl
FROM (SELECT g_sn, sum(t_sl) AS qty FROM qmx_kcpdspmx WHERE gl_djh=? GROUP BY g_sn) x
  JOIN qmx_kcsp k ON k.g_sn=x.g_sn AND k.ck_sn=? ORDER BY x.g_sn)";
// The value is the difference at cost: 5 counted against 8 in the books at 10 gives -30. Setting
// tid to the line's own id provides the number linkCells hands to the cells.
constexpr auto kLineValues = "UPDATE qmx_kcpdsp SET pd_zje=(coalesce(pd_sl,0)-coalesce(kc_sl,0))*coalesce(pd_dj,0), "
                             "tid=id WHERE gl_djh=?";
constexpr auto kLineOfGoods = "SELECT g_sn, tid FROM qmx_kcpdsp WHERE gl_djh=? ORDER BY id";
constexpr auto kCellsOfNumber = "SELECT id, g_sn FROM qmx_kcpdspmx WHERE gl_djh=?";

// Each cell takes its goods' line; matched in memory, since the document's
// rows are indexed by number only, and written a batch of cells at a time.
void linkCells(db::Database& db, const QString& docNo) {
  QHash<QString, double> lineOf;
  for (const auto& r : db.query(kLineOfGoods, {docNo}).rows) lineOf.insert(db::valueText(r[0]), r[1].toDouble());
  std::vector<db::RowValues> links;
  for (const auto& r : db.query(kCellsOfNumber, {docNo}).rows) {
    const auto it = lineOf.constFind(db::valueText(r[1]));
    // A cell whose goods has no line is left out and keeps its -9, which importCounts uses to
    // delete it.
    if (it != lineOf.cend()) links.push_back({r[0].toLongLong(), {*it}});
  }
  db::updateById(db, "qmx_kcpdspmx", {"tid"}, links);
}
}  // namespace

CountImport importCounts(db::Database& db, const CountRead& read, const QString& docNo, const QString& date,
                         const QString& warehouseSn, const QString& operatorName) {
  if (read.total == 0) throw UserError(importing::kNoData);
  CountImport out{docNo, {}};
  db::inTransaction(db, [&] {
    // From here on `out.docNo` is the number to use, since it may differ from the one passed in;
    // the caller gets it back in the result.
    if (docNoTaken(db, "qmx_kcpdsp", "gl_djh", out.docNo))
      out.docNo = newDocNoForDate(db, "qmx_kcpdsp", "gl_djh", "PD", date);
    // Clearing the number first makes a repeated import replace the document's rows instead of
    // adding to them.
    db.exec("DELETE FROM qmx_kcpdspmx WHERE gl_djh=?", {out.docNo});
    db.exec("DELETE FROM qmx_kcpdsp WHERE gl_djh=?", {out.docNo});
    db.exec(kCells, {out.docNo, warehouseSn, operatorName});
    db.exec(kLines, {out.docNo, operatorName, out.docNo, warehouseSn});
    db.exec(kLineValues, {out.docNo});
    linkCells(db, out.docNo);
    // Removes the cells that found no line, so that no cell remains without its goods' line.
    db.exec("DELETE FROM qmx_kcpdspmx WHERE gl_djh=? AND tid=-9", {out.docNo});
    clearTempLines(db, operatorName);
  });
  // The figures come from the staging result and count sheet rows, not document lines: 10 rows
  // with 3 failed report 7 imported, even if those 7 make fewer lines.
  out.message = QStringLiteral("导入完毕\r\n\r\n共") + QString::number(read.total) + QStringLiteral("条记录") +
                QStringLiteral("\r\n\r\n") + QStringLiteral("成功导入") + QString::number(read.total - read.failed) +
                QStringLiteral("条") + QStringLiteral("\r\n\r\n") + QStringLiteral("失败") +
                QString::number(read.failed) + QStringLiteral("条");
  return out;
}

}  // namespace stock
