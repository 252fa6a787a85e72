#pragma once
#include "coreui/documents/pendingtab.h"

class DocumentForm;

// What the pending tabs of the stock documents share: no partner to show,
// the date change through TF_ModiDate, and the audit asked for one document.
namespace stock {

// The partner's search box, button and captions go.
void hidePartner(PendingTab& tab);
// The date change, audit question and entry number of a stock kind's
// pending tab; `audit` runs the audit of a number.
void configureStockPending(DocumentForm& form, PendingTab::Config& c, std::function<void(const QString&)> audit);

}  // namespace stock
