/*
 * Builds and runs the SQL for the reminders in qmx_tx, the stock alarm and the receivables, and
 * decides whether the start-up window opens. whenText turns a schedule into the text kept in
 * tx_sj; load takes it apart again, and the start-up condition and the search match against it, so
 * a change of format has to reach them all. The statement builders return SQL with its parameters
 * in placeholder order, which search and stockAlarm then run. dueAtStart and markShown share one
 * condition, so the rows found due are chosen by the same rule as the rows marked.
 */
#include "shell/rules/reminders.h"

#include <algorithm>

#include "core/db/dialect.h"
#include "core/services/lookups.h"

namespace reminders {

namespace {

// Year first and zero-padded, so dates kept as text compare in calendar order; the range test in
// searchStatement depends on it.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

QString noteFor(bool stockAlarm) {
  return stockAlarm ? QStringLiteral("库存报警提醒") : QStringLiteral("商品过期提醒");
}

// The due condition of the start-up check, with its four parameters.
const QString kDueAtStart = QStringLiteral(
    "(tx_dx = ? or tx_dx = ?) and (tx_sj = ? or (tx_sj = ? and tx_zt = '0')"
    " or (tx_fs = 4 and tx_sj like ? escape '!') or (tx_fs = 3 and tx_sj like ? escape '!'))");

// The values follow the placeholders of kDueAtStart: both targets, the daily text, today's date,
// then the patterns for monthly and weekly reminders. On Wednesday the 5th those patterns look for
// "05" and "3".
db::Params dueParams(const QString& operatorName, const QDate& today) {
  return {kAllStaff,
          operatorName,
          kAtStart,
          today.toString(kDateFormat),
          db::sql::likeContaining(today.toString(QStringLiteral("dd"))),
          db::sql::likeContaining(QString::number(weekdayNumber(today)))};
}

}  // namespace

QString kindCaption(int kind) {
  switch (kind) {
    case Once: return QStringLiteral("提醒一次");
    case Daily: return QStringLiteral("每日提醒");
    case Weekly: return QStringLiteral("每周提醒");
    case Monthly: return QStringLiteral("每月提醒");
    default: return {};
  }
}

int weekdayNumber(const QDate& day) { return day.dayOfWeek(); }

QString whenText(int kind, const QDate& date, const QList<int>& weekdays, int dayOfMonth) {
  switch (kind) {
    case Once: return date.toString(kDateFormat);
    case Daily: return kAtStart;
    case Weekly: {
      // Sorted on a copy, so the stored text does not depend on the order in which the days were
      // given: 5, 1, 3 becomes "每周1,3,5".
      QList<int> days = weekdays;
      std::sort(days.begin(), days.end());
      QStringList digits;
      for (int d : days) digits << QString::number(d);
      return QStringLiteral("每周") + digits.join(QLatin1Char(','));
    }
    // The padding to two digits is needed: the due test looks for "05", and load reads exactly two
    // characters after "每月".
    case Monthly: return QStringLiteral("每月%1日").arg(dayOfMonth, 2, 10, QLatin1Char('0'));
    default: return {};
  }
}

QStringList targets(const db::Database& db) {
  QStringList out{kAllStaff};
  const db::ResultSet rows = db.query(QStringLiteral("select a_name from qmx_admin order by id"));
  for (int i = 0; i < rows.size(); ++i) out << rows.text(i, QStringLiteral("a_name"));
  return out;
}

// The insert itself returns the new id. tx_zt starts as '0', not yet shown; tx_flag is "1" for a
// stock alarm and "2" for an expiry reminder, and tx_ts stays empty for a stock alarm because days
// has no meaning there.
int add(db::Database& db, const Reminder& r, const QString& operatorName, const QDate& today) {
  const db::ResultSet rows = db.query(
      QStringLiteral("insert into qmx_tx (g_sn, tx_dx, tx_fs, tx_fstxt, tx_sj, tx_note, tx_flag, tx_ts, tx_zt, "
                     "tx_tjsj, a_name, tx_lb) values (?, ?, ?, ?, ?, ?, ?, ?, '0', ?, ?, 0) returning id"),
      {r.goodsSn, r.target, r.kind, kindCaption(r.kind), whenText(r.kind, r.date, r.weekdays, r.dayOfMonth),
       noteFor(r.stockAlarm), r.stockAlarm ? QStringLiteral("1") : QStringLiteral("2"),
       r.stockAlarm ? QString() : QString::number(r.days), today.toString(kDateFormat), operatorName});
  return rows.value(0, 0).toInt();
}

void modify(db::Database& db, int id, const Reminder& r, const QString& operatorName) {
  db::Params params{r.target,
                    r.kind,
                    kindCaption(r.kind),
                    whenText(r.kind, r.date, r.weekdays, r.dayOfMonth),
                    noteFor(r.stockAlarm),
                    r.stockAlarm ? QStringLiteral("1") : QStringLiteral("2"),
                    r.stockAlarm ? QString() : QString::number(r.days),
                    operatorName};
  // Resetting tx_zt to '0' lets a one-time reminder become due again after an edit, even if it was
  // already shown.
  QString sql = QStringLiteral(
      "update qmx_tx set tx_dx = ?, tx_fs = ?, tx_fstxt = ?, tx_sj = ?, tx_note = ?, tx_flag = ?, tx_ts = ?, "
      "tx_zt = '0', a_name = ?");
  // The product's column and its value are added at the same point, between the fixed columns and
  // the id, so that text and parameters stay aligned.
  if (!r.goodsSn.isEmpty()) {
    sql += QStringLiteral(", g_sn = ?");
    params << r.goodsSn;
  }
  sql += QStringLiteral(" where id = ?");
  params << id;
  db.exec(sql, params);
}

// An unknown id gives a Reminder with its default values. Only the schedule field that belongs to
// the stored kind is filled; the other ones keep their defaults.
Reminder load(const db::Database& db, int id) {
  const db::ResultSet rows = db.query(
      QStringLiteral("select g_sn, tx_dx, tx_fs, tx_sj, tx_flag, tx_ts from qmx_tx where id = ?"), {id});
  Reminder r;
  if (rows.empty()) return r;
  r.goodsSn = rows.text(0, QStringLiteral("g_sn"));
  r.target = rows.text(0, QStringLiteral("tx_dx"));
  r.kind = rows.value(0, QStringLiteral("tx_fs")).toInt();
  const QString when = rows.text(0, QStringLiteral("tx_sj"));
  r.stockAlarm = rows.text(0, QStringLiteral("tx_flag")) == QLatin1String("1");
  r.days = r.stockAlarm ? 0 : rows.text(0, QStringLiteral("tx_ts")).toInt();
  if (r.kind == Once) r.date = QDate::fromString(when, kDateFormat);
  // Trying the digits 1 to 7 in turn gives the days in ascending order and without duplicates:
  // "每周1,3,5" yields 1, 3 and 5.
  if (r.kind == Weekly)
    for (int d = 1; d <= 7; ++d)
      if (when.contains(QString::number(d))) r.weekdays << d;
  // Skips the two characters "每月" and reads the next two: "每月05日" gives "05", hence 5.
  if (r.kind == Monthly) r.dayOfMonth = when.mid(2, 2).toInt();
  return r;
}

void remove(db::Database& db, int id) { db.exec(QStringLiteral("delete from qmx_tx where id = ?"), {id}); }

db::ResultSet search(const db::Database& db, const QString& keyword, const QDate& from, const QDate& to,
                     const QDate& today) {
  const db::Statement s = searchStatement(keyword, from, to, today);
  return db.query(s.sql, s.params);
}

db::Statement searchStatement(const QString& keyword, const QDate& from, const QDate& to, const QDate& today) {
  const QString k = db::sql::likeContaining(keyword.trimmed());
  // The difference leaves out the first day: Monday to the following Sunday is 6, Monday to Monday
  // is 7. Above 6 every weekly reminder qualifies and above 30 every monthly one; in a shorter
  // range they must match today's weekday or day of the month.
  const int span = int(from.daysTo(to));
  // The inner join drops reminders whose product is gone, and the target test drops those for a
  // name that is no longer an operator. The time added to the upper bound keeps a stored text that
  // has a time on the last day within the range.
  return db::Statement{
      QStringLiteral(
          "select t.id, t.g_sn, g.g_name, g.g_jm, g.dw_name, g.gg_name, g.color_name, t.tx_sj, t.tx_dx, t.tx_note "
          "from qmx_tx t join qmx_goods g on g.g_sn = t.g_sn "
          "where (t.tx_dx = ? or t.tx_dx in (select a_name from qmx_admin)) "
          "and (t.g_sn like ? escape '!' or g.g_name like ? escape '!' or g.g_jm like ? escape '!' "
          "or t.tx_note like ? escape '!') "
          "and ((t.tx_fs = 1 and t.tx_sj >= ? and t.tx_sj <= ?) or t.tx_fs = 2 "
          "or (t.tx_fs = 3 and (? = 1 or t.tx_sj like ? escape '!')) "
          "or (t.tx_fs = 4 and (? = 1 or t.tx_sj like ? escape '!'))) "
          "order by t.tx_tjsj, t.id"),
      {kAllStaff, k, k, k, k, from.toString(kDateFormat), to.toString(kDateFormat) + QStringLiteral(" 23:59:59"),
       span > 6 ? 1 : 0, db::sql::likeContaining(QString::number(weekdayNumber(today))), span > 30 ? 1 : 0,
       db::sql::likeContaining(today.toString(QStringLiteral("dd")))}};
}

db::Statement stockAlarmStatement(const QString& warehouse, const QString& keyword) {
  const QString k = db::sql::likeContaining(keyword.trimmed());
  // Shared by both queries, with three keyword placeholders. coalesce lets a product whose g_jy is
  // null count as 0 instead of falling out.
  const QString match = QStringLiteral(
      "g.g_sn <> '00000000' and coalesce(g.g_jy, 0) = 0 "
      "and (g.g_sn like ? escape '!' or g.g_name like ? escape '!' or g.g_jm like ? escape '!')");
  // Here the stock is g_kc on the product itself. Both queries name it kc, so the caller reads the
  // same columns either way, and stock equal to g_zdkc is not an alarm.
  if (warehouse == kAllWarehouses)
    return {QStringLiteral("select g.g_sn, g.g_name, g.g_jm, g.dw_name, g.gg_name, g.color_name, g.g_kc as kc, "
                           "g.g_zdkc from qmx_goods g where g.g_kc < g.g_zdkc and ") +
                match + QStringLiteral(" order by g.g_kc, g.g_sn"),
            {k, k, k}};
  // The warehouse code comes first because its placeholder stands before the shared condition. A
  // product without a qmx_kcsp row for this warehouse is not listed.
  return {QStringLiteral("select g.g_sn, g.g_name, g.g_jm, g.dw_name, g.gg_name, g.color_name, s.kc_sl as kc, "
                         "g.g_zdkc from qmx_kcsp s join qmx_goods g on g.g_sn = s.g_sn "
                         "where s.ck_sn = ? and s.kc_sl < g.g_zdkc and ") +
              match + QStringLiteral(" order by s.kc_sl, g.g_sn"),
          {warehouse, k, k, k}};
}

db::ResultSet stockAlarm(const db::Database& db, const QString& warehouse, const QString& keyword) {
  const db::Statement s = stockAlarmStatement(warehouse, keyword);
  return db.query(s.sql, s.params);
}

db::Statement receivablesStatement(const db::Database& db, bool bound, const QString& operatorSn,
                               const std::optional<QString>& onlyCustomer) {
  // The innermost query finds a customer's greatest date, the one around it the highest id on that
  // date: of id 7 on the 5th and id 9 on the 3rd, 7 is taken. coalesce turns a null date into '',
  // so a customer with only undated rows still has a latest one. The balance is tested on that row
  // alone, so an older debt does not bring back a customer whose latest balance is 0.
  QString sql = QStringLiteral(
      "select k.id, k.k_ghskh, c.kh_sn, c.kh_name, c.kh_tele, c.kh_address, k.gl_djh, k.k_rq, k.k_ljje, k.k_fkfs, "
      "u.u_name, k.k_djtxt, k.k_note "
      "from qmx_ysyfk k join qmx_khxx c on c.kh_sn = k.k_ghskh left join qmx_user u on u.u_sn = k.u_sn "
      "where k.k_type = 'kh' and coalesce(c.kh_forbid, 0) = 0 and coalesce(k.k_ljje, 0) <> 0 "
      "and k.id = (select max(l.id) from qmx_ysyfk l where l.k_type = 'kh' and l.k_ghskh = k.k_ghskh "
      "and coalesce(l.k_rq, '') = (select coalesce(max(m.k_rq), '') from qmx_ysyfk m "
      "where m.k_type = 'kh' and m.k_ghskh = k.k_ghskh))");
  db::Params params;
  // This condition and its pattern must both be added before the customer's, since parameters are
  // bound by position.
  if (bound) {
    sql += QStringLiteral(" and ") + ownWarehouses(db, QStringLiteral("c"));
    params << db::sql::listItemPattern(operatorSn);
  }
  // Only an absent value means all customers; an empty text still filters.
  if (onlyCustomer) {
    sql += QStringLiteral(" and k.k_ghskh = ?");
    params << *onlyCustomer;
  }
  sql += QStringLiteral(" order by c.kh_sn nulls first, k.k_rq nulls first, k.id");
  return {sql, params};
}

bool dueAtStart(const db::Database& db, const QString& operatorName, const QDate& today) {
  return db.scalar(QStringLiteral("select count(*) from qmx_tx where ") + kDueAtStart, dueParams(operatorName, today))
             .toInt() > 0;
}

// tx_zt is set on all due rows, but the condition reads it only for a reminder dated today. A
// one-time reminder is therefore not due again, while daily, weekly and monthly ones come back on
// their days.
void markShown(db::Database& db, const QString& operatorName, const QDate& today) {
  db.exec(QStringLiteral("update qmx_tx set tx_zt = '1' where ") + kDueAtStart, dueParams(operatorName, today));
}

bool showAtStart(const db::Database& db, const QString& operatorName, const QDate& today) {
  // Only the text "0" opens the window regardless; with another value the due reminders decide.
  const QString off = db::valueText(db.scalar(QStringLiteral("select t_sjtx from qmx_txdisp order by id limit 1")));
  return off == QLatin1String("0") || dueAtStart(db, operatorName, today);
}

}  // namespace reminders
