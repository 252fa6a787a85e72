/*
 * Restores and saves grid layouts, one ini file per layout name. A single menu entry does two
 * jobs, steered by state::gridHintAck: while it is "1" the entry saves, otherwise it shows the
 * hint.
 */
#include "coreui/gridlayout.h"

#include <QDir>
#include <QFileInfo>

#include "coreui/gridmsg.h"
#include "core/state/state.h"
#include "platform/grid/gridview.h"
#include "platform/grid/layoutstore.h"
#include "platform/ui/forms.h"
#include "platform/base/messages.h"
#include "platform/base/paths.h"

QString gridLayoutPath(const QString& layoutName) {
  return paths::inProgram("Layout/" + layoutName + ".ini");
}

void loadGridLayout(const QString& layoutName, grid::GridView& grid) {
  // The flag is shared by all lists, so a "1" left from another one must not make this list's menu
  // start with saving.
  state::gridHintAck.clear();
  grid::restoreLayout(grid, gridLayoutPath(layoutName));
}

QString gridLayoutMenuCaption() {
  return state::gridHintAck == "1" ? QStringLiteral("保存当前列表布局(&B)") : QStringLiteral("定义列表布局(&B)");
}

void showLayoutHint(grid::GridView& grid) {
  forms::get<TF_GridMsg>().exec();
  grid.setAutoWidth(false);
}

void saveGridLayout(const QString& layoutName, grid::GridView& grid) {
  const QString path = gridLayoutPath(layoutName);
  const QString folder = QFileInfo(path).absolutePath();
  // The existence test comes first because mkdir also fails for a folder that is already there.
  // mkdir creates one level only.
  if (!QDir(folder).exists() && !QDir().mkdir(folder))
    throw std::runtime_error("cannot create folder " + folder.toStdString());
  grid::saveLayout(grid, path);
  msg::notify(QStringLiteral("布局调整成功！"));
  // Cleared only after the save, so if that throws the menu still offers saving.
  state::gridHintAck.clear();
}

void gridLayoutMenuClick(const QString& layoutName, grid::GridView& grid) {
  // Must test the same value as gridLayoutMenuCaption, or the entry would do something other than
  // it says.
  if (state::gridHintAck == "1")
    saveGridLayout(layoutName, grid);
  else
    showLayoutHint(grid);
}
