#pragma once
#include <QString>

#include "core/db/database.h"

namespace report {
class Report;
}

// The top-up receipt: report/hyxf.fr3 over the movement row of an XF
// number with the member's card number, name, stored value and points, as
// the data set "frxDBDataset1".
namespace members {

void fillTopUpReceipt(report::Report& r, db::Database& db, const QString& docNo);
// On the default printer without a dialog; says so when there is none.
void printTopUpReceipt(db::Database& db, const QString& docNo, int copies);

}  // namespace members
