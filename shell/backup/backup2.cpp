/*
 * Builds a small dialog that stores a backup folder and an exit-backup choice and then writes one
 * backup of the open database. Activation fills the two inputs from the stored settings;
 * confirming checks the folder, saves the settings and runs the backup, in that order. Settings
 * and backup both work on the connection from dm().db().
 */
#include "shell/backup/backup2.h"

#include <QCheckBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/backup/backupjobs.h"
#include "core/datamodule/datamodule.h"
#include "platform/base/messages.h"
#include "platform/base/usererror.h"
#include "platform/ui/guard.h"
#include "shell/backup/backup.h"
#include "core/state/dates.h"

TF_Backup2::TF_Backup2(QWidget* parent) : BaseDialog(parent) {
  setObjectName("TF_Backup2");
  setWindowTitle(QStringLiteral("备份当前数据库"));
  auto* page = new QFrame(this);
  auto* g = new QGridLayout(page);
  edtPath = new QLineEdit(page);
  edtPath->setObjectName("edtPath");
  btnPath = new QPushButton(QStringLiteral("..."), page);
  btnPath->setObjectName("btnPath");
  chkExit = new QCheckBox(QStringLiteral("系统退出时自动备份"), page);
  chkExit->setObjectName("chkExit");
  barBackup = new QProgressBar(page);
  barBackup->setObjectName("barBackup");
  auto* info = new QToolButton(page);
  info->setObjectName("btnInfo");
  info->setText(QStringLiteral("i"));
  g->addWidget(new QLabel(QStringLiteral("备份数据"), page), 0, 0);
  g->addWidget(new QLabel(QStringLiteral("备份路径："), page), 1, 0);
  g->addWidget(edtPath, 1, 1);
  g->addWidget(btnPath, 1, 2);
  g->addWidget(chkExit, 2, 0, 1, 2);
  g->addWidget(info, 2, 2);
  g->addWidget(new QLabel(QStringLiteral("备份进度："), page), 3, 0);
  g->addWidget(barBackup, 3, 1, 1, 2);

  panelNote = backupui::notePanel(this);
  // okExitRow fills in btnOK and btnExit. The members hold no usable value before this call, so
  // the connect on btnOK further down has to come after it.
  QHBoxLayout* buttons = backupui::okExitRow(this, btnOK, btnExit);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(page);
  layout->addWidget(panelNote);
  layout->addLayout(buttons);

  connect(info, &QToolButton::clicked, panelNote, &QWidget::show);
  connect(btnPath, &QPushButton::clicked, this,
          [this] { edtPath->setText(backupui::chooseFolder(this, edtPath->text())); });
  ui::connectGuarded(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
}


void TF_Backup2::closeKey() { backupui::closeNoteOrDialog(panelNote, this); }

void TF_Backup2::FormActivate() {
  // Both inputs are reset first, so when no settings come back the form opens blank and unticked
  // instead of showing what an earlier activation left.
  edtPath->clear();
  chkExit->setChecked(false);
  const std::optional<backup::BackupSettings> s = backup::readBackupSettings(dm().db());
  if (!s) return;
  edtPath->setText(s->folder);
  chkExit->setChecked(s->exitBackup);
}

void TF_Backup2::btnOKClick() {
  // Trimming makes a path of blanks count as missing, and " D:/bak " is saved and used as
  // "D:/bak".
  const QString folder = edtPath->text().trimmed();
  if (folder.isEmpty()) {
    msg::notify(QStringLiteral("备份路径必须填写！"));
    return;
  }
  db::Database& db = dm().db();
  // Takes effect from the next login: the running program's flags and
  // timer stay as they are.
  backup::BackupSettings s;
  s.exitBackup = chkExit->isChecked();
  s.folder = folder;
  backup::saveBackupSettings(db, s);
  // The settings are already stored here, so a failed backup still keeps the new folder and exit
  // choice. A false result from guard skips the success message.
  if (!ui::guard(this, [&] { backup::backupInto(db, folder, dates::currentDateTime()); })) return;
  msg::notify(QStringLiteral("备份完成！"));
}
