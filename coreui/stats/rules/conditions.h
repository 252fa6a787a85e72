#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "core/db/database.h"
#include "core/db/statement.h"
#include "platform/base/comboitem.h"

// The conditions every statistics statement shares, written once: the
// period, the key, the goods class, the warehouse binding and the ratios.
namespace stats {

// What the filter row holds when a search runs.
struct Filters {
  QDate from;
  QDate to;
  QString warehouse;    // code, empty: every warehouse
  QString classPrefix;  // goods class code, empty: every class
  QString partner;      // trimmed, sanitised
  QString key;          // trimmed, sanitised
  QList<int> choices;   // current index of each addChoice, in order
  QString partnerSn;    // the partner picked from the view's list, empty: all
  // The dates as stored texts.
  QString fromText() const { return from.toString(QStringLiteral("yyyy-MM-dd")); }
  QString toText() const { return to.toString(QStringLiteral("yyyy-MM-dd")); }
};

// " AND (c1 LIKE ? OR …)": the key as a literal substring in any of the
// columns, whatever the case; nothing for an empty key.
void matchKey(db::Statement& s, const db::Database& db, const QString& key, const QStringList& columns);
// Both ends of the filter's range included, on the date part of the text.
void matchDates(db::Statement& s, const QString& column, const Filters& f);
// " AND column LIKE 'prefix%'": a class with its sub-classes; nothing for
// an empty class (every class).
void matchClass(db::Statement& s, const db::Database& db, const QString& column, const QString& classPrefix);

// The operator sees only warehouses whose operator list names him (the
// setting on, not the administrator).
bool operatorBound();
// " AND EXISTS (…)": for a bound operator, only rows of warehouses that
// list him as a whole item of ck_asn.
void bindWarehouses(db::Statement& s, const QString& warehouseColumn);
// The warehouses the combo offers (ck_sn, ck_name by id): a bound
// operator's own, else all.
db::Statement warehouseChoices();
// Those warehouses as combo items (name, code); for an operator who is not
// bound, led by `allCaption` (code "-1") when one is given.
ComboItems warehouseItems(db::Database& db, const QString& allCaption = {});

// "part × 100 / base" as a percentage rounded to 2 decimals, 0 when the
// base is 0; always in floating point, whole numbers being stored as such.
QString percent(const db::Database& db, const QString& part, const QString& base);
// "sum(expr)" rounded once at the end to the stored six decimals, so that
// a money sum carries no residue of adding binary doubles row by row.
QString sumOnce(const db::Database& db, const QString& expr);
// The texts joined with a missing one read as empty (|| gives NULL).
QString joined(const QString& first, const QString& second);

}  // namespace stats
