#pragma once
#include <QString>
#include <QStringList>
#include <stdexcept>
#include <vector>

#include "core/db/database.h"

// Moving a shop's database between its SQLite file and a PostgreSQL server,
// table by table, checked after the copy.
namespace migrate {

// A run that was refused or whose check found a difference; the text says
// what, naming table, row and column where there is one. Nothing is left
// behind: the new database or file does not come into being.
class Failure : public std::runtime_error {
 public:
  explicit Failure(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
  const QString& text() const { return text_; }

 private:
  QString text_;
};

struct TableCount {
  QString table;
  qint64 rows = 0;
};

struct Report {
  std::vector<TableCount> tables;  // in the catalogue's order
  qint64 rows() const;
};

// Copies the SQLite file into a new PostgreSQL database. The file is first
// copied and the copy upgraded to the current schema (operator and date
// write the rows the upgrade adds); the shop's own file is only read. The
// database is made (UTF8, collation C) when it does not exist; one that
// exists must hold no tables. A database made here is dropped again when
// the run fails.
Report toServer(const QString& file, const db::ServerSpec& server, const QString& operatorName,
                const QString& today);

// Copies a PostgreSQL database, read in one snapshot, into a new SQLite
// file that appears under its name only when whole; an existing file is
// never replaced.
Report toFile(const db::ServerSpec& server, const QString& file);

// The steps of both, on open databases. `to` holds the current schema
// (createAllTables) and is emptied here; the caller holds a transaction on
// `to`. Refuses a value the target would reject or change, and a layout
// that differs from the current schema. Sets every id sequence from the
// source's.
Report copyTables(db::Database& from, db::Database& to);
// Row counts, per-column sums of numbers, per-column ordered digests of
// every value and the id sequences, table by table; one line per
// difference, empty when both hold the same.
QStringList compareTables(db::Database& source, db::Database& copy);

}  // namespace migrate
