/*
 * Shows a colour-and-size matrix as a table with headings and totals around it. The model keeps no
 * quantities: cellText reads them from the matrix on each call, and styleOf derives the colours
 * from that text. Grid positions are one higher than matrix indexes because of the headings. An
 * edit goes through setData into the matrix and then announces the cell and the totals it changes;
 * changes made elsewhere need reload().
 */
#include "coreui/matrixmodel.h"

#include <QFont>

#include "platform/base/numberformat.h"

namespace {
const QString kCorner = QStringLiteral("颜色/尺码");
const QString kTotal = QStringLiteral("合计");
const QColor kOrange(248, 182, 81);
const QColor kGreen(142, 216, 129);
}  // namespace

// Only a reference to the matrix is kept, so the matrix must outlive the model.
MatrixModel::MatrixModel(matrix::ColorSizeMatrix& m, Look look, QObject* parent)
    : QAbstractTableModel(parent), m_(m), look_(look) {}

void MatrixModel::reload() {
  // A full reset, because the numbers of colours and sizes may have changed along with the
  // quantities.
  beginResetModel();
  endResetModel();
  emit totalChanged(m_.total());
}

// Two more than the colours, for the heading and the total; a valid parent has no children, as the
// table is flat.
int MatrixModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_.colorCount() + 2; }
int MatrixModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_.sizeCount() + 2; }

bool MatrixModel::isDataCell(int gridRow, int gridCol) const {
  return gridRow >= 1 && gridRow <= m_.colorCount() && gridCol >= 1 && gridCol <= m_.sizeCount();
}

QString MatrixModel::cellText(int gridRow, int gridCol) const {
  const int R = m_.colorCount(), C = m_.sizeCount();
  // For 3 colours and 4 sizes the grid runs from (0, 0) to (4, 5); anything outside gives an empty
  // text.
  if (gridRow < 0 || gridRow > R + 1 || gridCol < 0 || gridCol > C + 1) return {};
  if (gridRow == 0 && gridCol == 0) return kCorner;
  if (gridRow == 0) return gridCol == C + 1 ? kTotal : m_.size(gridCol - 1).name;
  if (gridCol == 0) return gridRow == R + 1 ? kTotal : m_.color(gridRow - 1).name;
  // The corner cells are tested before their row and column, whose lookups would otherwise get an
  // index one past the last colour or size.
  if (gridRow == R + 1 && gridCol == C + 1) return num::plainNumber(m_.total());
  if (gridRow == R + 1) return num::plainNumber(m_.columnTotal(gridCol - 1));
  if (gridCol == C + 1) return num::plainNumber(m_.rowTotal(gridRow - 1));
  const auto q = m_.quantity(gridRow - 1, gridCol - 1);
  // A cell without a quantity stays empty.
  return q ? num::plainNumber(*q) : QString();
}

MatrixModel::CellStyle MatrixModel::styleOf(int gridRow, int gridCol, bool current) const {
  CellStyle s;
  const QString t = cellText(gridRow, gridCol);
  // A cell reading "0" is painted like an empty one.
  const bool filled = !t.isEmpty() && t != QLatin1String("0");
  if (filled) {
    s.text = Qt::red;
    if (look_ == Look::Input) {
      s.background = Qt::white;
    } else {
      s.bold = look_ == Look::Detail;
      // The current cell gets no background here, so the grid's own shows.
      if (!current) s.background = kOrange;
    }
  } else if (look_ == Look::Input) {
    s.background = Qt::white;
  }
  const int lastRow = m_.colorCount() + 1, lastCol = m_.sizeCount() + 1;
  // Comes after the rules for filled cells and overrides them: totals are green with blue text,
  // even when zero or current.
  if (gridRow == lastRow || gridCol == lastCol) {
    s.background = kGreen;
    s.text = Qt::blue;
    s.bold = look_ == Look::Detail;
  }
  if (gridRow == lastRow && gridCol == lastCol) s.text = Qt::red;
  return s;
}

QVariant MatrixModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int r = index.row(), c = index.column();
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return cellText(r, c);
    case Qt::BackgroundRole:
    case Qt::ForegroundRole:
    case Qt::FontRole: {
      if (r == 0 || c == 0) return {};
      // The model does not know the current cell, so it asks for the style of an ordinary one.
      const CellStyle s = styleOf(r, c, false);
      // An empty variant leaves the view its own colour.
      if (role == Qt::BackgroundRole) return s.background.isValid() ? QVariant(s.background) : QVariant();
      if (role == Qt::ForegroundRole) return s.text.isValid() ? QVariant(s.text) : QVariant();
      QFont f;
      f.setBold(s.bold);
      return f;
    }
    default:
      return {};
  }
}

Qt::ItemFlags MatrixModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (look_ == Look::Input && isDataCell(index.row(), index.column())) f |= Qt::ItemIsEditable;
  return f;
}

bool MatrixModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
  const QString text = matrix::acceptQuantityText(value.toString());
  // The quantity is made from the accepted text, not from the raw input; the index loses one each
  // way for the headings.
  m_.setQuantity(index.row() - 1, index.column() - 1, matrix::quantityOfText(text));
  const int R = m_.colorCount(), C = m_.sizeCount();
  // Covers the cell through its row total, and the next line the column total through the grand
  // total. With 3 colours and 4 sizes, an edit at (2, 3) announces (2, 3) to (2, 5) and (4, 3) to
  // (4, 5).
  emit dataChanged(this->index(index.row(), index.column()), this->index(index.row(), C + 1));
  emit dataChanged(this->index(R + 1, index.column()), this->index(R + 1, C + 1));
  emit totalChanged(m_.total());
  return true;
}
