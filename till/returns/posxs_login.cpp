/*
 * Lets a supervisor approve one action by choosing their name and typing a password.
 * withSupervisor clears the shared result in `state`, runs the dialog modally and then reads that
 * result to learn the outcome. The dialog fills it after a successful check, so a cancelled dialog
 * leaves it empty. The approval lasts for one action, after which the result is emptied again.
 */
#include "till/returns/posxs_login.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/state/state.h"
#include "core/state/tillhandover.h"
#include "platform/base/messages.h"
#include "platform/ui/forms.h"
#include "platform/ui/windowing.h"
#include "till/rules/supervisor.h"

TF_Posxs_Login::TF_Posxs_Login(QWidget* parent) : BaseDialog(parent) {
  setObjectName("TF_Posxs_Login");
  auto* v = new QVBoxLayout(this);
  auto* g = new QGridLayout;
  comAdmin = new QComboBox(this);
  comAdmin->setObjectName("comAdmin");
  comAdmin->setEditable(false);
  tpwd = new QLineEdit(this);
  tpwd->setObjectName("tpwd");
  tpwd->setEchoMode(QLineEdit::Password);
  tpwd->setMaxLength(32);
  g->addWidget(new QLabel(QStringLiteral("柜长："), this), 0, 0, Qt::AlignRight);
  g->addWidget(comAdmin, 0, 1);
  g->addWidget(new QLabel(QStringLiteral("密码："), this), 1, 0, Qt::AlignRight);
  g->addWidget(tpwd, 1, 1);
  v->addLayout(g);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  btnOK = new QPushButton(QStringLiteral("确定(F5)"), this);
  btnOK->setObjectName("btnOK");
  btnCancel = new QPushButton(QStringLiteral("取消(Esc)"), this);
  btnCancel->setObjectName("btnCancel");
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  v->addLayout(buttons);
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  resize(320, 140);
}

void TF_Posxs_Login::FormActivate() {
  comAdmin->clear();
  comAdmin->addItems(till::supervisorNames(dm().db()));
  // Index -1 leaves nothing selected when there are no supervisors, so btnOKClick then passes an
  // empty name to the check.
  comAdmin->setCurrentIndex(comAdmin->count() > 0 ? 0 : -1);
  tpwd->clear();
  tpwd->setFocus();
}

bool TF_Posxs_Login::btnOKClick() {
  const auto supervisor = till::authorise(dm().db(), comAdmin->currentText(), tpwd->text(), windowTitle());
  if (!supervisor) {
    // A refusal keeps the dialog open and the chosen name in place; just the password has to be
    // typed again.
    msg::notify(QStringLiteral("用户密码不正确，请重新输入！"));
    tpwd->clear();
    tpwd->setFocus();
    return false;
  }
  // The result has to be stored before the dialog closes, since withSupervisor reads it as soon as
  // runModal returns.
  state::supervisorName = supervisor->name;
  state::supervisorRoleSn = supervisor->roleSn;
  accept();
  return true;
}

namespace till {

bool withSupervisor(const QString& caption, const std::function<void()>& action) {
  state::supervisorName.clear();
  state::supervisorRoleSn.clear();
  TF_Posxs_Login& dialog = forms::get<TF_Posxs_Login>();
  dialog.setWindowTitle(caption);
  windowing::runModal(dialog);
  const bool approved = !state::supervisorName.isEmpty();
  // The destructor empties the result on every way out, including an exception thrown by `action`.
  // Code inside `action` can still read the supervisor, but anything needed later must be copied
  // there.
  struct Empty {
    ~Empty() {
      state::supervisorName.clear();
      state::supervisorRoleSn.clear();
    }
  } empty;
  // The return value reflects the approval alone: with an empty `action` an approved call still
  // gives true.
  if (approved && action) action();
  return approved;
}

}  // namespace till
