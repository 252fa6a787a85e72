#pragma once
#include <QString>

// Where a document kind keeps its number: its header table and number
// column, and the line table and number column whose working rows (entered
// but not yet saved under a header) hold numbers as well.
struct DocNoPlace {
  QString headerTable;
  QString headerColumn;
  QString lineTable;
  QString lineColumn;
};
