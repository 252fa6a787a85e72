#pragma once
#include <QString>

#include "core/db/database.h"
#include "core/documents/docnoplace.h"
#include "core/state/builtin.h"

// Master codes and document numbers, made from the highest value already
// stored. Table and column names are program constants; compared values
// are bound. Call the number routines of a save inside its transaction.

// Next master code: kBuiltInCode for an empty column, else the maximum + 1.
// A non-numeric maximum is an error.
QString nextSerial(db::Database& db, const QString& table, const QString& column);
// The same over the account-set catalogue.
inline QString nextSerialZT(db::Database& catalogue, const QString& table, const QString& column) {
  return nextSerial(catalogue, table, column);
}
// Next six-digit member card number over the numeric six-character values.
QString nextMemberCardNo(db::Database& db, const QString& table, const QString& column);

// prefix + yymmdd + five-digit serial (10001 first each day). `date` is
// "yyyy-MM-dd"; an unreadable date is an error.
QString newDocNoForDate(db::Database& db, const QString& table, const QString& column,
                        const QString& prefix, const QString& date);
QString newDocNo(db::Database& db, const QString& table, const QString& column,
                 const QString& prefix);
// True when another operator's row holds the number, or a till row for
// XS/XT, or a receivable or payable registration for YS/SK/YF/FK.
bool docNoTaken(db::Database& db, const QString& table, const QString& column,
                const QString& number);

// The number a new document is saved under, taken inside the caller's
// write transaction (whose lock keeps it taken until the header row is
// written): the proposed number when it is still free, else the next free
// number of the document's date. A number is taken when a saved header
// already holds it (whoever saved it) or docNoTaken says so. An empty
// proposal takes the next number at once.
QString takeDocNo(db::Database& db, const DocNoPlace& place, const QString& prefix, const QString& date,
                  const QString& proposed);

// Code of the goods class with that gc_key, following the class tree.
QString newGoodsClassCode(db::Database& db, const QString& classKey);
// Eight-digit code for a new goods of the class with that node id (gc_cid).
QString newGoodsCode(db::Database& db, const QString& nodeId);
