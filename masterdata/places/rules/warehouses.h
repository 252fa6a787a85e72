#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

#include "core/db/database.h"
#include "core/state/dates.h"

// The rules behind the warehouse screens, throwing UserError with the
// screens' messages. Every save is one transaction.
namespace warehouses {

struct WarehouseInput {
  QString name;
  QString fzr;
  QString tele;
  QString address;
  QString note;
  bool isDefault = false;
  bool isPos = false;
  QStringList operators;  // ticked operator names, in tree order
};

// Operator names in the order the operator tree shows them.
QStringList operatorNames(db::Database& db);
// The stored name list ("a,b,") and code list ("1,2,") of ticked operators.
struct OperatorLists {
  QString names;
  QString codes;
};
OperatorLists operatorLists(db::Database& db, const QStringList& names);
// Which of the tree's operators the stored list "a,b," ticks; each stored
// name ticks at most one node.
std::vector<bool> ticksFor(const QString& storedNames, const QStringList& treeNames);

// Both return or use the warehouse code. A new warehouse gets its zero
// month row for the month of `today` and its placeholder stock row.
QString addWarehouse(db::Database& db, const WarehouseInput& in, const QDate& today = dates::currentDate());
void modifyWarehouse(db::Database& db, const QString& sn, const WarehouseInput& in);
void checkWarehouseDeletable(db::Database& db, const QString& sn);
void deleteWarehouse(db::Database& db, const QString& sn);

// The advanced search: each non-empty text must be contained in its
// column (the name also matches the pinyin initials); newest first.
QString searchSql(db::Database& db, const QString& name, const QString& fzr, const QString& tele,
                  const QString& address, db::Params& params);

}  // namespace warehouses
