#include "core/backup/backup.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <openssl/evp.h>
#include <limits>
#include <utility>
#include <csignal>
#include <unistd.h>

#include "core/datamodule/datamodule.h"
#include "core/db/copystream.h"
#include "core/db/wholefile.h"
#include "core/schema/schema.h"
#include "core/schema/table.h"
#include "core/state/settings.h"
#include "core/upgrade/upgrade.h"
#include "platform/base/paths.h"
#include "platform/base/usererror.h"
#include "core/state/dates.h"

namespace backup {
namespace {

using db::DbError;

const QStringList kSideFiles = {"", "-wal", "-shm", "-journal"};

// Rows fetched per round trip; a table never sits in memory whole.
constexpr int kReadBatch = 500;
// Bound values per insert, well inside both engines' limits.
constexpr int kValuesPerInsert = 30000;
constexpr int kRowsPerInsert = 100;

struct TableLayout {
  QString name;
  QStringList columns;  // lower case, in table order
  QStringList types;    // as the engine reports them
  bool hasId = false;
};

// A name read from a database's catalogue goes into statements: only plain
// identifiers pass, so a crafted file cannot smuggle SQL in.
bool plainName(const QString& name) {
  static const QRegularExpression pattern(QStringLiteral("^[a-z_][a-z0-9_]{0,62}$"));
  return pattern.match(name).hasMatch();
}

void requirePlainName(const QString& name) {
  if (!plainName(name)) throw DbError(QStringLiteral("unexpected name in the database catalogue: ") + name);
}

std::vector<TableLayout> layoutOf(db::Database& db) {
  std::vector<TableLayout> out;
  for (const QString& table : db.tables()) {
    requirePlainName(table);
    TableLayout t;
    t.name = table;
    for (const auto& c : db.columnInfo(table)) {
      const QString name = c.name.toLower();
      requirePlainName(name);
      t.columns << name;
      t.types << c.type;
    }
    t.hasId = t.columns.contains(QStringLiteral("id"));
    out.push_back(t);
  }
  return out;
}

// The schema's declared type that gives a column of this engine type.
QString declaredType(const QString& column, const QString& engineType) {
  if (column == QLatin1String("id")) return QStringLiteral("Counter");
  const QString t = engineType.toLower();
  if (t.contains(QLatin1String("int"))) return QStringLiteral("int");
  for (const char* number : {"real", "double", "float", "numeric", "decimal", "money"})
    if (t.contains(QLatin1String(number))) return QStringLiteral("numeric(28,6)");
  return QStringLiteral("text");
}

// Gives `to` every table and column that `from` has, so that no row or
// value of the source is left out: a server table the schema does not
// make, or an obsolete table an old backup still carries.
void ensureLayout(const std::vector<TableLayout>& from, db::Database& to) {
  const QStringList present = to.tables();
  for (const TableLayout& t : from) {
    if (!present.contains(t.name)) {
      schema::Columns columns;
      for (int i = 0; i < t.columns.size(); ++i) columns.push_back({t.columns[i], declaredType(t.columns[i], t.types[i])});
      to.exec(schema::createStatement(t.name, columns, to.engine()));
      continue;
    }
    QStringList have = to.columns(t.name);
    for (QString& c : have) c = c.toLower();
    for (int i = 0; i < t.columns.size(); ++i) {
      if (have.contains(t.columns[i])) continue;
      to.exec("ALTER TABLE " + t.name + " ADD COLUMN " + t.columns[i] + " " +
              schema::columnType(declaredType(t.columns[i], t.types[i]), to.engine()));
    }
  }
}

// What a server column accepts. A file database keeps any value in any
// column; the server would refuse a text in a number column half-way, or
// silently round a fraction stored in an integer column.
enum class ValueKind { Any, Int4, Int8, Number };

ValueKind kindOf(const QString& serverType) {
  const QString t = serverType.toLower();
  if (t == QLatin1String("bigint")) return ValueKind::Int8;
  if (t.contains(QLatin1String("int"))) return ValueKind::Int4;
  if (t.contains(QLatin1String("double")) || t.contains(QLatin1String("real")) || t.contains(QLatin1String("numeric")))
    return ValueKind::Number;
  return ValueKind::Any;
}

bool fits(const QVariant& v, ValueKind kind) {
  if (kind == ValueKind::Any || v.isNull()) return true;
  const bool isInt = v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int;
  if (!isInt && v.typeId() != QMetaType::Double) return false;
  if (kind == ValueKind::Number) return true;
  const double x = v.toDouble();
  if (!isInt && std::trunc(x) != x) return false;
  if (isInt && kind == ValueKind::Int8) return true;
  const double limit = kind == ValueKind::Int4 ? 2147483647.0 : 9.2e18;
  return x >= -limit - 1 && x <= limit;
}

// Copies the rows of one table in batches; returns the highest id copied.
qint64 copyRows(db::Database& from, const TableLayout& source, db::Database& to, const TableLayout& target) {
  QStringList common;
  std::vector<ValueKind> kinds;
  for (int i = 0; i < target.columns.size(); ++i)
    if (source.columns.contains(target.columns[i])) {
      common << target.columns[i];
      kinds.push_back(to.engine() == db::Engine::Postgres ? kindOf(target.types[i]) : ValueKind::Any);
    }
  if (common.isEmpty()) return 0;
  const QString list = common.join(',');
  const int width = int(common.size());
  const int rowsPerInsert = std::max(1, std::min(kRowsPerInsert, kValuesPerInsert / width));
  const QString oneRow = "(" + QStringList(width, QStringLiteral("?")).join(',') + ")";
  const QString insertHead = "INSERT INTO " + source.name + " (" + list + ") VALUES ";
  const QString fullInsert = insertHead + QStringList(rowsPerInsert, oneRow).join(',');

  qint64 maxId = 0;
  db::Params pending;
  int pendingRows = 0;
  const auto flush = [&] {
    if (pendingRows == 0) return;
    to.exec(pendingRows == rowsPerInsert ? fullInsert : insertHead + QStringList(pendingRows, oneRow).join(','),
            pending);
    pending.clear();
    pendingRows = 0;
  };
  const int idAt = int(common.indexOf(QStringLiteral("id")));
  const auto take = [&](const db::ResultSet& rs) {
    for (const auto& row : rs.rows) {
      for (int i = 0; i < width; ++i)
        if (!fits(row[i], kinds[size_t(i)]))
          throw UserError(kRestoreValue.arg(source.name, idAt < 0 ? QString("-") : db::valueText(row[idAt]),
                                            common[i], db::valueText(row[i])));
      pending += row;
      if (++pendingRows == rowsPerInsert) flush();
    }
  };

  if (idAt < 0) {
    // No key to page by (only a table that some tool made by hand): whole.
    take(from.query("SELECT " + list + " FROM " + source.name));
  } else {
    // Keyset pages in id order; the read-only snapshot keeps them consistent.
    const QString page = "SELECT " + list + " FROM " + source.name + " WHERE id > ? ORDER BY id LIMIT ?";
    qint64 after = std::numeric_limits<qint64>::min();
    for (;;) {
      const db::ResultSet rs = from.query(page, {after, kReadBatch});
      if (rs.empty()) break;
      take(rs);
      const QVariant last = rs.rows.back()[idAt];
      const bool integral = last.typeId() == QMetaType::LongLong || last.typeId() == QMetaType::Int;
      // Ids that are no increasing integers would page forever.
      if (!integral || last.toLongLong() <= after) throw DbError("ids of " + source.name + " are no integer key");
      after = last.toLongLong();
      maxId = std::max(maxId, after);
      if (rs.size() < kReadBatch) break;
    }
  }
  flush();
  return maxId;
}

// How a server column's COPY text becomes a file value: as the server's
// own result would be read (core/db), number for number and text for text.
enum class CopyKind { Integer, Real, Bool, Blob, Text };

CopyKind copyKindOf(const QString& serverType) {
  const QString t = serverType.toLower();
  if (t == QLatin1String("smallint") || t == QLatin1String("integer") || t == QLatin1String("bigint"))
    return CopyKind::Integer;
  if (t == QLatin1String("real") || t == QLatin1String("double precision") || t == QLatin1String("numeric"))
    return CopyKind::Real;
  if (t == QLatin1String("boolean")) return CopyKind::Bool;
  if (t == QLatin1String("bytea")) return CopyKind::Blob;
  return CopyKind::Text;
}

// Streams one server table into the file with COPY, many rows to an
// insert (each insert also keeps the table's id counter); returns the
// highest id copied.
qint64 streamRows(db::Database& server, const TableLayout& source, db::Database& file, const TableLayout& target) {
  QStringList common;
  std::vector<CopyKind> kinds;
  for (const QString& column : target.columns) {
    const int at = int(source.columns.indexOf(column));
    if (at < 0) continue;
    common << column;
    kinds.push_back(copyKindOf(source.types[at]));
  }
  if (common.isEmpty()) return 0;
  const int width = int(common.size());
  const int idAt = int(common.indexOf(QStringLiteral("id")));
  if (idAt >= 0 && kinds[size_t(idAt)] != CopyKind::Integer)
    throw DbError("ids of " + source.name + " are no integer key");
  const QString list = common.join(',');
  const QString oneRow = "(" + QStringList(width, QStringLiteral("?")).join(',') + ")";
  const auto insertOf = [&](int rows) {
    return db::rowWriter(file, "INSERT INTO " + source.name + " (" + list + ") VALUES " +
                                   QStringList(rows, oneRow).join(','));
  };
  const int perInsert = std::max(1, std::min(kRowsPerInsert, kValuesPerInsert / width));
  const auto full = insertOf(perInsert);

  // The rows of one insert, each with its unescaped fields and decoded
  // bytes, kept until that insert has run.
  struct Slot {
    db::CopyFields fields;
    std::vector<QByteArray> bytes;
  };
  std::vector<Slot> batch(static_cast<size_t>(perInsert));
  int pending = 0;
  qint64 maxId = 0;
  const auto bind = [&](db::RowWriter& w, int slot) {
    Slot& row = batch[size_t(slot)];
    row.bytes.clear();
    const int base = slot * width;
    for (int i = 0; i < width; ++i) {
      const db::CopyFields::Field& f = row.fields[i];
      if (f.null) {
        w.setNull(base + i);
        continue;
      }
      const QByteArrayView text(f.data, f.size);
      switch (kinds[size_t(i)]) {
        case CopyKind::Integer: {
          const qint64 v = text.toLongLong();
          w.setInteger(base + i, v);
          if (i == idAt) maxId = std::max(maxId, v);
          break;
        }
        case CopyKind::Real: w.setReal(base + i, text.toDouble()); break;
        case CopyKind::Bool: w.setInteger(base + i, f.size > 0 && f.data[0] == 't' ? 1 : 0); break;
        case CopyKind::Blob: {
          row.bytes.push_back(db::unescapeBytea(f.data, f.size));
          w.setBlob(base + i, row.bytes.back().constData(), row.bytes.back().size());
          break;
        }
        case CopyKind::Text: w.setText(base + i, f.data, f.size); break;
      }
    }
  };
  // In the server's own order: the file's copy below writes each table in
  // id order anyway (the id is its row key), and a table without ids is
  // read as the row-wise copy read it.
  db::copyOut(server, "SELECT " + list + " FROM " + source.name, [&](const char* line, qsizetype size) {
    batch[size_t(pending)].fields.split(line, size, width);
    if (++pending < perInsert) return;
    for (int k = 0; k < perInsert; ++k) bind(*full, k);
    full->insert();
    pending = 0;
  });
  if (pending > 0) {
    const auto rest = insertOf(pending);
    for (int k = 0; k < pending; ++k) bind(*rest, k);
    rest->insert();
  }
  return maxId;
}

// Empties every table of `to` and refills it from `from`, id counters
// included. Runs inside the caller's transactions on both. A server's
// tables are streamed into a file database.
void copyAll(db::Database& from, const std::vector<TableLayout>& source, db::Database& to, const Progress& progress) {
  const std::vector<TableLayout> target = layoutOf(to);
  const int total = int(target.size());
  int done = 0;
  for (const TableLayout& t : target) {
    to.exec("DELETE FROM " + t.name);
    const auto s = std::find_if(source.begin(), source.end(), [&](const TableLayout& x) { return x.name == t.name; });
    if (s != source.end()) {
      const bool stream = from.engine() == db::Engine::Postgres && to.engine() == db::Engine::Sqlite;
      const qint64 maxId = stream ? streamRows(from, *s, to, t) : copyRows(from, *s, to, t);
      // The counter never falls below an id in use, so no id is handed out twice.
      if (t.hasId && s->hasId) to.setIdSequence(t.name, std::max(from.idSequence(t.name), maxId));
    }
    if (progress) progress(t.name, ++done, total);
  }
}

void removeWithSideFiles(const QString& file) {
  for (const QString& side : kSideFiles) QFile::remove(file + side);
}

void syncPath(const QString& path, int flags) {
  const int fd = ::open(QFile::encodeName(path).constData(), flags);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Half-made files carry the host and process that write them: a backup
// folder may be shared by several workstations, and only a process of this
// computer that no longer runs has abandoned its files.
QString hostTag() {
  QString host = QSysInfo::machineHostName();
  host.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9-]")), QStringLiteral("-"));
  return host.isEmpty() ? QStringLiteral("host") : host;
}

QString workName(const QString& final, const char* kind) {
  return QStringLiteral("%1.%2.%3.%4").arg(final, hostTag()).arg(qint64(::getpid())).arg(QLatin1String(kind));
}

bool processRuns(qint64 pid) { return ::kill(pid_t(pid), 0) == 0 || errno == EPERM; }

// Backups that a killed process of this computer left half-made here.
void removeAbandonedParts(const QString& folder) {
  static const QRegularExpression pattern(
      QStringLiteral("^.+\\.DAT\\.([A-Za-z0-9-]+)\\.(\\d+)\\.(new|build)(-wal|-shm|-journal)?$"),
      QRegularExpression::CaseInsensitiveOption);
  const QDir dir(folder);
  const QString host = hostTag();
  for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) {
    const auto m = pattern.match(name);
    if (!m.hasMatch() || m.captured(1) != host) continue;
    const qint64 pid = m.captured(2).toLongLong();
    if (pid == qint64(::getpid()) || !processRuns(pid)) QFile::remove(dir.filePath(name));
  }
}

void serverIntoFile(db::Database& server, const QString& building, const QString& part, const Progress& progress) {
  db::Database file;
  file.open(building, true);
  // Thrown away on any failure, and copied once more below.
  db::makeScratchFile(file);
  {
    db::ScopedTransaction write(file);
    // The whole schema first, so that the file is what a file database of
    // this version holds even where the server lacks a table.
    schema::createAllTables(file);
    db::ScopedTransaction snapshot(server, db::ScopedTransaction::Mode::ReadOnly);
    const std::vector<TableLayout> source = layoutOf(server);
    ensureLayout(source, file);
    db::withIndexesAfter(file, [&] { copyAll(server, source, file, progress); });
    snapshot.commit();
    write.commit();
  }
  // Written out by the same snapshot as a file database's backup, so that
  // every ".DAT" is one compact file in the plain journal mode, whatever
  // engine made it.
  db::snapshotInto(file, part);
  file.close();
}

// Every refusal of a backup file is the same to the operator.
[[noreturn]] void refuseDamaged() { throw UserError(kRestoreDamaged); }

// A backup ends in a seal after its last page: a mark and the SHA-256 of
// every byte before it. SQLite never reads past its last page, so the file
// stays an ordinary database; a restore tells a sealed file by its size,
// which is no whole number of pages. The seal is taken of the finished
// file, whatever way its rows were written.
const QByteArray kSealMark = QByteArrayLiteral("GARMSEAL");
constexpr qint64 kDigestSize = 32;
const qint64 kSealSize = kSealMark.size() + kDigestSize;
constexpr qint64 kHashChunk = 1 << 20;

// Header fields that SQLite rewrites when it merely opens a file (journal
// mode, change counter, the version that wrote it), none of which bears on
// the rows: left out of the digest, so that a backup looked at with a tool
// stays restorable.
constexpr std::pair<int, int> kVolatileHeader[] = {{18, 2}, {24, 4}, {92, 8}};

// OpenSSL's SHA-256 uses the processor's hash instructions, many times
// the speed of a portable one on a backup of hundreds of megabytes.
class Sha256 {
 public:
  Sha256() : ctx_(EVP_MD_CTX_new()) {
    if (!ctx_ || EVP_DigestInit_ex(ctx_, EVP_sha256(), nullptr) != 1) throw DbError(QStringLiteral("no SHA-256"));
  }
  ~Sha256() { EVP_MD_CTX_free(ctx_); }
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;
  void add(const QByteArray& bytes) {
    if (EVP_DigestUpdate(ctx_, bytes.constData(), size_t(bytes.size())) != 1) throw DbError(QStringLiteral("SHA-256 failed"));
  }
  QByteArray result() {
    QByteArray out(EVP_MAX_MD_SIZE, '\0');
    unsigned int size = 0;
    if (EVP_DigestFinal_ex(ctx_, reinterpret_cast<unsigned char*>(out.data()), &size) != 1)
      throw DbError(QStringLiteral("SHA-256 failed"));
    out.resize(int(size));
    return out;
  }

