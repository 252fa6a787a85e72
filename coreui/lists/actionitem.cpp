/*
 * Hooks the combo's activated signal, which Qt sends for the user's choices and not for
 * setCurrentIndex() calls.
 */
#include "coreui/lists/actionitem.h"

#include <QComboBox>

#include "platform/ui/combobox.h"
#include "platform/ui/guard.h"

namespace lists {

void onActionItem(QComboBox* combo, const QString& code, std::function<void()> action) {
  QObject::connect(combo, qOverload<int>(&QComboBox::activated), combo, [combo, code, action](int index) {
    if (comboCode(combo, index) != code) return;
    combo->setCurrentIndex(-1);
    ui::guard(combo->window(), action);
    // Refilling an emptied combo can make its first item current by itself.
    if (comboCode(combo) == code) combo->setCurrentIndex(-1);
  });
}

}  // namespace lists
