#pragma once
#include <QString>
#include <optional>

#include "core/db/database.h"
#include "members/rules/topup.h"

// Entering a new member: the row, its opening top-up (movement, cash row,
// stored value, points, level) and its SMS row, all in one transaction
// once the payment has been collected, so that a cancelled payment leaves
// nothing behind.
namespace members {

struct NewMember {
  QString cardNo, name, password, password2;
  QString levelSn, methodSn;
  bool enabled = true;
  bool autoUpgrade = true;
  bool hasExpiry = false;
  QString expiry, sex, birthday, joinDate;
  qlonglong points = 0;
  double opening = 0;
  QString mobile, tele, email, zjlx, zjhm, dwzy, address, qtxx, note;
};

inline const QString kCardMissing = QStringLiteral("会员编号必须填写！");
inline const QString kPasswordsDiffer = QStringLiteral("两次密码输入不一致！");
inline const QString kNameMissing = QStringLiteral("会员名称必须填写！");
inline const QString kOpeningNegative = QStringLiteral("储值金额不能为负数！");
inline const QString kCardTaken = QStringLiteral("会员卡号不能重复！");
inline const QString kOpeningKind = QStringLiteral("会员开户时充值");

// The checks that need no lock, in the dialog's order (UserError).
void checkNewMember(const NewMember& in);

struct NewMemberResult {
  QString memberSn;
  QString docNo;  // the opening top-up's; empty without one
  std::optional<SmsToSend> sms;
};
// Checks again, the card number inside the transaction, then writes.
NewMemberResult addMember(db::Database& db, const NewMember& in, const Tenders& paid, const TopUpContext& ctx);

inline const QString kCardTakenOnChange = QStringLiteral("会员编号不能重复！");

// A changed member: personal data, level (the entry level of the points
// when it follows them), method, flags and dates; points, stored value and
// card number stay; the password only when one is typed. The card check
// runs inside the transaction.
void modifyMember(db::Database& db, const QString& memberSn, const NewMember& in, const TopUpContext& ctx);

}  // namespace members
