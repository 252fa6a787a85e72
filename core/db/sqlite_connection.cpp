#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <sqlite3.h>
#include <thread>
#include <unordered_map>
#include <utility>

#include "core/db/connection.h"
#include "core/db/pagecache.h"
#include "platform/base/privatefile.h"

namespace db {
namespace {

// SQLite reuses this text at its next call on the handle, so it is copied at once.
QString lastError(sqlite3* h) { return QString::fromUtf8(sqlite3_errmsg(h)); }

[[noreturn]] void fail(sqlite3* h, const QString& sql = {}) {
  throw DbError(sqlite3_extended_errcode(h), lastError(h), sql);
}

struct Stmt {
  sqlite3_stmt* s = nullptr;
  ~Stmt() { sqlite3_finalize(s); }
};

// Places count from 1 in SQLite and from 0 in params. A short list would leave the rest of the
// places null without an error, hence the count first.
void bindAll(sqlite3* h, sqlite3_stmt* s, const Params& params) {
  const int expected = sqlite3_bind_parameter_count(s);
  if (expected != params.size())
    throw DbError(QStringLiteral("statement expects %1 parameters, %2 given").arg(expected).arg(params.size()));
  for (int i = 0; i < params.size(); ++i) {
    const QVariant& v = params[i];
    const int idx = i + 1;
    int rc = SQLITE_OK;
    if (v.isNull() || !v.isValid()) {
      rc = sqlite3_bind_null(s, idx);
    } else {
      switch (v.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
          rc = sqlite3_bind_int64(s, idx, v.toLongLong());
          break;
        case QMetaType::Double:
        case QMetaType::Float:
          rc = sqlite3_bind_double(s, idx, v.toDouble());
          break;
        case QMetaType::QByteArray: {
          const QByteArray b = v.toByteArray();
          // TRANSIENT makes SQLite copy the bytes now; b is gone before the statement is stepped.
          rc = sqlite3_bind_blob(s, idx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
          break;
        }
        case QMetaType::QDate: {
          const QByteArray t = v.toDate().toString("yyyy-MM-dd").toUtf8();
          rc = sqlite3_bind_text(s, idx, t.constData(), int(t.size()), SQLITE_TRANSIENT);
          break;
        }
        case QMetaType::QDateTime: {
          const QByteArray t = v.toDateTime().toString("yyyy-MM-dd HH:mm:ss").toUtf8();
          rc = sqlite3_bind_text(s, idx, t.constData(), int(t.size()), SQLITE_TRANSIENT);
          break;
        }
        default: {
          const QByteArray t = v.toString().toUtf8();
          rc = sqlite3_bind_text(s, idx, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        }
      }
    }
    if (rc != SQLITE_OK) throw DbError(sqlite3_extended_errcode(h), lastError(h), {}, QStringLiteral("bind"));
  }
}

QVariant column(sqlite3_stmt* s, int i) {
  // The type is that of this row's value, not of the column's declaration, so one column may give
  // integers and texts.
  switch (sqlite3_column_type(s, i)) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(s, i)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(s, i));
    case SQLITE_TEXT:
      return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i)),
                                        sqlite3_column_bytes(s, i)));
    case SQLITE_BLOB:
      return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(s, i)),
                                 sqlite3_column_bytes(s, i)));
    default: return QVariant();
  }
}

void prepare(sqlite3* h, const QString& sql, Stmt& st) {
  if (!h) throw DbError(QStringLiteral("database is not open"));
  const QByteArray text = sql.toUtf8();
  // Only the first statement of the text is compiled; a text of several needs execScript().
  if (sqlite3_prepare_v2(h, text.constData(), int(text.size()), &st.s, nullptr) != SQLITE_OK) fail(h, sql);
}

}  // namespace

namespace {

class SqliteConnection : public Connection {
 public:
  // SQLite keeps the address of busy_, so the object must not be moved while the handle is open.
  SqliteConnection(sqlite3* h) : handle_(h) { sqlite3_busy_handler(h, &SqliteConnection::waitForLock, &busy_); }
  ~SqliteConnection() override { close(); }

  Engine engine() const override { return Engine::Sqlite; }

