#include "shell/rules/ztglsteps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <memory>

#include "core/accountsets/accountsets.h"
#include "core/backup/backup.h"
#include "core/datamodule/datamodule.h"
#include "core/db/wholefile.h"
#include "core/schema/schema.h"
#include "core/services/codes.h"
#include "core/services/text.h"
#include "platform/base/messages.h"
#include "platform/base/paths.h"
#include "platform/base/usererror.h"

namespace ztgl {
namespace {

struct SetRow {
  QString code;
  QString name;
  QString dbName;
  bool isDefault = false;
};

SetRow readSet(db::Database& catalogue, int id) {
  const auto rows = catalogue.query(
      QStringLiteral("SELECT zt_sn, zt_name, zt_dbname, zt_default FROM qmx_xtzt WHERE id=?"), {id});
  if (rows.empty()) throw UserError(kSetMissing);
  return {rows.text(0, "zt_sn"), rows.text(0, "zt_name"), rows.text(0, "zt_dbname"),
          rows.number(0, "zt_default") != 0};
}

// Stored names become paths or database names: only the names this screen
// makes are taken, so a row can never point at the main file or elsewhere.
void requireSetName(const QString& dbName, const Server& server) {
  static const QRegularExpression file(QStringLiteral("^qmx_[0-9]{6}\\.mdb$"));
  const bool ok = server ? accountsets::isDatabaseName(dbName) && dbName != server->database &&
                               dbName != accountsets::codeInfoDatabaseName(server->database)
                         : file.match(dbName).hasMatch();
  if (!ok) throw UserError(kBadSetName);
}

void openSet(db::Database& set, const Server& server, const QString& dbName) {
  requireSetName(dbName, server);
  if (server) {
    if (!accountsets::databaseExists(*server, dbName)) throw UserError(kSetMissing);
    db::ServerSpec spec = *server;
    spec.database = dbName;
    set.openServer(spec);
    return;
  }
  const QString path = paths::dataFile(dbName);
  if (!QFileInfo::exists(path)) throw UserError(kSetMissing);
  set.open(path);
}

QString checkedName(const SetInput& input) {
  const QString name = sanitizeText(input.name.trimmed());
  if (name.isEmpty()) throw UserError(kNameRequired);
  return name;
}

}  // namespace

void setDefaultZT(db::Database& catalogue) {
  if (!catalogue.query(QStringLiteral("SELECT zt_sn FROM qmx_xtzt WHERE zt_default<>0")).empty()) return;
  catalogue.exec(QStringLiteral("UPDATE qmx_xtzt SET zt_default=1 WHERE zt_sn=?"), {kBuiltInCode});
}

namespace {

// The file a new set is built in before it gets its code: qmx_newset.mdb
// with the building process's number (see db::buildWholeFile).
QString fileBuildStem() { return paths::dataFile(QStringLiteral("qmx_newset.mdb")); }

QString setDbName(const Server& server, const QString& code) {
  return server ? accountsets::accountSetDatabaseName(server->database, code)
                : QStringLiteral("qmx_") + code + QStringLiteral(".mdb");
}

bool setDatabaseExists(const Server& server, const QString& dbName) {
  if (server) return accountsets::databaseExists(*server, dbName);
  return QFileInfo::exists(paths::dataFile(dbName));
}

// A new set waits under this name from before its row is committed until
// it is moved into its own name after the commit.
const QString kPendingSuffix = QStringLiteral("_pending");

QString pendingName(const Server& server, const QString& code) { return setDbName(server, code) + kPendingSuffix; }

// Moves a committed set from its pending name into its own; true when the
// set is in its own name afterwards (moved by whoever came first).
bool movePendingIntoName(const Server& server, const QString& code) {
  const QString pending = pendingName(server, code), name = setDbName(server, code);
  try {
    if (server) {
      if (accountsets::databaseExists(*server, pending) && !accountsets::databaseExists(*server, name)) {
        db::Database admin;
        admin.openServer(*server);
        admin.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(pending, name));
      }
    } else if (QFileInfo::exists(paths::dataFile(pending))) {
      db::moveWholeFile(paths::dataFile(pending), paths::dataFile(name));
    }
  } catch (const db::DbError&) {
    // Another program moved it first; whether it is there is what counts.
  }
  return setDatabaseExists(server, name);
}

void removePending(const Server& server, const QString& code) {
  const QString pending = pendingName(server, code);
  if (server)
    accountsets::dropAccountSetDatabase(*server, pending);
  else
    db::removeDatabaseFile(paths::dataFile(pending));
}

// The codes of the sets waiting under their pending names.
QStringList pendingCodes(const Server& server) {
  QStringList names;
  QString prefix, suffix;
  if (server) {
    prefix = server->database + QLatin1Char('_');
    suffix = kPendingSuffix;
    db::Database admin;
    admin.openServer(*server);
    for (const auto& r : admin.query(QStringLiteral("SELECT datname FROM pg_database")).rows)
      names << r.value(0).toString();
  } else {
    prefix = QStringLiteral("qmx_");
    suffix = QStringLiteral(".mdb") + kPendingSuffix;
    names = QDir(paths::dataFile(QString())).entryList(QDir::Files);
  }
  static const QRegularExpression code(QStringLiteral("^[0-9]{6}$"));
  QStringList out;
  for (const QString& n : names)
    if (n.startsWith(prefix) && n.endsWith(suffix)) {
      const QString c = n.mid(prefix.size(), n.size() - prefix.size() - suffix.size());
      if (code.match(c).hasMatch()) out << c;
    }
  return out;
}

// The new set's file or database under its build name, removed again
// unless it was moved into its own name.
class NewSet {
 public:
  explicit NewSet(const Server& server) : server_(server) {
    if (server) {
      build_ = std::make_unique<accountsets::SetBuild>(*server);
      return;
    }
    db::removeAbandonedBuilds(fileBuildStem());
    part_ = db::buildWholeFile(fileBuildStem(), [](db::Database& set) { schema::createAllTables(set); });
  }
  ~NewSet() {
    if (!server_ && !moved_) db::removeDatabaseFile(part_);
  }

