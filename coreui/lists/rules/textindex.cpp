/*
 * Lays the searched fields of all rows end to end in one pool and answers searches by scanning it.
 * build() fills the pool and notes in starts_ where each row begins; rowsMatching() turns a match
 * position back into a row with that list. The searched text goes through the same normalizing as
 * the fields. The last needle and its rows are cached, even though the search is const.
 */
#include "coreui/lists/rules/textindex.h"

#include <QStringView>
#include <algorithm>

namespace lists {

namespace {

// Ends every field: no one types it, so a match stays inside one field.
constexpr char16_t kFieldEnd = 0x1f;

}  // namespace

QString TextIndex::foldCase(const QString& text) {
  QString out;
  out.reserve(text.size());
  // Works on whole code points, so a character stored as a surrogate pair is folded as one and
  // split again below.
  for (char32_t c : text.toUcs4()) {
    const char32_t f = QChar::toCaseFolded(c);
    if (QChar::requiresSurrogates(f)) {
      out += QChar(QChar::highSurrogate(f));
      out += QChar(QChar::lowSurrogate(f));
    } else {
      out += QChar(char16_t(f));
    }
  }
  return out;
}

template <class Rows>
void TextIndex::build(const Rows& rows, const QStringList& fields) {
  std::vector<int> columns;
  for (const QString& f : fields)
    if (const int c = rows.columnIndex(f); c >= 0) columns.push_back(c);
  starts_.reserve(size_t(rows.size()) + 1);
  for (int r = 0; r < rows.size(); ++r) {
    starts_.push_back(qsizetype(pool_.size()));
    for (int c : columns) {
      QString t = DataTable::cellText(rows.value(r, c));
      if (normalize_) t = normalize_(t);
      pool_.insert(pool_.end(), reinterpret_cast<const char16_t*>(t.utf16()),
                   reinterpret_cast<const char16_t*>(t.utf16()) + t.size());
      pool_.push_back(kFieldEnd);
    }
  }
  // One entry more than there are rows, so row r always ends at starts_[r + 1], the last row too.
  starts_.push_back(qsizetype(pool_.size()));
  pool_.shrink_to_fit();
}

TextIndex::TextIndex(const ColumnStore& rows, const QStringList& fields, Normalize normalize)
    : normalize_(normalize) {
  build(rows, fields);
}

TextIndex::TextIndex(const DataTable& rows, const QStringList& fields, Normalize normalize)
    : normalize_(normalize) {
  build(rows, fields);
}

QString TextIndex::needle(const QString& text) const { return normalize_ ? normalize_(text) : text; }

std::vector<int> TextIndex::rowsMatching(const QString& text) const {
  std::vector<int> out;
  const QString n = needle(text);
  // A text that normalizes to nothing counts as empty and matches every row.
  if (text.isEmpty() || n.isEmpty()) {
    out.resize(size_t(size()));
    for (int r = 0; r < size(); ++r) out[size_t(r)] = r;
    return out;
  }
  // A needle with the field mark could match across two fields, so it finds nothing.
  if (n.contains(QChar(kFieldEnd))) return out;
  // A row holding "abc" also holds "ab", so after a search for "ab" its rows are enough. Any other
  // needle, such as one shortened by a character, scans the whole pool.
  if (!lastNeedle_.isEmpty() && n.contains(lastNeedle_)) {
    for (int r : lastRows_)
      if (rowText(r).contains(n)) out.push_back(r);
    lastNeedle_ = n;
    lastRows_ = out;
    return out;
  }
  const QStringView pool(pool_.data(), qsizetype(pool_.size()));
  qsizetype from = 0;
  for (;;) {
    const qsizetype at = pool.indexOf(n, from);
    if (at < 0) break;
    // The row holding the match; the search goes on at the next row.
    const auto next = std::upper_bound(starts_.begin(), starts_.end(), at);
    // With starts_ 0, 6, 10 and a match at 7, next points at 10, the third entry, so the row is 1
    // and the search goes on from 10. Each row is thus listed once, however many matches it has.
    const int row = int(next - starts_.begin()) - 1;
    out.push_back(row);
    from = *next;
  }
  lastNeedle_ = n;
  lastRows_ = out;
  return out;
}

QStringView TextIndex::rowText(int row) const {
  // Does not check the row: it must lie between 0 and size() - 1. The text includes the field
  // marks.
  return QStringView(pool_.data() + starts_[size_t(row)], starts_[size_t(row) + 1] - starts_[size_t(row)]);
}

bool TextIndex::matches(int row, const QString& text) const {
  if (row < 0 || row >= size()) return false;
  const QString n = needle(text);
  if (text.isEmpty() || n.isEmpty()) return true;
  if (n.contains(QChar(kFieldEnd))) return false;
  return rowText(row).contains(n);
}

}  // namespace lists
