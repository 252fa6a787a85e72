/*
 * Composes SQL text for operations that SQLite and PostgreSQL write differently; nothing is run
 * here. The functions that take an engine choose a template by it and paste the caller's
 * expressions in. Where a template writes an expression more than once, once() first refuses one
 * that holds a placeholder, because the caller binds one value for each.
 */
#include "core/db/dialect.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace db::sql {
namespace {

bool isPg(Engine engine) { return engine == Engine::Postgres; }

// A fragment written out twice would take its placeholder's value twice.
const QString& once(const QString& expr) {
  // Looks for the bare character, so a question mark inside a string literal is refused as well.
  if (expr.contains(u'?')) throw std::logic_error("a placeholder in a repeated SQL fragment: " + expr.toStdString());
  return expr;
}

QString quoted(const QString& text) { return u'\'' + QString(text).replace(u'\'', QLatin1String("''")) + u'\''; }

}  // namespace

QString digitsOnly(Engine engine, const QString& expr) {
  if (isPg(engine)) return QStringLiteral("(CAST((%1) AS text) ~ '^[0-9]+$')").arg(expr);
  // Empty text holds no character outside 0-9 and would pass the GLOB test alone, hence the first
  // condition.
  return QStringLiteral("((%1) <> '' AND (%1) NOT GLOB '*[^0-9]*')").arg(once(expr));
}

QString position(Engine engine, const QString& haystack, const QString& needle) {
  return QStringLiteral("%1(%2, %3)").arg(isPg(engine) ? QStringLiteral("strpos") : QStringLiteral("instr"),
                                           haystack, needle);
}

QString joinTexts(Engine engine, const QString& expr, const QString& separator) {
  if (isPg(engine)) return QStringLiteral("string_agg(CAST((%1) AS text), %2)").arg(expr, quoted(separator));
  return QStringLiteral("group_concat(%1, %2)").arg(expr, quoted(separator));
}

QString roundTo(Engine engine, const QString& expr, int decimals) {
  // The same steps in double arithmetic as the C++ routine, so that a sum
  // rounded in a statement equals the one rounded in the program.
  decimals = std::clamp(decimals, 0, 12);
  // The ".0" keeps SQLite's last division from being one of integers. With two decimals, 1.005 *
  // 100 is 100.49999999999999 in doubles; adding 0.5 and 1e-7 passes 101, which is cut to 101 and
  // divided by 100.0 to 1.01.
  const QString scale = QString::number(std::pow(10.0, decimals), 'f', 0) + QStringLiteral(".0");
  once(expr);
  if (isPg(engine)) {
    const QString v = QStringLiteral("CAST((%1) AS double precision)").arg(expr);
    const QString s = QStringLiteral("CAST(%1 AS double precision)").arg(scale);
    return QStringLiteral("(sign(%1) * floor(abs(%1) * %2 + 0.5 + 1e-9 * %2) / %2)").arg(v, s);
  }
  // CAST to INTEGER truncates, which is floor for the non-negative sum.
  return QStringLiteral("(CASE WHEN (%1) < 0 THEN -1 ELSE 1 END * CAST(abs(%1) * %2 + 0.5 + 1e-9 * %2 AS INTEGER) / %2)")
      .arg(expr, scale);
}

QString asMoney(Engine engine, const QString& expr) {
  if (isPg(engine)) return QStringLiteral("CAST((%1) AS double precision)").arg(expr);
  return QStringLiteral("(%1)").arg(expr);
}

QString likeNoCase(Engine engine, const QString& expr, const QString& pattern) {
  // One arg() call fills all places in a single pass, so a %2 within expr stays as written;
  // chained calls would replace it.
  return QStringLiteral("((%1) %2 (%3) ESCAPE '!')")
      .arg(expr, isPg(engine) ? QStringLiteral("ILIKE") : QStringLiteral("LIKE"), pattern);
}

// On PostgreSQL '-3.7' gives -3 and '12a' gives 12; 'abc' matches nothing, so coalesce turns the
// null into 0. The CASE keeps a null input from becoming 0 too.
QString toInteger(Engine engine, const QString& expr) {
  if (!isPg(engine)) return QStringLiteral("CAST((%1) AS INTEGER)").arg(expr);
  // The text of a number is cut at its point, as SQLite truncates.
  return QStringLiteral(
             "(CASE WHEN (%1) IS NULL THEN NULL ELSE coalesce(CAST(substring(CAST((%1) AS text) from "
             "'^\\s*([-+]?[0-9]+)') AS bigint), 0) END)")
      .arg(once(expr));
}

QString greater(Engine engine, const QString& a, const QString& b) {
  if (!isPg(engine)) return QStringLiteral("max(%1, %2)").arg(a, b);
  // PostgreSQL's greatest and least skip nulls: greatest(3, NULL) is 3, where SQLite's max gives
  // null.
  return QStringLiteral("(CASE WHEN (%1) IS NULL OR (%2) IS NULL THEN NULL ELSE greatest(%1, %2) END)")
      .arg(once(a), once(b));
}

QString lesser(Engine engine, const QString& a, const QString& b) {
  if (!isPg(engine)) return QStringLiteral("min(%1, %2)").arg(a, b);
  return QStringLiteral("(CASE WHEN (%1) IS NULL OR (%2) IS NULL THEN NULL ELSE least(%1, %2) END)")
      .arg(once(a), once(b));
}

QString likeLiteral(const QString& text) {
  QString out;
  out.reserve(text.size() + 4);
  for (const QChar ch : text) {
    // The escape character is escaped too, or it would act on whatever follows it: "5%!" becomes
    // "5!%!!".
    if (ch == u'!' || ch == u'%' || ch == u'_') out += u'!';
    out += ch;
  }
  return out;
}

}  // namespace db::sql
