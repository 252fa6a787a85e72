#pragma once
// Product reminders, the stock alarm and the start-up check, without a window.
//
// A reminder's target is stored as the text the target list shows:
// "全体人员" or the operator's name (qmx_admin.a_name). The list, the
// start-up check and the modify dialog all match that same text.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/db/database.h"

namespace reminders {

inline const QString kAllStaff = QStringLiteral("全体人员");
inline const QString kAtStart = QStringLiteral("程序启动时");
inline const QString kAllWarehouses = QStringLiteral("-1");

enum Kind { Once = 1, Daily = 2, Weekly = 3, Monthly = 4 };

QString kindCaption(int kind);
// Monday 1 ... Sunday 7.
int weekdayNumber(const QDate& day);
// tx_sj for a kind: the date, "程序启动时", "每周1,3,5" or "每月05日".
QString whenText(int kind, const QDate& date, const QList<int>& weekdays, int dayOfMonth);

struct Reminder {
  QString goodsSn;  // empty on modify keeps the stored product
  QString target = kAllStaff;
  int kind = Once;
  QDate date;
  QList<int> weekdays;
  int dayOfMonth = 1;
  bool stockAlarm = false;
  int days = 10;  // days before expiry; 0 for a stock alarm
};

// "全体人员" followed by every operator name, in id order.
QStringList targets(const db::Database& db);

int add(db::Database& db, const Reminder& r, const QString& operatorName, const QDate& today);
// Rewrites the row; keeps the added day and, when r.goodsSn is empty, the product.
void modify(db::Database& db, int id, const Reminder& r, const QString& operatorName);
// The stored reminder as the dialogs show it.
Reminder load(const db::Database& db, int id);
void remove(db::Database& db, int id);

// The reminder list: reminders due between `from` and `to` seen on `today`,
// whose product, name, pinyin code or note contains `keyword`.
db::Statement searchStatement(const QString& keyword, const QDate& from, const QDate& to, const QDate& today);
db::ResultSet search(const db::Database& db, const QString& keyword, const QDate& from, const QDate& to,
                     const QDate& today);

// Products below their floor, in all warehouses (code "-1") or one.
db::Statement stockAlarmStatement(const QString& warehouse, const QString& keyword);
db::ResultSet stockAlarm(const db::Database& db, const QString& warehouse, const QString& keyword);

// Customers who owe: each enabled customer's latest partner-ledger row (the
// latest date, then the highest id) when its running balance is not 0.
// `bound` keeps the customers of the operator's warehouses and of none;
// `onlyCustomer` keeps that one customer.
db::Statement receivablesStatement(const db::Database& db, bool bound, const QString& operatorSn,
                               const std::optional<QString>& onlyCustomer);

// A reminder for everybody or `operatorName` is due at start on `today`.
bool dueAtStart(const db::Database& db, const QString& operatorName, const QDate& today);
// After the window was shown: the due reminders are marked as shown.
void markShown(db::Database& db, const QString& operatorName, const QDate& today);
// The window pops up at start: switched on, or something is due.
bool showAtStart(const db::Database& db, const QString& operatorName, const QDate& today);

}  // namespace reminders
