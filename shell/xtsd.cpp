/*
 * Locks the screen behind a frameless modal dialog that stays on top until the current operator's
 * password is entered. showEvent centres it and calls FormActivate, which lowers unlocking_ and
 * empties the password box. The button, F5 and Enter all lead to btnOKClick, which raises
 * unlocking_ and accepts once the password matches. closeEvent reads the same flag, so a close
 * request made while it is down is ignored.
 */
#include "shell/xtsd.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include "core/datamodule/datamodule.h"
#include "core/state/state.h"
#include "platform/base/messages.h"
#include "shell/artwork.h"
#include "shell/rules/operatorlogin.h"
#include "platform/ui/guard.h"

TF_Xtsd::TF_Xtsd(QWidget* parent) : QDialog(parent) {
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setModal(true);
  setFixedSize(504, 294);

  auto* title = new QLabel(QStringLiteral("系统已锁定"), this);
  title->setStyleSheet(QStringLiteral("color: white; font-size: 22px; font-weight: bold; background: transparent;"));
  title->setGeometry(190, 40, 290, 40);
  auto* who = new QLabel(QStringLiteral("操作员："), this);
  who->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
  who->setGeometry(190, 110, 70, 26);
  lAdmin = new QLabel(this);
  lAdmin->setObjectName("lAdmin");
  lAdmin->setStyleSheet(QStringLiteral("color: #4da3ff; font-weight: bold; background: transparent;"));
  lAdmin->setGeometry(260, 110, 220, 26);
  auto* pwdLabel = new QLabel(QStringLiteral("密  码："), this);
  pwdLabel->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
  pwdLabel->setGeometry(190, 150, 70, 28);
  tpwd = artwork::passwordBox(this, "tpwd");
  tpwd->setGeometry(260, 150, 200, 28);
  btnOK = new QPushButton(QStringLiteral("解    锁(F5)"), this);
  btnOK->setObjectName("btnOK");
  btnOK->setAutoDefault(false);
  btnOK->setGeometry(260, 200, 200, 34);
  ui::connectGuarded(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

void TF_Xtsd::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Centred anew at each show: on a 1920x1080 screen at the origin this is (959,539) minus
  // (251,146), so the dialog moves to (708,393).
  if (QScreen* s = QGuiApplication::primaryScreen()) move(s->geometry().center() - rect().center());
  FormActivate();
}

void TF_Xtsd::FormActivate() {
  unlocking_ = false;
  lAdmin->setText(state::curOperatorName);
  tpwd->clear();
  tpwd->setFocus();
}

void TF_Xtsd::btnOKClick() {
  // The name comes from the session and not from the dialog, so another operator's password does
  // not unlock it.
  if (!operatorlogin::passwordMatches(dm().db(), state::curOperatorName, tpwd->text())) {
    msg::notify(QStringLiteral("用户密码错误，请重新输入！"));
    tpwd->clear();
    tpwd->setFocus();
    return;
  }
  // Must come before accept(), so that a close event arriving while the dialog ends is let
  // through.
  unlocking_ = true;
  accept();
}

void TF_Xtsd::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_F4:
      e->accept();  // so that Alt+F4 cannot close the lock
      return;
    case Qt::Key_F5:
    case Qt::Key_Return:
    case Qt::Key_Enter:  // the lock has one field: Enter is what the operator presses
      e->accept();
      // A held key repeats; without this test one long press on a wrong password would bring up
      // the message again and again.
      if (!e->isAutoRepeat()) btnOKClick();
      return;
    case Qt::Key_Escape:
      // Swallowed here because QDialog's own handling of Escape rejects the dialog, which would
      // dismiss the lock without a password.
      e->accept();
      return;
    default:
      QDialog::keyPressEvent(e);
  }
}

void TF_Xtsd::closeEvent(QCloseEvent* e) {
  if (unlocking_)
    e->accept();
  else
    e->ignore();
}

void TF_Xtsd::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawPixmap(0, 0, artwork::lockPicture(size()));
}
