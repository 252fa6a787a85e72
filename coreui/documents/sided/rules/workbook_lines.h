#pragma once
#include <QString>
#include <QStringList>

#include "core/db/database.h"
#include "masterdata/import/engine/importengine.h"
#include "platform/base/table.h"

// The rows of a workbook of document lines (a purchase receipt's or a
// sale's): column 1 the quantity, column 2 the SKU barcode, the header row
// not read. Each row becomes one check row of the operator in the scratch
// list (qmx_tempspxf), its status flag (0 importable, 2 refused) and its
// reason in ts_note; the document store then writes the importable ones as
// lines.
namespace cgjhimport {

inline const QString kReady = QStringLiteral("可顺利导入");
inline const QString kQtyEmpty = QStringLiteral("数量不能为空");
inline const QString kQtyNotPositive = QStringLiteral("数量不能为零或负数");
inline const QString kQtyNotNumber = QStringLiteral("数量不是有效的数字");
inline const QString kBadBarcode = QStringLiteral("商品条形码不正确");
// The workbook and empty-template refusals are the other imports' own.
using importing::kNoData;
using importing::kNotExcel;

enum Flag { Importable = 0, Refused = 2 };

// What differs between the documents a workbook imports into.
struct Target {
  QString docPrefix;    // "CJ" / "XS"
  QString priceColumn;  // the product's price a line takes: g_jj / g_sj
  // Where the flag goes: ts_dzl (receipt), or the text column ghs_sn with
  // ts_dzl the discount 1 (sale).
  bool flagAsText = false;
  QString templateFile;  // under 模板文件/
  QString flagColumn() const { return flagAsText ? QStringLiteral("ghs_sn") : QStringLiteral("ts_dzl"); }
  // The store's condition value for an importable row.
  QVariant importable() const { return flagAsText ? QVariant(QStringLiteral("0")) : QVariant(0); }
};
Target receiptTarget();
Target saleTarget();

// The first sheet of the workbook (.xlsx or .xls); any reading failure is
// UserError(kNotExcel).
DataTable readWorkbook(const QString& path);

struct Counts {
  int read = 0;
  int refused = 0;
  int imported() const { return read - refused; }
};

// Replaces the operator's scratch rows by one check row per sheet row, in
// sheet order, in one transaction. The amount is quantity x the product's
// preset purchase price, rounded to the total decimals when zjews says so.
Counts writeCheckRows(db::Database& db, const DataTable& sheet, const QString& operatorName, bool roundTotals,
                      int totalDecimals, const Target& target = receiptTarget());

// The operator's check rows with their products' facts, by id; the flag
// as "flag".
db::ResultSet checkRows(db::Database& db, const QString& operatorName, const Target& target = receiptTarget());

// "导入完毕 …" with the three counts.
QString finishedMessage(int read, int imported, int failed);

// The shipped template: its file under the program folder's 模板文件/ and
// its header row.
QString templateFileName(const Target& target = receiptTarget());
QStringList templateColumns();
void writeTemplate(const QString& folder, const Target& target = receiptTarget());

}  // namespace cgjhimport
