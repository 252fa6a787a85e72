#pragma once
#include <QDate>
#include <QString>

#include "core/db/database.h"
#include "core/db/statement.h"

// The recorded wallet payments, as the payment records list shows them.
namespace smzf {

enum class Wallet { All, Weixin, Alipay };

// Payments from `from` to the end of `to`, whose number or operator holds
// the key, of the wallet kind, newest first; amounts in yuan as xsje/thje.
db::Statement paymentRecords(const db::Database& db, const QDate& from, const QDate& to, const QString& key,
                             Wallet wallet);
// One payment record by its id; documents and ledgers stay as they are.
void deletePaymentRecord(db::Database& db, qint64 id);

}  // namespace smzf
