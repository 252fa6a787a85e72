#pragma once
#include "platform/ui/basedialog.h"

class QPushButton;
class QTabWidget;
class QTextBrowser;

// "软件帮助": the program folder's help page and the ways on to support,
// the tip of the day, the about box and the reminders.
class TF_Rjbz : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Rjbz(QWidget* parent = nullptr);

  QTabWidget* tabs;
  QTextBrowser* browser;
  QPushButton *btnJszc, *btnMryt, *btnAbout, *btnSjtx, *btnExit;

  void FormActivate() override;
};