  // A whole database of the schema with its default rows.
  void verify() {
    db::Database set;
    if (server_) {
      db::ServerSpec spec = *server_;
      spec.database = build_->name();
      set.openServer(spec);
    } else {
      const QString damage = db::fileDamage(part_);
      if (!damage.isEmpty()) throw UserError(damage);
      const QStringList missing = db::missingTables(part_, TF_DataModule::tablesReadBeforeUpgrade());
      if (!missing.isEmpty()) throw UserError(missing.join(QStringLiteral(", ")));
      set.open(part_);
    }
    if (set.scalar(QStringLiteral("SELECT count(*) FROM qmx_xtcs")).toInt() == 0) throw UserError(kSetMissing);
  }

  // Into the set's pending name (see pendingName).
  bool moveTo(const QString& dbName) {
    moved_ = server_ ? build_->moveTo(dbName) : db::moveWholeFile(part_, paths::dataFile(dbName));
    return moved_;
  }

  // Before the commit: the moved set has no row, so it is ours to remove.
  // A failure here must not hide the first one.
  void removeMoved(const QString& dbName) noexcept {
    if (!moved_) return;
    try {
      if (server_)
        build_->removeMoved();
      else
        db::removeDatabaseFile(paths::dataFile(dbName));
    } catch (...) {
    }
    moved_ = false;
  }

 private:
  Server server_;
  std::unique_ptr<accountsets::SetBuild> build_;
  QString part_;
  bool moved_ = false;
};

}  // namespace

void removeAbandonedSetBuilds(const Server& server) {
  if (server)
    accountsets::removeAbandonedBuilds(*server);
  else
    db::removeAbandonedBuilds(fileBuildStem());
}

void finishPendingSets(db::Database& catalogue, const Server& server) {
  const QStringList codes = pendingCodes(server);
  if (codes.isEmpty()) return;
  // Under the catalogue's writers' lock, which a creation holds from its
  // code to its commit: a set still being made is never taken for one
  // that was left.
  db::ScopedTransaction t(catalogue);
  for (const QString& code : codes) {
    const bool listed = catalogue
                            .scalar(QStringLiteral("SELECT count(*) FROM qmx_xtzt WHERE zt_sn=? AND zt_dbname=?"),
                                    {code, setDbName(server, code)})
                            .toInt() > 0;
    if (listed)
      movePendingIntoName(server, code);
    else
      removePending(server, code);
  }
  t.commit();
}

