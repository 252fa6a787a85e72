/*
 * Writes timestamped backups, prunes old ones and keeps the settings that steer both. An automatic
 * run reads the settings row, lets backupInto name the file and hand the copying to backupToFile,
 * then prunes the same folder. Pruning recognises files by a pattern that mirrors backupFileName,
 * so the two must change together. Since backupToFile works outside a transaction only, so do
 * backupInto and backupDatabase.
 */
#include "core/backup/backupjobs.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "core/state/settings.h"
#include "platform/base/usererror.h"

namespace backup {

std::optional<BackupSettings> readBackupSettings(db::Database& db) {
  const db::ResultSet rs =
      db.query("select back_auto,back_sj,back_days,back_path,back_exit from qmx_backup order by id limit 1");
  if (rs.rows.empty()) return std::nullopt;
  const auto& row = rs.rows.front();
  BackupSettings s;
  s.autoBackup = row[0].toInt() != 0;
  s.hours = row[1].isNull() ? QVariant() : QVariant(row[1].toInt());
  s.keepDays = row[2].isNull() ? 0 : row[2].toInt();
  s.folder = db::valueText(row[3]);
  s.exitBackup = row[4].toInt() != 0;
  return s;
}

void saveBackupSettings(db::Database& db, const BackupSettings& s) {
  // An absent hour count is bound as a null of integer type, so it is stored as null and not as 0.
  const QVariant hours = s.hours.isNull() ? QVariant(QMetaType(QMetaType::Int)) : QVariant(s.hours.toInt());
  const db::Params values{s.autoBackup ? 1 : 0, hours, s.keepDays, s.folder, s.exitBackup ? 1 : 0};
  db::ScopedTransaction tx(db);
  // The lowest id is the row readBackupSettings reads; on an empty table min gives null, which
  // selects the insert.
  const QVariant id = db.scalar("select min(id) from qmx_backup");
  if (id.isNull()) {
    db.exec("insert into qmx_backup (back_auto,back_sj,back_days,back_path,back_exit) values (?,?,?,?,?)", values);
  } else {
    db::Params p = values;
    p << id.toLongLong();
    db.exec("update qmx_backup set back_auto=?,back_sj=?,back_days=?,back_path=?,back_exit=? where id=?", p);
    // Older saves appended rows; only the first one is read.
    db.exec("delete from qmx_backup where id<>?", {id.toLongLong()});
  }
  tx.commit();
}

QString backupFileName(const QDateTime& at, bool closing) {
  return settings::productTitle + (closing ? QStringLiteral("(数据结算)") : QString()) +
         at.toString(QStringLiteral("yy_MM_dd_hh_mm_ss")) + QStringLiteral(".DAT");
}

bool isProgramBackupName(const QString& fileName) {
  // The title is escaped so that its characters match literally; five "_dd" groups after the first
  // pair make up the six parts of the stamp.
  const QRegularExpression pattern(QStringLiteral("^") + QRegularExpression::escape(settings::productTitle) +
                                   QStringLiteral("(\\(数据结算\\))?\\d{2}(_\\d{2}){5}\\.DAT$"));
  return pattern.match(fileName).hasMatch();
}

QString backupInto(db::Database& db, const QString& folder, const QDateTime& at, bool closing,
                   const Progress& progress) {
  if (folder.trimmed().isEmpty() || !QFileInfo(folder).isDir()) throw UserError(kFolderMissing);
  const QString target = QDir(folder).absoluteFilePath(backupFileName(at, closing));
  try {
    backupToFile(db, target, progress);
  } catch (const UserError&) {
    // Already an operator message, so it passes unchanged; other exceptions get the kBackupFailed
    // text in front.
    throw;
  } catch (const std::exception& e) {
    throw UserError(kBackupFailed + QStringLiteral("\r\n") + QString::fromUtf8(e.what()));
  }
  if (!QFileInfo(target).isFile()) throw UserError(kBackupFailed);
  return target;
}

int deleteBackupFiles(db::Database& db, const QString& folder, const QDateTime& now) {
  const std::optional<BackupSettings> s = readBackupSettings(db);
  const int days = s ? s->keepDays : 0;
  if (days <= 0) return 0;
  const QDateTime dayStart(now.date(), QTime(0, 0));
  const qint64 keepSeconds = qint64(days) * 86400;
  int deleted = 0;
  const QDir dir(folder);
  for (const QFileInfo& f : dir.entryInfoList({QStringLiteral("*.DAT")}, QDir::Files)) {
    if (!isProgramBackupName(f.fileName())) continue;
    // With 7 days and now the 10th at 15:00, a file written on the 3rd at 00:00 is exactly 604800
    // seconds before dayStart and stays; one second older goes. A failed removal is not counted.
    if (f.lastModified().secsTo(dayStart) > keepSeconds && QFile::remove(f.absoluteFilePath())) ++deleted;
  }
  return deleted;
}

QString backupDatabase(db::Database& db, const QDateTime& now) {
  const std::optional<BackupSettings> s = readBackupSettings(db);
  if (!s || s->folder.trimmed().isEmpty()) return {};
  const QString path = backupInto(db, s->folder.trimmed(), now);
  // Reached only once the new backup exists: when backupInto throws, no old file is deleted.
  deleteBackupFiles(db, s->folder.trimmed(), now);
  return path;
}

}  // namespace backup
