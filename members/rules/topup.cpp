/*
 * Books top-ups and withdrawals of a member's stored value. topUp reads the member, lets creditFor
 * turn the amount paid into the amount credited, writes the sales and cash rows, raises the
 * balance, adds points and, if SMS is on, stores a message row, all in one transaction. The
 * helpers that write open no transaction and rely on the one topUp holds. topUpBatch repeats topUp
 * per member, and the message in the result is left for the caller to send.
 */
#include "members/rules/topup.h"

#include "members/rules/topuprows.h"

#include <QDateTime>
#include <cmath>

#include "core/db/statement.h"
#include "core/services/codes.h"
#include "core/services/lookups.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "platform/base/numberformat.h"
#include "platform/base/rounding.h"
#include "platform/base/usererror.h"
#include "posting/ledgers/cashjournal.h"
#include "core/state/dates.h"

namespace members {

namespace {
const QString kCash = QStringLiteral("现金");
}  // namespace

// An unknown method returns a default DiscountMethod. A null hh_yh1 becomes a multiplier of 1, so
// the amount is credited unchanged, while a stored 0 stays 0.
DiscountMethod methodOf(db::Database& db, const QString& methodSn) {
  const db::ResultSet r =
      db.query(QStringLiteral("select hh_name,hh_zl,hh_yh1 from qmx_hyyh where hh_sn=? order by id limit 1"), {methodSn});
  DiscountMethod m;
  if (r.empty()) return m;
  m.name = r.text(0, "hh_name");
  m.kind = int(r.number(0, "hh_zl"));
  m.multiplier = r.value(0, "hh_yh1").isNull() ? 1.0 : r.number(0, "hh_yh1");
  return m;
}

// Kind 0 multiplies the amount, kind 2 looks for a bonus rule, and other kinds credit it as paid.
// The terms of a matched rule are returned as well, because writeTopUpRows stores them with the
// sale.
Credit creditFor(db::Database& db, const DiscountMethod& m, double amount) {
  Credit c;
  c.credited = amount;
  // A withdrawal takes exactly what it says.
  if (amount <= 0) return c;
  if (m.kind == 0) {
    // Kept to the cent so that 95 × 1.1 stores 104.5, not 104.50000000000001.
    c.credited = roundTo(amount * m.multiplier, 2);
    return c;
  }
  if (m.kind != 2) return c;
  // The rule must match the amount exactly: one for 500 does nothing for a top-up of 600. If
  // several match, the lowest id wins.
  const db::ResultSet r = db.query(
      QStringLiteral("select hs_zsfs,hs_myje,hs_zsje,hs_note from qmx_hyczzs where hs_czje=? order by id limit 1"),
      {amount});
  if (r.empty()) return c;
  c.ruleMatched = true;
  c.zsfs = int(r.number(0, "hs_zsfs"));
  c.myje = r.number(0, "hs_myje");
  c.zsje = r.number(0, "hs_zsje");
  c.ruleNote = r.text(0, "hs_note");
  // Only with hs_zsfs 0 is the bonus credited at once: 500 with hs_zsje 50 credits 550. Otherwise
  // 500 is credited and the terms are just recorded.
  if (c.zsfs == 0) {
    c.bonusNow = c.zsje;
    c.credited = amount + c.zsje;
  }
  return c;
}

// Whole steps only: 250 at 100 per point earns 2. A perPoint that is not a number parses to 0 and
// earns nothing, and a withdrawal takes no points back.
qlonglong earnedPoints(double amount, const QString& pointsRule, const QString& perPoint) {
  const double per = perPoint.trimmed().toDouble();
  if (pointsRule.trimmed() != QLatin1String("0") || per <= 0 || amount <= 0) return 0;
  // A small tolerance so that 0.3 / 0.1 counts as 3.
  return qlonglong(std::floor(amount / per + 1e-9));
}

// The clock is read once, so today and now agree even around midnight. The settings are copied, so
// a context reused for a batch treats its members alike.
TopUpContext TopUpContext::fromSettings() {
  TopUpContext c;
  const QDateTime now = dates::currentDateTime();
  c.operatorName = state::curOperatorName;
  c.today = now.toString(QStringLiteral("yyyy-MM-dd"));
  c.now = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  c.pointsRule = settings::jfJfgz;
  c.perPoint = settings::jfMfje;
  c.smsOn = settings::isTrue(settings::csSms);
  c.smsTemplate = settings::smsCznote;
  c.smsSign = settings::smsSign;
  return c;
}

// Placeholders match in upper or lower case, and those not in fields stay in the text. The
// signature brackets are added even when sign is empty.
QString signedSmsText(QString text, const std::vector<std::pair<QString, QString>>& fields, const QString& sign) {
  for (const auto& [key, value] : fields) text.replace(key, value, Qt::CaseInsensitive);
  return text + QStringLiteral("【") + sign + QStringLiteral("】");
}

// "{czje}" shows the amount paid in, without multiplier or bonus; "{czkje}" shows the balance the
// caller passes.
QString topUpSmsText(const QString& templ, const SmsFields& f, const QString& sign) {
  return signedSmsText(templ,
                       {{"{hyname}", f.name},
                        {"{hybh}", f.cardNo},
                        {"{hysr}", f.birthday},
                        {"{czje}", num::plainNumber(f.amount)},
                        {"{bcjf}", QString::number(f.points)},
                        {"{czkje}", num::plainNumber(f.storedValue)},
                        {"{zjf}", num::plainNumber(f.totalPoints)}},
                       sign);
}

// Writes the two records of a top-up but leaves the member's balance alone; topUp does that. Must
// run inside the caller's transaction, since the cash row refers to the sale by docNo.
QString writeTopUpRows(db::Database& db, const QString& memberSn, const QString& memberName, double amount,
                       const Credit& c, const Tenders& paid, const QString& note, const QString& cashKind,
                       const QString& cashNote, const TopUpContext& ctx) {
  const QString docNo =
      newDocNoForDate(db, QStringLiteral("qmx_hyxf"), QStringLiteral("gl_djh"), QStringLiteral("XF"), ctx.today);
  // xf_je holds what was paid, not what was credited: 95 at a multiplier of 1.1 is stored as 95
  // while the balance rises by 104.5. An immediate bonus goes to xf_yhje, and xf_zsrq is filled
  // only when a rule matched.
  db::insertRow(db, QStringLiteral("qmx_hyxf"),
                {{"gl_djh", docNo},
                 {"hy_sn", memberSn},
                 {"xf_rq", ctx.now},
                 {"xf_je", amount},
                 {"xf_yhje", c.bonusNow},
                 {"xf_xj", paid.cash},
                 {"xf_czk", 0.0},
                 {"xf_xyk", paid.card},
                 {"xf_djq", 0.0},
                 {"xf_wxje", paid.wechat},
                 {"xf_zfbje", paid.alipay},
                 {"xf_zlje", paid.change},
                 {"xf_note", c.monthly() ? c.ruleNote : note},
                 {"xf_zt", kTopUpKind},
                 {"xf_zsrq", c.ruleMatched ? ctx.today : QString()},
                 {"hs_zsfs", c.zsfs},
                 {"hs_myje", c.myje},
                 {"hs_zsje", c.zsje},
                 {"a_name", ctx.operatorName}});
  // The cash row carries the whole amount under one account name; the split into cash, card,
  // WeChat and Alipay is kept in qmx_hyxf only.
  const qint64 cashRow = db::insertRow(db, QStringLiteral("qmx_xjyh"),
                                       {{"xj_rq", ctx.today},
                                        {"gl_djh", docNo},
                                        {"xj_dlx", cashKind},
                                        {"xj_je", amount},
                                        {"xj_ljje", 0.0},
                                        {"xj_chk", QStringLiteral("1")},
                                        {"u_name", QString()},
                                        {"ghs_name", memberName},
                                        {"ghs_sn", memberSn},
                                        {"ck_name", QString()},
                                        {"xj_kmmc", kCash},
                                        {"xj_note", cashNote},
                                        {"a_name", ctx.operatorName}});
  // Needs the id of the new row, so it has to follow the insert.
  posting::settleCashRow(db, kCash, ctx.today, cashRow);
  return docNo;
}

// Points are counted on the amount paid, not on the credited sum, so bonuses earn none. Under
// another points rule the function returns before the level is looked at.
qlonglong addTopUpPoints(db::Database& db, const QString& memberSn, double amount, const TopUpContext& ctx) {
  if (ctx.pointsRule.trimmed() != QLatin1String("0")) return 0;
  const qlonglong points = earnedPoints(amount, ctx.pointsRule, ctx.perPoint);
  // The level is read before the points land: it adds them to the total itself.
  const QString level = memberLevelFor(db, memberSn, points);
  // coalesce is needed because null plus a number is null in SQL, which would lose the points of a
  // member who had none yet.
  db.exec(QStringLiteral("update qmx_hyxx set hy_jf=coalesce(hy_jf,0)+?, hy_zjf=coalesce(hy_zjf,0)+? where hy_sn=?"),
          {double(points), double(points), memberSn});
  // An empty level means no change, and the member keeps the current hl_sn.
  if (!level.isEmpty()) db.exec(QStringLiteral("update qmx_hyxx set hl_sn=? where hy_sn=?"), {level, memberSn});
  return points;
}

// A given smsDocNo lets the messages of a batch share one number; an empty one makes this row draw
// its own.
void writeSmsRow(db::Database& db, const QString& memberSn, const SmsToSend& sms, const QString& smsDocNo,
                 const TopUpContext& ctx) {
  const QString smsNo = smsDocNo.isEmpty()
                            ? newDocNo(db, QStringLiteral("qmx_smshy"), QStringLiteral("gl_djh"), QStringLiteral("SM"))
                            : smsDocNo;
  db::insertRow(db, QStringLiteral("qmx_smshy"),
                {{"gl_djh", smsNo},
                 {"hy_sn", memberSn},
                 {"hy_mobile", sms.mobile},
                 {"sms_rq", ctx.now},
                 {"sms_note", sms.text},
                 {"a_name", ctx.operatorName}});
}

// A negative amount is a withdrawal. An unknown member or too small a balance throws before
// anything is written.
TopUpResult topUp(db::Database& db, const QString& memberSn, double amount, const Tenders& paid,
                  const QString& note, const TopUpContext& ctx, const QString& smsDocNo) {
  TopUpResult out;
  db::ScopedTransaction t(db);
  const db::ResultSet m = db.query(
      QStringLiteral("select hy_name,hh_sn,coalesce(hy_zhje,0) as zhje from qmx_hyxx where hy_sn=? order by id limit 1"),
      {memberSn});
  if (m.empty()) throw std::runtime_error("top-up of an unknown member");
  // The tolerance absorbs binary rounding: 0.7 + 0.1 is stored as slightly less than 0.8, yet 0.8
  // can still be withdrawn. Only withdrawals are tested, so a member already below zero can pay
  // in.
  if (amount < 0 && m.number(0, "zhje") + amount < -1e-9) throw UserError(kBelowZero);

  const Credit c = creditFor(db, methodOf(db, m.text(0, "hh_sn")), amount);
  out.credited = c.credited;
  out.docNo = writeTopUpRows(db, memberSn, m.text(0, "hy_name"), amount, c, paid, note, kTopUpKind, note, ctx);
  // The sum is added inside the database, using the credited amount; the sales and cash rows got
  // the paid amount.
  db.exec(QStringLiteral("update qmx_hyxx set hy_zhje=coalesce(hy_zhje,0)+? where hy_sn=?"), {c.credited, memberSn});
  out.points = addTopUpPoints(db, memberSn, amount, ctx);

  if (ctx.smsOn) {
    // Read again after the updates, so the message shows the balance and points including this
    // top-up.
    const db::ResultSet now = db.query(
        QStringLiteral("select hy_mobile,hy_name,hy_bh,hy_sr,coalesce(hy_zhje,0) as zhje,coalesce(hy_jf,0) as jf "
                       "from qmx_hyxx where hy_sn=? order by id limit 1"),
        {memberSn});
    const QString mobile = now.text(0, "hy_mobile").trimmed();
    // Without a mobile the top-up is still booked; out.sms stays unset and no message row is
    // written.
    if (!mobile.isEmpty()) {
      out.sms = SmsToSend{mobile, topUpSmsText(ctx.smsTemplate,
                                               {now.text(0, "hy_name"), now.text(0, "hy_bh"), now.text(0, "hy_sr"),
                                                amount, out.points, now.number(0, "zhje"), now.number(0, "jf")},
                                               ctx.smsSign)};
      writeSmsRow(db, memberSn, *out.sms, smsDocNo, ctx);
    }
  }
  t.commit();
  return out;
}

// Each member gets the full amount, booked as cash. Every topUp commits by itself, so an exception
// partway comes after the earlier members' calls have committed.
std::vector<TopUpResult> topUpBatch(db::Database& db, const QStringList& memberSns, double amount,
                                    const QString& note, const TopUpContext& ctx) {
  if (amount <= 0) throw UserError(kBatchNotPositive);
  // Drawn once before the loop so that all messages of the batch share it; with SMS off it stays
  // empty and unused.
  const QString smsNo =
      ctx.smsOn ? newDocNo(db, QStringLiteral("qmx_smshy"), QStringLiteral("gl_djh"), QStringLiteral("SM")) : QString();
  std::vector<TopUpResult> out;
  for (const QString& sn : memberSns) out.push_back(topUp(db, sn, amount, Tenders::allCash(amount), note, ctx, smsNo));
  return out;
}

}  // namespace members