 private:
  EVP_MD_CTX* ctx_;
};

QByteArray digestOf(QFile& f, qint64 length) {
  Sha256 hash;
  f.seek(0);
  for (qint64 at = 0; at < length;) {
    QByteArray chunk = f.read(std::min(length - at, kHashChunk));
    if (chunk.isEmpty()) throw DbError("cannot read " + f.fileName());
    if (at == 0)
      for (const auto& [from, size] : kVolatileHeader)
        if (chunk.size() >= from + size) chunk.replace(from, size, QByteArray(size, '\0'));
    hash.add(chunk);
    at += chunk.size();
  }
  return hash.result();
}

void sealFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadWrite)) throw DbError("cannot seal " + path + ": " + f.errorString());
  const QByteArray digest = digestOf(f, f.size());
  f.seek(f.size());
  if (f.write(kSealMark + digest) != kSealSize || !f.flush()) throw DbError("cannot seal " + path + ": " + f.errorString());
}

// The page size of a SQLite file's header; 0 when it is none.
qint64 pageSizeOf(QFile& f) {
  f.seek(0);
  const QByteArray head = f.read(100);
  if (head.size() < 100 || !head.startsWith(QByteArrayLiteral("SQLite format 3\0"))) return 0;
  const qint64 size = (qint64(uchar(head[16])) << 8) | uchar(head[17]);
  if (size == 1) return 65536;
  if (size < 512 || (size & (size - 1)) != 0) return 0;
  return size;
}

