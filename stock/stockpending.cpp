/*
 * Fits the shared document form to stock documents, which have no partner. configureStockPending
 * hands the pending tab its callbacks for changing a date and for auditing, and hides the partner
 * widgets. The date dialog reports its outcome through the global state::handoverTag, not through
 * a return value. The other functions set the entry options, add a query tab and print a list for
 * a period.
 */
#include "stock/stockpending.h"

#include "platform/ui/guard.h"
#include <QTabWidget>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "core/datamodule/datamodule.h"
#include "core/services/rights.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/documents/docprint.h"
#include "coreui/documents/documentform.h"
#include "platform/base/messages.h"
#include "platform/base/usererror.h"
#include "platform/grid/gridview.h"
#include "platform/grid/resultmodel.h"
#include "platform/ui/forms.h"
#include "platform/ui/windowing.h"
#include "posting/store/docdate.h"
#include "coreui/documents/modidate.h"
#include "stock/warehouses.h"
#include "core/state/dates.h"

namespace stock {

// Partner, new product and money are off for all stock documents; the rest follows the user's
// rights and settings. The print setting works in reverse: the buttons show when csBcqdy is not
// on.
DocumentForm::EntryOptions stockEntryOptions(int linesRight) {
  DocumentForm::EntryOptions o;
  o.lines = hasRight(QStringLiteral("kcgl"), linesRight);
  o.newProduct = false;
  o.partnerEdit = false;
  o.canSeeCost = settings::canSeeCost;
  o.partnerNo = false;
  o.money = false;
  o.printButtons = !settings::isTrue(settings::csBcqdy);
  o.ownWarehouses = boundToWarehouses();
  return o;
}

void hidePartner(PendingTab& tab) {
  tab.partnerBox()->hide();
  tab.linesPartner()->hide();
  tab.partnerCaption()->hide();
  tab.partnerButton()->hide();
  tab.linesPartnerCaption()->hide();
}

void changePendingDate(const documents::TDocKind& kind, const PendingTab::Selected& s) {
  auto& dialog = forms::get<TF_ModiDate>();
  // Cleared before the dialog opens, so that a "1" left from earlier use cannot pass for a
  // confirmation.
  state::handoverTag.clear();
  dialog.setDocument(s.docNo, s.date);
  dialog.FormActivate();
  windowing::runModal(dialog);
  if (state::handoverTag != QLatin1String("1")) return;
  // Cleared again once read, so the confirmation does not linger for the next user of the tag.
  state::handoverTag.clear();
  posting::Redate r;
  r.headerId = s.headerId;
  r.newDate = dialog.chosenDate();
  r.proposedNo = dialog.gldjh->text();
  r.avoidNo = s.entryNo;
  ui::guard(nullptr, [&] { posting::moveToDate(dm().db(), kind, r); });
}

void configureStockPending(DocumentForm& form, PendingTab::Config& c, std::function<void(const QString&)> audit) {
  // The callback holds the form by reference, so the form must outlive it. An unknown prefix falls
  // back to the kind of the form's own store.
  c.changeDate = [&form](const PendingTab::Selected& s) {
    const documents::TDocKind* k = documents::kindByPrefix(s.prefix);
    changePendingDate(k ? *k : form.store().kind(), s);
  };
  c.entryFollowsDateChange = true;
  // The audit function is copied into the callback because the parameter is gone by the time the
  // user clicks. Declining the question does nothing.
  c.auditDialog = [audit](const PendingTab::Selected& s) {
    if (msg::ask(QStringLiteral("您确定要审核当前选中的单据吗！"))) audit(s.docNo);
  };
  form.pendingTab()->configure(c);
  hidePartner(*form.pendingTab());
}

void addQueryTab(DocumentForm& form, QWidget* tab, const QString& caption, std::function<void()> arrive) {
  QTabWidget* tabs = form.tabs();
  tabs->addTab(tab, caption);
  // Compares the widget, not a stored index, so the test still holds if tabs are moved. arrive
  // runs on each switch to the tab, and the connection ends with the form.
  QObject::connect(tabs, &QTabWidget::currentChanged, &form, [&form, tabs, tab, arrive](int i) {
    if (tabs->widget(i) == tab) ui::guard(&form, arrive);
  });
}

void printPeriodList(docprint::TemplatePrinter& printer, const QString& title,
                     const QList<report::ListColumn>& columns, const db::ResultSet& rows, const QString& from,
                     const QString& to) {
  // The quotes become part of the variable's value, so the report receives each date as a quoted
  // text.
  const auto quoted = [](const QString& t) { return QStringLiteral("'") + t + QStringLiteral("'"); };
  report::Report r = docprint::listReport(title, columns, {}, rows, dates::currentDateTime());
  r.setVariable(QStringLiteral("date1"), quoted(from));
  r.setVariable(QStringLiteral("date2"), quoted(to));
  printer.showReport(r);
}

}  // namespace stock
