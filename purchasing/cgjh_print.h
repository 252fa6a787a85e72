#pragma once
#include <memory>

#include "coreui/documents/docprint.h"

class TF_Cgjh;
namespace documents {
struct TDocKind;
}

// The pending list report of a purchase-side kind: its number, date,
// supplier, warehouse, amounts, handler and operator, then `last`; the
// amounts are summed.
void describePurchaseList(docprint::PrintDescription& d, const documents::TDocKind& k, const report::ListColumn& last);

// The purchase receipt's printing and export.
std::unique_ptr<DocumentPrinter> makeCgjhPrinter(TF_Cgjh& form);
