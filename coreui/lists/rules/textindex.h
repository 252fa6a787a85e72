#pragma once
#include <QString>
#include <QStringList>
#include <vector>

#include "coreui/lists/rules/columnstore.h"
#include "platform/base/table.h"

namespace lists {

// The searched texts of a list, read once when its rows arrive: each row's
// fields, normalized (case-folded, upper-cased), one after another in one
// pool. A keystroke then scans the pool once instead of reading and
// converting every cell again.
class TextIndex {
 public:
  // Applied to every field text when the index is built and to the
  // searched text, so both sides compare alike.
  using Normalize = QString (*)(const QString&);

  TextIndex() = default;
  TextIndex(const ColumnStore& rows, const QStringList& fields, Normalize normalize);
  TextIndex(const DataTable& rows, const QStringList& fields, Normalize normalize);

  int size() const { return int(starts_.empty() ? 0 : starts_.size() - 1); }
  // Rows where one of the fields holds the text (a match never runs from
  // one field into the next), in row order; every row for an empty text.
  // A text that holds the one searched last is looked for only in the rows
  // that one found: typing on narrows what the last keystroke found.
  std::vector<int> rowsMatching(const QString& text) const;
  bool matches(int row, const QString& text) const;

  // Case-insensitive as QString::contains(text, Qt::CaseInsensitive)
  // compares: each character folded on its own.
  static QString foldCase(const QString& text);

 private:
  template <class Rows>
  void build(const Rows& rows, const QStringList& fields);
  QString needle(const QString& text) const;

  QStringView rowText(int row) const;

  Normalize normalize_ = nullptr;
  std::vector<char16_t> pool_;
  // The last search: a text typed on from it is looked for in its rows only.
  mutable QString lastNeedle_;
  mutable std::vector<int> lastRows_;
  std::vector<qsizetype> starts_;  // where each row begins, and the pool's end
};

}  // namespace lists
