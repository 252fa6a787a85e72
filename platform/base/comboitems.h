#pragma once
#include <QMetaType>
#include <QString>
#include <vector>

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
