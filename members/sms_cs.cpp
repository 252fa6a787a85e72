/*
 * Shows the stored SMS settings in a form each time it is activated and writes them back on save.
 * save() then reloads the process-wide settings, because other windows take their SMS values from
 * there.
 */
#include "members/sms_cs.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "core/datamodule/datamodule.h"
#include "core/state/settings.h"
#include "members/rules/smsbatch.h"

TF_Sms_Cs::TF_Sms_Cs(QWidget* parent)
    : EditDialog("TF_Sms_Cs", QStringLiteral("短信参数定义"), QStringLiteral("确定(F5)"), QStringLiteral("退出(Esc)"),
                 parent) {
  resize(620, 520);
  edtSign = addField(QStringLiteral("短信签名："), new QLineEdit(this));
  edtSign->setMaxLength(16);
  edtUser = addField(QStringLiteral("短信账号："), new QLineEdit(this));
  edtUser->setMaxLength(32);
  edtPwd = addField(QStringLiteral("短信密码："), new QLineEdit(this));
  edtPwd->setMaxLength(32);
  edtPwd->setEchoMode(QLineEdit::Password);
  edtHost = addField(QStringLiteral("短信网关："), new QLineEdit(this));
  edtHost->setMaxLength(64);
  edtHost->setPlaceholderText(QStringLiteral("主机名或IP地址"));
  memCz = addField(QStringLiteral("充值短信内容："), new QPlainTextEdit(this));
  memXf = addField(QStringLiteral("消费短信内容："), new QPlainTextEdit(this));
  auto* help = new QLabel(QStringLiteral("{hyname}会员姓名 {hybh}会员卡号 {hysr}会员生日 {czje}充值金额 {czkje}储值卡余额\n"
                                         "{xfje}消费金额 {bcjf}本次积分 {zjf}总积分\n"
                                         "不能出现“【”和“】”符号，否则发送将失败！"),
                          this);
  addRow(QString(), help);
}

void TF_Sms_Cs::FormActivate() {
  const members::SmsSettings s = members::loadSmsSettings(dm().db(), settings::cJc);
  edtSign->setText(s.sign);
  edtUser->setText(s.user);
  edtPwd->setText(s.password);
  edtHost->setText(s.host);
  memCz->setPlainText(s.topUpNote);
  memXf->setPlainText(s.saleNote);
  edtSign->setFocus();
}

void TF_Sms_Cs::save() {
  // The values go in by position, with the host last although the form shows it before the
  // templates. QPlainTextEdit has no length limit of its own, so the templates are cut here: of
  // 250 characters the first 200 are kept.
  members::saveSmsSettings(dm().db(), {edtSign->text(), edtUser->text(), edtPwd->text(),
                                       memCz->toPlainText().left(200), memXf->toPlainText().left(200), edtHost->text()});
  // Must follow the save, since it reads back from the database; before it, the old values would
  // be loaded again.
  settings::loadSmsParams(dm().db());
}
