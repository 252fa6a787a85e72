#pragma once
#include <QString>
#include <optional>
#include <QStringList>

#include "core/db/database.h"
#include "core/db/statement.h"
#include "coreui/stats/rules/conditions.h"

// Pieces the document queries of the statistics screens share: the
// conditions (rules/conditions.h) and cancelling every listed document.
namespace stats {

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
