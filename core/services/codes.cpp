#include "core/services/codes.h"

#include <QDate>
#include <algorithm>
#include <stdexcept>

#include "core/db/dialect.h"
#include "core/db/prepared.h"
#include "core/documents/documents.h"
#include "core/services/sqlnames.h"
#include "core/state/builtin.h"
#include "core/state/dates.h"
#include "core/state/state.h"
#include "platform/base/usererror.h"

using sqlnames::checked;

namespace {

constexpr int kDocNoLength = 13;

QString maxOf(db::Database& db, const QString& sql, const db::Params& params = {}) {
  return db::valueText(db.scalar(sql, params));
}

qlonglong wholeNumber(const QString& text, const QString& what) {
  bool ok = false;
  const qlonglong n = text.trimmed().toLongLong(&ok);
  if (!ok) throw std::runtime_error(QString("%1 is not a whole number: %2").arg(what, text).toStdString());
  return n;
}

// Highest full-length number of the day with a numeric serial. Shorter
// legacy numbers are left out so they cannot hide a taken serial.
// The range on the bare column lets an index on it find the day's numbers
// (':' sorts right after '9'); the other conditions keep the same result.
QString dayMax(db::Database& db, const QString& table, const QString& column, const QString& stem) {
  const QString sql =
      QStringLiteral("select max(%2) from %1 where %2>=? and %2<? and substr(%2,1,8)=? and length(%2)=13 and %3")
          .arg(checked(table), checked(column),
               db::sql::digitsOnly(db, QStringLiteral("substr(%1,9,5)").arg(checked(column))));
  return maxOf(db, sql, {stem, stem + QLatin1Char(':'), stem});
}

// Asked at every payment of a till: parsed once per connection.
bool holds(db::Database& db, const QString& table, const QString& column, const QString& value) {
  const QString sql =
      QStringLiteral("select 1 from %1 where %2=? limit 1").arg(checked(table), checked(column));
  return !db::Prepared(db, sql).query({value}).empty();
}

// Receivable and payable kinds whose numbers the registrations also take.
// Receivable and payable registrations, receipts and payments.
bool registrationPrefix(const QString& prefix) {
  const documents::TDocKind* k = documents::kindByPrefix(prefix);
  return k && !k->ledgerTable.isEmpty();
}

}  // namespace

QString nextSerial(db::Database& db, const QString& table, const QString& column) {
  const QString m = maxOf(db, QStringLiteral("select max(%2) from %1").arg(checked(table), checked(column)));
  if (m.isEmpty()) return kBuiltInCode;
  return QString::number(wholeNumber(m, table + "." + column) + 1);
}

QString nextMemberCardNo(db::Database& db, const QString& table, const QString& column) {
  const QString sql = QStringLiteral("select max(%2) from %1 where length(%2)=6 and %3")
                          .arg(checked(table), checked(column), db::sql::digitsOnly(db, checked(column)));
  const QString m = maxOf(db, sql);
  if (m.isEmpty()) return kBuiltInCode;
  const QString next = QString::number(wholeNumber(m, table + "." + column) + 1);
  return next.size() < 6 ? kBuiltInCode : next;
}

QString newDocNoForDate(db::Database& db, const QString& table, const QString& column,
                        const QString& prefix, const QString& date) {
  const QDate d = QDate::fromString(date, dates::kDate);
  if (!d.isValid()) throw std::runtime_error(("not a date: " + date).toStdString());
  const QString stem = prefix + d.toString(QStringLiteral("yyMMdd"));

  QString best = dayMax(db, table, column, stem);
  // Kinds whose numbers are also taken by other tables.
  QStringList shared;
  if (prefix == QLatin1String("XS")) shared << QStringLiteral("qmx_posxssp");
  else if (prefix == QLatin1String("XT")) shared << QStringLiteral("qmx_posthsp");
  else if (registrationPrefix(prefix))
    shared << QStringLiteral("qmx_ysyfk_dj");
  // Every table named here is part of the schema: no catalogue look-up.
  for (const QString& other : shared) {
    const QString m = dayMax(db, other, QStringLiteral("gl_djh"), stem);
    if (!m.isEmpty() && best < m) best = m;
  }

  if (best.size() < kDocNoLength) return stem + QStringLiteral("10001");
  int serial = best.mid(8, 5).toInt();
  if (serial < 10000) serial = 10000;
  if (serial >= 99999) throw UserError(QStringLiteral("当日单据编号已用完！"));
  return stem + QString::number(serial + 1);
}

QString newDocNo(db::Database& db, const QString& table, const QString& column, const QString& prefix) {
  return newDocNoForDate(db, table, column, prefix, dates::today());
}

