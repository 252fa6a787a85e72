#include "shell/rules/ztglsteps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "core/accountsets/accountsets.h"
#include "core/backup/backup.h"
#include "core/datamodule/datamodule.h"
#include "core/db/wholefile.h"
#include "core/schema/schema.h"
#include "core/services/codes.h"
#include "core/services/text.h"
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

void removeSetFile(const QString& path) {
  for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")})
    QFile::remove(path + suffix);
}

}  // namespace

void setDefaultZT(db::Database& catalogue) {
  if (!catalogue.query(QStringLiteral("SELECT zt_sn FROM qmx_xtzt WHERE zt_default<>0")).empty()) return;
  catalogue.exec(QStringLiteral("UPDATE qmx_xtzt SET zt_default=1 WHERE zt_sn=?"), {kBuiltInCode});
}

QString createAccountSet(db::Database& catalogue, const Server& server, const SetInput& input, const StepHook& hook) {
  const QString name = checkedName(input);
  const QString note = sanitizeText(input.note.trimmed());

  // The row first, without the default mark, so that the code is taken
  // and the old default stays until the new set is whole.
  QString code;
  QString dbName;
  int id = 0;
  {
    db::ScopedTransaction t(catalogue);
    code = nextSerialZT(catalogue, QStringLiteral("qmx_xtzt"), QStringLiteral("zt_sn"));
    dbName = server ? accountsets::accountSetDatabaseName(server->database, code)
                    : QStringLiteral("qmx_") + code + QStringLiteral(".mdb");
    // No database password is kept in the catalogue.
    id = catalogue
             .scalar(QStringLiteral("INSERT INTO qmx_xtzt (zt_sn, zt_name, zt_default, zt_forbid, zt_note, zt_dbname, "
                                    "zt_dbpwd) VALUES (?, ?, 0, ?, ?, ?, '') RETURNING id"),
                     {code, name, input.forbid ? 1 : 0, note, dbName})
             .toInt();
    t.commit();
  }

  bool madeDatabase = false;
  const QString path = server ? QString() : paths::dataFile(dbName);
  try {
    if (hook) hook(QStringLiteral("row"));
    requireSetName(dbName, server);
    if (server) {
      accountsets::createAccountSetDatabase(*server, dbName);
      madeDatabase = true;
    } else {
      // A file of that name that nobody listed is somebody's data: kept.
      if (QFileInfo::exists(path)) throw UserError(kFileExists.arg(QDir::toNativeSeparators(path)));
      if (!db::createWholeFile(path, [](db::Database& set) { schema::createAllTables(set); }))
        throw UserError(kFileExists.arg(QDir::toNativeSeparators(path)));
      madeDatabase = true;
    }
    if (hook) hook(QStringLiteral("database"));

    // The new set must be a whole database of the schema, and not the
    // main one.
    if (server) {
      if (!accountsets::databaseExists(*server, dbName)) throw UserError(kSetMissing);
    } else {
      const QString damage = db::fileDamage(path);
      if (!damage.isEmpty()) throw UserError(damage);
      const QStringList missing = db::missingTables(path, TF_DataModule::tablesReadBeforeUpgrade());
      if (!missing.isEmpty()) throw UserError(missing.join(QStringLiteral(", ")));
    }
    db::Database set;
    openSet(set, server, dbName);
    if (set.scalar(QStringLiteral("SELECT count(*) FROM qmx_xtcs")).toInt() == 0) throw UserError(kSetMissing);
    set.close();
    if (hook) hook(QStringLiteral("verified"));

    db::ScopedTransaction t(catalogue);
    if (input.isDefault) {
      catalogue.exec(QStringLiteral("UPDATE qmx_xtzt SET zt_default=0"));
      catalogue.exec(QStringLiteral("UPDATE qmx_xtzt SET zt_default=1, zt_forbid=0 WHERE id=?"), {id});
    }
    t.commit();
  } catch (const std::exception& e) {
    // Undo the set whole; a failure of the undo itself must not hide the
    // first one.
    try {
      catalogue.exec(QStringLiteral("DELETE FROM qmx_xtzt WHERE id=?"), {id});
    } catch (...) {
    }
    if (madeDatabase) {
      try {
        if (server)
          accountsets::dropAccountSetDatabase(*server, dbName);
        else
          removeSetFile(path);
      } catch (...) {
      }
    }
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
    removeSetFile(path);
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
