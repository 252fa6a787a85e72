#pragma once
#include <QDialog>

class QBoxLayout;
class QPushButton;

// What every form of the system shares. Its activation: FormActivate()
// runs each time the form is shown, guarded, so a failing activation is
// shown as a message and leaves the form open. Its keys, seen before its
// controls: Enter moves to the next field, F5 confirms, Esc closes, F2
// searches. Forms override the hooks; a button with focus still takes its
// Enter and a multi-line text box keeps its line breaks. Each showing opens
// centred on its opener.
class BaseDialog : public QDialog {
  Q_OBJECT
 public:
  explicit BaseDialog(QWidget* parent = nullptr);

  // Fills the form for this showing; tests call it directly.
  virtual void FormActivate() {}
  // What a show runs: the shape's own preparation, then FormActivate(),
  // guarded; false when it failed (the failure has been shown).
  bool activate();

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
  // A shared shape's step before every FormActivate() (a list's saved
  // column layout); screens leave it alone.
  virtual void beforeActivate() {}
  // A shape that sizes itself by what its activation loaded does it here,
  // before the dialog is placed.
  virtual void fitToContent() {}
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool handleKey(QKeyEvent* event);
  // Centred on the window that opens it (or on the screen), the same place
  // at every opening; an opener that moved the dialog itself keeps that.
  void placeOnOpener();
};

// The right-aligned "保存(F5)" / "退出(Esc)" row of an edit dialog, added to
// `into`; 退出 closes the dialog. Returns the save button for its handler.
QPushButton* addSaveExitButtons(QDialog* dialog, QBoxLayout* into);
