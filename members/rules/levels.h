#pragma once
#include <QString>

#include "core/db/database.h"

// Member levels: each holds a points range, both ends included. All rules
// go through the one range look-up (memberLevelHolding), the first level
// in id order whose range holds the points.
namespace members {

// The level whose range holds the points; empty when none does.
QString rangeLevel(db::Database& db, qlonglong points);
// A member saved with auto-upgrade: the range level, else the level with
// the lowest bottom (first in id order among equals), else "0".
QString entryLevel(db::Database& db, qlonglong points);
// After points are earned (memberLevelFor): the member keeps the level
// without auto-upgrade or when no range holds the new total.
QString earnedLevel(db::Database& db, const QString& memberSn, qlonglong earned);
// A manual adjustment: the range level, "100001" when none holds it.
QString adjustmentLevel(db::Database& db, qlonglong totalPoints);

inline const QString kLevelNameMissing = QStringLiteral("分类名称必须填写！");
inline const QString kLevelFactorMissing = QStringLiteral("折扣必须填写！");

struct LevelInput {
  QString name;
  QString factor;  // as typed; empty is refused
  qlonglong low = 1;
  qlonglong high = 1;
};

// Both check the input first (UserError with the dialogs' messages) and
// write in one transaction. addLevel returns the new code.
QString addLevel(db::Database& db, const LevelInput& in);
void modifyLevel(db::Database& db, const QString& levelSn, const LevelInput& in);

}  // namespace members
