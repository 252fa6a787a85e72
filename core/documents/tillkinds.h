#pragma once
#include "core/documents/documents.h"

namespace documents {

// The till's own copies of its documents, beside the sales document a paid
// sale is posted as: paid sales and held sales share the till tables
// qmx_posxsd, qmx_posxssp and qmx_posxsspmx under the sale's "XS" number
// (a line's tid is its own id, its cells carry that tid); a held sale's
// note is kHeldNote. Kept out of docKinds(): their prefix is the sale's.
const TDocKind& tillSaleKind();
const TDocKind& heldSaleKind();
inline const QString kHeldNote = QStringLiteral("gd");
// gl_fdmc of the goods-ledger rows of the till's sales and returns
// (PostingContext::tillMark).
inline const QString kTillLedgerMark = QStringLiteral("99");

}  // namespace documents