  void close() override {
    if (!handle_) return;
    for (auto& [sql, st] : prepared_) sqlite3_finalize(st);
    prepared_.clear();
    // Fold what this connection wrote into the file itself, so that a copy of
    // the file alone holds it even while another program keeps it open; the
    // last connection to close also removes the journal.
    sqlite3_wal_checkpoint_v2(handle_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    sqlite3_close_v2(handle_);
    handle_ = nullptr;
  }

  ResultSet query(const QString& sql, const Params& params) override {
    Stmt st;
    prepare(handle_, sql, st);
    return rows(st.s, sql, params);
  }

  int exec(const QString& sql, const Params& params) override {
    Stmt st;
    prepare(handle_, sql, st);
    return run(st.s, sql, params);
  }

  ResultSet queryPrepared(const QString& sql, const Params& params) override {
    sqlite3_stmt* s = kept(sql);
    const Reset reset{s};
    return rows(s, sql, params);
  }

  int execPrepared(const QString& sql, const Params& params) override {
    sqlite3_stmt* s = kept(sql);
    const Reset reset{s};
    return run(s, sql, params);
  }

  void execScript(const QString& sql) override {
    if (!handle_) throw DbError(QStringLiteral("database is not open"));
    char* err = nullptr;
    if (sqlite3_exec(handle_, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
      const QString text = QString::fromUtf8(err ? err : "error");
      sqlite3_free(err);
      throw DbError(sqlite3_extended_errcode(handle_), text, sql);
    }
  }

  bool inTransaction() const override { return handle_ && sqlite3_get_autocommit(handle_) == 0; }

  std::unique_ptr<RowWriter> rowWriter(const QString& insertSql) override;

  void begin(TxMode mode) override {
    if (mode == TxMode::ReadOnly) {
      // SQLite refuses writes while query_only is on. It outlives the transaction, so a failing
      // BEGIN must take it back or the connection would refuse later writes.
      exec(QStringLiteral("PRAGMA query_only=1"), {});
      try {
        exec(QStringLiteral("BEGIN"), {});
      } catch (...) {
        exec(QStringLiteral("PRAGMA query_only=0"), {});
        throw;
      }
      readOnly_ = true;
    } else {
      // Takes the write lock at the start, where waiting is possible; a plain BEGIN would ask for
      // it at the first write and may then fail at once after a read.
      exec(QStringLiteral("BEGIN IMMEDIATE"), {});
    }
  }

  void commit() override {
    exec(QStringLiteral("COMMIT"), {});
    // Not reached when COMMIT fails: the transaction may still be open, and rollback() ends the
    // state.
    endReadOnly();
  }

  void rollback() override {
    try {
      // SQLite ends a transaction itself after some errors, such as a full disk, and ROLLBACK
      // would then fail.
      if (inTransaction()) exec(QStringLiteral("ROLLBACK"), {});
    } catch (...) {
      endReadOnly();
      throw;
    }
    endReadOnly();
  }

  bool readOnly() const override { return readOnly_; }

  // True when this call switched reading-only on; false leaves it to the transaction that did, so
  // that the inner one does not end it early.
  bool beginNestedReadOnly() override {
    if (readOnly_) return false;
    exec(QStringLiteral("PRAGMA query_only=1"), {});
    readOnly_ = true;
    return true;
  }

  void endNestedReadOnly() override { endReadOnly(); }

  bool writeLockedElsewhere() override {
    if (!handle_ || inTransaction()) return false;
    const int saved = busy_.timeoutMs;
    // With a timeout of 0 waitForLock() gives up at its first call, so the check returns at once.
    busy_.timeoutMs = 0;
    const int rc = sqlite3_exec(handle_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    busy_.timeoutMs = saved;
    if (rc == SQLITE_OK) {
      sqlite3_exec(handle_, "ROLLBACK", nullptr, nullptr, nullptr);
      return false;
    }
    // The low byte is the basic code: an extended 517 & 255 is 5, SQLITE_BUSY.
    if ((rc & 0xff) == SQLITE_BUSY) return true;
    throw DbError("lock check: " + lastError(handle_));
  }

  void setBusyTimeout(int ms) override { busy_.timeoutMs = ms; }
  int busyTimeout() const override { return busy_.timeoutMs; }

  QStringList tables() override {
    // Underscore is a wildcard in LIKE; escaped, it leaves out just the names starting with
    // sqlite_, SQLite's own tables.
    return firstColumn(query(QStringLiteral("SELECT lower(name) FROM sqlite_master WHERE type='table' AND name "
                                              "NOT LIKE 'sqlite!_%' ESCAPE '!' ORDER BY 1"),
                               {}));
  }

  bool tableExists(const QString& table) override {
    return !query(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND lower(name)=lower(?)"), {table})
                .empty();
  }

  std::vector<Database::ColumnInfo> columnInfo(const QString& table) override {
    std::vector<Database::ColumnInfo> out;
    const ResultSet rs = query(QStringLiteral("SELECT name, lower(type) FROM pragma_table_info(?) ORDER BY cid"), {table});
    for (const auto& r : rs.rows) out.push_back({r[0].toString(), r[1].toString()});
    return out;
  }

  QStringList indexes(const QString& table) override {
    // Indexes SQLite makes itself for UNIQUE and PRIMARY KEY have no sql text and are left out.
    return firstColumn(query(QStringLiteral("SELECT lower(name) FROM sqlite_master WHERE type='index' AND "
                                              "lower(tbl_name)=lower(?) AND sql IS NOT NULL ORDER BY name"),
                               {table}));
  }

  qint64 idSequence(const QString& table) override {
    // A table gets its row at its first insert, so a missing row means 0.
    const ResultSet rs = query(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE lower(name)=lower(?)"), {table});
    return rs.empty() ? 0 : rs.value(0, 0).toLongLong();
  }

  void setIdSequence(const QString& table, qint64 lastId) override {
    // The next id is lastId + 1. sqlite_sequence has no unique key to rely on, so a row is added
    // only when the update changed none.
    if (exec(QStringLiteral("UPDATE sqlite_sequence SET seq=? WHERE lower(name)=lower(?)"), {lastId, table}) == 0)
      exec(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"), {table, lastId});
  }

 private:
  struct BusyWait {
    int timeoutMs = 5000;
    QElapsedTimer since;
  };

  // SQLite calls this again and again while the lock is taken, with attempts from 0 for a new
  // wait. Returning 0 gives up and the statement fails with SQLITE_BUSY; 1 tries again.
  static int waitForLock(void* wait, int attempts) {
    auto* w = static_cast<BusyWait*>(wait);
    if (attempts == 0) w->since.start();
    if (w->since.elapsed() >= w->timeoutMs) return 0;
    // Short, uneven naps: a workstation saving in a tight run leaves the lock
    // free only for moments between its transactions, and the long naps of
    // SQLite's own handler would miss them all until the timeout.
    const int micros = 200 + std::min(attempts, 20) * 50 + int(QRandomGenerator::global()->bounded(500));
    // 200 to 699 microseconds at first, 1200 to 1699 from attempt 20 on.
    std::this_thread::sleep_for(std::chrono::microseconds(micros));
    return 1;
  }

  // An error is swallowed, since rollback() calls this while another may be on its way; readOnly_
  // is cleared first in either case.
  void endReadOnly() {
    if (!readOnly_) return;
    readOnly_ = false;
    try {
      exec(QStringLiteral("PRAGMA query_only=0"), {});
    } catch (...) {
    }
  }

  // A kept statement is left reset and without values, so that it holds
  // no read lock between uses.
  struct Reset {
    sqlite3_stmt* s;
    ~Reset() {
      sqlite3_reset(s);
      sqlite3_clear_bindings(s);
    }
  };

  sqlite3_stmt* kept(const QString& sql) {
    const auto it = prepared_.find(sql);
    if (it != prepared_.end()) return it->second;
    Stmt st;
    prepare(handle_, sql, st);
    // Stored before st lets go, so the statement is finalized if the insert throws. From then on
    // it belongs to prepared_ until close().
    prepared_.emplace(sql, st.s);
    return std::exchange(st.s, nullptr);
  }

  ResultSet rows(sqlite3_stmt* s, const QString& sql, const Params& params) {
    bindAll(handle_, s, params);
    ResultSet rs;
    const int n = sqlite3_column_count(s);
    for (int i = 0; i < n; ++i) rs.columns << QString::fromUtf8(sqlite3_column_name(s, i));
    for (;;) {
      const int rc = sqlite3_step(s);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) fail(handle_, sql);
      QVariantList row;
      row.reserve(n);
      for (int i = 0; i < n; ++i) row << column(s, i);
      rs.rows.push_back(std::move(row));
    }
    return rs;
  }

  int run(sqlite3_stmt* s, const QString& sql, const Params& params) {
    bindAll(handle_, s, params);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) fail(handle_, sql);
    // SQLite keeps the count of the last INSERT, UPDATE or DELETE, so it means something after
    // those alone.
    return sqlite3_changes(handle_);
  }

  sqlite3* handle_ = nullptr;
  std::unordered_map<QString, sqlite3_stmt*> prepared_;
  BusyWait busy_;
  bool readOnly_ = false;
};

}  // namespace

namespace {
// 0 means not set yet, which setPageCacheMiB() cannot store, as it raises smaller values to 2.
std::atomic<int> pageCache{0};
}  // namespace

void setPageCacheMiB(int mebibytes) { pageCache = std::max(2, mebibytes); }

int pageCacheMiB() {
  if (pageCache == 0) setPageCacheMiB(kDefaultPageCacheMiB);
  return pageCache;
}

namespace {

// Binds each value straight from the caller's bytes.
class SqliteRowWriter : public RowWriter {
 public:
  // Made for one INSERT: set the columns, counted from 0, then insert(), row after row. The reset
  // keeps the bindings, so a column not set again keeps its last value.
  SqliteRowWriter(Connection& conn, sqlite3* h, const QString& sql) : conn_(conn), h_(h), sql_(sql) {
    prepare(h_, sql_, st_);
  }
  void setNull(int column) override { check(sqlite3_bind_null(st_.s, column + 1)); }
  void setInteger(int column, qint64 value) override { check(sqlite3_bind_int64(st_.s, column + 1, value)); }
  void setReal(int column, double value) override { check(sqlite3_bind_double(st_.s, column + 1, value)); }
  // STATIC makes no copy: the bytes must stay in place and unchanged until insert() has run.
  void setText(int column, const char* utf8, qsizetype size) override {
    check(sqlite3_bind_text64(st_.s, column + 1, utf8, sqlite3_uint64(size), SQLITE_STATIC, SQLITE_UTF8));
  }
  void setBlob(int column, const char* data, qsizetype size) override {
    check(sqlite3_bind_blob64(st_.s, column + 1, data, sqlite3_uint64(size), SQLITE_STATIC));
  }
  void insert() override {
    ++conn_.statementsRun;
    if (sqlite3_step(st_.s) == SQLITE_DONE) {
      sqlite3_reset(st_.s);
      return;
    }
    const DbError e(sqlite3_extended_errcode(h_), lastError(h_), sql_);
    sqlite3_reset(st_.s);
    throw e;
  }

 private:
  void check(int rc) {
    if (rc != SQLITE_OK) throw DbError(sqlite3_extended_errcode(h_), lastError(h_), {}, QStringLiteral("bind"));
  }
  Connection& conn_;
  sqlite3* h_;
  QString sql_;
  Stmt st_;
};

}  // namespace

// The writer refers to this connection and must be gone before it is.
std::unique_ptr<RowWriter> SqliteConnection::rowWriter(const QString& insertSql) {
  return std::make_unique<SqliteRowWriter>(*this, handle_, insertSql);
}

std::unique_ptr<Connection> openSqlite(const QString& path, bool create) {
  // Without create a missing file is an error, not a new empty database.
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX;
  // A new database is made private before SQLite writes a page into it;
  // its -wal and -shm files take the database file's mode.
  if (create) {
    flags |= SQLITE_OPEN_CREATE;
    privatefile::create(path);
  }
  sqlite3* h = nullptr;
  const int rc = sqlite3_open_v2(path.toUtf8().constData(), &h, flags, nullptr);
  if (rc != SQLITE_OK) {
    const QString err = h ? lastError(h) : QStringLiteral("out of memory");
    const int code = h ? sqlite3_extended_errcode(h) : rc;
    sqlite3_close(h);
    throw DbError(code, err);
  }
  // SQLite falls back to reading only when the file cannot be written; the
  // program would then fail at its first save with an English text.
  if (sqlite3_db_readonly(h, "main") == 1) {
    sqlite3_close_v2(h);
    throw ReadOnlyFile(path);
  }
  auto conn = std::make_unique<SqliteConnection>(h);
  // The journal mode query reads the header: garbage fails here.
  conn->query(QStringLiteral("PRAGMA journal_mode=WAL"), {});
  conn->exec(QStringLiteral("PRAGMA foreign_keys=OFF"), {});
  // A negative size counts KiB.
  conn->exec(QStringLiteral("PRAGMA cache_size=%1").arg(-qint64(pageCacheMiB()) * 1024), {});
  // Makes SQLite read the schema now, so that a broken one fails on opening. The cache size set
  // before is 128 * 1024 = 131072 KiB by default.
  conn->query(QStringLiteral("SELECT count(*) FROM sqlite_master"), {});
  return conn;
}

}  // namespace db
