/*
 * Restores an account set from a backup file, reusing the backup dialog's path field, progress bar
 * and id, and replacing its file choice and its save step.
 */
#include "shell/ztgl_restore.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QProgressBar>

#include "core/datamodule/datamodule.h"
#include "platform/base/messages.h"
#include "shell/rules/ztglsteps.h"

TF_Ztgl_Restore::TF_Ztgl_Restore(QWidget* parent)
    : TF_Ztgl_BackUp("TF_Ztgl_Restore", QStringLiteral("从备份文件恢复帐套数据"), parent) {}

void TF_Ztgl_Restore::choosePath() {
  const QString chosen = QFileDialog::getOpenFileName(this, QString(), edtPath->text());
  // A cancelled file dialog returns an empty string, and the path entered before is then kept.
  if (!chosen.isEmpty()) edtPath->setText(QDir::toNativeSeparators(chosen));
}

void TF_Ztgl_Restore::save() {
  pbProgress->setValue(20);
  // The field shows native separators, so the path is turned back to forward slashes for the call.
  // An exception here skips the full bar and the completion message.
  ztgl::restoreAccountSet(dm().ADOConnZT, dm().server(), id_, QDir::fromNativeSeparators(edtPath->text()),
                          dm().currentDbFile());
  pbProgress->setValue(100);
  doneText = QStringLiteral("恢复完成！");
  msg::notify(doneText);
}
