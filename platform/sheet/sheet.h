#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

#include "platform/base/table.h"

// Workbooks in and out. A sheet reads as a table: the first row that holds
// a value gives the column names (empty rows above it are passed over), the
// rows below are the data. Columns run from A to the last one holding a
// value; a header cell left empty names its column "F" + its number.
// Legacy .xls is read from Excel 97 on (BIFF8). Reading failures of any
// kind (missing, damaged or not a workbook) are a UserError with
// kUnreadable. A sheet wider than 1024 columns or holding more than 4
// million cells is taken for damaged: such sizes come from a stray far cell
// or a forged record, never from a shop's list.
namespace sheet {

inline const QString kUnreadable = QStringLiteral("无法读取该Excel文件，文件可能已损坏或不是Excel格式！");
inline const QString kUnwritable = QStringLiteral("无法写入Excel文件！");
inline const QString kNoSuchSheet = QStringLiteral("Excel文件中没有指定的工作表！");
inline const QString kTextTooLong = QStringLiteral("Excel单元格文本超过32767个字符，无法写入！");
inline const QString kInvalidNumber = QStringLiteral("Excel单元格数值无效，无法写入！");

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
// texts; a column holding both is turned into text throughout. A number
// formatted as a date, a date and time, or a time reads as the text
// "yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss" or "HH:mm:ss"; a formula reads as its
// stored result; an empty text is an empty cell; booleans are 1 and 0.
Table readSheet(const QString& path, Format format, const QString& sheetName = {});
Table readSheet(const QString& path, const QString& sheetName = {});

// One sheet to write: captions on the first row, then the rows; numbers
// stay numbers. Footer cells, when any, form one last row. A column's number
// format (a spreadsheet format code, empty: General) applies to its number
// cells, the footer's own formats to the footer's.
// The fields after the rows are optional (default-initialised, so a brace
// list may leave them out).
struct SheetData {
  QString name;
  QStringList columns;
  std::vector<QVariantList> rows{};
  QVariantList footer{};
  QStringList numberFormats{};
  QStringList footerFormats{};
};

// Always writes the open XML format, whatever the file name ends with.
// Refuses, before making the file, a NaN or infinite number (kInvalidNumber)
// and a text over 32,767 characters (kTextTooLong).
void writeWorkbook(const QString& path, const std::vector<SheetData>& sheets);
void writeTable(const QString& path, const SheetData& sheet);

}  // namespace sheet
