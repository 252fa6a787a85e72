#pragma once
#include <QDate>

#include "platform/ui/basedialog.h"
#include "core/state/dates.h"

class QCheckBox;
class QLabel;
class QPushButton;

// "每日一贴": one operating tip at a time; the tip shown last is marked in
// the table so that the next showing moves on.
class TF_Mryt : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Mryt(QWidget* parent = nullptr);

  QLabel* tip;
  QCheckBox* chkShow;  // "启动时显示"
  QPushButton *btnPrev, *btnNext, *btnExit;

  void FormActivate() override { activateOn(dates::currentDate()); }
  // The activation as on that day.
  void activateOn(const QDate& today);
  void btnNextClick();
  void btnPrevClick();
  void btnExitClick();
  QString currentId() const { return currentId_; }

  void closeKey() override { btnExitClick(); }

 private:
  void showTip(const QString& id, const QString& text);
  void storeShowSwitch();
  QString currentId_ = QStringLiteral("0");
  QDate today_;
};
