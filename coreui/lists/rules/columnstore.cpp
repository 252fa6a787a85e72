/*
 * Packs a table into one kind byte and one 64-bit word per cell, and unpacks cells on request. The
 * constructor does all the writing; afterwards the kind of a cell tells how its word is read: as a
 * number, as a place in pool_, or as an index into others_. The readers check their indexes
 * through inside(), so a cell outside the store reads as null.
 */
#include "coreui/lists/rules/columnstore.h"

#include <cstring>

namespace lists {

namespace {

quint64 bitsOf(double d) {
  quint64 b;
  // Copies the bit pattern; a cast to quint64 would convert the number and lose its fraction.
  std::memcpy(&b, &d, sizeof b);
  return b;
}

double doubleOf(quint64 b) {
  double d;
  std::memcpy(&d, &b, sizeof d);
  return d;
}

}  // namespace

ColumnStore::ColumnStore(DataTable&& table) : columns_(std::move(table.columns)), rows_(table.size()) {
  cols_.resize(size_t(columns_.size()));
  for (Column& c : cols_) {
    // Cells start as Null, so null values and rows shorter than the column list need no further
    // work.
    c.kinds.resize(size_t(rows_), Null);
    c.bits.resize(size_t(rows_), 0);
  }
  for (int r = 0; r < rows_; ++r) {
    QVariantList& row = table.rows[size_t(r)];
    // Cells beyond the last column are dropped.
    const int n = std::min(int(row.size()), int(cols_.size()));
    for (int c = 0; c < n; ++c) {
      const QVariant& v = row[c];
      Column& col = cols_[size_t(c)];
      if (v.isNull() || !v.isValid()) continue;
      switch (v.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::Int:
          col.kinds[size_t(r)] = Integer;
          // A negative number survives the trip: -1 is stored with all bits set, and value() turns
          // it back into -1. An Int comes back as a LongLong.
          col.bits[size_t(r)] = quint64(v.toLongLong());
          break;
        case QMetaType::Double:
          col.kinds[size_t(r)] = Real;
          col.bits[size_t(r)] = bitsOf(v.toDouble());
          break;
        case QMetaType::QString: {
          const QString s = v.toString();
          col.kinds[size_t(r)] = Text;
          // The offset is the pool's size before the insert below, so this line must come first.
          // With 5 units in the pool, "AB" is stored as offset 5 in the high half and length 2 in
          // the low half; both must fit in 32 bits.
          col.bits[size_t(r)] = (quint64(pool_.size()) << 32) | quint64(quint32(s.size()));
          pool_.insert(pool_.end(), reinterpret_cast<const char16_t*>(s.utf16()),
                       reinterpret_cast<const char16_t*>(s.utf16()) + s.size());
          break;
        }
        default:
          col.kinds[size_t(r)] = Other;
          col.bits[size_t(r)] = others_.size();
          others_.push_back(v);
      }
    }
    // Frees the cells of this row before the next one is copied.
    row = QVariantList();
  }
  table.rows.clear();
  table.rows.shrink_to_fit();
  pool_.shrink_to_fit();
}

int ColumnStore::columnIndex(const QString& name) const {
  for (int i = 0; i < columns_.size(); ++i)
    if (columns_[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

bool ColumnStore::isNull(int row, int column) const {
  return !inside(row, column) || cols_[size_t(column)].kinds[size_t(row)] == Null;
}

bool ColumnStore::isBlank(int row, int column) const {
  if (!inside(row, column)) return true;
  switch (cols_[size_t(column)].kinds[size_t(row)]) {
    case Null: return true;
    // Trims a view of the pool, so no string is made.
    case Text: return textView(row, column).trimmed().isEmpty();
    case Other: return value(row, column).isNull();
    // Numbers are not blank, zero included.
    default: return false;
  }
}

QStringView ColumnStore::textView(int row, int column) const {
  if (!inside(row, column)) return {};
  const Column& c = cols_[size_t(column)];
  if (c.kinds[size_t(row)] != Text) return {};
  const quint64 b = c.bits[size_t(row)];
  // Points into pool_, so the view must not outlive the store.
  return QStringView(pool_.data() + (b >> 32), qsizetype(b & 0xffffffffu));
}

QVariant ColumnStore::value(int row, int column) const {
  if (!inside(row, column)) return {};
  const Column& c = cols_[size_t(column)];
  const quint64 b = c.bits[size_t(row)];
  switch (c.kinds[size_t(row)]) {
    case Integer: return QVariant(qlonglong(b));
    case Real: return QVariant(doubleOf(b));
    case Text: return QVariant(textView(row, column).toString());
    case Other: return others_[size_t(b)];
    default: return {};
  }
}

DataTable ColumnStore::table(const std::vector<int>& rows) const {
  DataTable out;
  out.columns = columns_;
  out.rows.reserve(rows.size());
  for (int r : rows) {
    QVariantList line;
    line.reserve(columns_.size());
    // A row number outside the store gives a line of nulls, and a repeated one gives its line
    // again.
    for (int c = 0; c < columns_.size(); ++c) line << value(r, c);
    out.rows.push_back(std::move(line));
  }
  return out;
}

}  // namespace lists
