/*
 * Builds, moves, inspects and copies SQLite database files as wholes. createWholeFile chains
 * buildWholeFile, which fills and closes a database under a name carrying the process id, with
 * moveWholeFile, which gives it its final name without replacing an existing file.
 * removeAbandonedBuilds reads the process id back out of such names to decide which files may go.
 * missingTables, copySnapshot and fileDamage open handles of their own through the SQLite C API,
 * whereas snapshotInto works on a Database that is already open.
 */
#include "core/db/wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include "platform/base/privatefile.h"

namespace db {
namespace {

const QStringList kSideFiles = {"", "-wal", "-shm", "-journal"};

// For data.db and process 4711 this gives data.db.4711.new. The pattern in removeAbandonedBuilds
// has to match this form, so the two change together.
QString buildPath(const QString& path, qint64 pid) { return QStringLiteral("%1.%2.new").arg(path).arg(pid); }

void removeWithSideFiles(const QString& file) {
  // QFile::remove just returns false for a missing file, so this may run when some or none of the
  // files exist.
  for (const QString& side : kSideFiles) QFile::remove(file + side);
}

// Moves `from` to `to` unless `to` exists; true when moved.
bool moveIntoPlace(const QString& from, const QString& to) {
  const QByteArray a = QFile::encodeName(from), b = QFile::encodeName(to);
  if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0) return true;
  if (errno == EEXIST) return false;
  // EINVAL means the file system does not support the flag and ENOSYS that the kernel lacks the
  // call. These two fall through to the hard link, and other errors are final.
  if (errno != EINVAL && errno != ENOSYS)
    throw DbError(QStringLiteral("cannot move %1 into place: %2").arg(to, QString::fromLocal8Bit(strerror(errno))));
  // A file system without the no-replace rename: a hard link refuses an
  // existing name just as well.
  if (::link(a.constData(), b.constData()) == 0) {
    ::unlink(a.constData());
    return true;
  }
  if (errno == EEXIST) return false;
  throw DbError(QStringLiteral("cannot move %1 into place: %2").arg(to, QString::fromLocal8Bit(strerror(errno))));
}

// A rename survives a crash for certain only once the folder itself is synced. A failure here is
// ignored, because the move has already taken place.
void syncFolder(const QString& folder) {
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Signal 0 delivers nothing and only tests whether the process exists. EPERM means that it exists
// but belongs to another user.
bool processRuns(qint64 pid) { return ::kill(pid_t(pid), 0) == 0 || errno == EPERM; }

}  // namespace

QString buildWholeFile(const QString& path, const std::function<void(Database&)>& build) {
  const QString part = buildPath(path, qint64(::getpid()));
  // An earlier process with the same id may have left files under this name, which the build would
  // otherwise open and continue.
  removeWithSideFiles(part);
  try {
    Database fresh;
    fresh.open(part, true);
    ScopedTransaction t(fresh);
    build(fresh);
    t.commit();
    // Closing the only connection folds the journal into the file itself.
    fresh.close();
    // A remaining -wal file may still hold committed pages, and moveWholeFile moves the main file
    // alone, so they would be lost.
    if (QFile::exists(part + "-wal")) throw DbError("cannot complete " + part);
  } catch (...) {
    // The transaction and then the connection have been destroyed by unwinding before their files
    // are removed.
    removeWithSideFiles(part);
    throw;
  }
  return part;
}

bool moveWholeFile(const QString& from, const QString& to) {
  const bool moved = moveIntoPlace(from, to);
  if (moved) syncFolder(QFileInfo(to).absolutePath());
  return moved;
}

void removeDatabaseFile(const QString& path) { removeWithSideFiles(path); }

bool createWholeFile(const QString& path, const std::function<void(Database&)>& build) {
  const QString part = buildWholeFile(path, build);
  bool moved = false;
  try {
    moved = moveWholeFile(part, path);
  } catch (...) {
    removeWithSideFiles(part);
    throw;
  }
  if (!moved) removeWithSideFiles(part);
  return moved;
}

void removeAbandonedBuilds(const QString& path) {
  const QFileInfo info(path);
  // Escaping keeps the dots of the file name literal. Group 1 is the process id:
  // data.db.4711.new-wal yields 4711.
  const QRegularExpression pattern("^" + QRegularExpression::escape(info.fileName()) +
                                   "\\.(\\d+)\\.new(-wal|-shm|-journal)?$");
  QDir folder = info.absoluteDir();
  // Hidden files are listed too, since a database whose name starts with a dot has builds that do
  // as well.
  for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden)) {
    const auto m = pattern.match(name);
    if (!m.hasMatch()) continue;
    const qint64 pid = m.captured(1).toLongLong();
    // This process's own id skips the running test, which would always spare it, so this must not
    // be called while the process is building the same path. If an old id now belongs to another
    // process, the file stays until a later call.
    if (pid != qint64(::getpid()) && processRuns(pid)) continue;
    QFile::remove(folder.filePath(name));
  }
}

