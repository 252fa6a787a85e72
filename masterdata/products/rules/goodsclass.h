#pragma once
#include <QString>

#include "core/db/database.h"

// The product class tree kept in qmx_goodsclass: a class's subtree is the
// set of classes whose gc_sn begins with its code, codes grow by 3 digits a
// level up to 16 characters, and no new class gets a key above 10 that is
// a multiple of 10 (those keys stay free for the shop's own numbering).
namespace goodsclass {

constexpr int kMaxCodeLength = 16;

// Appends a class "新类别" below the class with tree key parentKey and
// completes it (node id, code, short code); returns its gc_key.
// Refuses below a class whose code already has 16 characters.
int addGoodsClass(db::Database& db, int parentKey);

// completeGoodsClassRow: node id := key, code by newGoodsClassCode,
// short code of the name.
void completeGoodsClassRow(db::Database& db, int key);

// setGoodsClassJianma: new name and its short code; the code stays.
void setGoodsClassJianma(db::Database& db, int key, const QString& name);

// The refusals of a class delete, in their order; throws UserError.
void checkGoodsClassDelete(db::Database& db, int key);
// Deletes the class and every class below it (after the question).
void deleteGoodsClassTree(db::Database& db, int key);

}  // namespace goodsclass
