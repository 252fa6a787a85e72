/*
 * Turns a workbook of barcodes and quantities into check rows the operator can look over before
 * anything becomes a document line. readWorkbook gives the table, and writeCheckRows looks up each
 * barcode's product and price, judges the row and stores it with flag and reason. checkRows then
 * reads the same rows back. A Target decides which price column is read and which column carries
 * the flag, so writing and reading must be given the same one.
 */
#include "coreui/documents/sided/rules/workbook_lines.h"

#include <QDir>
#include <QLocale>
#include <cmath>
#include <optional>

#include "core/db/statement.h"
#include "core/services/oplog.h"
#include "platform/base/rounding.h"
#include "platform/sheet/sheet.h"

namespace cgjhimport {

namespace {

QString cellText(const DataTable& t, int row, int column) { return DataTable::cellText(t.value(row, column)).trimmed(); }

// A check starts as importable and is only ever downgraded. With an empty quantity and an unknown
// barcode, kQtyEmpty is set first and kBadBarcode then replaces it.
struct Check {
  QString note = kReady;
  int flag = Importable;
  double qty = 0;
};

// The last failing check gives the reason, as the operator reads it.
Check checkRow(const QString& qtyText, bool barcodeKnown) {
  Check c;
  if (qtyText.isEmpty()) {
    c.note = kQtyEmpty;
    c.flag = Refused;
  } else {
    bool ok = false;
    const double q = QLocale::c().toDouble(qtyText, &ok);
    if (!ok || !std::isfinite(q)) {
      c.note = kQtyNotNumber;
      c.flag = Refused;
    } else {
      // The number is kept before its sign is tested, so a refused -2 still shows as -2, while
      // unreadable text shows as 0.
      c.qty = q;
      if (q <= 0) {
        c.note = kQtyNotPositive;
        c.flag = Refused;
      }
    }
  }
  if (!barcodeKnown) {
    c.note = kBadBarcode;
    c.flag = Refused;
  }
  return c;
}

}  // namespace

Target receiptTarget() { return {"CJ", "g_jj", false, QStringLiteral("采购进货单模板.xlsx")}; }
Target saleTarget() { return {"XS", "g_sj", true, QStringLiteral("商品销售单模板.xlsx")}; }

DataTable readWorkbook(const QString& path) { return importing::readWorkbook(path).table; }

Counts writeCheckRows(db::Database& db, const DataTable& sheet, const QString& operatorName, bool roundTotals,
                      int totalDecimals, const Target& target) {
  Counts counts;
  db::ScopedTransaction tx(db);
  clearTempLines(db, operatorName);
  for (int r = 0; r < sheet.size(); ++r) {
    const QString qtyText = cellText(sheet, r, 0);
    const QString barcode = cellText(sheet, r, 1);
    // A column name cannot be a bound parameter, so it goes through checkedName into the text. A
    // barcode entered for several products resolves to the entry with the lowest id.
    const db::ResultSet goods =
        barcode.isEmpty()
            ? db::ResultSet{}
            : db.query(QStringLiteral("select g.g_sn, g.%1 as price from qmx_tm b join qmx_goods g on g.g_sn=b.g_sn "
                                      "where b.tm_tm=? order by b.id limit 1")
                           .arg(db::checkedName(target.priceColumn)),
                       {barcode});
    const Check c = checkRow(qtyText, goods.size() > 0);
    const double price = goods.size() > 0 ? goods.number(0, QStringLiteral("price")) : 0;
    // For example, 3 x 1.111 = 3.333 is stored as 3.33 when roundTotals is set with 2 decimals.
    double total = c.qty * price;
    if (roundTotals) total = roundTo(total, totalDecimals);
    if (c.flag == Refused) ++counts.refused;
    db::Row row{{"g_sn", goods.size() > 0 ? goods.text(0, QStringLiteral("g_sn")) : QString()},
                {"ts_dj", price},
                {"ts_sl", c.qty},
                {"ts_zje", total},
                {"ts_note", c.note},
                {"a_name", operatorName},
                {"t_ph", barcode}};
    // The flag must land in the column that target.flagColumn() names, because checkRows reads it
    // from there.
    if (target.flagAsText) {
      row.push_back({"ts_dzl", 1});
      row.push_back({"ghs_sn", QString::number(c.flag)});
    } else {
      row.push_back({"ts_dzl", c.flag});
    }
    db::insertRow(db, QStringLiteral("qmx_tempspxf"), row);
    ++counts.read;
  }
  tx.commit();
  return counts;
}

db::ResultSet checkRows(db::Database& db, const QString& operatorName, const Target& target) {
  // The left join keeps rows whose barcode matched no product; their g_sn is empty and the
  // product's columns come back null.
  return db.query(QStringLiteral("select t.id, t.%1 as flag, t.g_sn, g.g_name, g.dw_name, g.gg_name, t.ts_dj, t.ts_sl, "
                                 "t.ts_note, t.t_ph from qmx_tempspxf t left join qmx_goods g on g.g_sn=t.g_sn "
                                 "where t.a_name=? order by t.id")
                      .arg(target.flagColumn()),
                  {operatorName});
}

QString finishedMessage(int read, int imported, int failed) {
  return QStringLiteral("导入完毕\r\n\r\n共") + QString::number(read) + QStringLiteral("条记录") +
         QStringLiteral("\r\n\r\n") + QStringLiteral("成功导入") + QString::number(imported) + QStringLiteral("条") +
         QStringLiteral("\r\n\r\n") + QStringLiteral("失败") + QString::number(failed) + QStringLiteral("条");
}

QString templateFileName(const Target& target) { return target.templateFile; }

QStringList templateColumns() { return {QStringLiteral("数量"), QStringLiteral("商品条形码")}; }

void writeTemplate(const QString& folder, const Target& target) {
  // Creates the folder and its missing parents. The sheet gets column headings and no rows.
  QDir().mkpath(folder);
  sheet::SheetData data;
  data.name = QStringLiteral("Sheet1");
  data.columns = templateColumns();
  sheet::writeTable(QDir(folder).filePath(templateFileName(target)), data);
}

}  // namespace cgjhimport
