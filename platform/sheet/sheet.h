#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

#include "platform/base/table.h"

// Workbooks in and out. A sheet reads as a table: the first row gives the
// column names, the rows below are the data. Reading failures of any kind
// (missing, damaged or not a workbook) are a UserError with kUnreadable.
namespace sheet {

inline const QString kUnreadable = QStringLiteral("无法读取该Excel文件，文件可能已损坏或不是Excel格式！");
inline const QString kUnwritable = QStringLiteral("无法写入Excel文件！");
inline const QString kNoSuchSheet = QStringLiteral("Excel文件中没有指定的工作表！");

using Table = DataTable;

// A number as a text cell shows it: 13.0 as "13", 0.1 as "0.1".
QString numberText(double d);

// True for the numeric value types (written as numbers, not texts).
bool isNumber(const QVariant& v);

enum class Format { LegacyXls, OpenXml };

// The reader for a path: ".xls" (any case) is the legacy format.
Format formatOf(const QString& path);

// Names of the sheets, in workbook order.
QStringList sheetNames(const QString& path, Format format);
QStringList sheetNames(const QString& path);

// The format given is a hint: a file whose first bytes tell the other kind
// is read as what it is.
// Reads the first sheet, or the one named. Cells are numbers (double) or
// texts; a column holding both is turned into text throughout.
Table readSheet(const QString& path, Format format, const QString& sheetName = {});
Table readSheet(const QString& path, const QString& sheetName = {});

// One sheet to write: captions on the first row, then the rows; numbers
// stay numbers. Footer cells, when any, form one last row.
struct SheetData {
  QString name;
  QStringList columns;
  std::vector<QVariantList> rows;
  QVariantList footer;
};

// Always writes the open XML format, whatever the file name ends with.
void writeWorkbook(const QString& path, const std::vector<SheetData>& sheets);
void writeTable(const QString& path, const SheetData& sheet);

}  // namespace sheet
