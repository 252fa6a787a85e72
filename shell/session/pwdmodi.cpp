/*
 * Lets an operator replace a password through a form of three masked boxes. FormActivate takes the
 * name from the shared state and empties the boxes, and btnOKClick hands the name and all three
 * texts to operatorlogin::changePassword. That call does the checking and storing, so this form
 * holds no password rules of its own.
 */
#include "shell/session/pwdmodi.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/datamodule/datamodule.h"
#include "core/state/state.h"
#include "platform/ui/inputfilter.h"
#include "platform/base/messages.h"
#include "platform/base/usererror.h"
#include "shell/session/artwork.h"
#include "shell/rules/operatorlogin.h"
#include "platform/ui/guard.h"

TF_PwdModi::TF_PwdModi(QWidget* parent) : BaseDialog(parent) {
  setWindowTitle(QStringLiteral("修改密码"));
  aname = new QLabel(this);
  aname->setObjectName("aname");
  tOldPwd = artwork::passwordBox(this, "tOldPwd");
  tnewpwd = artwork::passwordBox(this, "tnewpwd");
  tnewpwd2 = artwork::passwordBox(this, "tnewpwd2");
  // Only the two boxes for the new password get the input filter; the current password is typed
  // without it.
  inputfilter::install(tnewpwd);
  inputfilter::install(tnewpwd2);
  btnOK = new QPushButton(QStringLiteral("修改(F5)"), this);
  btnOK->setObjectName("btnOK");
  btnExit = new QPushButton(QStringLiteral("退出(Esc)"), this);
  btnExit->setObjectName("btnExit");

  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("操  作  员："), this), 0, 0);
  grid->addWidget(aname, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("当前密码："), this), 1, 0);
  grid->addWidget(tOldPwd, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("新 密  码："), this), 2, 0);
  grid->addWidget(tnewpwd, 2, 1);
  grid->addWidget(new QLabel(QStringLiteral("再次输入新密码："), this), 3, 0);
  grid->addWidget(tnewpwd2, 3, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addWidget(btnExit);
  grid->addLayout(buttons, 4, 0, 1, 2);

  ui::connectGuarded(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnExit, &QPushButton::clicked, this, [this] { reject(); });
}


void TF_PwdModi::FormActivate() {
  aname->setText(state::curOperatorName);
  tOldPwd->clear();
  tnewpwd->clear();
  tnewpwd2->clear();
  tOldPwd->setFocus();
}

// The dialog closes only after changePassword has run through. When guard returns false, the form
// stays open with the typed texts still in place, so the operator can correct them and try again.
void TF_PwdModi::btnOKClick() {
  if (!ui::guard(this, [&] {
        operatorlogin::changePassword(dm().db(), aname->text(), tOldPwd->text(), tnewpwd->text(), tnewpwd2->text());
      }))
    return;
  msg::notify(QStringLiteral("密码修改成功！"));
  accept();
}
