/*
 * Checks and stores a member, new or changed. addMember takes a payment already collected, inserts
 * the member with zero stored value, then books the opening top-up on that row and prepares the
 * SMS, all before one commit. modifyMember shares the checks and the contact columns but books no
 * money. Texts are sanitized before they are compared or stored.
 */
#include "members/rules/memberentry.h"

#include <QDateTime>

#include "core/db/statement.h"
#include "core/services/codes.h"
#include "core/services/oplog.h"
#include "core/services/password.h"
#include "core/services/pinyin.h"
#include "core/services/text.h"
#include "members/rules/levels.h"
#include "members/rules/topuprows.h"
#include "platform/base/usererror.h"

namespace members {

namespace {
QString clean(const QString& text) { return sanitizeTextKeepStar(text.trimmed()); }

// The member's contact and identity texts, as a new member and a change
// store them.
void appendContact(db::Row& row, const NewMember& in) {
  // The pairs hold pointers, so no text is copied while the list is walked. Each column name must
  // stay next to its own field, as nothing else ties them together.
  for (auto [column, text] : {std::pair{"hy_tele", &in.tele}, {"hy_mobile", &in.mobile}, {"hy_email", &in.email},
                              {"hy_zjlx", &in.zjlx}, {"hy_zjhm", &in.zjhm}, {"hy_dwzy", &in.dwzy},
                              {"hy_address", &in.address}, {"hy_qtxx", &in.qtxx}})
    row.push_back({QString::fromLatin1(column), sanitizeTextKeepStar(*text)});
}
}  // namespace

// Passwords are compared without outer spaces, so two blank ones agree and pass. An opening amount
// of 0 is allowed and means no top-up.
void checkNewMember(const NewMember& in) {
  if (in.cardNo.trimmed().isEmpty()) throw UserError(kCardMissing);
  if (in.password.trimmed() != in.password2.trimmed()) throw UserError(kPasswordsDiffer);
  if (in.name.trimmed().isEmpty()) throw UserError(kNameMissing);
  if (in.opening < 0) throw UserError(kOpeningNegative);
}

NewMemberResult addMember(db::Database& db, const NewMember& in, const Tenders& paid, const TopUpContext& ctx) {
  checkNewMember(in);
  const QString card = clean(in.cardNo);
  const QString name = clean(in.name);
  NewMemberResult out;
  db::ScopedTransaction t(db);
  // The look-up uses the cleaned card number, the same form that is stored; comparing the typed
  // text could miss an existing card. It stands in the transaction with the insert.
  if (!db.scalar(QStringLiteral("select hy_sn from qmx_hyxx where hy_bh=? order by id limit 1"), {card}).isNull())
    throw UserError(kCardTaken);
  out.memberSn = nextSerial(db, QStringLiteral("qmx_hyxx"), QStringLiteral("hy_sn"));
  // With auto-upgrade the level chosen in the dialog is ignored and the points decide.
  const QString level = in.autoUpgrade ? entryLevel(db, in.points) : in.levelSn;
  const double points = double(in.points);
  // The stored value hy_zhje starts at 0 and is set after the credit has been worked out. A member
  // without expiry gets a null hy_dqrq along with hy_qx 0.
  db::Row row{{"hy_sn", out.memberSn},
              {"hy_fsn", QString()},
              {"hy_bh", card},
              {"hy_name", name},
              {"hy_jm", pinyinCode(in.name)},
              {"hy_status", in.enabled ? 1 : 0},
              {"hl_sn", level},
              {"hh_sn", in.methodSn},
              {"hy_mm", passwords::hash(passwords::normalize(in.password))},
              {"hy_jf", points},
              {"hy_zjf", points},
              {"hy_zhje", 0.0},
              {"hy_ye", 0.0},
              {"hy_zje", 0.0},
              {"hy_jrrq", in.joinDate},
              {"hy_dqrq", in.hasExpiry ? QVariant(in.expiry) : QVariant()},
              {"hy_sj", in.autoUpgrade ? 1 : 0},
              {"hy_qx", in.hasExpiry ? 1 : 0},
              {"hy_cs", 0},
              {"hy_syje", 0.0},
              {"hy_xjsyje", 0.0},
              {"hy_note", clean(in.note)},
              {"hy_sex", in.sex},
              {"hy_sr", in.birthday},
              {"hy_cg", 0},
              {"hy_chk", 0}};
  appendContact(row, in);
  db::insertRow(db, QStringLiteral("qmx_hyxx"), row);
  if (in.opening > 0) {
    // The credit can differ from the amount paid, as it depends on the member's method. c.credited
    // becomes the stored value, while the points below are worked out from in.opening.
    const Credit c = creditFor(db, methodOf(db, in.methodSn), in.opening);
    out.docNo = writeTopUpRows(db, out.memberSn, name, in.opening, c, paid, kOpeningKind, kOpeningKind, QString(), ctx);
    db.exec(QStringLiteral("update qmx_hyxx set hy_zhje=? where hy_sn=?"), {c.credited, out.memberSn});
    // Needs the member row to exist already, as the points are added to it by code.
    addTopUpPoints(db, out.memberSn, in.opening, ctx);
    // A number that is blank after cleaning gets no message. The notice is both written as a row
    // and handed back in the result for the caller.
    const QString mobile = sanitizeTextKeepStar(in.mobile).trimmed();
    if (ctx.smsOn && !mobile.isEmpty()) {
      // The opening notice names the amount paid as the balance, as shops word it.
      out.sms = SmsToSend{mobile, topUpSmsText(ctx.smsTemplate,
                                               {name, card, in.birthday, in.opening, in.points, in.opening, points},
                                               ctx.smsSign)};
      writeSmsRow(db, out.memberSn, *out.sms, QString(), ctx);
    }
  }
  // The log entry carries ctx.now instead of a fresh clock reading, so it agrees with the time the
  // caller gave for the whole operation.
  writeLogAs(db, ctx.operatorName, QStringLiteral("新添加会员：") + card,
             QDateTime::fromString(ctx.now, QStringLiteral("yyyy-MM-dd HH:mm:ss")));
  t.commit();
  return out;
}

void modifyMember(db::Database& db, const QString& memberSn, const NewMember& in, const TopUpContext& ctx) {
  // Works on a copy with the opening set to 0, because a change books no top-up and its amount
  // must not cause a refusal.
  NewMember checked = in;
  checked.opening = 0;
  checkNewMember(checked);
  const QString card = clean(in.cardNo);
  db::ScopedTransaction t(db);
  // The member's own row is left out, otherwise keeping the same card number would count as a
  // duplicate.
  if (!db.scalar(QStringLiteral("select hy_sn from qmx_hyxx where hy_bh=? and hy_sn<>? order by id limit 1"),
                 {card, memberSn})
           .isNull())
    throw UserError(kCardTakenOnChange);
  // in.points only picks the level here and is not written; the balances are changed by top-ups
  // and exchanges, and a stale dialog value would overwrite them.
  db::Row row{{"hy_name", clean(in.name)},
              {"hy_jm", pinyinCode(in.name)},
              {"hl_sn", in.autoUpgrade ? entryLevel(db, in.points) : in.levelSn},
              {"hh_sn", in.methodSn},
              {"hy_status", in.enabled ? 1 : 0},
              {"hy_sj", in.autoUpgrade ? 1 : 0},
              {"hy_qx", in.hasExpiry ? 1 : 0},
              {"hy_dqrq", in.hasExpiry ? QVariant(in.expiry) : QVariant()},
              {"hy_sr", in.birthday},
              {"hy_jrrq", in.joinDate},
              {"hy_sex", in.sex},
              {"hy_note", clean(in.note)}};
  appendContact(row, in);
  // A blank password leaves the stored hash alone; hashing the blank text would replace the
  // member's password on every other change.
  if (!in.password.trimmed().isEmpty())
    row.push_back({"hy_mm", passwords::hash(passwords::normalize(in.password))});
  db::updateRow(db, QStringLiteral("qmx_hyxx"), row, QStringLiteral("hy_sn"), memberSn);
  writeLogAs(db, ctx.operatorName, QStringLiteral("更新会员信息：") + card,
             QDateTime::fromString(ctx.now, QStringLiteral("yyyy-MM-dd HH:mm:ss")));
  t.commit();
}

}  // namespace members