// Checks the seal of the working copy of a backup and takes it off. A
// backup of an older version has none (a whole number of pages); any other
// file whose seal does not match its bytes is refused.
void openSeal(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadWrite)) refuseDamaged();
  const qint64 page = pageSizeOf(f);
  if (page == 0) refuseDamaged();
  const qint64 size = f.size();
  if (size % page == 0) return;
  if (size % page != kSealSize) refuseDamaged();
  const qint64 body = size - kSealSize;
  f.seek(body);
  const QByteArray seal = f.read(kSealSize);
  if (!seal.startsWith(kSealMark) || seal.mid(kSealMark.size()) != digestOf(f, body)) refuseDamaged();
  if (!f.resize(body)) throw DbError("cannot read " + path + ": " + f.errorString());
}

}  // namespace

void backupToFile(db::Database& db, const QString& target, const Progress& progress) {
  if (db.inTransaction()) throw DbError(QStringLiteral("a backup cannot run inside a transaction"));
  const QFileInfo info(target);
  const QString folder = info.absolutePath();
  if (!QFileInfo(folder).isDir()) throw DbError("no backup folder " + folder);
  removeAbandonedParts(folder);
  const QString final = info.absoluteFilePath();
  const QString part = workName(final, "new");
  const QString building = workName(final, "build");
  removeWithSideFiles(part);
  removeWithSideFiles(building);
  try {
    if (db.engine() == db::Engine::Sqlite) {
      db::snapshotInto(db, part);
      if (progress) progress(QString(), 1, 1);
    } else {
      serverIntoFile(db, building, part, progress);
      removeWithSideFiles(building);
    }
    sealFile(part);
    syncPath(part, O_RDONLY);
    // A backup replaces an older one of the same name.
    if (::rename(QFile::encodeName(part).constData(), QFile::encodeName(final).constData()) != 0)
      throw DbError(QStringLiteral("cannot move %1 into place: %2").arg(final, QString::fromLocal8Bit(strerror(errno))));
  } catch (...) {
    removeWithSideFiles(part);
    removeWithSideFiles(building);
    throw;
  }
  syncPath(folder, O_RDONLY | O_DIRECTORY);
}

