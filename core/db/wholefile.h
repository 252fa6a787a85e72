#pragma once
#include <QString>
#include <QStringList>
#include <functional>

#include "core/db/database.h"

namespace db {

// Makes a new database file that is never seen half-made: it is built in a
// file of its own beside `path` (named after this process) and moved into
// place only after its commit, without replacing a file that another
// program made meanwhile. Returns false in that case (the other file
// stays, ours is removed). A failure of `build` removes the new file.
bool createWholeFile(const QString& path, const std::function<void(Database&)>& build);

// The first half of createWholeFile: builds the file beside `path` under
// this process's build name, committed and closed, and returns that name.
// A failure removes it. The caller moves it (moveWholeFile) or removes it.
QString buildWholeFile(const QString& path, const std::function<void(Database&)>& build);
// Moves a closed database file to `to` unless `to` exists; true when moved.
bool moveWholeFile(const QString& from, const QString& to);
// Removes a closed database file with its journal files.
void removeDatabaseFile(const QString& path);

// Removes the files that a build killed half-way left beside `path`; a
// build of a process that still runs is left alone.
void removeAbandonedBuilds(const QString& path);

// Opens the file read-only, without changing a byte of it, and returns
// which of `tables` it lacks; a file that is not a database throws.
QStringList missingTables(const QString& path, const QStringList& tables);

// Copies one consistent snapshot of the file (with what its journal holds)
// into a new file `to`, reading the source without changing a byte of it,
// even while other programs have it open.
void copySnapshot(const QString& from, const QString& to);

// Opens the file read-only and checks every page of it; empty when the file
// is a whole database, else what is wrong (a file that is not a database
// at all included).
QString fileDamage(const QString& path);

// Writes one consistent snapshot of the SQLite database into the new file
// `target` (which must not exist), without holding a lock against writers
// on the way. Outside a transaction only.
void snapshotInto(Database& db, const QString& target);

}  // namespace db
