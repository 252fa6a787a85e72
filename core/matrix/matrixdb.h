#pragma once
#include <QString>

#include "core/db/database.h"
#include "core/matrix/colorsizematrix.h"

// Reading colour-and-size matrices from the database. Table names go into
// the statements, so each routine accepts only the program's own tables.
namespace matrix {

// The colour-and-size tables of document lines that the detail form shows
// (purchase, purchase return, till sale, customer return, stock-in,
// stock-out, transfer, loss, overflow, split, bundle, stocktake, customer
// loan).
bool isLineDetailTable(const QString& table);
// Throws for a table that is not one of them.
void requireLineDetailTable(const QString& table);

// Colours and sizes found in the line's rows, each in the id order of its
// own table.
void layoutFromLine(db::Database& db, const QString& detailTable, qint64 lineId, ColorSizeMatrix& m);
// Colours and sizes of a product's colour group and size group, in the id
// order of the colour and size tables.
void layoutFromGroups(db::Database& db, const QString& colorGroupSn, const QString& sizeGroupSn, ColorSizeMatrix& m);

// Empties the quantities and places the line's rows by colour and size code
// (a later row for one cell replaces the earlier; rows outside the layout
// are skipped).
void fillFromLine(db::Database& db, const QString& detailTable, qint64 lineId, ColorSizeMatrix& m);
// The product's colour-and-size stock in a warehouse as quantities and,
// when asLimits is set, as the cells' limits too.
void fillFromStock(db::Database& db, const QString& goodsSn, const QString& warehouseSn, ColorSizeMatrix& m,
                   bool asLimits = false);

}  // namespace matrix
