#pragma once
#include <functional>

#include "platform/ui/basedialog.h"

class QComboBox;
class QFontComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTextEdit;
class QToolButton;

// "便签记录": one formatted note kept in the first row of qmx_bqjl, saved
// whenever the notepad closes.
class TF_Bqjl : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Bqjl(QWidget* parent = nullptr);

  QTextEdit* note;
  QLineEdit* tFind;
  QPushButton* btnFind;  // "查找(F5)"
  QToolButton *btnClock, *btnB, *btnI, *btnU;
  QFontComboBox* comFont;
  QSpinBox* tSize;
  QComboBox* comColor;

  void FormActivate() override;
  void btnFindClick();
  void btnClockClick();
  void saveNote();

  void confirmKey() override;
  void done(int result) override;

 private:
  void mergeFormat(const std::function<void(class QTextCharFormat&)>& change);
};
