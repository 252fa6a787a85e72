#pragma once
#include <QString>
#include <functional>

namespace report {
class Report;
}

namespace stats {

// "查看单据" of a ledger row: a sale (XS) or a customer return (XT) shown
// through its print template; any other number shows nothing. A sale asks
// for the template first when the setting says so. False when nothing was
// shown.
bool showSaleDocument(const QString& docNo, const std::function<void(report::Report&)>& show);

}  // namespace stats
