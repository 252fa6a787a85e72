#pragma once
#include <QString>

#include "core/db/database.h"

// Account sets on a PostgreSQL server: each set is a database of its own on
// the server of the main database, listed in a catalogue database beside it.
namespace accountsets {

inline const QString kAccountSetInUse = QStringLiteral("该帐套正在使用中，不能删除！");
inline const QString kBuiltInAccountSet = QStringLiteral("系统内置帐套不能删除！");

// Lower-case letters, digits and "_", starting with a letter or "_", at most
// 63 characters: the names that go into CREATE and DROP DATABASE.
bool isDatabaseName(const QString& name);
// The catalogue database of a main database: <main>_codeinfo.
QString codeInfoDatabaseName(const QString& mainDatabase);
// The database of the set with code `setCode`: <main>_<code>.
QString accountSetDatabaseName(const QString& mainDatabase, const QString& setCode);

bool databaseExists(const db::ServerSpec& server, const QString& name);

// Makes the catalogue database of `server.database` with qmx_xtzt and the
// built-in set, whose zt_dbname is the main database's name. False when it
// exists already (nothing is changed then).
bool createCodeInfoDatabase(const db::ServerSpec& server);

// A new set: CREATE DATABASE (UTF8, collation C, from template0) on the
// server of `server`, then the whole schema over a connection of its own;
// a failure drops the new database again.
void createAccountSetDatabase(const db::ServerSpec& server, const QString& name);

// A new set's database while it is built: <main>_new_<random>, with the
// whole schema. For as long as this lives its builder holds a lock on the
// main database, by which other programs tell a live build from one that a
// killed program left behind. Dropped at the end unless moved.
class SetBuild {
 public:
  explicit SetBuild(const db::ServerSpec& server);
  ~SetBuild();
  SetBuild(const SetBuild&) = delete;
  SetBuild& operator=(const SetBuild&) = delete;

  const QString& name() const { return name_; }
  // Renames the build to `name`; false when a database of that name exists.
  bool moveTo(const QString& name);
  // Drops the moved database again (its catalogue row was not committed).
  void removeMoved();

 private:
  db::ServerSpec server_;
  db::Database admin_;  // holds the lock
  QString name_;
  QString movedTo_;
};

// Drops the build databases whose builders no longer run.
void removeAbandonedBuilds(const db::ServerSpec& server);

// DROP DATABASE of a set; refused with kAccountSetInUse while any session is
// connected to it, and with kBuiltInAccountSet for the main database and
// its catalogue. A set that is gone already is no error.
void dropAccountSetDatabase(const db::ServerSpec& server, const QString& name);

}  // namespace accountsets
