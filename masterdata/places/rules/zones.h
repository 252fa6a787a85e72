#pragma once
#include <QString>

#include "core/db/database.h"

// The rules behind the region screen, throwing UserError with its
// messages. Each save is one transaction.
namespace zones {

QString addZone(db::Database& db, const QString& typedName, bool isDefault);
void modifyZone(db::Database& db, qint64 id, const QString& typedName, bool isDefault);
// A region named by any supplier or customer stays.
void checkZoneDeletable(db::Database& db, const QString& name);
void deleteZone(db::Database& db, qint64 id);
// The search key of the region list: normalised and upper-cased.
QString searchKey(const QString& typed);

}  // namespace zones