bool docNoTaken(db::Database& db, const QString& table, const QString& column, const QString& number) {
  // A row without an operator name counts as another operator's.
  const QString sql = QStringLiteral(
                          "select 1 from %1 where %2=? and (a_name is null or a_name<>?) limit 1")
                          .arg(checked(table), checked(column));
  if (!db::Prepared(db, sql).query({number, state::curOperatorName}).empty()) return true;
  QStringList till;
  if (number.startsWith(QLatin1String("XS")))
    till << QStringLiteral("qmx_lsxssptemp") << QStringLiteral("qmx_posxssp");
  else if (number.startsWith(QLatin1String("XT")))
    till << QStringLiteral("qmx_posthsp");
  // A registration's own working rows are checked by the call above.
  else if (registrationPrefix(number.left(2)) && table.compare(QLatin1String("qmx_ysyfk_dj"), Qt::CaseInsensitive) != 0)
    till << QStringLiteral("qmx_ysyfk_dj");
  for (const QString& t : till)
    if (holds(db, t, QStringLiteral("gl_djh"), number)) return true;
  return false;
}

QString takeDocNo(db::Database& db, const DocNoPlace& place, const QString& prefix, const QString& date,
                  const QString& proposed) {
  // Outside a write transaction another workstation could save the same
  // number between the check and the insert.
  if (!db.inTransaction() || db.readOnly())
    throw std::logic_error("takeDocNo needs the caller's write transaction");
  const auto taken = [&](const QString& number) {
    return holds(db, place.headerTable, place.headerColumn, number) ||
           docNoTaken(db, place.lineTable, place.lineColumn, number);
  };
  QString number = proposed.isEmpty() ? newDocNoForDate(db, place.headerTable, place.headerColumn, prefix, date)
                                      : proposed;
  while (taken(number)) {
    QString next = newDocNoForDate(db, place.headerTable, place.headerColumn, prefix, date);
    // Other operators' lines may hold numbers above the highest header.
    if (next.left(8) == number.left(8) && number.size() == kDocNoLength && !(number < next)) {
      const int serial = number.mid(8, 5).toInt();
      if (serial >= 99999) throw UserError(QStringLiteral("当日单据编号已用完！"));
      next = number.left(8) + QString::number(std::max(serial, 10000) + 1);
    }
    number = next;
  }
  return number;
}

namespace {

// gc_key and gc_pid are numbers, and PostgreSQL compares no text with
// them: a key that is no number matches no row, as it does in SQLite.
QVariant classKeyParam(const QString& key) {
  bool ok = false;
  const qlonglong n = key.trimmed().toLongLong(&ok);
  return ok ? QVariant(n) : QVariant();
}

}  // namespace

QString newGoodsClassCode(db::Database& db, const QString& classKey) {
  const QString parent = db::valueText(db.scalar(QStringLiteral("select gc_pid from qmx_goodsclass where gc_key=?"),
                                                 {classKeyParam(classKey)}));
  if (parent == QLatin1String("1")) {
    const QString m = maxOf(db, QStringLiteral("select max(gc_sn) from qmx_goodsclass where length(gc_sn)=4"));
    if (m.isEmpty()) return QStringLiteral("1000");
    return QString::number(wholeNumber(m, QStringLiteral("gc_sn")) + 1);
  }
  // gc_pid holds the parent's tree key (moves rewrite both), not its node id.
  const QString p = db::valueText(
      db.scalar(QStringLiteral("select gc_sn from qmx_goodsclass where gc_key=? order by id limit 1"),
                {classKeyParam(parent)}));
  const QString m = maxOf(db,
                          QStringLiteral("select max(gc_sn) from qmx_goodsclass "
                                         "where substr(gc_sn,1,?)=? and length(gc_sn)=?"),
                          {int(p.size()), p, int(p.size()) + 3});
  if (m.isEmpty()) return p + QStringLiteral("100");
  const int child = int(wholeNumber(m.right(3), QStringLiteral("gc_sn"))) + 1;
  if (child > 999) throw UserError(QStringLiteral("该类别下的子类别已达上限！"));
  return m.left(m.size() - 3) + QString::number(child);
}

QString newGoodsCode(db::Database& db, const QString& nodeId) {
  const QString m = maxOf(db,
                          QStringLiteral("select max(g_sn) from qmx_goods where length(g_sn)=8 and %1 "
                                         "and substr(g_sn,1,?)=?")
                              .arg(db::sql::digitsOnly(db, QStringLiteral("g_sn"))),
                          {int(nodeId.size()), nodeId});
  bool ok = false;
  const qlonglong n = m.toLongLong(&ok);
  if (!m.isEmpty() && ok) return QString::number(n + 1);
  QString stem = nodeId;
  while (stem.size() < 9) stem += u'0';
  return stem.left(7) + u'1';
}
