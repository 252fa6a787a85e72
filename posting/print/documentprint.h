#pragma once
#include <QString>
#include <functional>

#include "core/db/statement.h"

namespace report {
class Report;
}

namespace posting {

// Puts the variables of a stored document into the report, whose template
// is already loaded. The trade documents and loans first drop the
// template's own variables; an unknown kind changes nothing.
void printDocument(report::Report& report, const QString& docNo, const QString& kind);

// The whole frame of a document print: the line query, the template from
// the program folder's report/, the variables, Q_GoodsPrin opened as
// "frxDBDataset1", then `show` (preview or print) and Q_GoodsPrin closed
// again, also when showing fails. A missing template shows an empty report.
void showDocument(const QString& templateFile, const QString& docNo, const QString& kind,
                  const std::function<void(report::Report&)>& show);

// Q_GoodsPrin opened on `lines` as the report's "frxDBDataset1" (nothing
// opened for an empty statement), then `show`, then Q_GoodsPrin closed
// again, also when showing fails.
void showWithLines(report::Report& report, const db::Statement& lines,
                   const std::function<void(report::Report&)>& show);

}  // namespace posting
