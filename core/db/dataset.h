#pragma once
#include <QObject>

#include "core/db/database.h"

namespace db {

// A named result set (the forms' Q_... datasets): a default statement, the
// statement set last with its parameters, and its whole result once opened.
// Grids bind to it and follow its changed() signal.
class Dataset : public QObject {
  Q_OBJECT
 public:
  Dataset(const QString& name, Database* connection, const QString& defaultSql = {});

  const QString& name() const { return name_; }
  const QString& defaultSql() const { return defaultSql_; }
  const QString& sql() const { return sql_; }
  const Params& params() const { return params_; }
  bool isActive() const { return active_; }
  const ResultSet& result() const { return result_; }

  void setConnection(Database* connection) { connection_ = connection; }
  Database* connection() const { return connection_; }

  // Closes and replaces the statement; does not open.
  void setSQL(const QString& sql, const Params& params = {});
  // Runs the statement set last (or the default one) and keeps the rows.
  void open();
  void close();
  // Opens with rows read elsewhere (a workbook sheet); the statement stays.
  void assign(ResultSet result);
  // Closes and opens again with the same statement.
  void refresh() { open(); }

  int recordCount() const { return active_ ? result_.size() : 0; }
  QVariant value(int row, const QString& column) const { return result_.value(row, column); }
  QString text(int row, const QString& column) const { return result_.text(row, column); }

 signals:
  void changed();

 private:
  QString name_;
  QString defaultSql_;
  QString sql_;
  Params params_;
  Database* connection_;
  ResultSet result_;
  bool active_ = false;
};

}  // namespace db
