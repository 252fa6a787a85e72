#pragma once
#include <QHash>
#include <QString>
#include <functional>

#include "core/db/database.h"
#include "core/db/statement.h"

namespace report {
class Report;
}

// A till sale or till return shown in the back office as a full-page
// document through report/posxsd.fr3. Nothing is logged.
namespace posting {

struct PosReceiptData {
  // "sTitle", "yf", "sf", "hybh", "hyname", "hyye", "hyjf", "hymobile",
  // each a quoted text expression.
  QHash<QString, QString> variables;
  // The till lines in entry order with their goods and header columns and
  // zhdj, the price after discount; empty without a header row.
  db::Statement lines;
};

PosReceiptData posReceiptData(db::Database& db, const QString& docNo);

// Loads the template into `report`, fills it, opens Q_GoodsPrin as
// "frxDBDataset1", hands the report to `show` and closes Q_GoodsPrin again.
// Without `show` the preview opens; a missing template previews no page
// and says nothing.
void printPosReceipt(report::Report& report, const QString& docNo,
                     const std::function<void(report::Report&)>& show = {});

}  // namespace posting
