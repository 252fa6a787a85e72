/*
 * Updates the row with the lowest id, or inserts one when min(id) comes back null or as empty
 * text. Both branches build their column list and their parameters in step, so each value stays
 * bound to its own column.
 */
#include "shell/rules/firstrow.h"

#include <QStringList>

namespace firstrow {

void write(db::Database& db, const QString& table, const Values& values, const Values& onInsert) {
  const QVariant id = db.scalar("select min(id) from " + table);
  if (id.isNull() || db::valueText(id).isEmpty()) {
    QStringList names, marks;
    db::Params params;
    for (const Values* part : {&values, &onInsert})
      for (const auto& [name, value] : *part) {
        names << name;
        marks << "?";
        params << value;
      }
    db.exec("insert into " + table + " (" + names.join(",") + ") values (" + marks.join(",") + ")", params);
    return;
  }
  QStringList sets;
  db::Params params;
  for (const auto& [name, value] : values) {
    sets << name + "=?";
    params << value;
  }
  // The id goes last because its placeholder stands after the set list.
  params << id.toLongLong();
  db.exec("update " + table + " set " + sets.join(",") + " where id=?", params);
}

}  // namespace firstrow
