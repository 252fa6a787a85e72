/*
 * Writes a grid's columns to an ini file in on-screen order and puts them back. Both directions
 * use one QSettings array, so an entry's place in it is the column's position.
 */
#include "platform/grid/layoutstore.h"

#include <QFile>
#include <QSettings>

#include "platform/grid/gridview.h"

namespace grid {

void saveLayout(const GridView& grid, const QString& path) {
  // QSettings merges into a file that exists, so entries beyond a shorter new column list would
  // linger if the old file stayed.
  if (QFile::exists(path) && !QFile::remove(path))
    throw std::runtime_error("cannot replace layout file " + path.toStdString());
  QSettings ini(path, QSettings::IniFormat);
  const QStringList order = grid.columnOrder();
  ini.beginWriteArray("Columns", int(order.size()));
  for (int i = 0; i < order.size(); ++i) {
    ini.setArrayIndex(i);
    ini.setValue("Name", order[i]);
    ini.setValue("Width", grid.columnWidth(order[i]));
    ini.setValue("Visible", grid.isColumnVisible(order[i]));
  }
  ini.endArray();
  // Forces the write now, so that status() can report a failure while there is still a caller to
  // tell.
  ini.sync();
  if (ini.status() != QSettings::NoError)
    throw std::runtime_error("cannot write layout file " + path.toStdString());
}

bool restoreLayout(GridView& grid, const QString& path) {
  if (!QFile::exists(path)) return false;
  QSettings ini(path, QSettings::IniFormat);
  const int n = ini.beginReadArray("Columns");
  QStringList order;
  struct Col {
    QString name;
    int width;
    bool visible;
  };
  QList<Col> cols;
  for (int i = 0; i < n; ++i) {
    ini.setArrayIndex(i);
    const QString name = ini.value("Name").toString();
    if (name.isEmpty()) continue;
    order << name;
    cols.append({name, ini.value("Width", -1).toInt(), ini.value("Visible", true).toBool()});
  }
  ini.endArray();
  grid.setAutoWidth(false);
  grid.setColumnOrder(order);
  for (const Col& c : cols) {
    grid.setColumnVisible(c.name, c.visible);
    // A missing width reads as -1 and leaves the column's present width alone.
    if (c.width > 0) grid.setColumnWidth(c.name, c.width);
  }
  return true;
}

}  // namespace grid
