#include "till/rules/settlement.h"

#include <cmath>
#include <future>
#include <mutex>
#include <vector>

#include "core/db/database.h"
#include "core/db/prepared.h"
#include "core/db/statement.h"
#include "core/db/wholetransaction.h"
#include "core/documents/tillkinds.h"
#include "core/services/codes.h"
#include "core/services/lookups.h"
#include "core/state/settings.h"
#include "members/rules/sms.h"
#include "members/rules/topup.h"
#include "platform/base/messages.h"
#include "platform/base/numberformat.h"
#include "platform/base/usererror.h"
#include "posting/kinds/member_posting.h"
#include "posting/ledgers/ledgersettings.h"
#include "posting/ledgers/ledgerwriter.h"
#include "posting/ledgers/tempstock.h"
#include "posting/store/documentstore.h"
#include "till/rules/session.h"

namespace till {

namespace {
constexpr Micros kUnit = 1000000;
const QString kCash = QStringLiteral("现金");
}  // namespace

Micros toMicros(double v) { return std::llround(v * double(kUnit)); }
double fromMicros(Micros m) { return double(m) / double(kUnit); }

Micros parseMicros(const QString& text) {
  QString t = text.trimmed();
  t.remove(QChar(u'￥')).remove(QLatin1Char(','));
  if (t.isEmpty()) return 0;
  bool negative = false;
  if (t.startsWith(QLatin1Char('-'))) {
    negative = true;
    t = t.mid(1);
  } else if (t.startsWith(QLatin1Char('+'))) {
    t = t.mid(1);
  }
  const int dot = t.indexOf(QLatin1Char('.'));
  const QString whole = dot < 0 ? t : t.left(dot);
  QString frac = dot < 0 ? QString() : t.mid(dot + 1);
  if (whole.isEmpty() && frac.isEmpty()) return 0;
  for (const QChar c : whole + frac)
    if (!c.isDigit()) return 0;
  if (whole.size() > 12) return 0;
  frac = frac.left(6).leftJustified(6, QLatin1Char('0'));
  const Micros m = whole.toLongLong() * kUnit + frac.toLongLong();
  return negative ? -m : m;
}

QString microsText(Micros m) {
  // Half away from zero at two decimals.
  const Micros cents = (m >= 0 ? m + 5000 : m - 5000) / 10000;
  const Micros a = cents < 0 ? -cents : cents;
  return QStringLiteral("%1%2.%3")
      .arg(cents < 0 ? QStringLiteral("-") : QString())
      .arg(a / 100)
      .arg(int(a % 100), 2, 10, QLatin1Char('0'));
}

QString amountDueText(const QString& total, const QString& decimals) {
  const QString t = total.trimmed();
  const int dot = t.indexOf(QLatin1Char('.'));
  const int p = dot < 0 ? int(t.size()) : dot;
  bool ok = false;
  const int n = decimals.trimmed().toInt(&ok);
  if (ok && n == 0) return t.left(p).isEmpty() ? QStringLiteral("0") : t.left(p);
  if (dot < 0) return t;
  return t.left(p + 1 + (ok && n > 0 ? n : 0));
}

Settlement Settlement::open(const QString& total, const QString& decimals, const QString& balance,
                            const QString& limit) {
  Settlement s;
  s.due = parseMicros(amountDueText(total, decimals));
  s.balanceText = balance.trimmed().isEmpty() ? QStringLiteral("0") : balance.trimmed();
  s.balance = parseMicros(s.balanceText);
  s.limit = parseMicros(limit);
  s.tenders[Cash] = s.due;
  s.storedValueEnabled = s.balanceText != QLatin1String("0");
  if (s.balance >= s.due) {
    s.tenders[Cash] = 0;
    s.tenders[StoredValue] = s.due;
  } else if (s.balance > 0) {
    s.tenders[StoredValue] = s.balance;
    s.tenders[Cash] = s.due - s.balance;
  }
  return s;
}

Micros Settlement::tendered() const {
  Micros sum = 0;
  for (const Micros t : tenders) sum += t;
  return sum;
}

Micros Settlement::change() const { return rounding + tendered() - due; }

void Settlement::capStoredValue() {
  if (tenders[StoredValue] > balance) tenders[StoredValue] = balance;
}

void Settlement::applyRounding() {
  if (rounding > limit) rounding = limit;
  for (int i = 0; i < kTenderCount; ++i) {
    if (tenders[i] <= 0) continue;
    tenders[i] = due - rounding - (tendered() - tenders[i]);
    return;
  }
}

QString checkSettlement(const Settlement& s) {
  for (const Micros t : s.tenders)
    if (t < 0) return QStringLiteral("付款金额不能为负数，不能保存！");
  // A negative rounding would raise the lines above what was due.
  if (s.rounding < 0) return QStringLiteral("抹零金额不能为负数，不能保存！");
  if (s.change() < 0) return QStringLiteral("付款金额不足，不能保存！");
  if (s.rounding > s.limit)
    return QStringLiteral("您的最大抹零金额为：") + num::plainNumber(fromMicros(s.limit)) +
           QStringLiteral("元，不能超过这一数值！");
  if (s.tenders[Cash] > s.due && s.tenders[Cash] > 99999 * kUnit) return QStringLiteral("付款金额太高，不能保存！");
  // Change is paid in cash, never out of the stored value.
  if (s.tenders[StoredValue] > s.due - s.rounding) return QStringLiteral("储值卡付款金额不能超过应付金额，不能保存！");
  return {};
}

bool asksLowBalance(const Settlement& s, bool memberShown) {
  return s.storedValueEnabled && memberShown && s.due > s.balance;
}

namespace {

const documents::TDocKind& saleKind() { return *documents::kindByPrefix(QStringLiteral("XS")); }

bool exists(db::Database& db, const QString& sql, const db::Params& params) {
  return !db::Prepared(db, sql + QStringLiteral(" limit 1")).query(params).empty();
}

QString plain(Micros m) { return num::plainNumber(fromMicros(m)); }

struct LineSums {
  Micros discounts = 0;  // price x quantity - amount
  Micros profit = 0;     // amount - quantity x average cost
  int count = 0;
};

LineSums lineSums(db::Database& db, const QString& number, const QString& op) {
  const db::ResultSet r =
      db::Prepared(db, QStringLiteral("select coalesce(a.ls_dj,0), coalesce(a.ls_sl,0), coalesce(a.ls_zje,0), "
                                      "coalesce(g.g_pjjj,0) from qmx_lsxssp a left join qmx_goods g on g.g_sn=a.g_sn "
                                      "where a.gl_djh=? and a.a_name=? order by a.id"))
          .query({number, op});
  LineSums s;
  for (const auto& row : r.rows) {
    const Micros price = toMicros(row[0].toDouble()), amount = toMicros(row[2].toDouble()),
                 cost = toMicros(row[3].toDouble());
    const double qty = row[1].toDouble();
    s.discounts += std::llround(double(price) * qty) - amount;
    s.profit += amount - std::llround(double(cost) * qty);
    ++s.count;
  }
  return s;
}

SmsMessage saleSms(db::Database& db, const QString& number, const QString& memberSn, Micros received,
                   const QString& op, const QString& now) {
  if (memberSn.isEmpty() || !settings::isTrue(settings::csSms) || settings::smsUser.trimmed().isEmpty() ||
      settings::smsPwd.trimmed().isEmpty())
    return {};
  const db::ResultSet m = db.query(
      QStringLiteral("select hy_mobile, hy_name, hy_bh, hy_sr, hy_zhje, hy_jf from qmx_hyxx where hy_sn=? "
                     "order by id limit 1"),
      {memberSn});
  if (m.empty() || m.text(0, "hy_mobile").trimmed().isEmpty()) return {};
  const QString smsNo = newDocNo(db, QStringLiteral("qmx_smshy"), QStringLiteral("gl_djh"), QStringLiteral("SM"));
  const QString points = num::plainNumber(
      db.scalar(QStringLiteral("select pos_bcjf from qmx_posxsd where gl_djh=? order by id limit 1"), {number})
          .toDouble());
  const QString text = members::signedSmsText(settings::smsXfnote,
                                              {{"{hyname}", m.text(0, "hy_name")},
                                               {"{hybh}", m.text(0, "hy_bh")},
                                               {"{hysr}", m.text(0, "hy_sr")},
                                               {"{xfje}", plain(received)},
                                               {"{bcjf}", points},
                                               {"{czkje}", num::plainNumber(m.number(0, "hy_zhje"))},
                                               {"{zjf}", num::plainNumber(m.number(0, "hy_jf"))}},
                                              settings::smsSign);
  const QString mobile = m.text(0, "hy_mobile").trimmed();
  db::insertRow(db, QStringLiteral("qmx_smshy"),
                {{"gl_djh", smsNo},
                 {"hy_sn", memberSn},
                 {"hy_mobile", mobile},
                 {"sms_rq", now},
                 {"sms_note", text},
                 {"a_name", op}});
  return {mobile, text};
}

}  // namespace

Paid payTillSale(db::Database& db, const Payment& p, const posting::PostingContext& ctx) {
  const QString op = ctx.operatorName;
  const Settlement& s = p.s;
  if (const QString refusal = checkSettlement(s); !refusal.isEmpty()) throw UserError(refusal);

  // Nothing inside carries on after a failure: the parts need no savepoints.
  db::WholeTransaction tx(db);
  QString n = p.number;
  // A second confirmation of a sale already paid writes nothing.
  if (exists(db, QStringLiteral("select id from qmx_posxsd where gl_djh=? and a_name=? and coalesce(pos_note,'')<>?"),
             {n, op, documents::kHeldNote})) {
    tx.commit();
    return {n, true, {}};
  }
  if (!exists(db, QStringLiteral("select id from qmx_lsxssp where gl_djh=? and a_name=?"), {n, op}))
    throw UserError(QStringLiteral("该销售单没有商品，不能结账！"));
  posting::DocumentStore store(db, saleKind());
  // Another till's rows (working lines, a paid or held sale, a saved
  // document) may hold the number: this cashier's rows move to one free of
  // any, or the posting would take the other till's lines along.
  const QString free = takeDocNo(db, saleKind().numberPlace(), QStringLiteral("XS"),
                                 p.now.toString(QStringLiteral("yyyy-MM-dd")), n);
  if (free != n) {
    store.renumber(n, free);
    n = free;
  }

  QString memberSn;
  if (!p.memberNo.isEmpty())
    memberSn = db::valueText(
        db.scalar(QStringLiteral("select hy_sn from qmx_hyxx where hy_bh=? order by id limit 1"), {p.memberNo}));
  const Micros storedValue = s.tenders[StoredValue];
  if (storedValue > 0 && memberSn.isEmpty()) throw UserError(QStringLiteral("没有会员，不能使用储值卡付款！"));

  const QString salesperson = p.salespersonSn == QLatin1String("-1") ? QString() : p.salespersonSn;
  const QString customer = defaultCustomerSn(db);
  const QString nowText = p.now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  const QString today = p.now.toString(QStringLiteral("yyyy-MM-dd"));
  const Micros received = s.due - s.rounding;
  const db::Params key{n, op};

  // The payment's statements are parsed once per connection.
  const auto run = [&](const QString& sql) { db::Prepared(db, sql).exec(key); };
  run(
      QStringLiteral("update qmx_lsxssp set ls_cksl=ls_sl, ls_zcb=coalesce(ls_cbj,0)*coalesce(ls_sl,0), "
                     "ls_je=ls_zje, ls_taxdj=ls_dj, ls_cbj2=ls_cbj where gl_djh=? and a_name=?"));
  for (const char* table : {"qmx_posxsspmx", "qmx_posxssp", "qmx_posxsd"})
    run(QStringLiteral("delete from %1 where gl_djh=? and a_name=?").arg(QLatin1String(table)));
  // The till lines carry the working line's id until their cells are copied.
  run(QStringLiteral(
      "insert into qmx_posxssp (gl_djh, g_sn, pos_dj, pos_sl, pos_zje, pos_dzl, pos_zhje, a_name, t_zp, "
      "pos_cbj, pos_zcb, pos_lsj, tid) select gl_djh, g_sn, ls_dj, ls_sl, ls_zje, ls_dzl, ls_zhje, a_name, "
      "coalesce(t_zp,''), ls_cbj, ls_zcb, ls_lsj, id from qmx_lsxssp where gl_djh=? and a_name=? order by id"));
  run(
      QStringLiteral("insert into qmx_posxsspmx (gl_djh, g_sn, cm_sn, color_sn, t_sl, a_name, tid) "
                     "select m.gl_djh, m.g_sn, m.cm_sn, m.color_sn, m.t_sl, m.a_name, p.id from qmx_lsxsspmx m "
                     "join qmx_posxssp p on p.gl_djh=m.gl_djh and p.tid=m.tid and p.a_name=m.a_name "
                     "where m.gl_djh=? and m.a_name=? order by p.id, m.id"));
  run(QStringLiteral("update qmx_posxssp set tid=id where gl_djh=? and a_name=?"));

  const LineSums lines = lineSums(db, n, op);
  const QString note = (p.lowBalanceAsked ? kLowBalanceQuestion : QString()) + QStringLiteral(" ") + p.remark.trimmed();
  db::insertRow(db, QStringLiteral("qmx_posxsd"),
                {{"gl_djh", n},
                 {"hy_sn", memberSn},
                 {"pos_xsrq", nowText},
                 {"kh_sn", customer},
                 {"ck_sn", p.warehouseSn},
                 {"pos_yfje", fromMicros(received)},
                 {"pos_sfje", fromMicros(received)},
                 {"pos_mlje", fromMicros(s.rounding)},
                 {"pos_yhje", fromMicros(s.rounding)},
                 {"pos_yhzkje", fromMicros(s.rounding + lines.discounts)},
                 {"a_name", op},
                 {"u_sn", salesperson},
                 {"pos_note", note},
                 {"pos_zffs", 5},
                 {"pos_xj", fromMicros(s.tenders[Cash])},
                 {"pos_czk", fromMicros(storedValue)},
                 {"pos_yhk", fromMicros(s.tenders[BankCard])},
                 {"pos_djq", fromMicros(s.tenders[Coupon])},
                 {"pos_wxje", fromMicros(s.tenders[WeChat])},
                 {"pos_zfbje", fromMicros(s.tenders[Alipay])},
                 {"pos_zlje", fromMicros(s.change())},
                 {"pos_rjid", QString()},
                 {"pos_bcjf", 0},
                 {"pos_zjf", 0},
                 {"pos_jfye", 0}});
  if (!memberSn.isEmpty()) {
    posting::postMemberSale(db, n, memberSn, QStringLiteral("XS"), ctx);
    // Read inside the write: another till may have spent the balance since
    // the dialog opened; the month's gift released by this sale counts.
    if (storedValue > 0 &&
        toMicros(db.scalar(QStringLiteral("select coalesce(hy_zhje,0) from qmx_hyxx where hy_sn=?"), {memberSn})
                     .toDouble()) < 0)
      throw UserError(QStringLiteral("该会员卡余额不足，不能保存！"));
  }
  // Pending until the bracket audits it. Its lines still add up to the
  // sale's total, which D cuts short: the settlement balances them from
  // their own total to what was received.
  const qint64 headerId = db::insertRow(db, QStringLiteral("qmx_lsxsd"),
                                        {{"gl_djh", n},
                                         {"kh_sn", customer},
                                         {"ck_sn", p.warehouseSn},
                                         {"u_sn", salesperson},
                                         {"a_name", op},
                                         {"pos_zffs", 5},
                                         {"pos_xj", fromMicros(s.tenders[Cash])},
                                         {"pos_czk", fromMicros(storedValue)},
                                         {"pos_yhk", fromMicros(s.tenders[BankCard])},
                                         {"pos_djq", fromMicros(s.tenders[Coupon])},
                                         {"pos_rjid", QString()},
                                         {"ls_xsrq", settings::isTrue(settings::csCs014) ? nowText : today},
                                         {"ls_yfje", fromMicros(s.due)},
                                         {"ls_sfje", fromMicros(received)},
                                         {"ls_note", note},
                                         {"ls_yhje", 0},
                                         {"ls_th", 0},
                                         {"ls_qk", 0},
                                         {"ls_jsfs", 0},
                                         {"ls_hkje", 0},
                                         {"ls_fpje", 0},
                                         {"ls_yf", 0},
                                         {"ls_bzf", 0},
                                         {"ls_lr", fromMicros(lines.profit)},
                                         {"hy_sn", memberSn},
                                         {"ls_kmmc", kCash},
                                         {"ls_status", 0},
                                         {"ls_dhbz", 1},
                                         {"ls_zt", QStringLiteral("pos")},
                                         {"ls_fpno", QString()}});
  posting::DocumentStore::AuditCall call;
  call.docNo = n;
  call.ownerName = op;
  call.strict = true;
  // The number was free of any header when taken above.
  call.insertedHeaderId = headerId;
  posting::PostingContext tillCtx = ctx;
  tillCtx.tillMark = documents::kTillLedgerMark;
  tillCtx.balanceFromLines = true;
  store.audit(call, tillCtx);

  Paid out{n, false, saleSms(db, n, memberSn, received, op, nowText)};
  tx.commit();
  return out;
}

bool openSettlement(TillSession& session) {
  const QString report =
      posting::negativeStockReport(session.db(), QStringLiteral("qmx_lsxsspmx"), session.warehouseSn, session.number,
                                   QStringLiteral("销售"), posting::LedgerSettings::current());
  if (!report.isEmpty()) {
    msg::notify(report);
    return false;
  }
  if (session.devices().settings().pos_dkqx) session.devices().openQx();
  return true;
}

QString settlementBalance(const TillSession& session) {
  return session.member.hy_zhye.trimmed().isEmpty() ? QStringLiteral("0") : session.member.hy_zhye.trimmed();
}

QString roundingLimit(db::Database& db, const QString& operatorName) {
  const QVariant v =
      db.scalar(QStringLiteral("select a_zreoje from qmx_admin where a_name=? order by id limit 1"), {operatorName});
  return v.isNull() ? QStringLiteral("0") : num::plainNumber(v.toDouble());
}

Payment paymentFor(const TillSession& session, const Settlement& s, const QString& remark, bool lowBalanceAsked,
                   const QDateTime& now) {
  Payment p;
  p.number = session.number;
  p.warehouseSn = session.warehouseSn;
  for (const auto& item : session.salespeople)
    if (item.text == session.salespersonName) p.salespersonSn = item.obj.comboS;
  p.memberNo = session.member.hy_bh;
  p.remark = remark;
  p.lowBalanceAsked = lowBalanceAsked;
  p.s = s;
  p.now = now;
  return p;
}

struct SmsOutbox::Impl {
  std::mutex m;
  std::vector<std::future<void>> pending;
};

SmsOutbox::SmsOutbox() : d_(std::make_unique<Impl>()) {}

SmsOutbox::~SmsOutbox() { waitIdle(10000); }

void SmsOutbox::send(db::Database& db, const SmsMessage& m) {
  if (m.mobile.isEmpty()) return;
  const members::SmsAccount account = members::smsAccount(db);
  std::lock_guard lock(d_->m);
  std::erase_if(d_->pending, [](std::future<void>& f) {
    return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  });
  d_->pending.push_back(std::async(std::launch::async, [account, m] { members::sendSms(account, m.mobile, m.text); }));
}

bool SmsOutbox::waitIdle(int ms) {
  std::lock_guard lock(d_->m);
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (auto& f : d_->pending)
    if (f.wait_until(until) != std::future_status::ready) return false;
  d_->pending.clear();
  return true;
}

}  // namespace till
