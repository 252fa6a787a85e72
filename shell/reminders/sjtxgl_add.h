#pragma once
#include <QDate>
#include <QList>

#include "platform/ui/basedialog.h"
#include "shell/rules/reminders.h"
#include "core/state/dates.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QRadioButton;
class QSpinBox;
class QStackedWidget;

// "添加商品提醒": one product reminder. The product is chosen in the
// dialog's own product list rather than taken from a hand-over value.
class TF_Sjtxgl_Add : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Sjtxgl_Add(QWidget* parent = nullptr);
  void FormActivate() override;
  // The fields as a reminder.
  reminders::Reminder fields() const;
  void show(const reminders::Reminder& r);
  virtual void btnOKClick();
  void confirmKey() override { btnOKClick(); }

  QDate today = dates::currentDate();
  QComboBox* cbGoods;
  QRadioButton *rbStock, *rbExpiry;
  QSpinBox* spnDays;
  QComboBox *cbKind, *cbTarget, *cbDay;
  QDateEdit* dateOnce;
  QList<QCheckBox*> weekdays;
  QStackedWidget* panels;

 protected:
  void fillLists();
};
