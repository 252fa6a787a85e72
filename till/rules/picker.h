#pragma once
#include <QString>
#include <vector>

#include "core/matrix/colorsizematrix.h"

namespace db {
class Database;
}

// The colour-and-size picker of the till, without its window.
namespace till {

struct PickerGoods {
  QString g_sn, g_name;
};
// The goods' colours by sizes with its stock in the warehouse.
PickerGoods loadPickerMatrix(db::Database& db, const QString& goodsSn, const QString& warehouseSn,
                             matrix::ColorSizeMatrix& m);

// Why a cell cannot be sold, empty when it can: an empty or "0" cell while
// sales without stock are off (csKc "0" or "False"). A negative cell can.
QString pickRefusal(const QString& cellText, const QString& csKc);

// The colour rows and size columns (indexes into the matrix) that hold
// nothing but empty cells and zeros, their total included.
struct ZeroLines {
  std::vector<int> colors, sizes;
};
ZeroLines zeroLines(const matrix::ColorSizeMatrix& m);

}  // namespace till
