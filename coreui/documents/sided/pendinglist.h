#pragma once
#include "coreui/documents/docprint.h"

namespace documents {
struct TDocKind;
}

// The pending list report of a kind with a partner and money: its number,
// date, partner, warehouse, amounts, handler and operator, then `last`; the
// amounts are summed.
void describePendingList(docprint::PrintDescription& d, const documents::TDocKind& k,
                         const report::ListColumn& partner, const report::ListColumn& last);
