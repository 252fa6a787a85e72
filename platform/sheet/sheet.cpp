#include "platform/sheet/sheet.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <freexl.h>
#include <ixion/cell_access.hpp>
#include <ixion/model_context.hpp>
#include <orcus/orcus_xlsx.hpp>
#include <orcus/spreadsheet/document.hpp>
#include <orcus/spreadsheet/factory.hpp>
#include <orcus/spreadsheet/sheet.hpp>
#include <xlsxwriter.h>

#include <memory>

#include "platform/base/usererror.h"

namespace sheet {
namespace {

// Raw cells of one sheet, row by row, before the header is split off.
using Grid = std::vector<QVariantList>;

QString cellText(const QVariant& v) {
  if (v.isNull()) return {};
  if (v.typeId() == QMetaType::Double) return numberText(v.toDouble());
  return v.toString();
}

Table toTable(Grid grid) {
  Table t;
  if (grid.empty()) return t;
  const QVariantList& head = grid.front();
  for (int c = 0; c < head.size(); ++c) {
    QString name = cellText(head[c]).trimmed();
    t.columns << (name.isEmpty() ? QStringLiteral("F%1").arg(c + 1) : name);
  }
  const int width = t.columns.size();
  for (size_t r = 1; r < grid.size(); ++r) {
    QVariantList row = std::move(grid[r]);
    row.resize(width);
    bool any = false;
    for (const QVariant& v : row) any = any || !(v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()));
    if (any) t.rows.push_back(std::move(row));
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

[[noreturn]] void unreadable() { throw UserError(kUnreadable); }

void requireFile(const QString& path) {
  QFileInfo fi(path);
  if (!fi.isFile() || !fi.isReadable()) unreadable();
}

// ---- legacy .xls ----

class XlsFile {
 public:
  explicit XlsFile(const QString& path) {
    requireFile(path);
    if (freexl_open(QFile::encodeName(path).constData(), &handle_) != FREEXL_OK) {
      if (handle_) freexl_close(handle_);
      handle_ = nullptr;
      unreadable();
    }
  }
  ~XlsFile() {
    if (handle_) freexl_close(handle_);
  }
  XlsFile(const XlsFile&) = delete;
  XlsFile& operator=(const XlsFile&) = delete;

  QStringList names() const {
    unsigned int count = 0;
    if (freexl_get_info(handle_, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) unreadable();
    QStringList out;
    for (unsigned int i = 0; i < count; ++i) {
      const char* name = nullptr;
      if (freexl_get_worksheet_name(handle_, (unsigned short)i, &name) != FREEXL_OK || !name) unreadable();
      out << QString::fromUtf8(name);
    }
    return out;
  }

  Grid read(int index) const {
    if (freexl_select_active_worksheet(handle_, (unsigned short)index) != FREEXL_OK) unreadable();
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (freexl_worksheet_dimensions(handle_, &rows, &cols) != FREEXL_OK) unreadable();
    Grid grid;
    for (unsigned int r = 0; r < rows; ++r) {
      QVariantList row;
      for (unsigned short c = 0; c < cols; ++c) {
        FreeXL_CellValue cell;
        if (freexl_get_cell_value(handle_, r, c, &cell) != FREEXL_OK) unreadable();
        switch (cell.type) {
          case FREEXL_CELL_INT: row << double(cell.value.int_value); break;
          case FREEXL_CELL_DOUBLE: row << cell.value.double_value; break;
          case FREEXL_CELL_TEXT:
          case FREEXL_CELL_SST_TEXT:
          case FREEXL_CELL_DATE:
          case FREEXL_CELL_DATETIME:
          case FREEXL_CELL_TIME: row << QString::fromUtf8(cell.value.text_value); break;
          default: row << QVariant(); break;
        }
      }
      grid.push_back(std::move(row));
    }
    return grid;
  }

 private:
  const void* handle_ = nullptr;
};

// ---- .xlsx ----

class XlsxFile {
 public:
  explicit XlsxFile(const QString& path) : doc_(orcus::spreadsheet::range_size_t{1048576, 16384}) {
    requireFile(path);
    try {
      orcus::spreadsheet::import_factory factory(doc_);
      orcus::orcus_xlsx loader(&factory);
      loader.read_file(QFile::encodeName(path).toStdString());
    } catch (const std::exception&) {
      unreadable();
    }
  }

  QStringList names() const {
    QStringList out;
    for (size_t i = 0; i < doc_.get_sheet_count(); ++i) {
      auto name = doc_.get_sheet_name(orcus::spreadsheet::sheet_t(i));
      out << QString::fromUtf8(name.data(), qsizetype(name.size()));
    }
    return out;
  }

  Grid read(int index) const {
    const auto* sh = doc_.get_sheet(orcus::spreadsheet::sheet_t(index));
    if (!sh) unreadable();
    Grid grid;
    ixion::abs_range_t range = sh->get_data_range();
    if (!range.valid()) return grid;
    const auto& cxt = doc_.get_model_context();
    for (auto r = range.first.row; r <= range.last.row; ++r) {
      QVariantList row;
      // Columns before the first used one still count, so that the header stays in place.
      for (ixion::col_t c = 0; c <= range.last.column; ++c) {
        try {
          ixion::cell_access cell = cxt.get_cell_access(ixion::abs_address_t(index, r, c));
          switch (cell.get_value_type()) {
            case ixion::cell_value_t::numeric: row << cell.get_numeric_value(); break;
            case ixion::cell_value_t::boolean: row << (cell.get_boolean_value() ? 1.0 : 0.0); break;
            case ixion::cell_value_t::string: {
              auto s = cell.get_string_value();
              row << QString::fromUtf8(s.data(), qsizetype(s.size()));
              break;
            }
            default: row << QVariant(); break;
          }
        } catch (const std::exception&) {
          row << QVariant();
        }
      }
      grid.push_back(std::move(row));
    }
    return grid;
  }

 private:
  orcus::spreadsheet::document doc_;
};

// The content decides over the name: an export named ".xls" holds open XML.
Format sniff(const QString& path, Format byName) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return byName;
  const QByteArray head = f.read(8);
  if (head.startsWith("PK")) return Format::OpenXml;
  if (head.startsWith("\xD0\xCF\x11\xE0")) return Format::LegacyXls;
  return byName;
}

int pickSheet(const QStringList& names, const QString& sheetName) {
  if (names.isEmpty()) unreadable();
  if (sheetName.isEmpty()) return 0;
  QString wanted = sheetName;
  // Callers may name a sheet the old way, "Sheet1$".
  if (wanted.endsWith('$')) wanted.chop(1);
  for (int i = 0; i < names.size(); ++i)
    if (names[i].compare(wanted, Qt::CaseInsensitive) == 0) return i;
  throw UserError(kNoSuchSheet);
}

}  // namespace

QString numberText(double d) {
  if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
    return QString::number(qint64(d));
  return QString::number(d, 'g', 15);
}

bool isNumber(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return true;
    default: return false;
  }
}


Format formatOf(const QString& path) {
  return path.toLower().endsWith(".xls") ? Format::LegacyXls : Format::OpenXml;
}

QStringList sheetNames(const QString& path, Format format) {
  format = sniff(path, format);
  if (format == Format::LegacyXls) return XlsFile(path).names();
  return XlsxFile(path).names();
}

QStringList sheetNames(const QString& path) { return sheetNames(path, formatOf(path)); }

Table readSheet(const QString& path, Format format, const QString& sheetName) {
  format = sniff(path, format);
  if (format == Format::LegacyXls) {
    XlsFile f(path);
    return toTable(f.read(pickSheet(f.names(), sheetName)));
  }
  XlsxFile f(path);
  return toTable(f.read(pickSheet(f.names(), sheetName)));
}

Table readSheet(const QString& path, const QString& sheetName) {
  return readSheet(path, formatOf(path), sheetName);
}

// ---- writing ----

namespace {

void writeCell(lxw_worksheet* ws, lxw_row_t r, lxw_col_t c, const QVariant& v) {
  if (v.isNull()) return;
  if (isNumber(v)) {
    worksheet_write_number(ws, r, c, v.toDouble(), nullptr);
    return;
  }
  const QByteArray utf8 = v.toString().toUtf8();
  if (!utf8.isEmpty()) worksheet_write_string(ws, r, c, utf8.constData(), nullptr);
}

// Sheet names may not hold []:*?/\ and are at most 31 characters.
QByteArray sheetName(const QString& wanted, int index) {
  QString name = wanted;
  for (QChar ch : QStringLiteral("[]:*?/\\")) name.remove(ch);
  name = name.left(31);
  if (name.isEmpty()) name = QStringLiteral("Sheet%1").arg(index + 1);
  return name.toUtf8();
}

}  // namespace

void writeWorkbook(const QString& path, const std::vector<SheetData>& sheets) {
  lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
  if (!wb) throw UserError(kUnwritable);
  int index = 0;
  for (const SheetData& s : sheets) {
    const QByteArray name = sheetName(s.name, index++);
    lxw_worksheet* ws = workbook_add_worksheet(wb, name.constData());
    if (!ws) ws = workbook_add_worksheet(wb, nullptr);
    for (int c = 0; c < s.columns.size(); ++c) writeCell(ws, 0, lxw_col_t(c), s.columns[c]);
    lxw_row_t r = 1;
    for (const auto& row : s.rows) {
      for (int c = 0; c < row.size(); ++c) writeCell(ws, r, lxw_col_t(c), row[c]);
      ++r;
    }
    for (int c = 0; c < s.footer.size(); ++c) writeCell(ws, r, lxw_col_t(c), s.footer[c]);
  }
  if (sheets.empty()) workbook_add_worksheet(wb, nullptr);
  if (workbook_close(wb) != LXW_NO_ERROR) throw UserError(kUnwritable);
}

void writeTable(const QString& path, const SheetData& sheet) { writeWorkbook(path, {sheet}); }

}  // namespace sheet
