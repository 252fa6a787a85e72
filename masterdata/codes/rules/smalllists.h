#pragma once
#include <QString>

#include "core/db/database.h"

// The checks and writes of the unit, brand and express-company lists.
// Names come in as typed; they are trimmed and normalised here, and a
// failed check throws UserError with the text the operator sees.
namespace smalllists {

// A typed or imported unit, brand or company name as the lists store it.
QString normalisedName(const QString& typed);

// Returns the new unit's code. Unit names may repeat.
QString addUnit(db::Database& db, const QString& typed);
// For the import: adds the unit or brand (normalised) unless one of that
// name exists; true when it was added. Inside the caller's transaction.
bool ensureUnit(db::Database& db, const QString& typed);
bool ensureBrand(db::Database& db, const QString& typed);
void deleteUnit(db::Database& db, const QString& dwSn);

QString addBrand(db::Database& db, const QString& typed);
void deleteBrand(db::Database& db, const QString& ppSn);

// "add" or "modi" (of the company with that id).
QString addExpress(db::Database& db, const QString& typed);
void renameExpress(db::Database& db, qint64 id, const QString& typed);
void deleteExpress(db::Database& db, qint64 id);
// report/kd<code>.fr3 in the program folder.
QString waybillTemplate(const QString& kgSn);

}  // namespace smalllists
