#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/db/database.h"
#include "core/db/statement.h"

// The member list's searches and the actions it runs on the listed or the
// current member.
namespace members {

// One advanced criterion on a number column: "=", ">" or "<".
struct NumberCriterion {
  QString op = QStringLiteral("=");
  double value = 0;
};
struct DateRange {
  QString from, to;  // yyyy-MM-dd, both included
};
struct AdvancedSearch {
  std::optional<QString> methodSn;
  std::optional<NumberCriterion> points, spent, stored;
  std::optional<DateRange> birthday, joined, expires;
  std::optional<QString> idNumber, address;
};

enum class StatusFilter { All, Enabled, Disabled };
struct MemberSearch {
  QString key = {};      // card, pinyin, name, telephone or mobile contains it
  QString levelSn = {};  // empty or "-1": every level
  StatusFilter status = StatusFilter::All;
  std::optional<AdvancedSearch> advanced = {};
};
// The walk-in member is never listed, nor a member whose level or method
// is gone. Newest first.
db::Statement memberSearch(const MemberSearch& s);

// Members whose birthday (month and day) falls from today to today + days,
// across the year's end; days not above 0 count as 10.
db::Statement birthdaySearch(const QDate& today, int days);
// Till sales of members and stored-value movements within a period.
db::Statement consumptionSearch(const QString& from, const QString& to, const QString& key);
db::Statement movementSearch(const QString& from, const QString& to, const QString& key);

// Exactly the listed members; the log names their number and the filters.
struct ClearLog {
  QString status, level, key;
};
void clearPoints(db::Database& db, const QStringList& memberSns, const ClearLog& log, const QString& operatorName);
void clearConsumption(db::Database& db, const QStringList& memberSns, const ClearLog& log, const QString& operatorName);

inline const QString kMemberHasBusiness = QStringLiteral("该会员已发生过业务，不能删除！");
inline const QString kWalkInModify = QStringLiteral("该会员为系统默认会员，不能修改！");
inline const QString kWalkInTopUp = QStringLiteral("默认会员不能续费！");
// A member with sales, stored value, movements or exchanges keeps its
// history: only one without any may go.
void checkMemberDeletable(db::Database& db, const QString& memberSn);
// Takes the introducer's points back, deletes the member and its photo.
void deleteMember(db::Database& db, const QString& memberSn, const QString& introducerPoints);
void toggleMemberStatus(db::Database& db, const QString& memberSn);

// The mobile export: "card name mobile\r\n" per member, id order.
enum class MobileGroup { All, PointsAtLeast, NoPoints, BirthdayToday };
QString mobileExportText(db::Database& db, MobileGroup group, qlonglong points, const QDate& today);

}  // namespace members
