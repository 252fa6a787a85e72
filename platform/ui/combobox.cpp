/*
 * Fills a combo with records stored as item data, then reads or selects by the code inside them.
 */
#include "platform/ui/combobox.h"

#include <QComboBox>

void fillCombo(QComboBox* combo, const ComboItems& items) {
  combo->clear();
  for (const auto& it : items) combo->addItem(it.text, QVariant::fromValue(it.obj));
}

QString comboCode(const QComboBox* combo) {
  if (combo->currentIndex() < 0) return QString();
  return comboCode(combo, combo->currentIndex());
}

QString comboCode(const QComboBox* combo, int index) { return combo->itemData(index).value<TMyObject>().comboS; }

bool selectComboCode(QComboBox* combo, const QString& code) {
  // Of duplicate codes the first wins; without a match the current selection stays as it was.
  for (int i = 0; i < combo->count(); ++i)
    if (combo->itemData(i).value<TMyObject>().comboS == code) {
      combo->setCurrentIndex(i);
      return true;
    }
  return false;
}
