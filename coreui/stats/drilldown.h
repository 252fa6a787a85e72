#pragma once
#include <QString>
#include <functional>

namespace report {
class Report;
}

namespace stats {

// How a stored document prints as its own window prints it, by its
// number's prefix: the template under report/ and the print kind. A sale
// or a purchase asks for its template first when the settings say so.
// Empty kind: the prefix has no document print.
struct DocumentView {
  QString templateFile, kind;
};
DocumentView documentViewOf(const QString& prefix);

// "查看单据" of a ledger row: a sale (XS) or a customer return (XT) shown
// through its print template; any other number shows nothing. A sale asks
// for the template first when the setting says so. False when nothing was
// shown.
bool showSaleDocument(const QString& docNo, const std::function<void(report::Report&)>& show);
// The same for a purchase receipt (CJ) or a purchase return (CT).
bool showPurchaseDocument(const QString& docNo, const std::function<void(report::Report&)>& show);
// Any stock document by its prefix; a till sale or till return (its number
// in the till headers) through the till receipt's reprint. Gift exchanges
// and unknown prefixes show nothing (false).
bool reprintDocument(const QString& docNo, const std::function<void(report::Report&)>& show);

}  // namespace stats
