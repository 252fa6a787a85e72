#pragma once
#include <QString>
#include <QStringList>
#include <map>

#include "core/db/database.h"

// Builders of databases in layouts older than the current schema, made from
// a fresh database by taking away what the upgrade brings.
namespace olderdb {

// Table name to its column names and declared SQLite types.
using Layout = std::map<QString, std::map<QString, QString>>;
Layout layoutOf(db::Database& db);
// What one layout has that the other lacks or types differently, one line
// each ("table.column TYPE" with + for `actual` only, - for `expected` only).
QString differences(const Layout& actual, const Layout& expected);

// Every row of every table in id order, each column as its stored type and
// its quoted value ("integer 0", "text '1'", "null NULL").
using Row = std::map<QString, QString>;
using Contents = std::map<QString, std::vector<Row>>;
Contents contentsOf(db::Database& db);
// Rows that differ, one line per cell ("table#n column: actual / expected"),
// and rows that only one side has.
QString differences(const Contents& actual, const Contents& expected);

// Every index besides the keys: its name with its table and columns.
std::map<QString, QString> indexesOf(db::Database& db);

void setVersion(db::Database& db, const QString& version);
void dropColumns(db::Database& db, const QString& table, const QStringList& columns);
// Rebuilds the table with other declared types for some columns, rows kept.
void retype(db::Database& db, const QString& table, const std::map<QString, QString>& types);

// The layout of a database last upgraded at `version`: without the ledger
// indexes (files of every version were made before them), without what the
// gates newer than it bring; the member dates in their old date type before
// 2014-01-02.
void makeAsOf(db::Database& db, const QString& version);
// The oldest layout: without every column and table the gates add, the
// member dates in their old date type, and an empty version.
void makeOldest(db::Database& db);

// Families of steps, each on a fresh database set back just before them.
void beforeAuditColumns(db::Database& db);   // documents without audit columns
void beforeTaxColumns(db::Database& db);     // lines without tax, cost and identity columns
void beforeStockFlags(db::Database& db);     // purchases and sales without their moved-stock flags

}  // namespace olderdb
