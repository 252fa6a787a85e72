#pragma once
#include <QString>

#include "core/db/database.h"

// Rights of a role: one text of '0'/'1' per module, position n (1-based)
// is right n. Read at every call; nothing is cached here.

// The seven module columns of qmx_role.
bool isRightModule(const QString& module);

// For the logged-in operator, with the warehouse binding in front: with
// csCgyh "1" a non-administrator bound to no warehouse has no right.
bool hasRight(db::Database& db, const QString& module, int position);
bool hasRight(const QString& module, int position);  // on the data module's connection

// For the operator with that a_name; no warehouse test; no for an unknown name.
bool hasRightOf(db::Database& db, const QString& module, int position, const QString& operatorName);

// What the main window says to an operator without the right for one of
// its items (the item as its menu names it, without the accelerator).
QString rightRefusalText(const QString& item);
