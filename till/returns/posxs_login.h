#pragma once
#include <functional>

#include "platform/ui/basedialog.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace till {
struct Supervisor;
}

// "…-柜长授权": a till supervisor approves the caller's action with their
// password. The result is state::supervisorName and supervisorRoleSn.
class TF_Posxs_Login : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Posxs_Login(QWidget* parent = nullptr);

  QComboBox* comAdmin;
  QLineEdit* tpwd;
  QPushButton *btnOK, *btnCancel;

  void FormActivate() override;
  void confirmKey() override { btnOKClick(); }
  bool enterKey(QWidget*) override {
    btnOKClick();
    return true;
  }
  // True when the supervisor's password matched and the dialog closed.
  bool btnOKClick();
};

namespace till {

// The caller's side of an approval: empties the result, shows the dialog
// under `caption`, runs `action` only when a supervisor approved, and
// empties the result again afterwards. True when it ran.
bool withSupervisor(const QString& caption, const std::function<void()>& action);

}  // namespace till