QStringList setsWithoutDatabase(db::Database& catalogue, const Server& server) {
  finishPendingSets(catalogue, server);
  QStringList out;
  const auto rows =
      catalogue.query(QStringLiteral("SELECT zt_sn, zt_name, zt_dbname FROM qmx_xtzt ORDER BY id"));
  for (int i = 0; i < int(rows.size()); ++i) {
    const QString dbName = rows.text(i, "zt_dbname");
    // The built-in set is the database in use.
    if (server && dbName == server->database) continue;
    if (!server && dbName.compare(QStringLiteral("qmx.mdb"), Qt::CaseInsensitive) == 0) continue;
    bool present = false;
    try {
      requireSetName(dbName, server);
      present = setDatabaseExists(server, dbName);
    } catch (const UserError&) {
    }
    if (!present) out << rows.text(i, "zt_sn") + QStringLiteral(" ") + rows.text(i, "zt_name");
  }
  return out;
}

void tellSetsWithoutDatabase(db::Database& catalogue, const Server& server) {
  const QStringList missing = setsWithoutDatabase(catalogue, server);
  if (!missing.isEmpty()) msg::notify(kSetsWithoutDatabase.arg(missing.join(QStringLiteral("\r\n"))));
}

void checkAccountSetsAtStart(const Server& server) {
  // Only a look: a start never fails for the account sets.
  try {
    removeAbandonedSetBuilds(server);
    db::Database catalogue;
    if (server) {
      db::ServerSpec spec = *server;
      spec.database = accountsets::codeInfoDatabaseName(server->database);
      if (!accountsets::databaseExists(*server, spec.database)) return;
      catalogue.openServer(spec);
    } else {
      const QString path = paths::dataFile(QStringLiteral("codeinfo.dll"));
      if (!QFileInfo::exists(path)) return;
      catalogue.open(path);
    }
    tellSetsWithoutDatabase(catalogue, server);
  } catch (const std::exception&) {
  }
}

QString createAccountSet(db::Database& catalogue, const Server& server, const SetInput& input, const StepHook& hook) {
  const QString name = checkedName(input);
  const QString note = sanitizeText(input.note.trimmed());

  // The set is built and checked under a name of its own first; then one
  // catalogue transaction takes the code, writes the row and moves the set
  // to its pending name, and only after the commit into its own name.
  // Killed between, the next look at the catalogue finishes the set (row
  // committed) or removes it (no row), so every set is whole or absent.
  bool committing = false;
  QString code;
  try {
    NewSet set(server);
    if (hook) hook(QStringLiteral("database"));
    set.verify();
    if (hook) hook(QStringLiteral("verified"));

    db::ScopedTransaction t(catalogue);
    // Under the catalogue's writers' lock, so that two programs never take
    // one code; a code whose database exists without a row (someone's data)
    // is passed over.
    code = nextSerialZT(catalogue, QStringLiteral("qmx_xtzt"), QStringLiteral("zt_sn"));
    while (setDatabaseExists(server, setDbName(server, code))) code = QString::number(code.toLongLong() + 1);
    const QString dbName = setDbName(server, code);
    requireSetName(dbName, server);
    // Left by a creation killed before its commit: the code has no row.
    if (setDatabaseExists(server, pendingName(server, code))) removePending(server, code);
    if (input.isDefault) catalogue.exec(QStringLiteral("UPDATE qmx_xtzt SET zt_default=0"));
    // No database password is kept in the catalogue.
    catalogue.exec(QStringLiteral("INSERT INTO qmx_xtzt (zt_sn, zt_name, zt_default, zt_forbid, zt_note, zt_dbname, "
                                  "zt_dbpwd) VALUES (?, ?, ?, ?, ?, ?, '')"),
                   {code, name, input.isDefault ? 1 : 0, input.isDefault || !input.forbid ? 0 : 1, note, dbName});
    if (hook) hook(QStringLiteral("row"));
    const QString pending = pendingName(server, code);
    if (!set.moveTo(pending)) throw UserError(kFileExists.arg(pending));
    try {
      if (hook) hook(QStringLiteral("moved"));
      committing = true;
      t.commit();
    } catch (const db::DbError& e) {
      // A server lost during the commit may have taken it or not: nothing
      // is removed then, the next look settles it.
      if (committing && e.kind() == db::DbError::Kind::Unusable) throw;
      committing = false;
      set.removeMoved(pending);
      throw;
    } catch (...) {
      committing = false;
      set.removeMoved(pending);
      throw;
    }
    if (!movePendingIntoName(server, code)) throw std::runtime_error("the new set is not in its name yet");
  } catch (const std::exception& e) {
    if (committing) throw UserError(kCreateUnknown.arg(QString::fromUtf8(e.what())));
    throw UserError(kCreateFailed.arg(QString::fromUtf8(e.what())));
  }
  return code;
}

