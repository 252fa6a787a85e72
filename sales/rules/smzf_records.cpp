/*
 * Builds the select behind the payment list and deletes single rows from qmx_wxfk. paymentRecords
 * only composes the statement and leaves running it to the caller, adding each condition together
 * with the values for its placeholders so that their order stays in step.
 */
#include "sales/rules/smzf_records.h"

#include "core/db/dialect.h"
#include "core/services/text.h"

namespace smzf {

db::Statement paymentRecords(const db::Database& db, const QDate& from, const QDate& to, const QString& key,
                             Wallet wallet) {
  db::Statement s;
  // wx_time holds a time as well, so the upper bound names the last second: with a bare 2024-03-05
  // a payment at 10:00 that day would be missing.
  s.add(QStringLiteral("select w.*, w.total_fee/100 as xsje, w.refund_fee/100 as thje from qmx_wxfk w "
                       "where w.wx_time>=? and w.wx_time<=?"),
        {from.toString(QStringLiteral("yyyy-MM-dd")), to.toString(QStringLiteral("yyyy-MM-dd")) + " 23:59:59"});
  // A key that is empty after trimming and cleaning adds no condition.
  const QString text = sanitizeText(key.trimmed());
  if (!text.isEmpty())
    s.add(QStringLiteral(" and (") + db::sql::likeNoCase(db, QStringLiteral("w.gl_djh"), QStringLiteral("?")) +
              QStringLiteral(" or ") + db::sql::likeNoCase(db, QStringLiteral("w.a_name"), QStringLiteral("?")) +
              QStringLiteral(")"),
          {db::sql::likeContaining(text), db::sql::likeContaining(text)});
  // A waiting charge whose reply named no kind counts as WeChat.
  if (wallet == Wallet::Weixin)
    s.add(QStringLiteral(" and (") + db::sql::likeNoCase(db, QStringLiteral("w.trade_type"), QStringLiteral("?")) +
              QStringLiteral(" or coalesce(w.trade_type,'')='')"),
          {db::sql::likeContaining(QStringLiteral("weixin"))});
  else if (wallet == Wallet::Alipay)
    s.add(QStringLiteral(" and ") + db::sql::likeNoCase(db, QStringLiteral("w.trade_type"), QStringLiteral("?")),
          {db::sql::likeContaining(QStringLiteral("alipay"))});
  s.add(QStringLiteral(" order by w.id desc"));
  return s;
}

void deletePaymentRecord(db::Database& db, qint64 id) {
  db::ScopedTransaction tx(db);
  db.exec(QStringLiteral("delete from qmx_wxfk where id=?"), {id});
  tx.commit();
}

}  // namespace smzf
