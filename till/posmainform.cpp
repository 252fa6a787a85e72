/*
 * Takes the till window from its first show through the login to the check of the right to use the
 * till. showEvent runs FormShow once, and FormShow queues FormActivate, which a window activation
 * can also reach. The flags shown_, loggedIn_ and started_ keep these steps in order.
 */
#include "till/posmainform.h"

#include <QEvent>
#include <QLabel>
#include <QStatusBar>

#include "core/datamodule/datamodule.h"
#include "core/services/oplog.h"
#include "core/services/rights.h"
#include "core/state/maker.h"
#include "core/state/state.h"
#include "platform/base/messages.h"
#include "shell/session/appexit.h"
#include "shell/session/login.h"

TF_PosMainForm::TF_PosMainForm(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(QStringLiteral("POS终端"));
  resize(1024, 700);
  RzStatusPane_Soft = new QLabel(this);
  RzStatusPane_Soft->setObjectName("RzStatusPane_Soft");
  statusBar()->addWidget(RzStatusPane_Soft);
}

void TF_PosMainForm::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  if (shown_) return;
  shown_ = true;
  FormShow();
}

void TF_PosMainForm::FormShow() {
  RzStatusPane_Soft->setText(maker::makerShortName + QStringLiteral("软件"));
  {
    state::HandOver mode{{state::formParam, QStringLiteral("PosLogin")}};
    runStartupLogin();
  }
  if (appexit::terminating()) return;
  writeLog(dm().db(), QStringLiteral("登录POS系统"));
  loggedIn_ = true;
  // Queued, so it runs after the show event has returned. If an activation gets there first,
  // started_ turns this call into nothing.
  QMetaObject::invokeMethod(this, [this] { FormActivate(); }, Qt::QueuedConnection);
}

bool TF_PosMainForm::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate && loggedIn_) FormActivate();
  return QMainWindow::event(e);
}

void TF_PosMainForm::FormActivate() {
  if (started_ || appexit::terminating()) return;
  // Set before the message below, whose closing can activate the window again and lead back here.
  started_ = true;
  if (!hasRight(dm().db(), QStringLiteral("xsgl"), 17)) {
    msg::notify(QStringLiteral("您没有使用POS系统的权限，系统将退出！"));
    appexit::terminate();
    return;
  }
}
