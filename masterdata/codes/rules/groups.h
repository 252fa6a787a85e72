#pragma once
#include <QString>

#include "core/db/database.h"

// Colour and size masters, their groups and the group membership: one
// implementation over either set of tables. Names and fragments come in
// as typed; they are trimmed and normalised here. A failed check throws
// UserError with the side's text.
namespace groups {

struct Kind {
  QString items{}, groups{}, links{};  // qmx_color, qmx_colorz, qmx_colorz2
  QString itemSn{}, itemName{}, itemJm{}, itemTm{};
  QString groupSn{}, groupName{};
  bool hasClick = false;  // qmx_color.color_click
  // Messages.
  QString groupNameEmpty{}, groupNameTaken{}, noGroup{}, groupInUse{}, askDeleteGroup{}, memberInUse{},
      askRemoveMember{}, itemInGroup{}, askDeleteItem{}, itemNameEmpty{}, itemTmEmpty{}, newItemTaken{},
      changedItemTaken{};
};
const Kind& colors();
const Kind& sizes();

// The built-in colour, size and group (kBuiltInCode) are never listed nor changed.
db::ResultSet groupList(const db::Database& db, const Kind& k);
db::ResultSet members(const db::Database& db, const Kind& k, const QString& groupSn);
// Colours outside the group (all but the built-in when it has none).
db::ResultSet available(const db::Database& db, const Kind& k, const QString& groupSn);

// A typed or imported name as the group and item lists store it.
QString normalisedName(const QString& typed);

QString addGroup(db::Database& db, const Kind& k, const QString& typed);
// The group of that name (normalised as addGroup stores it), made when
// there is none. Inside the caller's write transaction.
struct Found {
  QString code;
  bool created = false;
};
Found findOrAddGroup(db::Database& db, const Kind& k, const QString& typed);
void renameGroup(db::Database& db, const Kind& k, const QString& groupSn, const QString& typed);
// In use: a product refers to the group by its code (its stored name may
// be an older one).
bool groupInUse(const db::Database& db, const Kind& k, const QString& groupSn);
void deleteGroup(db::Database& db, const Kind& k, const QString& groupSn);

void addMember(db::Database& db, const Kind& k, const QString& groupSn, const QString& itemSn);
void removeMember(db::Database& db, const Kind& k, const QString& groupSn, const QString& itemSn);
void removeAllMembers(db::Database& db, const Kind& k, const QString& groupSn);

QString addItem(db::Database& db, const Kind& k, const QString& typedName, const QString& typedTm);
void modifyItem(db::Database& db, const Kind& k, const QString& itemSn, const QString& typedName,
                const QString& typedTm);
bool itemInGroup(const db::Database& db, const Kind& k, const QString& itemSn);
void deleteItem(db::Database& db, const Kind& k, const QString& itemSn);

}  // namespace groups