QString safetyFileName(const QString& folder) {
  const QString stem = QDir(folder).filePath(settings::productTitle + QStringLiteral("(恢复前)") +
                                             dates::currentDateTime().toString(QStringLiteral("yy_MM_dd_hh_mm_ss")));
  QString name = stem + ".DAT";
  // Two restores within one second must not overwrite the first safety copy.
  for (int n = 2; QFile::exists(name); ++n) name = stem + "_" + QString::number(n) + ".DAT";
  return name;
}

RestoreReport restoreFromFile(db::Database& db, const QString& source, const RestoreOptions& options) {
  if (db.inTransaction()) throw DbError(QStringLiteral("a restore cannot run inside a transaction"));
  if (!QFileInfo(source).isFile()) throw UserError(kRestoreMissing);
  RestoreReport report;

  // Every check and the upgrade work on a copy: the chosen file stays as it
  // is, and the data stay untouched until the file has passed them all.
  QTemporaryDir work;
  if (!work.isValid()) throw DbError("cannot make a working folder: " + work.errorString());
  const QString copy = work.filePath(QStringLiteral("restore.db"));
  if (!QFile::copy(source, copy)) throw DbError("cannot read " + source);
  QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
  openSeal(copy);
  if (!db::fileDamage(copy).isEmpty()) refuseDamaged();
  try {
    if (!db::missingTables(copy, TF_DataModule::tablesReadBeforeUpgrade()).isEmpty()) refuseDamaged();
  } catch (const DbError&) {
    refuseDamaged();
  }

  db::Database file;
  std::vector<TableLayout> layout;
  try {
    file.open(copy);
    report.fileVersion = db::valueText(file.scalar(QStringLiteral("SELECT cs_employdate FROM qmx_xtcs")));
  } catch (const DbError&) {
    refuseDamaged();
  }
  const QString ours = upgrade::currentVersion();
  if (report.fileVersion > ours) throw UserError(kRestoreNewer);
  if (report.fileVersion < ours) {
    upgradeDatabase(file, options.operatorName, options.today);
    report.upgraded = true;
  }
  try {
    layout = layoutOf(file);
  } catch (const DbError&) {
    refuseDamaged();
  }

  const QString folder = options.safetyFolder.isEmpty() ? paths::programFolder() : options.safetyFolder;
  report.safetyFile = safetyFileName(folder);
  {
    // The writers' lock first: the safety copy, read over a second
    // connection while it is held, then holds exactly the data the restore
    // replaces, and no other workstation's write falls between the two.
    db::ScopedTransaction write(db);
    {
      db::Database current;
      if (db.engine() == db::Engine::Sqlite)
        current.open(db.path());
      else
        current.openServer(db.server());
      backupToFile(current, report.safetyFile);
    }
    db::ScopedTransaction read(file, db::ScopedTransaction::Mode::ReadOnly);
    ensureLayout(layout, db);
    copyAll(file, layout, db, options.progress);
    read.commit();
    write.commit();
  }
  file.close();
  return report;
}

}  // namespace backup
