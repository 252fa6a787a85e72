#pragma once
#include "members/rules/topup.h"

// The writes a top-up shares with the opening of a new member; each runs
// in the caller's transaction.
namespace members {

inline const QString kTopUpKind = QStringLiteral("储值卡续费");

// The movement and cash rows and the cash balances after them; returns the
// XF number.
QString writeTopUpRows(db::Database& db, const QString& memberSn, const QString& memberName, double amount,
                       const Credit& c, const Tenders& paid, const QString& note, const QString& cashKind,
                       const QString& cashNote, const TopUpContext& ctx);
// Adds the points the amount earns and moves the level, when top-ups earn
// points; returns the points.
qlonglong addTopUpPoints(db::Database& db, const QString& memberSn, double amount, const TopUpContext& ctx);
// The qmx_smshy row; an empty number takes a new SM number.
void writeSmsRow(db::Database& db, const QString& memberSn, const SmsToSend& sms, const QString& smsDocNo,
                 const TopUpContext& ctx);

}  // namespace members
