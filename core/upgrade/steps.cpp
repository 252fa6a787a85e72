/*
 * Runs the schema and data changes an upgrade gate asks for, as SQL whose names are program text
 * and whose values are bound. probe and value answer the gate's checks; the other steps write.
 * frameDepth_ ties ignoringFailure to add: inside a frame add no longer looks first, so a
 * duplicate column raises and ends the frame. Only ignoringFailure opens a transaction; the other
 * steps rely on the caller's, as runGates gives each gate one.
 */
#include "core/upgrade/steps.h"

#include <QStringList>

namespace upgrade {

bool Steps::probe(const QString& table, const QString& column) const {
  return db_.tableExists(table) && db_.columns(table).contains(column, Qt::CaseInsensitive);
}

bool Steps::empty(const QString& sql, const db::Params& params) const { return value(sql, params).isEmpty(); }

QString Steps::value(const QString& sql, const db::Params& params) const {
  return db::valueText(db_.scalar(sql, params));
}

void Steps::add(const QString& table, const schema::Columns& columns) {
  for (const auto& c : columns) {
    // Checked per column, so a table that already has the first of three columns still gets the
    // other two.
    if (frameDepth_ == 0 && probe(table, c.name)) continue;
    db_.exec("ALTER TABLE " + table + " ADD COLUMN " + c.name + " " + schema::columnType(c.type, db_.engine()));
  }
}

void Steps::alter(const QString& table, const QString& column, const QString& type) {
  const QString wanted = schema::sqliteType(type);
  const db::ResultSet info = db_.query("SELECT name, type, pk FROM pragma_table_info(?) ORDER BY cid", {table});
  QStringList definitions, names;
  bool found = false;
  bool changes = false;
  for (int r = 0; r < info.size(); ++r) {
    const QString name = info.text(r, "name");
    QString declared = info.text(r, "type");
    if (info.number(r, "pk") != 0) declared = schema::sqliteType("Counter");
    if (name.compare(column, Qt::CaseInsensitive) == 0) {
      found = true;
      changes = declared.compare(wanted, Qt::CaseInsensitive) != 0;
      declared = wanted;
    }
    definitions << name + " " + declared;
    names << name;
  }
  if (!found) throw db::DbError("alter column: " + table + " has no column " + column);
  if (!changes) return;

  // Dropping the table forgets its id sequence; ids must never be reused.
  const QVariant sequence = db_.scalar("SELECT seq FROM sqlite_sequence WHERE name=?", {table});
  const QString rebuilt = table + "_rebuild";
  db_.exec("DROP TABLE IF EXISTS " + rebuilt);
  db_.exec("CREATE TABLE " + rebuilt + " (" + definitions.join(", ") + ")");
  const QString list = names.join(", ");
  db_.exec("INSERT INTO " + rebuilt + " (" + list + ") SELECT " + list + " FROM " + table + " ORDER BY id");
  db_.exec("DROP TABLE " + table);
  db_.exec("ALTER TABLE " + rebuilt + " RENAME TO " + table);
  if (!sequence.isNull()) {
    // With an old sequence of 9 and 7 as the highest id copied, max(7, 9) keeps 9. Zero updated
    // rows mean the table has no entry yet, so one is inserted.
    if (db_.exec("UPDATE sqlite_sequence SET seq=max(seq, ?) WHERE name=?", {sequence, table}) == 0)
      db_.exec("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)", {table, sequence});
  }
}

void Steps::set(const QString& table, const std::vector<Assign>& assignments, const QString& where,
                const db::Params& whereParams) {
  QStringList parts;
  db::Params params;
  for (const auto& a : assignments) {
    parts << a.column + "=" + a.sql;
    // Expressions bind nothing, so the values stay in placeholder order: a=?, b=a+1, c=? where
    // id=? binds a, c, id.
    if (a.sql == "?") params << a.value;
  }
  QString sql = "UPDATE " + table + " SET " + parts.join(", ");
  if (!where.isEmpty()) sql += " WHERE " + where;
  params << whereParams;
  db_.exec(sql, params);
}

void Steps::recreate(std::initializer_list<RecreateFn> procedures) {
  for (auto procedure : procedures) procedure(db_);
}

int Steps::exec(const QString& sql, const db::Params& params) { return db_.exec(sql, params); }

void Steps::ignoringFailure(const std::function<void()>& statements) {
  // A count, not a flag: when a nested frame ends, 2 drops to 1 and add still behaves as inside a
  // frame.
  struct Depth {
    int& d;
    explicit Depth(int& d) : d(d) { ++d; }
    ~Depth() { --d; }
  } depth(frameDepth_);
  db::ScopedTransaction frame(db_);
  try {
    statements();
    frame.commit();
  } catch (const std::exception&) {
    // Expected when the column is there already; the frame is undone.
  }
}

}  // namespace upgrade
