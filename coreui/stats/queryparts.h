#pragma once
#include <QString>
#include <optional>
#include <QStringList>

#include "core/db/database.h"
#include "core/db/statement.h"
#include "coreui/stats/statsscreen.h"

// Pieces the document queries of the statistics screens share: the key,
// date and warehouse conditions, and cancelling every listed document.
namespace stats {

// " AND (c1 LIKE ? OR …)": the key as a literal substring in any of the
// columns, whatever the case; nothing for an empty key.
void matchKey(db::Statement& s, const db::Database& db, const QString& key, const QStringList& columns);
// Both ends of the filter's range included, on the date part of the text.
void matchDates(db::Statement& s, const QString& column, const Filters& f);
// An operator bound to warehouses (the setting, not the administrator)
// sees only rows of the warehouses that name him.
void bindWarehouses(db::Statement& s, const db::Database& db, const QString& warehouseColumn);

// "取消审核" of one number through the cancel routine of its prefix; true
// when it was cancelled.
bool cancelOne(const QString& docNo);

// "全部取消": the question, then each number through the cancel routine of
// its prefix under the batch mark. How many were cancelled; none when the
// question was answered No.
std::optional<int> cancelListed(const QStringList& numbers);
// The report the screen shows after reloading.
QString cancelReport(int listed, int done);

}  // namespace stats
