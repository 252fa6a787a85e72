// The sale screen's pay, hold and recall keys: the settlement and held-sales
// windows over the session.
#include "core/state/state.h"
#include "platform/base/messages.h"
#include "platform/ui/windowing.h"
#include "till/main/posmainform.h"
#include "till/rules/heldsales.h"
#include "till/rules/settlement.h"
#include "till/settle/posxs_fk.h"
#include "till/settle/posxs_jg.h"

#include <QFrame>
#include <QLineEdit>
#include <QStackedWidget>

void TF_PosMainForm::posFk() {
  if (!session_->hasLines() || !till::openSettlement(*session_)) return;
  // The outbox is made at the first settlement and belongs to the window, so it outlives each
  // dialog that borrows it.
  if (!sms_) sms_ = std::make_unique<till::SmsOutbox>();
  TF_Posxs_Fk dialog(*session_, *sms_, this);
  dialog.now = now;
  dialog.balance = till::settlementBalance(*session_);
  dialog.armed = true;
  windowing::runModal(dialog);
  dialog.armed = false;
  dialog.balance.clear();
  // A filled paidNumber marks a settled sale; when it is empty, the sale on screen stays as it
  // was.
  if (!dialog.paidNumber.isEmpty()) {
    showSale();
    RzPanel_Bottom->show();
  }
  tbh->setFocus();
}

void TF_PosMainForm::posGD() {
  if (!session_->hasLines()) return;
  till::holdSale(*session_, now());
  showSale();
  RzPanel_Bottom->show();
  tbh->setFocus();
}

void TF_PosMainForm::posJG() {
  if (session_->hasLines()) {
    msg::notify(till::kRecallWhileSelling);
    return;
  }
  // Cleared first, so text found here after the dialog was put there during its run and tells
  // which bottom page to show.
  state::handOverText.clear();
  {
    TF_Posxs_Jg dialog(*session_, this);
    dialog.today = [this] { return now().date(); };
    windowing::runModal(dialog);
  }
  session_->openGridViewData(session_->number);
  session_->updateBottomHjje();
  showSale();
  RzPanel_Bottom->show();
  // Must follow showSale(), which picks the page itself from memberShown().
  bottomPages->setCurrentWidget(state::handOverText.isEmpty() ? RzPanel_Bottom2 : RzPanel_Bottom1);
  tbh->setFocus();
}