void modifyAccountSet(db::Database& catalogue, int id, const SetInput& input) {
  const QString name = checkedName(input);
  const SetRow row = readSet(catalogue, id);
  // The built-in set can never be disabled.
  const bool forbid = input.forbid && !input.isDefault && row.code != kBuiltInCode;
  db::ScopedTransaction t(catalogue);
  if (input.isDefault) catalogue.exec(QStringLiteral("UPDATE qmx_xtzt SET zt_default=0 WHERE id<>?"), {id});
  catalogue.exec(
      QStringLiteral("UPDATE qmx_xtzt SET zt_name=?, zt_note=?, zt_default=?, zt_forbid=? WHERE id=?"),
      {name, sanitizeText(input.note.trimmed()), input.isDefault ? 1 : 0, forbid ? 1 : 0, id});
  setDefaultZT(catalogue);
  t.commit();
}

bool isInUse(db::Database& catalogue, int id, const QString& currentDbFile, const Server& server) {
  const SetRow row = readSet(catalogue, id);
  if (server) return row.dbName == server->database;
  return row.dbName.compare(currentDbFile, Qt::CaseInsensitive) == 0;
}

void deleteAccountSet(db::Database& catalogue, const Server& server, int id) {
  const SetRow row = readSet(catalogue, id);
  if (row.isDefault) throw UserError(kDefaultNoDelete);
  if (row.code == kBuiltInCode) throw UserError(accountsets::kBuiltInAccountSet);
  requireSetName(row.dbName, server);
  if (server) {
    // Refused while a session uses it.
    accountsets::dropAccountSetDatabase(*server, row.dbName);
  } else {
    const QString path = paths::dataFile(row.dbName);
    if (TF_DataModule::exists() && dm().currentDbFile().compare(row.dbName, Qt::CaseInsensitive) == 0)
      throw UserError(accountsets::kAccountSetInUse);
    db::removeDatabaseFile(path);
    if (QFileInfo::exists(path)) throw UserError(kDeleteFailed.arg(QDir::toNativeSeparators(path)));
  }
  db::ScopedTransaction t(catalogue);
  catalogue.exec(QStringLiteral("DELETE FROM qmx_xtzt WHERE id=?"), {id});
  setDefaultZT(catalogue);
  t.commit();
}

QString backupFileName(const QString& setName, const QDateTime& now) {
  // The set name goes into a file name: characters a folder cannot hold
  // become "_".
  QString safe = setName;
  safe.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("_"));
  return safe + now.toString(QStringLiteral("yy_MM_dd_HH_mm_ss")) + QStringLiteral(".DAT");
}

QString backupAccountSet(db::Database& catalogue, const Server& server, int id, const QString& folder,
                         const QDateTime& now) {
  const QString dir = folder.trimmed();
  if (dir.isEmpty()) throw UserError(kBackupPathRequired);
  const SetRow row = readSet(catalogue, id);
  db::Database set;
  openSet(set, server, row.dbName);
  const QString target = QDir(dir).filePath(backupFileName(row.name, now));
  backup::backupToFile(set, target);
  return target;
}

void restoreAccountSet(db::Database& catalogue, const Server& server, int id, const QString& source,
                       const QString& currentDbFile) {
  const QString file = source.trimmed();
  if (file.isEmpty()) throw UserError(kRestorePathRequired);
  if (isInUse(catalogue, id, currentDbFile, server)) throw UserError(kRestoreInUse);
  const SetRow row = readSet(catalogue, id);
  db::Database set;
  openSet(set, server, row.dbName);
  backup::restoreFromFile(set, file);
}

}  // namespace ztgl