QStringList missingTables(const QString& path, const QStringList& tables) {
  sqlite3* h = nullptr;
  const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READONLY, nullptr);
  auto fail = [&](const QString& what) {
    // The message belongs to the handle, so it is copied before the close. A failed open usually
    // still yields a handle that needs closing, and a null one means memory ran out.
    const QString text = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QStringLiteral("out of memory");
    sqlite3_close_v2(h);
    throw DbError(what + path + ": " + text);
  };
  if (rc != SQLITE_OK) fail("cannot open ");
  sqlite3_busy_timeout(h, 5000);
  QStringList present;
  sqlite3_stmt* s = nullptr;
  // Opening does not yet read the file, so one that is not a database is first noticed when this
  // reads the schema.
  if (sqlite3_prepare_v2(h, "SELECT lower(name) FROM sqlite_master WHERE type='table'", -1, &s, nullptr) !=
      SQLITE_OK)
    fail("cannot read ");
  int step;
  while ((step = sqlite3_step(s)) == SQLITE_ROW)
    present << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
  sqlite3_finalize(s);
  if (step != SQLITE_DONE) fail("cannot read ");
  sqlite3_close_v2(h);
  QStringList missing;
  // Both sides are compared in lower case, but the result keeps the caller's spelling.
  for (const QString& t : tables)
    if (!present.contains(t.toLower())) missing << t;
  return missing;
}

void copySnapshot(const QString& from, const QString& to) {
  sqlite3* src = nullptr;
  sqlite3* dst = nullptr;
  auto fail = [&](sqlite3* h, const QString& what) {
    const QString text = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QStringLiteral("out of memory");
    // Closing a null handle does nothing, so this also serves failures that come before dst is
    // opened.
    sqlite3_close_v2(src);
    sqlite3_close_v2(dst);
    QFile::remove(to);
    throw DbError(what + ": " + text);
  };
  if (sqlite3_open_v2(QFile::encodeName(from).constData(), &src, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
    fail(src, "cannot open " + from);
  sqlite3_busy_timeout(src, 5000);
  // A file that is not a database fails here rather than half-way.
  if (sqlite3_exec(src, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK)
    fail(src, "cannot read " + from);
  privatefile::create(to);
  if (sqlite3_open_v2(QFile::encodeName(to).constData(), &dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                      nullptr) != SQLITE_OK)
    fail(dst, "cannot create " + to);
  sqlite3_backup* b = sqlite3_backup_init(dst, "main", src, "main");
  if (!b) fail(dst, "cannot copy " + from);
  // -1 copies all pages in a single step, so the source stays under one read lock and the copy
  // cannot mix two states. The result is judged after the finish, which has to release the backup
  // object on failure too.
  const int rc = sqlite3_backup_step(b, -1);
  sqlite3_backup_finish(b);
  if (rc != SQLITE_DONE) fail(dst, "cannot copy " + from);
  sqlite3_close_v2(src);
  sqlite3_close_v2(dst);
}

QString fileDamage(const QString& path) {
  sqlite3* h = nullptr;
  if (sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    const QString text = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QStringLiteral("out of memory");
    sqlite3_close_v2(h);
    return text;
  }
  sqlite3_busy_timeout(h, 5000);
  QStringList problems;
  sqlite3_stmt* s = nullptr;
  // Starting from an error value lets a failed prepare reach the same report below as a check that
  // breaks off.
  int step = SQLITE_ERROR;
  // The whole check: quick_check passes a file whose index and table rows
  // disagree, as a changed bit in a page can make them.
  if (sqlite3_prepare_v2(h, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK) {
    while ((step = sqlite3_step(s)) == SQLITE_ROW) {
      const QString line = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
      // A sound file gives the single row "ok", which leaves the list, and so the returned text,
      // empty.
      if (line != QLatin1String("ok")) problems << line;
    }
  }
  if (step != SQLITE_DONE) problems << QString::fromUtf8(sqlite3_errmsg(h));
  sqlite3_finalize(s);
  sqlite3_close_v2(h);
  return problems.join("; ");
}

void snapshotInto(Database& db, const QString& target) {
  if (db.engine() != Engine::Sqlite) throw DbError(QStringLiteral("a file snapshot needs a SQLite database"));
  // SQLite refuses VACUUM inside a transaction. Testing this before the target is created leaves
  // no empty file behind.
  if (db.inTransaction()) throw DbError(QStringLiteral("a file snapshot cannot run inside a transaction"));
  // VACUUM INTO reads one snapshot and writes a new, compact file; unlike a
  // copy of the file it also takes what the WAL journal holds. It writes
  // into an empty file, which is made private first.
  if (!privatefile::create(target)) throw DbError("cannot create " + target);
  db.exec(QStringLiteral("VACUUM INTO ?"), {target});
}

}  // namespace db
