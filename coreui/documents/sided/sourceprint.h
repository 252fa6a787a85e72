#pragma once
#include <memory>

#include "coreui/documents/docprint.h"
#include "coreui/documents/sided/sourcequery.h"

class SourceStockForm;
struct Follower;

// The printing of a stock-in or stock-out: report/cgrk.fr3 or spck.fr3
// (the built-in layout until the file is read) over the document's cells,
// and the list report of its pending tab.
std::unique_ptr<docprint::TemplatePrinter> makeSourceStockPrinter(SourceStockForm& form);

// The list report of a view of the query tab, with the range in date1 and
// date2.
report::Report sourceQueryReport(const Follower& f, SourceQueryTab::View view, const db::ResultSet& rows,
                               const QString& date1, const QString& date2);
