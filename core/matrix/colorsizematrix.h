#pragma once
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The quantities of one product line by colour (rows) and size (columns),
// with totals, without any window. Colours and sizes are known by code and
// name; a cell holds a quantity or nothing. The read-only detail and every
// line editor with colours and sizes work on this one class.
namespace matrix {

struct Axis {
  QString sn;
  QString name;
};

struct CellRef {
  int row = -1;  // colour index
  int col = -1;  // size index
  bool valid() const { return row >= 0 && col >= 0; }
};

// One filled cell, in save order (colour by colour, size by size).
struct FilledCell {
  int row, col;
  QString colorSn, sizeSn;
  double qty;
};

// The first cell that breaks its limit, for the stock checks of editors.
struct LimitBreach {
  enum class Kind { NoStock, OverLimit };
  CellRef cell;
  Kind kind;
};

class ColorSizeMatrix {
 public:
  // New colours and sizes; every quantity and limit is dropped, so nothing
  // of a line shown before survives.
  void setLayout(std::vector<Axis> colors, std::vector<Axis> sizes);

  int colorCount() const { return int(colors_.size()); }
  int sizeCount() const { return int(sizes_.size()); }
  const Axis& color(int row) const { return colors_.at(size_t(row)); }
  const Axis& size(int col) const { return sizes_.at(size_t(col)); }
  // First colour or size of that name (or code); -1 when none.
  int colorIndexByName(const QString& name) const;
  int sizeIndexByName(const QString& name) const;
  int colorIndex(const QString& sn) const;
  int sizeIndex(const QString& sn) const;

  std::optional<double> quantity(int row, int col) const;
  // Empty, or a value; an empty cell and a zero both count as nothing filled.
  void setQuantity(int row, int col, std::optional<double> qty);
  // Places a quantity by colour and size name; a later one for the same cell
  // replaces the earlier. False when the colour or size is not laid out.
  bool placeByName(const QString& colorName, const QString& sizeName, double qty);
  void clearQuantities();

  double rowTotal(int row) const;
  double columnTotal(int col) const;
  double total() const;
  bool isFilled(int row, int col) const;  // neither empty nor 0

  // Per-cell upper limits (stock of the warehouse); empty means no limit.
  void setLimit(int row, int col, std::optional<double> limit);
  std::optional<double> limit(int row, int col) const;
  void clearLimits();
  // First filled cell, top to bottom and left to right, whose limit is
  // empty or 0 (NoStock) or below its quantity (OverLimit).
  std::optional<LimitBreach> firstBreach() const;

  std::vector<FilledCell> filledCells() const;

 private:
  size_t at(int row, int col) const;
  std::vector<Axis> colors_, sizes_;
  std::vector<std::optional<double>> qty_, limit_;
};

// The input rule of quantity cells: digits and one decimal point only, at
// most seven characters. Returns the text as the cell keeps it.
QString acceptQuantityText(const QString& typed);
// The cell text's quantity; empty text is no quantity.
std::optional<double> quantityOfText(const QString& text);

}  // namespace matrix
