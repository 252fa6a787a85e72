#include "platform/sheet/sheet.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <cmath>
#include <new>
#include <xlsxwriter.h>

#include <memory>

#include "platform/base/numberformat.h"
#include "platform/base/usererror.h"
#include "platform/sheet/reading.h"

namespace sheet {
namespace {

using reading::Cell;

QString cellText(const QVariant& v) {
  if (v.isNull()) return {};
  if (v.typeId() == QMetaType::Double) return numberText(v.toDouble());
  return v.toString();
}

// The first row holding a value gives the column names, whatever rows above
// it are empty; columns count from A to the last one holding a value.
Table toTable(std::vector<Cell> cells) {
  Table t;
  if (cells.empty()) return t;
  // A cell given twice (a damaged file) keeps its last value.
  std::stable_sort(cells.begin(), cells.end(),
                   [](const Cell& a, const Cell& b) { return a.row != b.row ? a.row < b.row : a.col < b.col; });
  std::vector<Cell> unique;
  unique.reserve(cells.size());
  for (Cell& c : cells) {
    if (!unique.empty() && unique.back().row == c.row && unique.back().col == c.col)
      unique.back() = std::move(c);
    else
      unique.push_back(std::move(c));
  }
  std::int32_t lastCol = 0;
  std::int64_t rows = 0;
  for (size_t i = 0; i < unique.size(); ++i) {
    lastCol = std::max(lastCol, unique[i].col);
    if (i == 0 || unique[i].row != unique[i - 1].row) ++rows;
  }
  const int width = lastCol + 1;
  if (width > reading::kMaxColumns || rows * width > reading::kMaxCells) reading::unreadable();

  const std::int32_t headRow = unique.front().row;
  for (int c = 0; c < width; ++c) t.columns << QStringLiteral("F%1").arg(c + 1);
  for (size_t i = 0; i < unique.size();) {
    const std::int32_t row = unique[i].row;
    QVariantList values(width);
    for (; i < unique.size() && unique[i].row == row; ++i) values[unique[i].col] = std::move(unique[i].value);
    if (row == headRow) {
      for (int c = 0; c < width; ++c) {
        const QString name = cellText(values[c]).trimmed();
        if (!name.isEmpty()) t.columns[c] = name;
      }
    } else {
      t.rows.push_back(std::move(values));
    }
  }
  // A column with both numbers and texts reads as text throughout.
  for (int c = 0; c < width; ++c) {
    bool numbers = false, texts = false;
    for (const auto& row : t.rows) {
      if (row[c].isNull()) continue;
      (row[c].typeId() == QMetaType::Double ? numbers : texts) = true;
    }
    if (numbers && texts)
      for (auto& row : t.rows)
        if (!row[c].isNull()) row[c] = cellText(row[c]);
  }
  return t;
}

void requireFile(const QString& path) {
  QFileInfo fi(path);
  if (!fi.isFile() || !fi.isReadable()) reading::unreadable();
}

// The content decides over the name: an export named ".xls" holds open XML.
Format sniff(const QString& path, Format byName) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return byName;
  const QByteArray head = f.read(8);
  if (head.startsWith("PK")) return Format::OpenXml;
  if (head.startsWith("\xD0\xCF\x11\xE0")) return Format::LegacyXls;
  return byName;
}

// Any failure below the readers, a library's exception or memory running
// out on a forged size, is a damaged file to the operator.
template <typename F>
auto guarded(F&& read) -> decltype(read()) {
  try {
    return read();
  } catch (const UserError&) {
    throw;
  } catch (const std::bad_alloc&) {
    reading::unreadable();
  } catch (const std::exception&) {
    reading::unreadable();
  }
}

}  // namespace

QString numberText(double d) { return num::plainNumber(d); }

bool isNumber(const QVariant& v) { return num::isNumber(v); }


Format formatOf(const QString& path) {
  return path.toLower().endsWith(".xls") ? Format::LegacyXls : Format::OpenXml;
}

QStringList sheetNames(const QString& path, Format format) {
  requireFile(path);
  format = sniff(path, format);
  return guarded([&] {
    return format == Format::LegacyXls ? reading::xlsSheetNames(path) : reading::xlsxSheetNames(path);
  });
}

QStringList sheetNames(const QString& path) { return sheetNames(path, formatOf(path)); }

