#pragma once
#include <QString>

#include "platform/base/comboitem.h"

class QComboBox;

// Replaces the combo's items; each item carries its TMyObject.
void fillCombo(QComboBox* combo, const ComboItems& items);
// Code of the current item ("" when none).
QString comboCode(const QComboBox* combo);
// Code carried by the item at that index.
QString comboCode(const QComboBox* combo, int index);
// Selects the item with that code; false when none carries it.
bool selectComboCode(QComboBox* combo, const QString& code);
