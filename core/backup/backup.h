#pragma once
#include <QString>
#include <functional>

#include "core/db/database.h"

// Whole-database backups as one SQLite file (".DAT") whatever the engine,
// and restores from such a file.
namespace backup {

// Told after each step (a table, or the whole snapshot on SQLite) with how
// many of `total` are done. A callback that throws stops the work: a backup
// leaves no file behind, a restore changes nothing.
using Progress = std::function<void(const QString& step, int done, int total)>;

// Writes the whole database into `target`, replacing a file of that name.
// The file is built beside the target under a name of its own and moved
// into place only when complete, so a backup that fails or is killed
// half-way never leaves a file under the target's name. SQLite: one
// snapshot of the live file; PostgreSQL: one read-only snapshot, streamed
// table by table into a new file of the whole schema, id counters included.
// The finished file is sealed with the SHA-256 of its bytes, which a
// restore checks. Outside a transaction only.
void backupToFile(db::Database& db, const QString& target, const Progress& progress = {});

struct RestoreOptions {
  // The safety copy of the current data goes here (the program folder when
  // empty).
  QString safetyFolder;
  // For the upgrade of a backup made by an older version.
  QString operatorName;
  QString today;  // "yyyy-MM-dd"
  Progress progress;
};

struct RestoreReport {
  QString safetyFile;     // the copy of the data as it was before
  QString fileVersion;    // schema version the backup held
  bool upgraded = false;  // it was older and was upgraded on a copy first
};

// Operator messages of a refused restore; nothing has changed when one of
// them is thrown.
inline const QString kRestoreMissing = QStringLiteral("恢复文件不存在！");
inline const QString kRestoreDamaged = QStringLiteral("恢复文件已损坏或不是本软件的数据库备份，不能恢复！");
inline const QString kRestoreNewer = QStringLiteral("恢复文件的数据库版本比本软件新，不能恢复！");
// A value the server would refuse or change: table, id, column, value.
inline const QString kRestoreValue = QStringLiteral("恢复文件中有服务器数据库不能保存的数据，不能恢复！\r\n\r\n表：%1，id：%2，列：%3，值：%4");

// Replaces every row of the database with the backup's. The file is checked
// first (its seal, or for a backup of an older version without one the
// whole integrity check; a database with the start-up tables; a version
// not newer than ours) on a copy of its own, which is upgraded when older. Then, under
// the writers' lock (the default ScopedTransaction), a safety ".DAT" of the
// current data is written over a second connection, and every table is
// emptied and refilled, each id counter set from the file's, in that one
// locked transaction, on either engine. Refusals throw UserError with the
// texts above. Outside a transaction only.
RestoreReport restoreFromFile(db::Database& db, const QString& source, const RestoreOptions& options = {});

// The safety copy's name: productTitle + "(恢复前)" + stamp + ".DAT", made
// unique in `folder`.
QString safetyFileName(const QString& folder);

}  // namespace backup
