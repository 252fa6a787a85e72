#pragma once
#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The operator login of both programs: at start-up, for the back office's
// hand-over (editMode "hb") and for the till (formParam "PosLogin").
class TF_Login : public QDialog {
  Q_OBJECT
 public:
  explicit TF_Login(QWidget* parent = nullptr);

  QLabel* picture;
  QComboBox* comAdmin;
  QLineEdit* tpwd;
  QLabel* lMsg;
  QPushButton* btnOK;
  QPushButton* btnCancel;

  // "1" once the dialog may close without ending the program.
  QString loginDone;

  void FormActivate();
  void comAdminPropertiesChange();
  void btnOKClick();
  void btnCancelClick();

  // While another workstation upgrades the database, waits with a notice in
  // lMsg instead of failing after the busy timeout; false when the dialog
  // was closed meanwhile.
  bool waitForUpgrade();
  // Runs a step that writes; when it fails because another workstation
  // began upgrading meanwhile, waits for that upgrade and runs it again.
  // False when the dialog was closed while waiting.
  bool retryAfterUpgrade(const std::function<void()>& step);

  void done(int r) override;
  void reject() override;

  // Work the login does not need, run once the dialog has been painted
  // (start-up only).
  void setAfterFirstPaint(std::function<void()> work) { afterFirstPaint_ = std::move(work); }

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  bool closed_ = false;
  std::function<void()> afterFirstPaint_;
};

// The start-up login over a program's main window: the skin of the first
// skin row (one that cannot be read never keeps the login from showing),
// then the login, modally. `whileShown` runs once the login is on the
// screen, before the operator can have answered it.
void runStartupLogin(const std::function<void()>& whileShown = {});
// The program's start applies the login's skin before the main window is
// first laid out, so the window is not laid out twice; the start-up login
// that follows then keeps it.
void applyStartupSkin();
// The program's start also makes the start-up login under the splash, so
// that its first showing only shows it.
void prepareStartupLogin();
// Frees it where the start ended before the login (before the application).
void discardStartupLogin();
