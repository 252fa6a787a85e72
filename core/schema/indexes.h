#pragma once
#include <QString>
#include <QStringList>
#include <vector>

#include "core/db/database.h"

// The few indexes the schema has besides the keys. The tables themselves
// carry none; these are added for the ledger routines, which read one
// goods, account, partner or document at a time out of tables that grow by
// hundreds of thousands of rows a year. Each is created together with its
// table, so every recreate procedure (new database, clearing, account sets,
// the year-end closing) keeps it, and the upgrade adds the missing ones to
// files made before them.
namespace schema {

struct Index {
  QString name;
  QString table;
  QStringList columns;
  QString purpose;
  // A unique index is left unmade on a file whose rows already break it, so
  // the file still opens; the next upgrade tries again.
  bool unique = false;
};

const std::vector<Index>& indexes();

// Creates the indexes of one table that was just created (none for most).
void createIndexesOf(db::Database& db, const QString& table);
// True when a table of the list lacks its index (a file made before them).
bool indexesMissing(db::Database& db);
// Creates every index that an existing file lacks; returns how many.
int ensureIndexes(db::Database& db);
// Drops the unique indexes of the list, so that rows copied as they are
// (a migration of an older file) are not refused by them; ensureIndexes
// makes them again where the rows allow.
void dropUniqueIndexes(db::Database& db);

}  // namespace schema
