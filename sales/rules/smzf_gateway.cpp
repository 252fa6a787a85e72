/*
 * Charges a customer's scanned wallet code through the payment gateway and asks later how such a
 * charge ended. pay and query check the configuration, build signed name/value pairs and hand them
 * to send, which posts them as XML, parses the reply, lets evaluate judge it and passes the
 * outcome to record. evaluate touches neither network nor database, so the whole decision depends
 * on its arguments. record writes a qmx_wxfk row only when the outcome asks for one. Amounts
 * travel as whole fen in text, and the same feeInFen serves the request, the comparison with the
 * reply and the stored row.
 */
#include "sales/rules/smzf_gateway.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QSettings>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>

#include "core/db/statement.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "platform/base/paths.h"
#include "platform/net/https.h"
#include "core/state/dates.h"

namespace smzf {

namespace {

constexpr qsizetype kMaxReply = 64 * 1024;

// CDATA cannot hold its own end marker: split it across two sections.
QString cdataSafe(QString v) { return v.replace(QStringLiteral("]]>"), QStringLiteral("]]]]><![CDATA[>")); }

// Empty values are left out of the request because signOf skips them too, so what is sent and what
// is signed stay the same set.
void addIfSet(NameValues& out, const char* name, const QString& value) {
  if (!value.isEmpty()) out.push_back({QString::fromLatin1(name), value});
}

NameValues signedPairs(NameValues pairs, const QString& key) {
  pairs.push_back({QStringLiteral("sign"), signOf(pairs, key)});
  return pairs;
}

const QString& stateText(const QString& state) {
  static const std::map<QString, QString> texts = {
      {"SUCCESS", "SUCCESS—支付成功"},     {"REFUND", "REFUND—转入退款"},
      {"NOTPAY", "NOTPAY—未支付"},         {"CLOSED", "CLOSED—已关闭"},
      {"REVOKED", "REVOKED—已冲正"},       {"USERPAYING", "USERPAYING—用户支付中"},
      {"PAYERROR", "PAYERROR—支付失败(其他原因，如银行返回失败)"}};
  static const QString none;
  const auto it = texts.find(state);
  return it == texts.end() ? none : it->second;
}

QString failed(Mode m) { return m == Mode::Pay ? QStringLiteral("支付失败") : QStringLiteral("查询失败"); }

// A reply's success belongs to this charge only when it names it.
bool matches(const Reply& r, const Charge& c, const GatewayConfig& cfg) {
  // The number must be present and equal; amount and merchant are compared only when the reply
  // carries them. A charge of 12.5 yuan expects total_fee "1250".
  if (r.value("out_trade_no") != c.docNo) return false;
  if (!r.value("total_fee").isEmpty() && r.value("total_fee") != feeInFen(c.amount)) return false;
  if (!r.value("mch_id").isEmpty() && r.value("mch_id") != cfg.mchId) return false;
  return true;
}

}  // namespace

// Without payment.ini the address stays empty, complete() is false, and pay and query stop before
// sending. Slashes at the end of the address are cut because send appends a path that begins with
// one.
GatewayConfig gatewayConfig() {
  GatewayConfig c;
  c.mchId = settings::csMchid.trimmed();
  c.key = settings::csKey.trimmed();
  const QString ini = paths::dataFile(QStringLiteral("payment.ini"));
  if (QFile::exists(ini)) {
    QSettings s(ini, QSettings::IniFormat);
    c.url = s.value(QStringLiteral("gateway")).toString().trimmed();
    c.caFile = s.value(QStringLiteral("ca_file")).toString().trimmed();
    if (!c.caFile.isEmpty() && !c.caFile.startsWith('/')) c.caFile = paths::dataFile(c.caFile);
  }
  while (c.url.endsWith('/')) c.url.chop(1);
  return c;
}

// The reference lets a caller replace the generator for every later request; both parameter
// builders call it afresh each time.
std::function<QString()>& nonceSource() {
  static std::function<QString()> source = [] { return nonce32(); };
  return source;
}

QString feeInFen(double yuan) {
  // The yuan as typed are a decimal: 0.29 * 100 is 28.999…, not 28.
  return QString::number(std::llround(std::round(yuan * 100 * 1000) / 1000));
}

QString signOf(const NameValues& pairs, const QString& key) {
  NameValues sorted;
  for (const auto& p : pairs)
    if (p.first != QLatin1String("sign") && !p.second.isEmpty()) sorted.push_back(p);
  std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // The key is added after sorting so that it stays last whatever the other names are: body,
  // mch_id, key.
  if (!key.isEmpty()) sorted.push_back({QStringLiteral("key"), key});
  return QString::fromLatin1(
      QCryptographicHash::hash(joinParams(sorted).toUtf8(), QCryptographicHash::Md5).toHex().toUpper());
}

NameValues micropayParams(const QString& authCode, const QString& mchId, const QString& body,
                          const QString& outTradeNo, const QString& totalFee, const QString& ip, const QString& key) {
  NameValues p;
  addIfSet(p, "auth_code", authCode.trimmed());
  addIfSet(p, "mch_id", mchId);
  addIfSet(p, "nonce_str", nonceSource()());
  addIfSet(p, "body", body);
  addIfSet(p, "out_trade_no", outTradeNo);
  addIfSet(p, "total_fee", totalFee);
  addIfSet(p, "service", QStringLiteral("unified.trade.micropay"));
  addIfSet(p, "mch_create_ip", ip);
  return signedPairs(p, key);
}

NameValues queryParams(const QString& mchId, const QString& outTradeNo, const QString& key) {
  NameValues p;
  addIfSet(p, "mch_id", mchId);
  addIfSet(p, "nonce_str", nonceSource()());
  addIfSet(p, "out_trade_no", outTradeNo);
  addIfSet(p, "service", QStringLiteral("unified.trade.query"));
  return signedPairs(p, key);
}

// Escaping happens here, after signing: the split CDATA sections read back as the original text,
// so the signature must cover the unsplit values.
QByteArray requestBody(const NameValues& pairs) {
  NameValues safe;
  for (const auto& [n, v] : pairs) safe.push_back({n, cdataSafe(v)});
  return QByteArray("\xEF\xBB\xBF") + toXml(safe).toUtf8();
}

QString Reply::value(const QString& name) const {
  const auto it = values.find(name);
  return it == values.end() ? QString() : it->second;
}

// Collects the text of the root's direct children. Any failure returns an empty Reply, so values
// read before an error in the document are never used.
Reply parseReply(const QByteArray& body) {
  Reply r;
  if (body.isEmpty() || body.size() > kMaxReply) return r;
  QXmlStreamReader x(body);
  int depth = 0;
  QString name, text;
  bool sawRoot = false;
  while (!x.atEnd()) {
    const auto t = x.readNext();
    // No document types, hence no entities of the sender's own.
    if (t == QXmlStreamReader::DTD || t == QXmlStreamReader::EntityReference) return {};
    if (t == QXmlStreamReader::StartElement) {
      ++depth;
      if (depth == 1) {
        if (x.name() != QLatin1String("xml")) return {};
        sawRoot = true;
      } else if (depth == 2) {
        name = x.name().toString();
        text.clear();
      }
    } else if (t == QXmlStreamReader::Characters && depth == 2) {
      // CDATA arrives as Characters too, possibly in several pieces, hence the appending; text of
      // deeper elements is ignored.
      text += x.text();
    } else if (t == QXmlStreamReader::EndElement) {
      // A repeated name keeps its last value.
      if (depth == 2) r.values[name] = text.trimmed();
      --depth;
    }
  }
  if (x.hasError() || !sawRoot) return {};
  r.readable = true;
  return r;
}

// A missing sign fails at once. The pairs may include sign itself because signOf skips it; pay and
// query have already refused an empty key.
bool signatureHolds(const Reply& r, const QString& key) {
  const QString sign = r.value(QStringLiteral("sign"));
  if (sign.isEmpty()) return false;
  NameValues pairs;
  for (const auto& [n, v] : r.values) pairs.push_back({n, v});
  return signOf(pairs, key).compare(sign, Qt::CaseInsensitive) == 0;
}

Outcome evaluate(const Reply& r, Mode mode, const Charge& c, const GatewayConfig& cfg, const QString& transportError) {
  Outcome o;
  if (!transportError.isEmpty() || !r.readable) {
    o.text = transportError.isEmpty() ? failed(mode) : QStringLiteral("错误提示: ") + transportError;
    // A payment whose answer is lost may still have gone through: it is
    // recorded as waiting and a query is offered.
    if (mode == Mode::Pay) {
      o.pending = true;
      o.row = Outcome::Row::Pending;
    }
    return o;
  }
  // Status and signature come before every other field, so no message, state or amount from an
  // unverified reply reaches the operator or the record.
  if (r.value("status") != QLatin1String("0") || !signatureHolds(r, cfg.key)) {
    o.text = failed(mode);
    return o;
  }
  if (r.value("result_code") != QLatin1String("0")) {
    o.text = r.value("err_msg");
    if (r.value("need_query") == QLatin1String("Y")) {
      o.pending = true;
      // Only the payment records the waiting row; queries of the same charge would otherwise add
      // another each time.
      if (mode == Mode::Pay) o.row = Outcome::Row::Pending;
    }
    if (o.text.isEmpty()) o.text = failed(mode);
    return o;
  }
  const QString state = r.value("trade_state");
  if (!state.isEmpty()) {
    o.text = stateText(state) + QStringLiteral(" 付款金额：") + r.value("total_fee") + QStringLiteral(" 分");
    if (state == QLatin1String("SUCCESS")) {
      if (matches(r, c, cfg)) o.paid = true;
      else o.text = failed(mode);
    } else {
      o.pending = true;
    }
    return o;
  }
  // With no trade_state, the verified result_code 0 stands for success, provided the reply names
  // this charge.
  if (!matches(r, c, cfg)) {
    o.text = failed(mode);
    return o;
  }
  o.text = QStringLiteral("支付成功");
  o.paid = true;
  o.row = Outcome::Row::Success;
  return o;
}

namespace {

void record(db::Database& db, const Outcome& o, const Reply& r, const Charge& c, const GatewayConfig& cfg) {
  if (o.row == Outcome::Row::None) return;
  const bool success = o.row == Outcome::Row::Success;
  db::Row row{{"auth_code", c.authCode.trimmed()},
              {"gl_djh", success ? r.value("out_trade_no") : c.docNo},
              {"out_trade_no", success ? r.value("out_trade_no") : c.docNo},
              {"total_fee", feeInFen(c.amount).toDouble()},
              {"mch_create_ip", state::localIp},
              {"err_msg", success ? r.value("err_msg") : QStringLiteral("需要查询")},
              {"trade_type", r.value("trade_type")},
              {"transaction_id", r.value("transaction_id")},
              {"out_transaction_id", r.value("out_transaction_id")},
              {"mch_id", cfg.mchId},
              {"wx_flag", c.tag},
              {"wx_time", dates::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
              {"time_end", r.value("time_end")},
              {"a_name", state::curOperatorName}};
  if (success) {
    row.push_back({"service", r.value("service")});
    row.push_back({"err_code", r.value("err_code")});
  }
  db::ScopedTransaction tx(db);
  db::insertRow(db, QStringLiteral("qmx_wxfk"), row);
  tx.commit();
}

Outcome send(db::Database& db, const NameValues& pairs, Mode mode, const Charge& c, const GatewayConfig& cfg) {
  net::HttpsPost post;
  post.url = cfg.url + QStringLiteral("/pay/gateway");
  post.body = requestBody(pairs);
  post.contentType = "text/xml; charset=UTF-8";
  post.caFile = cfg.caFile;
  post.maxReplyBytes = kMaxReply;
  post.connectTimeoutMs = post.readTimeoutMs = cfg.timeoutMs;
  const net::HttpsReply reply = net::postHttps(post);
  QString error = reply.error;
  // Any status but 200 is treated as a failed request and the body is not parsed, so a payment
  // then ends as waiting.
  if (reply.ok && reply.status != 200) error = QStringLiteral("HTTP ") + QString::number(reply.status);
  const Reply r = error.isEmpty() ? parseReply(reply.body) : Reply{};
  const Outcome o = evaluate(r, mode, c, cfg, error);
  record(db, o, r, c, cfg);
  return o;
}

}  // namespace

Outcome pay(db::Database& db, const Charge& c, const GatewayConfig& cfg) {
  if (!cfg.complete()) return {kNoGatewayText};
  if (c.authCode.trimmed().isEmpty()) return {kNoCodeText};
  // Written as a negation so that NaN is refused as well as zero and negative amounts.
  if (!(c.amount > 0)) return {kNoAmountText};
  return send(db,
              micropayParams(c.authCode, cfg.mchId, settings::cJc, c.docNo, feeInFen(c.amount), state::localIp, cfg.key),
              Mode::Pay, c, cfg);
}

Outcome query(db::Database& db, const Charge& c, const GatewayConfig& cfg) {
  if (!cfg.complete()) return {kNoGatewayText};
  // The gateway is asked by number alone, but the amount in the charge still matters: matches
  // compares it with a total_fee in the reply.
  return send(db, queryParams(cfg.mchId, c.docNo, cfg.key), Mode::Query, c, cfg);
}

}  // namespace smzf
