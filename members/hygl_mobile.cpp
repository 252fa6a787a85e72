/*
 * Exports the mobile numbers of a chosen group of members to a text file. The radio buttons select
 * the group, askPath supplies the file name, members::mobileExportText builds the whole text, and
 * save() writes it in one go.
 */
#include "members/hygl_mobile.h"

#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>

#include "core/datamodule/datamodule.h"
#include "members/rules/memberlist.h"
#include "platform/base/messages.h"
#include "platform/base/usererror.h"
#include "core/state/dates.h"

TF_Hygl_Mobile::TF_Hygl_Mobile(QWidget* parent)
    : EditDialog("TF_Hygl_Mobile", QStringLiteral("导出手机号"), QStringLiteral("确定(F5)"), QStringLiteral("退出(Esc)"),
                 parent) {
  rbAll = addField(QString(), new QRadioButton(QStringLiteral("导出所有会员的手机号"), this));
  auto* row = new QWidget(this);
  auto* l = new QHBoxLayout(row);
  l->setContentsMargins(0, 0, 0, 0);
  rbPoints = new QRadioButton(QStringLiteral("导出指定积分会员的手机号"), row);
  edtPoints = new QSpinBox(row);
  edtPoints->setRange(0, 999999);
  l->addWidget(rbPoints);
  l->addWidget(new QLabel(QStringLiteral("积分大于"), row));
  l->addWidget(edtPoints);
  addRow(QString(), row);
  rbNoPoints = addField(QString(), new QRadioButton(QStringLiteral("导出无积分会员的手机号"), this));
  rbBirthday = addField(QString(), new QRadioButton(QStringLiteral("导出今天生日会员的手机号"), this));
  // Leaving the points choice also zeroes the limit, so no old number remains in the disabled box.
  connect(rbPoints, &QRadioButton::toggled, this, [this](bool on) {
    edtPoints->setEnabled(on);
    if (!on) edtPoints->setValue(0);
  });
  askPath = [this] {
    return QFileDialog::getSaveFileName(this, windowTitle(), QString(), QStringLiteral("(*.txt)"));
  };
}

void TF_Hygl_Mobile::FormActivate() {
  rbAll->setChecked(true);
  // Set directly, because toggled does not fire when rbPoints was already off.
  edtPoints->setValue(0);
  edtPoints->setEnabled(false);
}

void TF_Hygl_Mobile::save() {
  const QString chosen = askPath();
  // A cancelled file dialog ends here, before any query or message.
  if (chosen.isEmpty()) return;
  // All is the fallback when none of the other three buttons is on.
  const members::MobileGroup group = rbPoints->isChecked()     ? members::MobileGroup::PointsAtLeast
                                     : rbNoPoints->isChecked() ? members::MobileGroup::NoPoints
                                     : rbBirthday->isChecked() ? members::MobileGroup::BirthdayToday
                                                               : members::MobileGroup::All;
  const QString lines = members::mobileExportText(dm().db(), group, edtPoints->value(), dates::currentDate());
  // With no text the file is never opened, so an existing one is not truncated.
  if (!lines.isEmpty()) {
    QFile f(chosen + QStringLiteral(".txt"));
    // Throwing here skips the success message.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw UserError(msg::notOpenedText(f.fileName(), false));
    f.write((lines + QStringLiteral("\r\n")).toUtf8());
  }
  msg::notify(QStringLiteral("导出成功！"));
}
