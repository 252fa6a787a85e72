#pragma once
#include <QString>

#include "coreui/documents/pendingtab.h"

// What the pending tabs of the customer documents (sales and returns)
// share: the colour x size view by the header's date and the line's taxed
// price, the customer panel, the rights module, the line and audit-all
// questions, and the date change through TF_ModiDateXs.
void setCustomerPending(PendingTab::Config& c, const QString& dateColumn, const QString& taxedPriceColumn);
