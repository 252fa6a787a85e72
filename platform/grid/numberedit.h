#pragma once
#include <QLineEdit>

namespace grid {

// A number editor with currency-editor properties: decimal places, a
// maximum length and a display pattern used while it does not have focus.
class NumberEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit NumberEdit(QWidget* parent = nullptr);

  void setDecimalPlaces(int places) { decimals_ = places; }
  int decimalPlaces() const { return decimals_; }
  void setDisplayFormat(const QString& pattern);
  const QString& displayFormat() const { return format_; }

  // While the editor has the focus, what is typed so far: a confirm key
  // (F5) reaches the dialog before the focus leaves.
  double value() const;
  void setValue(double v);
  // What the editor shows when it is not being edited.
  QString displayText() const;

 protected:
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  void showValue(bool editing);

  double value_ = 0;
  int decimals_ = 2;
  QString format_;
};

}  // namespace grid
