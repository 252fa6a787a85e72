#pragma once
#include <QByteArray>
#include <QString>
#include <functional>
#include <map>

#include "core/db/database.h"
#include "core/services/text.h"

// Scan-code payment through the payment gateway, without windows: the
// signed requests, the reply read and verified, and the payment record.
// The merchant key and the signed text never leave this file: no log,
// message, memo or record holds them.
namespace smzf {

struct GatewayConfig {
  QString url;     // https://host[:port]; the path is the gateway's own
  QString caFile;  // a shop's own gateway certificate
  QString mchId;
  QString key;
  long timeoutMs = 90000;  // connect and read, each
  // Nothing may be sent without all of merchant, key and address.
  bool complete() const { return !url.isEmpty() && !mchId.isEmpty() && !key.isEmpty(); }
};
// Merchant id and key from the settings, address and CA file from
// data/payment.ini ("gateway=", "ca_file=").
GatewayConfig gatewayConfig();

inline const QString kNoGatewayText = QStringLiteral("未设置商户号、密钥或支付网关地址，不能收款！");
inline const QString kNoCodeText = QStringLiteral("授权码不能为空！");
inline const QString kNoAmountText = QStringLiteral("付款金额必须大于0！");

// Random 32-character nonces; tests fix it.
std::function<QString()>& nonceSource();

// Yuan to fen by decimal rounding (0.29 → "29").
QString feeInFen(double yuan);
// MD5 over the pairs sorted by name and the key, upper-case hex.
QString signOf(const NameValues& pairs, const QString& key);
// The requests in body order, empty values left out, `sign` last.
NameValues micropayParams(const QString& authCode, const QString& mchId, const QString& body,
                          const QString& outTradeNo, const QString& totalFee, const QString& ip, const QString& key);
NameValues queryParams(const QString& mchId, const QString& outTradeNo, const QString& key);
// The posted bytes: EF BB BF and the XML.
QByteArray requestBody(const NameValues& pairs);

// The reply's children of <xml> by name; not well-formed, a DTD or entity,
// or too large: `readable` false.
struct Reply {
  bool readable = false;
  std::map<QString, QString> values;
  QString value(const QString& name) const;
};
Reply parseReply(const QByteArray& body);
// Every non-empty child but sign, signed with the key, equals sign.
bool signatureHolds(const Reply& r, const QString& key);

enum class Mode { Pay, Query };
struct Charge {
  QString authCode;
  QString docNo;
  double amount = 0;
  QString tag;  // "spxs" or "pos"
};
struct Outcome {
  QString text;           // shown to the operator
  bool paid = false;      // a verified success: the amount may be handed back
  bool pending = false;   // the customer still has to confirm: a query is offered
  enum class Row { None, Success, Pending } row = Row::None;  // the qmx_wxfk row it records
};
// What a reply means for the charge; `transportError` is the failure of
// the request itself (no reply).
Outcome evaluate(const Reply& r, Mode mode, const Charge& c, const GatewayConfig& cfg, const QString& transportError = {});

// Sends the request, evaluates the reply and records the row in one
// write transaction. Never throws for the gateway or the network.
Outcome pay(db::Database& db, const Charge& c, const GatewayConfig& cfg);
Outcome query(db::Database& db, const Charge& c, const GatewayConfig& cfg);

}  // namespace smzf
