#pragma once
#include <QByteArray>
#include <QString>

#include "core/db/database.h"

// The SMS gateway: one form post per message to the host of the SMS
// settings, port 8500. The answer is not read; what went wrong goes to the
// error log without the message text.
namespace members {

struct SmsAccount {
  QString host;
  QString user;
  QString password;
  int port = 8500;
};
// The first row of qmx_smscs; the host may name another port as
// "host:port". A host that is not a plain name or address is no host.
SmsAccount smsAccount(db::Database& db);
bool validSmsHost(const QString& host);
inline const QString kBadSmsHost = QStringLiteral("短信网关只能填写主机名或IP地址（可加“:端口”）！");

// Letters, digits and * - . _ kept, space as "+", every other UTF-8 byte
// as %XX in upper case.
QByteArray formEncode(const QString& text);
QByteArray smsRequestBody(const SmsAccount& account, const QString& mobile, const QString& text);

enum class SmsOutcome { Sent, NotSent, Failed };
// NotSent without a host, an account name, its password or a mobile; Failed when the gateway
// could not be reached in time or did not answer.
SmsOutcome sendSms(const SmsAccount& account, const QString& mobile, const QString& text);

}  // namespace members
