#pragma once
#include <functional>

#include "platform/ui/basedialog.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

// "使用向导": five steps through the first set-up, one panel at a time.
class TF_Guide : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Guide(QWidget* parent = nullptr);

  // Screens of other parts of the program the guide opens. A screen that
  // is not built yet has no opener; its step then says which screen comes
  // next. The shell's own screens are wired in guide.cpp (guideTargets());
  // screens of the parts above the shell are handed in by the main window
  // at start through setOpener.
  enum class Target { Backup, Operators, Suppliers, Customers, Warehouses, Employees, Goods, Xtcs, Qcjz, Cgjh };
  using Opener = std::function<QWidget&()>;
  static void setOpener(Target t, Opener open);
  static bool hasOpener(Target t);
  static bool openTarget(Target t);

  QStackedWidget* panels;
  QLabel *title, *footNote;
  QPushButton *btnPrev, *btnNext, *btnCancel;
  // Step 1
  QRadioButton *rbDemo, *rbUse;
  // Step 2
  QLineEdit *tname, *tjc, *ttele, *taddress;
  // Step 3
  QRadioButton *rbClearAll, *rbKeepGoods, *rbKeepPartners, *rbSkip;
  QLabel* lBackup;
  // Step 4
  QList<QPushButton*> setupButtons;
  // Step 5
  QRadioButton *rbQcjz, *rbCgjh;

  int step() const;  // 1..5
  void FormActivate() override;
  void btnNextClick();
  void btnPrevClick();
  void showStep(int step);

  void closeKey() override { reject(); }
  void confirmKey() override {}
};
