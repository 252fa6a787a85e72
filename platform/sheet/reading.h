#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <vector>

#include "platform/sheet/sheet.h"

// What the two readers share: the cells that exist in a sheet, the limits
// that tell a damaged workbook from a real one, and date recognition.
namespace sheet::reading {

// A sheet of a real shop never comes near these; a file that does is damaged
// (a stray cell far out, a forged dimension) and would otherwise cost
// gigabytes. Columns count from A up to the last one holding a value.
inline constexpr int kMaxColumns = 1024;
inline constexpr std::int64_t kMaxCells = 4'000'000;

struct Cell {
  std::int32_t row;
  std::int32_t col;
  QVariant value;  // double, or a text; null when empty
};

// The cells read so far; refuses a sheet that holds more than kMaxCells.
class CellSink {
 public:
  void put(std::int32_t row, std::int32_t col, QVariant value);
  std::vector<Cell> take() { return std::move(cells_); }

 private:
  std::vector<Cell> cells_;
};

[[noreturn]] void unreadable();

// How a number shows by its format code or built-in format id.
enum class NumberKind { Plain, Date, DateTime, Time };
NumberKind kindOfFormat(int builtinId, const QString& code);

// A serial day number as the stored texts "yyyy-MM-dd", "yyyy-MM-dd
// HH:mm:ss" or "HH:mm:ss", rounded to the second; 1904 for workbooks whose
// day 0 is 1904-01-01. A value no calendar holds stays the number.
QVariant serialText(double serial, NumberKind kind, bool from1904);

// Readers of one format: the worksheet names, and the cells of the one
// pickSheet chooses. A damaged file throws UserError(kUnreadable).
QStringList xlsxSheetNames(const QString& path);
std::vector<Cell> xlsxSheet(const QString& path, const QString& sheetName);
QStringList xlsSheetNames(const QString& path);
std::vector<Cell> xlsSheet(const QString& path, const QString& sheetName);

// Picks the sheet from the names: the first when none is given; a name may
// end with "$". Throws kNoSuchSheet.
int pickSheet(const QStringList& names, const QString& sheetName);

}  // namespace sheet::reading
