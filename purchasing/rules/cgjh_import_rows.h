#pragma once
#include <QString>
#include <QStringList>

#include "core/db/database.h"
#include "masterdata/import/engine/importengine.h"
#include "platform/base/table.h"

// The rows of a workbook of purchase lines: column 1 the quantity, column 2
// the SKU barcode, the header row not read. Each row becomes one check row
// of the operator in the scratch list (qmx_tempspxf), its status flag in
// ts_dzl (0 importable, 2 refused) and its reason in ts_note; the document
// store then writes the importable ones as lines.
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
                      int totalDecimals);

// The operator's check rows with their products' facts, by id.
db::ResultSet checkRows(db::Database& db, const QString& operatorName);

// "导入完毕 …" with the three counts.
QString finishedMessage(int read, int imported, int failed);

// The shipped template: its file under the program folder's 模板文件/ and
// its header row.
QString templateFileName();
QStringList templateColumns();
void writeTemplate(const QString& folder);

}  // namespace cgjhimport
