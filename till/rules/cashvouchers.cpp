/*
 * Records cash put into or taken out of the drawer, with the differences between the two
 * directions held in one table. A save checks the amount first, then draws the number and inserts
 * the row inside one transaction. The handover later sums these rows by flag, cashier and time.
 */
#include "till/rules/cashvouchers.h"

#include <cmath>

#include "core/db/database.h"
#include "core/db/statement.h"
#include "core/services/codes.h"
#include "platform/base/rounding.h"
#include "platform/base/usererror.h"

namespace till {

namespace {

// The order is fixed: cashVoucherKind picks by position, In first and Out second, and does not
// look at the `kind` field.
const CashVoucherKind kKinds[] = {
    {CashKind::In, "RK", "r", "入款", "入款-柜长授权", "入款单号：", "入款金额：", 8},
    {CashKind::Out, "CK", "c", "出款", "出款-柜长授权", "出款单号：", "出款金额：", 9},
};

// What the amount box can hold at most (nine characters).
constexpr double kMaxAmount = 999999999;

}  // namespace

const CashVoucherKind& cashVoucherKind(CashKind kind) { return kKinds[kind == CashKind::In ? 0 : 1]; }

QString proposeCashVoucherNo(db::Database& db, CashKind kind, const QDate& today) {
  return newDocNoForDate(db, QStringLiteral("qmx_crk"), QStringLiteral("gl_djh"),
                         QLatin1String(cashVoucherKind(kind).prefix), today.toString(QStringLiteral("yyyy-MM-dd")));
}

QString saveCashVoucher(db::Database& db, const CashVoucherInput& in, const QDateTime& now) {
  const CashVoucherKind& k = cashVoucherKind(in.kind);
  // Cents, as the box shows them. A voucher of nothing or of a negative sum
  // would move the amount due the wrong way.
  const double amount = std::isfinite(in.amount) ? roundTo(in.amount, 2) : 0;
  // NaN and infinity were turned into 0 above and are refused here too. So is 0.004, which rounds
  // to 0, while 0.01 passes.
  if (!(amount > 0)) throw UserError(QString::fromUtf8(k.title) + QStringLiteral("金额必须大于0！"));
  if (amount > kMaxAmount) throw UserError(QString::fromUtf8(k.title) + QStringLiteral("金额超出范围！"));
  db::ScopedTransaction t(db);
  // Drawn inside the transaction and from the same `now` as crk_rq, so number and row carry the
  // same day.
  const QString number = proposeCashVoucherNo(db, in.kind, now.date());
  // A missing supervisor is stored as null, not as empty text.
  db::insertRow(db, QStringLiteral("qmx_crk"),
                {{"gl_djh", number},
                 {"crk_rq", now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                 {"crk_flag", QString::fromLatin1(k.flag)},
                 {"crk_je", amount},
                 {"crk_note", QStringLiteral("")},
                 {"a_name", in.cashier},
                 {"a_name2", in.supervisor.isEmpty() ? QVariant() : QVariant(in.supervisor)}});
  t.commit();
  return number;
}

}  // namespace till
