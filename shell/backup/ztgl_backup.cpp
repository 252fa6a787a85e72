/*
 * Backs up the account set focused in the list screen into a folder the user picks. Activation
 * copies the set's id and labels from TF_Ztgl, and save() later works with that copied id. The
 * protected constructor and the virtual choosePath let a derived dialog reuse the same form with
 * its own title and file choice.
 */
#include "shell/backup/ztgl_backup.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "core/datamodule/datamodule.h"
#include "platform/base/messages.h"
#include "platform/ui/forms.h"
#include "platform/ui/guard.h"
#include "shell/backup/ztgl.h"
#include "shell/rules/ztglsteps.h"
#include "core/state/dates.h"

TF_Ztgl_BackUp::TF_Ztgl_BackUp(QWidget* parent)
    : TF_Ztgl_BackUp("TF_Ztgl_BackUp", QStringLiteral("帐套数据备份到文件"), parent) {}

TF_Ztgl_BackUp::TF_Ztgl_BackUp(const QString& objectName, const QString& title, QWidget* parent)
    : EditDialog(objectName, title, QStringLiteral("确定(F5)"), QStringLiteral("退出(Esc)"), parent) {
  lblName = addField(QStringLiteral("帐套信息："), new QLabel(this));
  lblNote = addField(QString(), new QLabel(this));
  auto* row = new QWidget(this);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  edtPath = new QLineEdit(row);
  edtPath->setReadOnly(true);
  auto* browse = new QPushButton(QStringLiteral("..."), row);
  layout->addWidget(edtPath);
  layout->addWidget(browse);
  addRow(QStringLiteral("备份位置："), row);
  // The lambda calls choosePath at click time, so a derived class's override runs although the
  // connection is made in this constructor.
  ui::connectGuarded(browse, &QPushButton::clicked, this, [this] { choosePath(); });
  pbProgress = addField(QStringLiteral("备份进度："), new QProgressBar(this));
  pbProgress->setRange(0, 100);
}

void TF_Ztgl_BackUp::FormActivate() {
  const TF_Ztgl& list = forms::get<TF_Ztgl>();
  id_ = list.currentId();
  lblName->setText(list.currentText("zt_name"));
  lblNote->setText(list.currentText("zt_note"));
  edtPath->clear();
  pbProgress->setValue(0);
  doneText.clear();
}

void TF_Ztgl_BackUp::choosePath() {
  const QString chosen = QFileDialog::getExistingDirectory(this, QStringLiteral("选择备份目录"), edtPath->text());
  // An empty result means the choice was cancelled, and the earlier path stays. The field shows
  // native separators, and save() turns them back: on Windows C:\bak is shown and C:/bak is passed
  // on.
  if (!chosen.isEmpty()) edtPath->setText(QDir::toNativeSeparators(chosen));
}

void TF_Ztgl_BackUp::save() {
  // The bar has just two steps, 20 before the work and 100 after it. If backupAccountSet throws,
  // it stays at 20 and no success message appears.
  pbProgress->setValue(20);
  ztgl::backupAccountSet(dm().ADOConnZT, dm().server(), id_, QDir::fromNativeSeparators(edtPath->text()),
                         dates::currentDateTime());
  pbProgress->setValue(100);
  doneText = QStringLiteral("备份完成！");
  msg::notify(doneText);
}
