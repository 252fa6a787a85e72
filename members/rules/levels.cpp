/*
 * Turns points into a member level and writes the level rows. rangeLevel and entryLevel use the
 * same range look-up and differ in what they give when no range fits; earnedLevel and
 * adjustmentLevel pass the question on to shared services. addLevel and modifyLevel check the
 * typed input before they open a transaction.
 */
#include "members/rules/levels.h"

#include "core/db/statement.h"
#include "core/services/codes.h"
#include "core/services/lookups.h"
#include "core/services/text.h"
#include "platform/base/usererror.h"
#include "posting/kinds/member_posting.h"

namespace members {

QString rangeLevel(db::Database& db, qlonglong points) { return memberLevelHolding(db, points); }

QString entryLevel(db::Database& db, qlonglong points) {
  const QString level = rangeLevel(db, points);
  if (!level.isEmpty()) return level;
  // With ranges 1 to 100 and 101 to 500, a member with 0 points fits none and gets the level
  // starting at 1. "0" is left for an empty level table.
  const QVariant lowest = db.scalar(QStringLiteral("select hl_sn from qmx_hyfl order by hl_jfxx, id limit 1"));
  return lowest.isNull() ? QStringLiteral("0") : lowest.toString();
}

QString earnedLevel(db::Database& db, const QString& memberSn, qlonglong earned) {
  return memberLevelFor(db, memberSn, earned);
}

QString adjustmentLevel(db::Database& db, qlonglong totalPoints) {
  return posting::memberLevelForPoints(db, QString::number(totalPoints));
}

namespace {

db::Row levelRow(const QString& name, const LevelInput& in) {
  return {{"hl_name", name}, {"hl_zk", in.factor.trimmed().toDouble()}, {"hl_jfxx", double(in.low)},
          {"hl_jfsx", double(in.high)}};
}

// The name is tested after sanitizing, so one that has nothing left is refused too. The result is
// the text to store.
QString checkedName(const LevelInput& in) {
  const QString name = sanitizeTextKeepStar(in.name.trimmed()).trimmed();
  if (name.isEmpty()) throw UserError(kLevelNameMissing);
  if (in.factor.trimmed().isEmpty()) throw UserError(kLevelFactorMissing);
  return name;
}

}  // namespace

QString addLevel(db::Database& db, const LevelInput& in) {
  const QString name = checkedName(in);
  db::ScopedTransaction t(db);
  const QString sn = nextSerial(db, QStringLiteral("qmx_hyfl"), QStringLiteral("hl_sn"));
  db::Row row = levelRow(name, in);
  row.insert(row.begin(), {"hl_sn", sn});
  row.push_back({"hl_pfsp", 0});
  db::insertRow(db, QStringLiteral("qmx_hyfl"), row);
  t.commit();
  return sn;
}

void modifyLevel(db::Database& db, const QString& levelSn, const LevelInput& in) {
  const QString name = checkedName(in);
  db::ScopedTransaction t(db);
  // The code hl_sn and the column hl_pfsp are not in the row, so a change keeps both.
  db::updateRow(db, QStringLiteral("qmx_hyfl"), levelRow(name, in), QStringLiteral("hl_sn"), levelSn);
  t.commit();
}

}  // namespace members
