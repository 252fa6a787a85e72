#pragma once
#include <QString>

#include "core/db/database.h"

// SQL fragments for what the two engines spell differently. Every argument
// is SQL composed by the program (column names, "?", literals it wrote
// itself), never text typed or stored at run time; results are meant to be
// put into a statement as they are. Fragments come back in parentheses.
namespace db::sql {

// True when `expr` is non-empty text of the ASCII digits 0-9 only.
QString digitsOnly(Engine engine, const QString& expr);
// 1-based position of `needle` in `haystack`, 0 when absent (instr).
QString position(Engine engine, const QString& haystack, const QString& needle);
// The texts of `expr` over the group joined by `separator` (a constant the
// program chooses; quoted here). The order of the parts is not defined.
QString joinTexts(Engine engine, const QString& expr, const QString& separator);
// `expr` rounded to `decimals` places exactly as roundTo() does in C++:
// half away from zero after nudging the magnitude by 1e-9. `expr` appears
// more than once, so it must not hold a placeholder.
QString roundTo(Engine engine, const QString& expr, int decimals);
// `expr LIKE pattern` ignoring the case of ASCII letters on both engines
// (SQLite's LIKE does so, PostgreSQL's does not), with '!' as the escape.
QString likeNoCase(Engine engine, const QString& expr, const QString& pattern);
// The leading whole number of a text or the number truncated toward zero,
// 0 for text without one, null for null: SQLite's CAST(x AS INTEGER),
// which PostgreSQL refuses for text and rounds for numbers. Holds `expr`
// more than once on PostgreSQL: no placeholder in it.
QString toInteger(Engine engine, const QString& expr);
// The larger and smaller of two values, null when either is null (SQLite's
// two-argument max and min). No placeholders in the arguments.
QString greater(Engine engine, const QString& a, const QString& b);
QString lesser(Engine engine, const QString& a, const QString& b);
// `expr` typed as a money column reads (PostgreSQL's double precision; on
// SQLite as it is), so that a constant in one branch of a UNION ALL has
// its column's type in the others and the server plans the branches as one
// set (an ordered merge of them, a parallel branch) instead of converting.
QString asMoney(Engine engine, const QString& expr);

inline QString digitsOnly(const Database& db, const QString& expr) { return digitsOnly(db.engine(), expr); }
inline QString position(const Database& db, const QString& haystack, const QString& needle) {
  return position(db.engine(), haystack, needle);
}
inline QString joinTexts(const Database& db, const QString& expr, const QString& separator) {
  return joinTexts(db.engine(), expr, separator);
}
inline QString roundTo(const Database& db, const QString& expr, int decimals) {
  return roundTo(db.engine(), expr, decimals);
}
inline QString likeNoCase(const Database& db, const QString& expr, const QString& pattern) {
  return likeNoCase(db.engine(), expr, pattern);
}
inline QString toInteger(const Database& db, const QString& expr) { return toInteger(db.engine(), expr); }
inline QString greater(const Database& db, const QString& a, const QString& b) { return greater(db.engine(), a, b); }
inline QString lesser(const Database& db, const QString& a, const QString& b) { return lesser(db.engine(), a, b); }
inline QString asMoney(const Database& db, const QString& expr) { return asMoney(db.engine(), expr); }

// A value to bind as a LIKE pattern matching `text` literally, with '!'
// escaping the pattern characters (every LIKE here says ESCAPE '!').
QString likeLiteral(const QString& text);
// The pattern for "contains `text`".
inline QString likeContaining(const QString& text) { return "%" + likeLiteral(text) + "%"; }
// "The comma-separated list in `listExpr` holds the bound item as a whole
// item" ("01" is no item of "101,"): the list framed in commas, matched
// against listItemPattern(item) without regard to the case of ASCII
// letters. Spelt the same on both engines, so that statements built
// without a database use it too.
inline QString listHoldsItem(const QString& listExpr) {
  return "(lower(',' || coalesce(" + listExpr + ",'') || ',') LIKE lower(?) ESCAPE '!')";
}
inline QString listItemPattern(const QString& item) { return "%," + likeLiteral(item) + ",%"; }

}  // namespace db::sql