Table readSheet(const QString& path, Format format, const QString& sheetName) {
  requireFile(path);
  format = sniff(path, format);
  return guarded([&] {
    return toTable(format == Format::LegacyXls ? reading::xlsSheet(path, sheetName)
                                               : reading::xlsxSheet(path, sheetName));
  });
}

Table readSheet(const QString& path, const QString& sheetName) {
  return readSheet(path, formatOf(path), sheetName);
}

// ---- writing ----

namespace {

// Excel holds at most this many characters in a cell and no NaN or infinity;
// the writer library would drop the text or write an invalid number.
constexpr int kMaxCellText = 32767;

void checkCell(const QVariant& v) {
  if (v.isNull()) return;
  if (isNumber(v)) {
    if (!std::isfinite(v.toDouble())) throw UserError(kInvalidNumber);
  } else if (v.toString().size() > kMaxCellText) {
    throw UserError(kTextTooLong);
  }
}

void checkSheet(const SheetData& s) {
  for (const QString& c : s.columns) checkCell(c);
  for (const auto& row : s.rows)
    for (const QVariant& v : row) checkCell(v);
  for (const QVariant& v : s.footer) checkCell(v);
}

bool writeCell(lxw_worksheet* ws, lxw_row_t r, lxw_col_t c, const QVariant& v, lxw_format* format = nullptr) {
  if (v.isNull()) return true;
  if (isNumber(v)) return worksheet_write_number(ws, r, c, v.toDouble(), format) == LXW_NO_ERROR;
  const QByteArray utf8 = v.toString().toUtf8();
  if (utf8.isEmpty()) return true;
  return worksheet_write_string(ws, r, c, utf8.constData(), nullptr) == LXW_NO_ERROR;
}

// Sheet names may not hold []:*?/\ and are at most 31 characters.
QByteArray sheetName(const QString& wanted, int index) {
  QString name = wanted;
  for (QChar ch : QStringLiteral("[]:*?/\\")) name.remove(ch);
  name = name.left(31);
  if (name.isEmpty()) name = QStringLiteral("Sheet%1").arg(index + 1);
  return name.toUtf8();
}

// One cell format per number format code, owned by the workbook.
class NumberFormats {
 public:
  explicit NumberFormats(lxw_workbook* wb) : wb_(wb) {}
  lxw_format* of(const QStringList& codes, int column) {
    const QString code = codes.value(column);
    if (code.isEmpty()) return nullptr;
    auto it = formats_.find(code);
    if (it == formats_.end()) {
      lxw_format* f = workbook_add_format(wb_);
      if (f) format_set_num_format(f, code.toUtf8().constData());
      it = formats_.insert(code, f);
    }
    return *it;
  }

 private:
  lxw_workbook* wb_;
  QHash<QString, lxw_format*> formats_;
};

}  // namespace

void writeWorkbook(const QString& path, const std::vector<SheetData>& sheets) {
  // Everything is checked before the file is made, so a refusal leaves no half-written workbook.
  for (const SheetData& s : sheets) checkSheet(s);
  lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
  if (!wb) throw UserError(kUnwritable);
  bool ok = true;
  int index = 0;
  NumberFormats formats(wb);
  for (const SheetData& s : sheets) {
    const QByteArray name = sheetName(s.name, index++);
    lxw_worksheet* ws = workbook_add_worksheet(wb, name.constData());
    if (!ws) ws = workbook_add_worksheet(wb, nullptr);
    if (!ws) {
      ok = false;
      break;
    }
    for (int c = 0; c < s.columns.size(); ++c) ok = writeCell(ws, 0, lxw_col_t(c), s.columns[c]) && ok;
    lxw_row_t r = 1;
    for (const auto& row : s.rows) {
      for (int c = 0; c < row.size(); ++c)
        ok = writeCell(ws, r, lxw_col_t(c), row[c], formats.of(s.numberFormats, c)) && ok;
      ++r;
    }
    for (int c = 0; c < s.footer.size(); ++c)
      ok = writeCell(ws, r, lxw_col_t(c), s.footer[c], formats.of(s.footerFormats, c)) && ok;
  }
  if (sheets.empty()) workbook_add_worksheet(wb, nullptr);
  ok = workbook_close(wb) == LXW_NO_ERROR && ok;
  if (!ok) {
    // A cell the library refused (beyond the last row or column) would be missing silently.
    QFile::remove(path);
    throw UserError(kUnwritable);
  }
}

void writeTable(const QString& path, const SheetData& sheet) { writeWorkbook(path, {sheet}); }

}  // namespace sheet
