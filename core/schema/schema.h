#pragma once
#include <QString>

#include "core/db/database.h"

// Whole-schema operations. Each runs in one transaction, or in a savepoint
// of the caller's transaction when there is one.
namespace schema {

// The schema version that a database made by createAllTables holds.
inline const QString kSchemaVersion = QStringLiteral("2026-12-19");

// Every table of the business database with its default rows, in the
// catalogue's order; the new database is stamped with kSchemaVersion.
void createAllTables(db::Database& db);

// System initialisation keeping the master data: every goods item's stock
// becomes 0 and its supplier "100001", partner balances 0, and every table
// outside master data and settings returns to its default rows.
void clearBusinessData(db::Database& db);
// The same, and the stock per goods and warehouse is emptied too.
void clearBusinessDataAndStock(db::Database& db);

// The account-set catalogue (data/codeinfo.dll): qmx_xtzt with set "100001".
void createCodeInfo(db::Database& db);

}  // namespace schema
