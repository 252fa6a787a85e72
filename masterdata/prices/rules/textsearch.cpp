/*
 * Builds one parenthesised OR condition over several columns.
 */
#include "masterdata/prices/rules/textsearch.h"

#include "core/db/dialect.h"
#include "core/services/text.h"

QString anyColumnContains(const db::Database& db, const QStringList& columns, const QString& text,
                          db::Params& params) {
  const QString pattern = db::sql::likeContaining(sanitizeText(text.trimmed()));
  QStringList parts;
  for (const QString& c : columns) {
    // A null column is compared as empty text; placeholders and patterns grow together, in column
    // order.
    parts << db::sql::likeNoCase(db, "coalesce(" + c + ",'')", "?");
    params << pattern;
  }
  return "(" + parts.join(" or ") + ")";
}
