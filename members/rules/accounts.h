#pragma once
#include <QString>
#include <vector>

#include "core/db/database.h"
#include "members/rules/topup.h"

// Changes to one member's account outside the normal business: card and
// password, a transfer of stored value, points and consumption. Each is
// checked, then written in one IMMEDIATE transaction; SMS go out after it.
namespace members {

// The one check of a typed member password against the stored form; a
// member without a password is matched by an empty entry.
bool memberPasswordMatches(db::Database& db, const QString& memberSn, const QString& typed);

inline const QString kOldPasswordWrong = QStringLiteral("旧卡密码不正确！");
inline const QString kCardChanged = QStringLiteral("换卡成功！");
struct CardChange {
  QString cardNo, password, confirm, oldPassword;
};
void changeCard(db::Database& db, const QString& memberSn, const CardChange& in);

inline const QString kPasswordWrong = QStringLiteral("密码不正确，请重新输入！");
inline const QString kPasswordChanged = QStringLiteral("密码修改成功");
// An empty password removes it; the old one is not asked for.
void changePassword(db::Database& db, const QString& memberSn, const QString& password, const QString& confirm);

inline const QString kNothingToTransfer = QStringLiteral("卡内金额为0不能转账！");
inline const QString kNoReceiver = QStringLiteral("请选择转入会员！");
inline const QString kSameReceiver = QStringLiteral("转入会员不能与转出会员相同，请重新输入！");
inline const QString kReceiverMissing = QStringLiteral("转入会员不存在，请重新输入！");
inline const QString kTransferNotPositive = QStringLiteral("转账金额必须大于0！");
inline const QString kTransferAboveBalance = QStringLiteral("转账金额不能大于转出会员的卡内余额！");
inline const QString kTransferKind = QStringLiteral("会员转帐");
inline const QString kTransferDone = QStringLiteral("转账成功");

void checkTransferable(db::Database& db, const QString& memberSn);
struct Transfer {
  QString fromSn;
  QString typedCard;  // the receiving card as typed
  QString pickedSn;   // the picked row's member; empty when none was picked
  double amount = 0;
};
struct TransferResult {
  QString docNo;
  std::vector<std::pair<QString, SmsToSend>> sms;  // member, message
};
// The amount is read against the giver's stored value inside the
// transaction and refused above it.
TransferResult transfer(db::Database& db, const Transfer& in, const TopUpContext& ctx);

// Points: the level follows the new total whether or not the member
// upgrades by points. Consumption: the total moves by the amount.
void adjustPoints(db::Database& db, const QString& memberSn, qlonglong delta, const QString& operatorName);
void adjustConsumption(db::Database& db, const QString& memberSn, double delta, const QString& operatorName);

}  // namespace members
