/*
 * Keeps the SMS settings row and takes a manual batch through two tables: qmx_smshy holds one row
 * per recipient, qmx_sms one header per batch number. addRecipients stores rows without text or
 * time, renumberBatch and discardBatch work on them by number and operator, and sendBatch fills
 * them in and adds the header. Nothing here contacts the gateway: sendBatch and resendRow commit
 * first and hand back the messages for the caller to send.
 */
#include "members/rules/smsbatch.h"

#include <algorithm>

#include "core/db/statement.h"
#include "core/services/codes.h"
#include "core/services/oplog.h"
#include "core/services/secret.h"
#include "members/rules/sms.h"
#include "platform/base/numberformat.h"
#include "platform/base/usererror.h"

namespace members {

namespace {
const QString kSmshy = QStringLiteral("qmx_smshy");
const QString kDjh = QStringLiteral("gl_djh");
}  // namespace

// A missing row and blank fields end the same way: signature and both notes get defaults, while
// user, password and host stay empty. The host is returned as stored, port included and unchecked,
// unlike in smsAccount, which splits it.
SmsSettings loadSmsSettings(db::Database& db, const QString& companyShortName) {
  SmsSettings s;
  const auto rs = db.query(QStringLiteral("select * from qmx_smscs order by id limit 1"));
  if (!rs.empty()) {
    s.sign = rs.text(0, "sms_sign").trimmed();
    s.user = rs.text(0, "sms_user").trimmed();
    s.password = secret::reveal(rs.text(0, "sms_pwd"));
    s.topUpNote = rs.text(0, "sms_cznote").trimmed();
    s.saleNote = rs.text(0, "sms_xfnote").trimmed();
    s.host = rs.text(0, "sms_host").trimmed();
  }
  if (s.sign.isEmpty()) s.sign = companyShortName;
  if (s.topUpNote.isEmpty()) s.topUpNote = kDefaultTopUpNote;
  if (s.saleNote.isEmpty()) s.saleNote = kDefaultSaleNote;
  return s;
}

// The checks run before the transaction opens, so rejected input leaves the stored row as it was.
// An empty host passes, since validSmsHost accepts it.
void saveSmsSettings(db::Database& db, const SmsSettings& s) {
  if (s.user.trimmed().isEmpty()) throw UserError(kSmsUserMissing);
  if (s.password.trimmed().isEmpty()) throw UserError(kSmsPasswordMissing);
  if (!validSmsHost(s.host.trimmed())) throw UserError(kBadSmsHost);
  db::ScopedTransaction t(db);
  // Deleting without a filter and inserting once leaves a single row, which is what the "order by
  // id limit 1" readers expect.
  db.exec(QStringLiteral("delete from qmx_smscs"));
  db::insertRow(db, QStringLiteral("qmx_smscs"),
                {{"sms_sign", s.sign.trimmed()},
                 {"sms_user", s.user.trimmed()},
                 {"sms_pwd", secret::protect(s.password.trimmed())},
                 {"sms_cznote", s.topUpNote.trimmed()},
                 {"sms_xfnote", s.saleNote.trimmed()},
                 {"sms_host", s.host.trimmed()}});
  t.commit();
}

// A null column fails the <> test just as an empty one does. The host plays no part: the answer
// can be true while sendSms still returns NotSent for want of a host.
bool smsAccountDefined(db::Database& db) {
  return db.scalar(QStringLiteral("select count(*) from qmx_smscs where sms_user<>'' and sms_pwd<>''")).toInt() > 0;
}

// The number is drawn against qmx_smshy, not qmx_sms, because recipients carry it before sendBatch
// writes a header.
QString batchNumber(db::Database& db, const QString& date) {
  return newDocNoForDate(db, kSmshy, kDjh, QStringLiteral("SM"), date);
}

// The list is taken by value, so sorting leaves the caller's order alone. Codes compare as text,
// "10" before "9", and sendBatch later reads the rows back by id.
void addRecipients(db::Database& db, const QString& docNo, const QString& operatorName, QStringList memberSns) {
  std::sort(memberSns.begin(), memberSns.end());
  db::ScopedTransaction t(db);
  for (const QString& sn : memberSns) {
    // The mobile is copied into the row now; a later change to the member does not reach this
    // batch.
    const QVariant mobile = db.scalar(QStringLiteral("select hy_mobile from qmx_hyxx where hy_sn=?"), {sn});
    db::insertRow(db, kSmshy,
                  {{"gl_djh", docNo}, {"hy_sn", sn}, {"hy_mobile", db::valueText(mobile)}, {"sms_rq", QString()},
                   {"sms_note", QString()}, {"a_name", operatorName}});
  }
  t.commit();
}

// Both tables move in one transaction so that rows and header keep sharing a number. The caller
// must go on with the returned number, as the old one no longer finds this operator's rows.
QString renumberBatch(db::Database& db, const QString& docNo, const QString& operatorName, const QString& date) {
  db::ScopedTransaction t(db);
  const QString next = batchNumber(db, date);
  db.exec(QStringLiteral("update qmx_smshy set gl_djh=? where gl_djh=? and a_name=?"), {next, docNo, operatorName});
  db.exec(QStringLiteral("update qmx_sms set gl_djh=? where gl_djh=? and a_name=?"), {next, docNo, operatorName});
  t.commit();
  return next;
}

void discardBatch(db::Database& db, const QString& docNo, const QString& operatorName) {
  db::ScopedTransaction t(db);
  db.exec(QStringLiteral("delete from qmx_smshy where gl_djh=? and a_name=?"), {docNo, operatorName});
  db.exec(QStringLiteral("delete from qmx_sms where gl_djh=? and a_name=?"), {docNo, operatorName});
  t.commit();
}

// SmsFields also carries an amount and points, but they have no placeholder here: "{czje}" or
// "{bcjf}" in the content stays as typed.
QString batchSmsText(const QString& content, const SmsFields& f, const QString& sign) {
  return signedSmsText(content,
                       {{"{hyname}", f.name},
                        {"{hybh}", f.cardNo},
                        {"{hysr}", f.birthday},
                        {"{czkje}", num::plainNumber(f.storedValue)},
                        {"{zjf}", num::plainNumber(f.totalPoints)}},
                       sign);
}

// All three checks come before the first write, so a UserError leaves the prepared rows unchanged.
// Whether an account exists is told by the caller through accountDefined, not looked up here.
std::vector<SmsToSend> sendBatch(db::Database& db, const BatchInput& in) {
  // The left join keeps a recipient whose member record is gone, so the row still counts in the
  // log and in the result.
  static const QString rowsSql = QStringLiteral(
      "select s.id, s.hy_mobile, h.hy_name, h.hy_bh, h.hy_sr, h.hy_zhje, h.hy_jf from qmx_smshy s "
      "left join qmx_hyxx h on h.hy_sn=s.hy_sn where s.gl_djh=? and s.a_name=? order by s.id");
  const QString content = in.content.trimmed();
  db::ScopedTransaction t(db);
  const db::ResultSet rows = db.query(rowsSql, {in.docNo, in.operatorName});
  if (rows.empty()) throw UserError(kNoRecipients);
  // The bare greeting counts as no content. Content was trimmed above, so blanks around the
  // greeting make no difference.
  if (content.isEmpty() || content == kBatchGreeting) throw UserError(kNoContent);
  if (!in.accountDefined) throw UserError(kNoAccountAtSend);
  // The header keeps the content with its placeholders; the filled-in texts are stored in the
  // recipient rows.
  db::insertRow(db, QStringLiteral("qmx_sms"),
                {{"gl_djh", in.docNo}, {"sms_rq", in.date}, {"sms_note", content}, {"a_name", in.operatorName}});
  writeLogAs(db, in.operatorName,
             QStringLiteral("增加短信单%1，共%2个会员").arg(in.docNo).arg(rows.size()));
  std::vector<SmsToSend> out;
  for (int i = 0; i < rows.size(); ++i) {
    // The two zeros stand for amount and points, which batchSmsText does not use.
    const QString text = batchSmsText(content,
                                      {rows.text(i, "hy_name"), rows.text(i, "hy_bh"), rows.text(i, "hy_sr"), 0, 0,
                                       rows.number(i, "hy_zhje"), rows.number(i, "hy_jf")},
                                      in.sign);
    db.exec(QStringLiteral("update qmx_smshy set sms_rq=?, sms_note=? where id=?"),
            {in.now, text, rows.value(i, "id")});
    // A row without a mobile is returned too; sendSms answers NotSent for it.
    out.push_back({rows.text(i, "hy_mobile"), text});
  }
  t.commit();
  return out;
}

// Mobile and text come from the old row, not from the member's current data, and no placeholder is
// filled again. An unknown id returns an empty message before a number is drawn. No qmx_sms header
// is written for the new number.
SmsToSend resendRow(db::Database& db, qlonglong rowId, const QString& operatorName, const QString& now) {
  db::ScopedTransaction t(db);
  const db::ResultSet r =
      db.query(QStringLiteral("select hy_sn, hy_mobile, sms_note from qmx_smshy where id=?"), {rowId});
  if (r.empty()) return {};
  const QString docNo = newDocNo(db, kSmshy, kDjh, QStringLiteral("SM"));
  const SmsToSend sms{r.text(0, "hy_mobile"), r.text(0, "sms_note")};
  db::insertRow(db, kSmshy,
                {{"gl_djh", docNo}, {"hy_sn", r.text(0, "hy_sn")}, {"hy_mobile", sms.mobile}, {"sms_rq", now},
                 {"sms_note", sms.text}, {"a_name", operatorName}});
  t.commit();
  return sms;
}

void deleteSentRow(db::Database& db, qlonglong rowId) {
  db::ScopedTransaction t(db);
  // The number must be read before the delete, since the row is what holds it.
  const QVariant docNo = db.scalar(QStringLiteral("select gl_djh from qmx_smshy where id=?"), {rowId});
  db.exec(QStringLiteral("delete from qmx_smshy where id=?"), {rowId});
  // The count runs after the delete: in a batch of three, the first two deletions leave 2 and 1
  // rows and keep the header, the third leaves 0 and drops it. A null number means there is no
  // header to look for.
  if (!docNo.isNull() && db.scalar(QStringLiteral("select count(*) from qmx_smshy where gl_djh=?"), {docNo}).toInt() == 0)
    db.exec(QStringLiteral("delete from qmx_sms where gl_djh=?"), {docNo});
  t.commit();
}

// Neither delete has a filter, so rows prepared by addRecipients and not yet sent go as well,
// whoever the operator is.
void deleteAllSent(db::Database& db) {
  db::ScopedTransaction t(db);
  db.exec(QStringLiteral("delete from qmx_smshy"));
  db.exec(QStringLiteral("delete from qmx_sms"));
  t.commit();
}

// With 5 recipients and 3 sent, the second sentence reports 5, 3 and 2.
QString batchOutcomeText(int recipients, int sent) {
  if (sent == recipients) return QStringLiteral("短信发送成功，共%1个会员").arg(recipients);
  return QStringLiteral("短信已保存，共%1个会员，发送成功%2个，未发出%3个。").arg(recipients).arg(sent).arg(recipients - sent);
}

}  // namespace members
