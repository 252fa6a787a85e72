#pragma once
#include <QDialog>

class QBoxLayout;
class QPushButton;

// The keys every form of the system shares, seen before its controls:
// Enter moves to the next field, F5 confirms, Esc closes, F2 searches.
// Forms override the hooks; a button with focus still takes its Enter and
// a multi-line text box keeps its line breaks.
class BaseDialog : public QDialog {
  Q_OBJECT
 public:
  explicit BaseDialog(QWidget* parent = nullptr);

  // F5: confirm (save, OK). Defaults to accept().
  virtual void confirmKey() { accept(); }
  // Esc: close. Defaults to reject().
  virtual void closeKey() { reject(); }
  // F2: search. Does nothing unless a form gives it a meaning.
  virtual void searchKey() {}
  // Enter in a field; true when the form handled it (e.g. a scanned code),
  // otherwise focus moves on to the next field.
  virtual bool enterKey(QWidget* field) {
    Q_UNUSED(field);
    return false;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool handleKey(QKeyEvent* event);
};

// The right-aligned "保存(F5)" / "退出(Esc)" row of an edit dialog, added to
// `into`; 退出 closes the dialog. Returns the save button for its handler.
QPushButton* addSaveExitButtons(QDialog* dialog, QBoxLayout* into);
