#pragma once
#include <QString>
#include <QStringList>
#include <vector>

#include "core/db/database.h"
#include "members/rules/topup.h"

// The SMS settings row and the manual SMS batch: recipients prepared as
// qmx_smshy rows under a provisional SM number and the operator's name,
// then the header, the texts and the send times written in one
// transaction. The requests go out after the commit.
namespace members {

inline const QString kDefaultTopUpNote = QStringLiteral(
    "尊敬的{hyname} 您好：您已成功充值{czje}，您的储值卡当前余额为{czkje}。感谢您的支持，祝您生活愉快！");
inline const QString kDefaultSaleNote = QStringLiteral(
    "尊敬的{hyname} 您好：您的会员卡{hybh}，消费{xfje}元，本次消费积分{bcjf}，当前总积分{zjf}，"
    "您的储值卡当前余额为{czkje}。感谢您的支持，祝您生活愉快！");
inline const QString kSmsUserMissing = QStringLiteral("用户名必须填写！");
inline const QString kSmsPasswordMissing = QStringLiteral("密码必须填写！");

struct SmsSettings {
  QString sign, user, password, topUpNote, saleNote, host;
};
// The stored row, with the defaults the window shows for empty values
// (the company's short name as signature).
SmsSettings loadSmsSettings(db::Database& db, const QString& companyShortName);
// Checks account and password, then replaces the one row; the password is
// kept protected, never in clear.
void saveSmsSettings(db::Database& db, const SmsSettings& s);
// True when the stored row has both account and password.
bool smsAccountDefined(db::Database& db);

inline const QString kBatchGreeting = QStringLiteral("尊敬的{hyname}您好：");
inline const QString kNoRecipients = QStringLiteral("单据中会员信息，不能保存！");
inline const QString kNoContent = QStringLiteral("请输入短信内容！");
inline const QString kNoAccountAtSend =
    QStringLiteral("您还没有定义短信参数，\r\n\r\n请在“已发短信”界面定义短信参数！");

// The next provisional batch number of a date.
QString batchNumber(db::Database& db, const QString& date);
// One row per member, in member-code order (a member twice gets two rows).
void addRecipients(db::Database& db, const QString& docNo, const QString& operatorName, QStringList memberSns);
// The batch's rows move to the number of another date; returns it.
QString renumberBatch(db::Database& db, const QString& docNo, const QString& operatorName, const QString& date);
// This operator's rows and header of the number are dropped.
void discardBatch(db::Database& db, const QString& docNo, const QString& operatorName);

struct BatchInput {
  QString docNo, date, content, operatorName, now, sign;
  bool accountDefined = false;
};
// The checks in the window's order (UserError), then the header, the log
// and each row's text and time; returns the messages to send, grid order.
std::vector<SmsToSend> sendBatch(db::Database& db, const BatchInput& in);

// A sent row's text again under a new SM number, for the current operator.
SmsToSend resendRow(db::Database& db, qlonglong rowId, const QString& operatorName, const QString& now);
// The row goes; the header too once its number has no row left.
void deleteSentRow(db::Database& db, qlonglong rowId);
void deleteAllSent(db::Database& db);

// What the window says after sending: the usual sentence only when every
// message went out.
QString batchOutcomeText(int recipients, int sent);

// The manual text of one member: name, card, birthday, stored value and
// points; the rest of the placeholders stay.
QString batchSmsText(const QString& content, const SmsFields& f, const QString& sign);

}  // namespace members
