#pragma once
#include <QComboBox>

#include "platform/ui/combobox.h"

// A drop-down list of master records: each item shows a name and carries
// its code (a TMyObject).
class CodeCombo : public QComboBox {
  Q_OBJECT
 public:
  explicit CodeCombo(QWidget* parent = nullptr) : QComboBox(parent) {}

  void setItems(const ComboItems& items) { fillCombo(this, items); }
  QString code() const { return comboCode(this); }
  bool setCode(const QString& code) { return selectComboCode(this, code); }
};
