#pragma once
#include <QString>

#include "core/db/database.h"

// The loyalty scheme's settings: discount methods, top-up bonus rules,
// the level deletion guards, the points and member-day row, and the
// special-product points. Each save checks first (UserError with the
// dialog's message) and writes in one transaction.
namespace members {

// Discount methods.
inline const QString kMethodNameMissing = QStringLiteral("优惠名称必须填写！");
inline const QString kMultiplierNotPositive = QStringLiteral("实际存款=所存金额的系数必须大于0！");
inline const QString kSpendNotPositive = QStringLiteral("累计消费 和 转换现金必须大于0！");
inline const QString kMethodTaken = QStringLiteral("优惠编号或名称已经存在，不能重复添加！");
inline const QString kMethodNameTaken = QStringLiteral("优惠名称已经存在，不能重复！");
inline const QString kBonusMethodOnce = QStringLiteral("充值赠送只能增加一次！");
inline const QString kMethodBuiltInModify = QStringLiteral("该优惠选项是系统默认，不能修改！");
inline const QString kMethodBuiltInDelete = QStringLiteral("该优惠选项是系统默认，不能删除！");
inline const QString kMethodInUse = QStringLiteral("该优惠选项已存在会员信息，不能删除！");

struct MethodInput {
  QString name;
  int kind = 0;  // 0 存款优惠, 1 消费金额转现金, 2 充值赠送
  double multiplier = 1;
  double spend = 0;
  double cashBack = 0;
};
QString methodKindName(int kind);
QString methodNote(const MethodInput& in);
bool bonusMethodExists(db::Database& db, const QString& exceptSn = {});
// Returns the new code. A kind-2 method is refused when one exists.
QString addMethod(db::Database& db, const MethodInput& in);
// The kind stays as stored.
void modifyMethod(db::Database& db, const QString& methodSn, const MethodInput& in);
void checkMethodDeletable(db::Database& db, const QString& methodSn);
void deleteMethod(db::Database& db, const QString& methodSn);

// Top-up bonus rules; amounts are compared to the cent (100 = 100.00).
inline const QString kRuleNegative = QStringLiteral("充值金额 赠送金额不能为负数！");
inline const QString kRuleAmountTaken = QStringLiteral("充值金额已经存在，请重新输入！");
inline const QString kRuleAmountRepeated = QStringLiteral("充值金额不能重复，请重新输入！");

struct RuleInput {
  double topUp = 0;
  double bonus = 0;
  int mode = 0;  // 0 at once, 1 monthly on the 10th, 2 monthly on consumption
  double monthly = 0;
};
QString ruleModeText(int mode);
QString ruleNote(const RuleInput& in);
QString addRule(db::Database& db, const RuleInput& in);
void modifyRule(db::Database& db, const QString& ruleSn, const RuleInput& in);
void deleteRule(db::Database& db, const QString& ruleSn);

// Levels.
inline const QString kLevelBuiltInModify = QStringLiteral("该会员等级是系统默认，不能修改！");
inline const QString kLevelBuiltInDelete = QStringLiteral("该会员等级是系统默认，不能删除！");
inline const QString kLevelInUse = QStringLiteral("该等级已存在会员信息，不能删除！");
void checkLevelDeletable(db::Database& db, const QString& levelSn);
void deleteLevel(db::Database& db, const QString& levelSn);

// The points and member-day row.
inline const QString kDayDiscountRange = QStringLiteral("折扣必须是0--1之间的数字！");
inline const QString kMonthlyDayOrder = QStringLiteral("每月的会员日截止日期不能小于起始日期！");
inline const QString kSingleDayOrder = QStringLiteral("单次会员日截止日期不能小于起始日期！");

struct PointsSettings {
  int pointsRule = 1;  // jf_jfgz: 0 at top-up, 1 at consumption
  double perPoint = 0;
  QString multipleFrom, multipleTo;  // yyyy-MM-dd
  int multiple = 0;
  int birthdayKind = 0;  // 0 the day itself, 1 days around it
  int birthdayDays = 0;
  int birthdayMultiple = 0;
  bool carryRest = false;
  int memberDay = 0;  // 0 none, 1 monthly, 2 once
  QString monthlyFrom, monthlyTo;  // "01".."31"
  QString onceFrom, onceTo;        // yyyy-MM-dd
  double dayDiscount = 0;
};
PointsSettings loadPointsSettings(db::Database& db);
void savePointsSettings(db::Database& db, const PointsSettings& in);

// Special products: fixed points per piece, for one product or every
// product of its class (disabled ones too).
inline const QString kPointsNegative = QStringLiteral("积分不能为负数！");
void setSpecialPoints(db::Database& db, const QString& goodsSn, qlonglong points, bool wholeClass);
void clearSpecialPoints(db::Database& db, const QString& goodsSn);

}  // namespace members
