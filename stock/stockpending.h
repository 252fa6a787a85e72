#pragma once
#include <QList>
#include <functional>
#include <QString>
#include <utility>
#include <vector>

#include "coreui/documents/documentform.h"
#include "coreui/documents/pendingtab.h"
#include "core/db/database.h"
#include "platform/report/listreport.h"

class QWidget;
namespace docprint {
class TemplatePrinter;
}
namespace grid {
class GridView;
}

// What the stock documents' windows share beyond the document form: their
// pending tab without a partner, the date change of a pending document, and
// the read-only grids and list prints of their query tabs.
namespace stock {

// A stock window's entry: no partner, no money and no new goods; lines
// under kcgl `linesRight`; prices by canSeeCost; the print buttons unless
// csBcqdy; only the operator's own warehouses when bound to them.
DocumentForm::EntryOptions stockEntryOptions(int linesRight);

// A stock document names no partner: the pending tab's search box, button
// and captions go.
void hidePartner(PendingTab& tab);
// 更改日期 of a pending document: the date dialog, then the document moved
// to the new date's number; a refusal is shown.
void changePendingDate(const documents::TDocKind& kind, const PendingTab::Selected& s);
// The date change, audit question and entry number of a stock kind's
// pending tab; `audit` runs the audit of a number.
// Then configures the form's pending tab with `c` and hides its partner.
void configureStockPending(DocumentForm& form, PendingTab::Config& c, std::function<void(const QString&)> audit);
// A query tab of a stock window: added under `caption`, refreshed each time
// it comes to the front.
void addQueryTab(DocumentForm& form, QWidget* tab, const QString& caption, std::function<void()> arrive);

// A query tab's list printed with its period as `date1` and `date2`.
void printPeriodList(docprint::TemplatePrinter& printer, const QString& title,
                     const QList<report::ListColumn>& columns, const db::ResultSet& rows, const QString& from,
                     const QString& to);

}  // namespace stock
