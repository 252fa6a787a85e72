#pragma once
#include <QList>
#include <QString>

#include "core/db/database.h"

// Moving products and whole classes in the class tree. Siblings are listed
// in ascending gc_key, so a move beside another class renumbers the keys
// between the two places; the moved subtree gets new codes (setClassSN) and
// its products follow. Node ids and product codes never change.
namespace classmove {

enum class Place { Below = 0, After = 1, Before = 2 };  // "下级类别", "同级下一行", "同级上一行"

// Moves the class with key sourceKey to the place relative to the class
// with key targetKey, in one transaction. Throws UserError for the
// refusals (same class, a sibling of the root, too deep, a target inside
// the moved subtree); nothing is written then.
void moveGoodsClass(db::Database& db, int sourceKey, int targetKey, Place place);

// Every class whose code begins with from gets that prefix replaced by to,
// and the products of each such class follow. Runs inside the caller's
// transaction when there is one.
void setClassSN(db::Database& db, const QString& from, const QString& to);

// Puts the products into the class with code classCode (gc_sn and its
// node id gc_cid), in one transaction. Refuses an empty code (the root).
void changeGoodsClass(db::Database& db, const QList<int>& goodsIds, const QString& classCode);

}  // namespace classmove
