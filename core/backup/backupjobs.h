#pragma once
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

#include "core/backup/backup.h"
#include "core/db/database.h"

// The backups the program makes by hand, on the timer and at exit, their
// settings row (qmx_backup), their file names and the pruning of old ones.
namespace backup {

struct BackupSettings {
  bool autoBackup = false;  // back_auto
  QVariant hours;           // back_sj; null when not given
  int keepDays = 0;         // back_days; 0 keeps every file
  QString folder;           // back_path
  bool exitBackup = false;  // back_exit
};

inline const QString kFolderMissing = QStringLiteral("备份失败，文件夹不存在！");
inline const QString kBackupFailed = QStringLiteral("备份失败！");

// The row of qmx_backup, when there is one.
std::optional<BackupSettings> readBackupSettings(db::Database& db);
// Updates the one row in place, inserting it only when absent, in one
// transaction, so that a failed save never leaves the table empty.
void saveBackupSettings(db::Database& db, const BackupSettings& s);

// productTitle + ["(数据结算)"] + "yy_MM_dd_hh_mm_ss" + ".DAT".
QString backupFileName(const QDateTime& at, bool closing = false);
// True for the names backupFileName makes, and only those.
bool isProgramBackupName(const QString& fileName);

// Backs the database up into `folder` under backupFileName(at, closing)
// and returns the file's full path. A missing folder is kFolderMissing;
// a copy that fails is kBackupFailed with the reason, and leaves no file.
QString backupInto(db::Database& db, const QString& folder, const QDateTime& at, bool closing = false,
                   const Progress& progress = {});

// Deletes the program's backups in `folder` last written more than
// back_days days before the start of `now`'s day; other files stay.
// Returns how many were deleted.
int deleteBackupFiles(db::Database& db, const QString& folder, const QDateTime& now);

// The automatic backup: into back_path, then the pruning. Does nothing
// (returns empty) without a settings row or folder; otherwise the path.
QString backupDatabase(db::Database& db, const QDateTime& now);

}  // namespace backup
