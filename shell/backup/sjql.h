#pragma once
#include <functional>

#include "platform/ui/basedialog.h"

class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;

// "软件数据清理(系统初始化)": empties the business data, keeping the
// master data with all stock at zero, or recreating the whole database.
class TF_Sjql : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Sjql(QWidget* parent = nullptr);

  // Opens the first-use guide modally; set by the screen that owns it.
  static void setGuideOpener(std::function<void()> opener);

  QStackedWidget* pages;
  QRadioButton* rbManual;
  QRadioButton* rbGuide;
  QPushButton* btnOK1;
  QPushButton* btnExit1;
  QRadioButton* rbKeep;
  QRadioButton* rbAll;
  QPushButton* btnOK2;
  QPushButton* btnExit2;

  void FormActivate() override;
  void btnOK1Click();
  void btnOK2Click();

  void confirmKey() override;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
};
