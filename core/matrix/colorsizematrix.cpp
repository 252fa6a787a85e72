/*
 * Keeps the quantities and limits of one product line in two flat arrays of optional cells, stored
 * colour by colour. Single cells are reached through at(), which checks the range, while totals,
 * the limit check and the list of filled cells are worked out from the arrays on each call.
 * setLayout has to come first, because until then the matrix has no cells. The two free functions
 * at the end filter typed cell text and turn it into a quantity.
 */
#include "core/matrix/colorsizematrix.h"

#include <stdexcept>

namespace matrix {

void ColorSizeMatrix::setLayout(std::vector<Axis> colors, std::vector<Axis> sizes) {
  colors_ = std::move(colors);
  sizes_ = std::move(sizes);
  qty_.assign(colors_.size() * sizes_.size(), std::nullopt);
  limit_.assign(qty_.size(), std::nullopt);
}

size_t ColorSizeMatrix::at(int row, int col) const {
  // Both indices are tested because a column past the end would otherwise land on the next colour:
  // with 4 sizes, (0, 4) gives the same slot as (1, 0).
  if (row < 0 || row >= colorCount() || col < 0 || col >= sizeCount())
    throw std::out_of_range("colour-size cell outside the matrix");
  // Row by row: with 4 sizes, row 2 and column 1 give slot 2 * 4 + 1 = 9.
  return size_t(row) * sizes_.size() + size_t(col);
}

namespace {
int indexOf(const std::vector<Axis>& axes, const QString& value, bool byName) {
  for (size_t i = 0; i < axes.size(); ++i)
    if ((byName ? axes[i].name : axes[i].sn) == value) return int(i);
  return -1;
}
}  // namespace

int ColorSizeMatrix::colorIndexByName(const QString& name) const { return indexOf(colors_, name, true); }
int ColorSizeMatrix::sizeIndexByName(const QString& name) const { return indexOf(sizes_, name, true); }
int ColorSizeMatrix::colorIndex(const QString& sn) const { return indexOf(colors_, sn, false); }
int ColorSizeMatrix::sizeIndex(const QString& sn) const { return indexOf(sizes_, sn, false); }

std::optional<double> ColorSizeMatrix::quantity(int row, int col) const { return qty_[at(row, col)]; }
void ColorSizeMatrix::setQuantity(int row, int col, std::optional<double> qty) { qty_[at(row, col)] = qty; }

bool ColorSizeMatrix::placeByName(const QString& colorName, const QString& sizeName, double qty) {
  const int row = colorIndexByName(colorName), col = sizeIndexByName(sizeName);
  // An unknown name gives -1, which setQuantity would answer with an exception.
  if (row < 0 || col < 0) return false;
  setQuantity(row, col, qty);
  return true;
}

void ColorSizeMatrix::clearQuantities() { qty_.assign(qty_.size(), std::nullopt); }

double ColorSizeMatrix::rowTotal(int row) const {
  double sum = 0;
  for (int c = 0; c < sizeCount(); ++c) sum += quantity(row, c).value_or(0);
  return sum;
}

double ColorSizeMatrix::columnTotal(int col) const {
  double sum = 0;
  for (int r = 0; r < colorCount(); ++r) sum += quantity(r, col).value_or(0);
  return sum;
}

double ColorSizeMatrix::total() const {
  double sum = 0;
  for (const auto& q : qty_) sum += q.value_or(0);
  return sum;
}

bool ColorSizeMatrix::isFilled(int row, int col) const {
  const auto q = quantity(row, col);
  return q && *q != 0;
}

void ColorSizeMatrix::setLimit(int row, int col, std::optional<double> limit) { limit_[at(row, col)] = limit; }
std::optional<double> ColorSizeMatrix::limit(int row, int col) const { return limit_[at(row, col)]; }
void ColorSizeMatrix::clearLimits() { limit_.assign(limit_.size(), std::nullopt); }

std::optional<LimitBreach> ColorSizeMatrix::firstBreach() const {
  for (int r = 0; r < colorCount(); ++r)
    for (int c = 0; c < sizeCount(); ++c) {
      if (!isFilled(r, c)) continue;
      const auto stock = limit(r, c);
      if (!stock || *stock == 0) return LimitBreach{{r, c}, LimitBreach::Kind::NoStock};
      // A quantity equal to its limit passes: against a limit of 5, 5 is accepted and 6 is
      // OverLimit.
      if (*quantity(r, c) > *stock) return LimitBreach{{r, c}, LimitBreach::Kind::OverLimit};
    }
  return std::nullopt;
}

std::vector<FilledCell> ColorSizeMatrix::filledCells() const {
  std::vector<FilledCell> out;
  for (int r = 0; r < colorCount(); ++r)
    for (int c = 0; c < sizeCount(); ++c)
      if (isFilled(r, c)) out.push_back({r, c, color(r).sn, size(c).sn, *quantity(r, c)});
  return out;
}

QString acceptQuantityText(const QString& typed) {
  QString out;
  bool point = false;
  for (QChar ch : typed) {
    // isDigit() also accepts the digits of other scripts, so the code bound narrows it to 0-9.
    if (ch.isDigit() && ch.unicode() < 128) {
      out += ch;
    } else if (ch == u'.' && !point) {
      point = true;
      out += ch;
    }
  }
  // Cut after filtering, so dropped characters do not use up the seven: "1a2.3.4" becomes "12.34".
  return out.left(7);
}

std::optional<double> quantityOfText(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  bool ok = false;
  const double d = t.toDouble(&ok);
  // The input rule lets a lone "." through; it counts as 0, while other unreadable text is no
  // quantity.
  if (!ok) return t == QLatin1String(".") ? std::optional<double>(0) : std::nullopt;
  return d;
}

}  // namespace matrix
