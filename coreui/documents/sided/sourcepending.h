#pragma once
#include "platform/ui/windowing.h"
#include <functional>

#include "coreui/documents/pendingtab.h"
#include "coreui/documents/sided/follower.h"
#include "platform/ui/forms.h"

class SourceStockForm;

// The pending tab of a kind following a source: its columns, rights,
// questions and the line dialogs it opens for a pending document.
PendingTab::Config sourceStockPendingConfig(SourceStockForm& form);

// A follower's pick: the picker made once, shown for the opener; the number
// its lines went under.
template <class Picker>
QString pickWith(const Follower::PickerOpener& o) {
  auto& picker = forms::get<Picker>();
  picker.setOpener({o.docNo, o.date, o.headerId, o.warehouseSn, o.partnerSn});
  picker.FormActivate();
  windowing::runModal(picker);
  return picker.writtenDocNo();
}
