#pragma once
#include <QString>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "core/db/database.h"
#include "core/schema/table.h"
#include "core/upgrade/upgrade.h"

namespace upgrade {

// Declared types as the gates name them.
inline const QString num = QStringLiteral("numeric(28,6)");
inline const QString bit = QStringLiteral("bit");
inline const QString integer = QStringLiteral("int");
inline QString vc(int n) { return QStringLiteral("varchar(%1)").arg(n); }
inline QString nvc(int n) { return QStringLiteral("nvarchar(%1)").arg(n); }

// An SQL expression over the updated table's own columns (program text).
struct Expr {
  QString sql;
};
inline Expr expr(const char* sql) { return {QString::fromUtf8(sql)}; }

// One assignment of an update: a bound value or an expression.
struct Assign {
  Assign(QString column, Expr e) : column(std::move(column)), sql(e.sql) {}
  Assign(QString column, int v) : column(std::move(column)), sql("?"), value(v) {}
  Assign(QString column, const char* text) : column(std::move(column)), sql("?"), value(QString::fromUtf8(text)) {}
  Assign(QString column, const QString& text) : column(std::move(column)), sql("?"), value(text) {}
  QString column;
  QString sql;
  QVariant value;
};

using RecreateFn = void (*)(db::Database&);

// The vocabulary of the gates, bound to one database.
class Steps {
 public:
  Steps(db::Database& db, const Context& context) : db_(db), context_(context) {}

  db::Database& db() { return db_; }
  const Context& context() const { return context_; }

  // True when the table has the column; a missing table or column is the
  // normal sign that the gate must repair.
  bool probe(const QString& table, const QString& column) const;
  bool lacks(const QString& table, const QString& column) const { return !probe(table, column); }
  // A data check: true when the statement gives no row or an empty value.
  bool empty(const QString& sql, const db::Params& params = {}) const;
  QString value(const QString& sql, const db::Params& params = {}) const;

  // Adds the nullable columns in order. Outside a failure frame a column
  // the table already has (an earlier gate may have recreated the table)
  // is left as it is; inside a frame it fails like the plain statement.
  void add(const QString& table, const schema::Columns& columns);
  // Changes the column's type by rebuilding the table with its rows, its
  // column order and its id sequence; nothing to do when the stored type
  // is already the one asked for.
  void alter(const QString& table, const QString& column, const QString& type);
  // One update of the rows (all, or those of `where`).
  void set(const QString& table, const std::vector<Assign>& assignments, const QString& where = {},
           const db::Params& whereParams = {});
  void recreate(std::initializer_list<RecreateFn> procedures);
  int exec(const QString& sql, const db::Params& params = {});
  // Statements whose failure is expected (the column is there already): the
  // frame ends at its first failure, undone to where it began.
  void ignoringFailure(const std::function<void()>& statements);

 private:
  db::Database& db_;
  const Context& context_;
  int frameDepth_ = 0;
};

}  // namespace upgrade
