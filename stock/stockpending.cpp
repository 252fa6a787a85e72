#include "stock/stockpending.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/datamodule/datamodule.h"
#include "core/state/state.h"
#include "coreui/documents/documentform.h"
#include "platform/base/messages.h"
#include "platform/base/usererror.h"
#include "platform/ui/forms.h"
#include "platform/ui/windowing.h"
#include "posting/docdate.h"
#include "sales/modidate.h"

namespace stock {

void hidePartner(PendingTab& tab) {
  tab.partnerBox()->hide();
  tab.linesPartner()->hide();
  for (QLabel* l : tab.findChildren<QLabel*>())
    if (l->buddy() == tab.partnerBox() || l->text() == QStringLiteral("供货商名称：") ||
        l->text() == QStringLiteral("供货商："))
      l->hide();
  for (QPushButton* b : tab.findChildren<QPushButton*>())
    if (b->text() == QStringLiteral("…")) b->hide();
}

void configureStockPending(DocumentForm& form, PendingTab::Config& c, std::function<void(const QString&)> audit) {
  c.changeDate = [&form](const PendingTab::Selected& s) {
    auto& dialog = forms::get<TF_ModiDate>();
    state::handoverTag.clear();
    dialog.setDocument(s.docNo, s.date);
    dialog.FormActivate();
    windowing::runModal(dialog);
    if (state::handoverTag != QLatin1String("1")) return;
    state::handoverTag.clear();
    posting::Redate r;
    r.headerId = s.headerId;
    r.newDate = dialog.chosenDate();
    r.proposedNo = dialog.gldjh->text();
    r.avoidNo = s.entryNo;
    try {
      posting::moveToDate(dm().db(), form.store().kind(), r);
    } catch (const UserError& e) {
      msg::notify(e.text());
    }
  };
  c.entryFollowsDateChange = true;
  c.auditDialog = [audit](const PendingTab::Selected& s) {
    if (msg::ask(QStringLiteral("您确定要审核当前选中的单据吗！"))) audit(s.docNo);
  };
}

}  // namespace stock
