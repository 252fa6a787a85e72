#pragma once
#include <QMetaType>
#include <QString>
#include <vector>

// The item of a code combo, without widgets (the rules build lists of
// them; platform/ui/combobox fills a QComboBox with them).
// The code behind a combo item; "-1" stands for "all".
struct TMyObject {
  QString comboS;
};
Q_DECLARE_METATYPE(TMyObject)

struct ComboItem {
  QString text;
  TMyObject obj;
};
using ComboItems = std::vector<ComboItem>;
