#pragma once
#include <QDateTime>
#include <QString>

#include "core/db/database.h"
#include "core/state/dates.h"

// One qmx_log row: the time as "yyyy-MM-dd HH:mm:ss", the current
// operator and the sentence.
void writeLog(db::Database& db, const QString& sentence,
              const QDateTime& at = dates::currentDateTime());
void writeLog(const QString& sentence);  // on the data module's connection
// The same for the operator given.
void writeLogAs(db::Database& db, const QString& operatorName, const QString& sentence,
                const QDateTime& at = dates::currentDateTime());

// Every warehouse gets its placeholder stock row of goods "00000000"; the
// warehouses without a row for the month ("yyyy-MM") get one, and then the
// month rows take each warehouse's current stock. One transaction.
void ensureMonthStockRows(db::Database& db, const QString& month);
// The warehouse's month row takes its current stock quantity and value.
void refreshMonthStockBalance(db::Database& db, const QString& warehouseSn, const QString& month);
// Deletes the current operator's rows of the goods pickers' scratch tables.
void clearTempLines(db::Database& db);
void clearTempLines(db::Database& db, const QString& operatorName);
