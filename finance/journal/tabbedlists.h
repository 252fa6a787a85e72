#pragma once
#include <QString>
#include <functional>
#include <map>

#include "core/db/database.h"
#include "core/db/statement.h"
#include "platform/report/report.h"

class QDateEdit;
class QRadioButton;
class QTabWidget;
class QWidget;
namespace grid {
class GridView;
}

namespace finance {

// The lists of a money screen with a pending tab and a statistics tab that
// shows a detail or a summary grid: what each grid shows, the shown grid,
// its list print (a template per grid whose data set bears its name, with
// the tab's period) and its export.
class TabbedLists {
 public:
  struct List {
    grid::GridView* grid = nullptr;
    QString report;  // report/<report>.fr3 and its data set
    QDateEdit* from = nullptr;  // the tab's period
    QDateEdit* to = nullptr;
  };
  QTabWidget* pages = nullptr;
  QRadioButton* detailMode = nullptr;
  List pending, detail, summary;
  // Whether a load puts the cursor on the first row.
  bool selectFirstRow = false;

  void load(grid::GridView* g, const db::Statement& s);
  // What the grid shows, as its last load read it.
  db::ResultSet rowsOf(const grid::GridView* g) const;
  // The grid the tab shows (of the current mode on the statistics tab).
  grid::GridView* shownGrid() const;
  report::Report listReport() const;
  // Previews the shown grid's list print, when it has rows.
  void print(QWidget* owner) const;
  // Writes the shown grid where askPath says (the save dialog when unset).
  void exportShown(QWidget* owner, const std::function<QString()>& askPath) const;

 private:
  std::map<const grid::GridView*, db::ResultSet> shown_;
};

}  // namespace finance
