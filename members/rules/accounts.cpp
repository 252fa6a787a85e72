/*
 * Changes member accounts in qmx_hyxx: card and password, stored value moved between two members,
 * points and consumption totals. Refusals are thrown as UserError before anything is committed,
 * and rows that a change depends on are read in its own transaction. A transfer also books two
 * movement rows and may write SMS rows, whose messages return to the caller in TransferResult.
 */
#include "members/rules/accounts.h"

#include "core/db/statement.h"
#include "core/services/codes.h"
#include "core/services/oplog.h"
#include "core/services/password.h"
#include "core/services/text.h"
#include "members/rules/levels.h"
#include "members/rules/memberentry.h"
#include "members/rules/topuprows.h"
#include "platform/base/numberformat.h"
#include "platform/base/usererror.h"

namespace members {

namespace {

db::ResultSet memberRow(db::Database& db, const QString& memberSn) {
  return db.query(QStringLiteral("select * from qmx_hyxx where hy_sn=? order by id limit 1"), {memberSn});
}

// An entry that normalises to nothing is stored as an empty text instead of a hash;
// memberPasswordMatches takes that as "no password".
QString storedPassword(const QString& typed) {
  const QString n = passwords::normalize(typed);
  return n.isEmpty() ? QString() : passwords::hash(n);
}

}  // namespace

bool memberPasswordMatches(db::Database& db, const QString& memberSn, const QString& typed) {
  const QString stored = db::valueText(db.scalar(QStringLiteral("select hy_mm from qmx_hyxx where hy_sn=?"), {memberSn}));
  // Must be the same normalisation as in storedPassword, or a correct entry would no longer match
  // its hash.
  const QString n = passwords::normalize(typed);
  // Without a stored password only an empty entry matches; any other entry is refused.
  if (stored.isEmpty()) return n.isEmpty();
  return passwords::matches(stored, n);
}

void changeCard(db::Database& db, const QString& memberSn, const CardChange& in) {
  const QString card = sanitizeTextKeepStar(in.cardNo.trimmed()).trimmed();
  // The second test catches a number that held characters but has none left after sanitizing.
  if (in.cardNo.trimmed().isEmpty() || card.isEmpty()) throw UserError(kCardMissing);
  if (in.password.trimmed() != in.confirm.trimmed()) throw UserError(kPasswordsDiffer);
  db::ScopedTransaction t(db);
  // Checked inside the transaction, so the password compared is still the stored one when the
  // update runs.
  if (!memberPasswordMatches(db, memberSn, in.oldPassword)) throw UserError(kOldPasswordWrong);
  // The member's own row is left out, so keeping the card number and changing just the password is
  // allowed.
  if (db.scalar(QStringLiteral("select count(*) from qmx_hyxx where hy_bh=? and hy_sn<>?"), {card, memberSn}).toInt() > 0)
    throw UserError(kCardTaken);
  // Card and password are replaced together: an empty new password removes the old one, it does
  // not keep it.
  db.exec(QStringLiteral("update qmx_hyxx set hy_bh=?, hy_mm=? where hy_sn=?"),
          {card, storedPassword(in.password), memberSn});
  t.commit();
}

void changePassword(db::Database& db, const QString& memberSn, const QString& password, const QString& confirm) {
  if (password.trimmed() != confirm.trimmed()) throw UserError(kPasswordsDiffer);
  db.exec(QStringLiteral("update qmx_hyxx set hy_mm=? where hy_sn=?"), {storedPassword(password), memberSn});
}

void checkTransferable(db::Database& db, const QString& memberSn) {
  if (!(memberRow(db, memberSn).number(0, "hy_zhje") > 0)) throw UserError(kNothingToTransfer);
}

// Moves stored value from one member to another. The order is check, number the document, book
// both movements, move the balances, write the SMS rows, commit; a throw at any step skips the
// commit.
TransferResult transfer(db::Database& db, const Transfer& in, const TopUpContext& ctx) {
  if (in.pickedSn.isEmpty()) throw UserError(kNoReceiver);
  db::ScopedTransaction t(db);
  const db::ResultSet from = memberRow(db, in.fromSn);
  if (from.empty()) throw UserError(kReceiverMissing);
  const QString card = sanitizeText(in.typedCard.trimmed());
  const QString fromCard = from.text(0, "hy_bh");
  // Tested before the lookup, which leaves the giver out and would otherwise report the own card
  // as a missing receiver.
  if (card == fromCard) throw UserError(kSameReceiver);
  const db::ResultSet to = db.query(
      QStringLiteral("select * from qmx_hyxx where hy_bh=? and hy_sn<>? order by id limit 1"), {card, in.fromSn});
  if (to.empty()) throw UserError(kReceiverMissing);
  if (!(in.amount > 0)) throw UserError(kTransferNotPositive);
  // Half a cent of tolerance absorbs floating-point residue: with a balance stored as 99.9999999 a
  // transfer of 100 passes, while 100.01 is refused.
  if (in.amount > from.number(0, "hy_zhje") + 0.005) throw UserError(kTransferAboveBalance);
  const QString toSn = to.text(0, "hy_sn");
  const QString toCard = to.text(0, "hy_bh");
  const QString amount = num::plainNumber(in.amount);
  TransferResult out;
  out.docNo = newDocNoForDate(db, QStringLiteral("qmx_hyxf"), QStringLiteral("gl_djh"), QStringLiteral("XF"), ctx.today);
  // Both sides are booked under one document number with opposite signs: moving 50 gives a row of
  // -50 and a row of 50, which add up to zero.
  const auto movement = [&](const QString& sn, double signedAmount, const QString& note) {
    db::insertRow(db, QStringLiteral("qmx_hyxf"),
                  {{"gl_djh", out.docNo}, {"hy_sn", sn}, {"xf_rq", ctx.now}, {"xf_je", signedAmount},
                   {"xf_xj", signedAmount}, {"xf_yhje", 0.0}, {"xf_czk", 0.0}, {"xf_xyk", 0.0}, {"xf_djq", 0.0},
                   {"xf_note", note}, {"xf_zt", kTransferKind}, {"a_name", ctx.operatorName}});
  };
  movement(in.fromSn, -in.amount, ctx.now + QStringLiteral(":向会员") + toCard + QStringLiteral("转出") + amount + QStringLiteral("元"));
  movement(toSn, in.amount, ctx.now + QStringLiteral(":由会员") + fromCard + QStringLiteral("转入") + amount + QStringLiteral("元"));
  // The subtraction is done in SQL on the stored balance, with a null balance counted as 0.
  db.exec(QStringLiteral("update qmx_hyxx set hy_zhje=coalesce(hy_zhje,0)-? where hy_bh=?"), {in.amount, fromCard});
  db.exec(QStringLiteral("update qmx_hyxx set hy_zhje=coalesce(hy_zhje,0)+? where hy_bh=?"), {in.amount, toCard});
  if (ctx.smsOn) {
    const QString smsNo = newDocNo(db, QStringLiteral("qmx_smshy"), QStringLiteral("gl_djh"), QStringLiteral("SM"));
    const QString sign = QStringLiteral("【") + ctx.smsSign + QStringLiteral("】");
    const std::pair<const db::ResultSet*, QString> texts[] = {
        {&from, from.text(0, "hy_name") + QStringLiteral(" 您好：您的会员卡：") + fromCard + QStringLiteral(" 转出金额：") +
                    amount + QStringLiteral("元到其他会员卡。特此提醒！") + sign},
        {&to, to.text(0, "hy_name") + QStringLiteral(" 您好：您的会员卡：") + toCard +
                  QStringLiteral(" 收到从其他会员卡转入的金额：") + amount + QStringLiteral("元。特此提醒！") + sign}};
    for (const auto& [row, text] : texts) {
      const QString mobile = row->text(0, "hy_mobile").trimmed();
      // A member without a mobile number gets no message, and the other one is still handled.
      if (mobile.isEmpty()) continue;
      const QString sn = row->text(0, "hy_sn");
      const SmsToSend sms{mobile, text};
      writeSmsRow(db, sn, sms, smsNo, ctx);
      // Only collected here; the caller can send after the commit, so a failed transfer announces
      // nothing.
      out.sms.push_back({sn, sms});
    }
  }
  t.commit();
  return out;
}

void adjustPoints(db::Database& db, const QString& memberSn, qlonglong delta, const QString& operatorName) {
  if (delta == 0) return;
  db::ScopedTransaction t(db);
  const db::ResultSet m = memberRow(db, memberSn);
  if (m.empty()) return;
  // The level is chosen from the accumulated total after the change: a total of 950 and a delta of
  // 100 look up the level for 1050. A negative delta can lower it in the same way.
  const QString level = adjustmentLevel(db, qlonglong(m.number(0, "hy_zjf")) + delta);
  // Accumulated and current points move by the same delta, and the level is written in the same
  // statement so that it cannot lag behind the total.
  db.exec(QStringLiteral("update qmx_hyxx set hy_zjf=coalesce(hy_zjf,0)+?, hy_jf=coalesce(hy_jf,0)+?, hl_sn=? where hy_sn=?"),
          {double(delta), double(delta), level, memberSn});
  // m was read before the update, so the log shows the old points next to the delta.
  writeLogAs(db, operatorName,
             QStringLiteral("修改会员积分‘") + m.text(0, "hy_bh") + QStringLiteral("，") + m.text(0, "hy_name") +
                 QStringLiteral("’，原积分：") + num::plainNumber(m.number(0, "hy_jf")) + QStringLiteral("，增加积分：") +
                 QString::number(delta));
  t.commit();
}

void adjustConsumption(db::Database& db, const QString& memberSn, double delta, const QString& operatorName) {
  if (delta == 0) return;
  db::ScopedTransaction t(db);
  const db::ResultSet m = memberRow(db, memberSn);
  // An unknown member ends the call silently, with no update and no log entry.
  if (m.empty()) return;
  db.exec(QStringLiteral("update qmx_hyxx set hy_zje=coalesce(hy_zje,0)+? where hy_sn=?"), {delta, memberSn});
  // As with points, the amount logged as the original is the one read before the update.
  writeLogAs(db, operatorName,
             QStringLiteral("修改会员消费金额‘") + m.text(0, "hy_bh") + QStringLiteral("，") + m.text(0, "hy_name") +
                 QStringLiteral("’，原消费金额：") + num::plainNumber(m.number(0, "hy_zje")) +
                 QStringLiteral("，增加消费金额：") + num::plainNumber(delta));
  t.commit();
}

}  // namespace members
