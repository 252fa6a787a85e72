#pragma once
#include <QString>

#include "core/db/database.h"
#include "platform/base/table.h"

// The count import of a stocktake: a workbook of (quantity, SKU barcode)
// rows staged in the operator's scratch rows with a mark and a note, then
// turned into the document's lines and cells against the warehouse's stock.
namespace stock {

inline const QString kCountImportable = QStringLiteral("可顺利导入");
inline const QString kCountEmpty = QStringLiteral("数量不能为空");
inline const QString kCountNotPositive = QStringLiteral("数量不能为零或负数");
inline const QString kCountBadBarcode = QStringLiteral("商品条形码不正确");
// Our notes: a quantity that is no number, and an SKU the warehouse holds
// no colour-and-size stock row of (the import would drop it).
inline const QString kCountNotNumber = QStringLiteral("数量必须是数字");
inline const QString kCountNoStockDetail = QStringLiteral("仓库中没有该商品的库存明细");
inline const QString kNoCountWarehouse = QStringLiteral("请选择盘点仓库！");

// The workbook offered to fill, relative to the program folder: the title
// row of the two columns the import reads.
inline const QString kCountTemplate = QStringLiteral("模板文件/库存盘点模板.xlsx");
void writeCountTemplate(const QString& path);

struct CountRead {
  int total = 0;   // sheet rows
  int failed = 0;  // rows marked "2"
};

// Replaces the operator's staged rows with the sheet's rows (the first two
// columns by position: quantity, barcode), one transaction.
CountRead stageCounts(db::Database& db, const DataTable& sheet, const QString& warehouseSn,
                      const QString& operatorName);
// The first sheet of the .xlsx or .xls file staged; a file that cannot be
// read is the "not Excel" refusal, and an empty warehouse refuses first.
CountRead readCountWorkbook(db::Database& db, const QString& path, const QString& warehouseSn,
                            const QString& operatorName);
// The operator's staged rows with the goods' name, style and colour text,
// in staged order.
db::ResultSet stagedCounts(db::Database& db, const QString& operatorName);

struct CountImport {
  QString docNo;    // the number the lines went under
  QString message;  // the summary to show
};
// Replaces every line and cell of the number by the importable staged rows,
// one transaction: the cells with the warehouse's stock of their colour and
// size as t_oldsl, one line per goods with a stock row, its book quantity
// and cost. Renumbers first when another operator's lines hold the number.
// Refused when nothing was read.
CountImport importCounts(db::Database& db, const CountRead& read, const QString& docNo, const QString& date,
                         const QString& warehouseSn, const QString& operatorName);

}  // namespace stock
