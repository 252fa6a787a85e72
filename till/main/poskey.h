#pragma once
#include <QList>
#include <functional>

#include "platform/ui/basedialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

// "快捷键设置": the till's hot keys, each set by pressing it in its field.
class TF_PosKey : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_PosKey(QWidget* parent = nullptr);

  QLineEdit *tfk, *txgzk, *txgsl, *tsc, *tqq, *txzhy, *tqx, *tgd, *tjg, *tlltp, *tsj, *tswzp;
  QPushButton *btnStart, *btnSave, *btnExit;
  QLabel* note;
  // The fields with their function names, in the dialog's order.
  struct Field {
    QLineEdit* edit;
    QString function;
  };
  QList<Field> fields;

  // Sets the main window's legend; "确定" runs it before closing.
  std::function<void()> onSave;

  void FormActivate() override;
  void btnStartClick();
  void btnSaveClick();
  // A key released in a field (the stored key code).
  void saveValue(QLineEdit* field, const QString& functionName, int code);

  // F5 is a key to set here, not the dialog's confirm.
  void confirmKey() override {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
