/*
 * Edits the stored FTP settings: each showing reads them into the fields, and saving writes all of
 * them back and closes the dialog. Button and confirm key share btnSaveClick().
 */
#include "masterdata/contracts/htgl_ftp.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "masterdata/contracts/rules/contractstore.h"
#include "platform/ui/guard.h"

TF_Htgl_Ftp::TF_Htgl_Ftp(QWidget* parent) : BaseDialog(parent) {
  setObjectName("TF_Htgl_Ftp");
  setWindowTitle(QStringLiteral("FTP参数"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  layout->addLayout(form);
  auto edit = [this](int maxLength) {
    auto* e = new QLineEdit(this);
    e->setMaxLength(maxLength);
    return e;
  };
  tip = edit(32);
  tuser = edit(32);
  tpwd = edit(16);
  tpwd->setEchoMode(QLineEdit::Password);
  // Five digits: every port a server can listen on.
  tport = edit(5);
  // Digits only, though an empty field is accepted too.
  tport->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), tport));
  tfolder = edit(32);
  form->addRow(QStringLiteral("IP地址："), tip);
  form->addRow(QStringLiteral("用户名："), tuser);
  form->addRow(QStringLiteral("密码："), tpwd);
  form->addRow(QStringLiteral("端口号："), tport);
  form->addRow(QStringLiteral("文件夹名："), tfolder);
  form->addRow(QString(), new QLabel(QStringLiteral("用于存放文件的文件夹名称"), this));
  chkTls = new QCheckBox(QStringLiteral("只在加密连接(TLS)上发送密码"), this);
  chkTls->setObjectName("chkTls");
  form->addRow(QString(), chkTls);
  auto* note = new QLabel(QStringLiteral("使用FTP功能需要有FTP服务器，用于网络版的多台电脑共享合同文件。"), this);
  note->setWordWrap(true);
  layout->addWidget(note);
  QPushButton* save = addSaveExitButtons(this, layout);
  ui::connectGuarded(save, &QPushButton::clicked, this, &TF_Htgl_Ftp::btnSaveClick);
}

void TF_Htgl_Ftp::showEvent(QShowEvent* e) {
  BaseDialog::showEvent(e);
  // Reloading on every showing discards edits that were left unsaved in an earlier one.
  ui::guard(this, [this] { FormActivate(); });
}

void TF_Htgl_Ftp::FormActivate() {
  const contracts::FtpSettings s = contracts::readFtpSettings(dm().db());
  tip->setText(s.ip);
  tuser->setText(s.user);
  tpwd->setText(s.password);
  // A missing port is shown as 21, the standard FTP port, and the next save then stores it as
  // such.
  tport->setText(s.port.isEmpty() ? QStringLiteral("21") : s.port);
  tfolder->setText(s.folder);
  chkTls->setChecked(s.needTls);
  tip->setFocus();
}

// The button is guarded by connectGuarded(); the key arrives by a direct call and needs its own
// guard.
void TF_Htgl_Ftp::confirmKey() {
  ui::guard(this, [this] { btnSaveClick(); });
}

void TF_Htgl_Ftp::btnSaveClick() {
  // The values are passed by position: address, user, password, port, folder, TLS flag. Their
  // order must match the members of FtpSettings, as five of them are strings that could be swapped
  // unnoticed.
  contracts::saveFtpSettings(dm().db(), {tip->text(), tuser->text(), tpwd->text(), tport->text(), tfolder->text(),
                                         chkTls->isChecked()});
  // Reached only when saving did not throw, so a failed save leaves the dialog open with its
  // entries.
  accept();
}
