#include "core/db/database.h"

#include <QDate>
#include <QDateTime>
#include <atomic>
#include <sqlite3.h>

namespace db {
namespace {

QString lastError(sqlite3* h) { return QString::fromUtf8(sqlite3_errmsg(h)); }

[[noreturn]] void fail(sqlite3* h, const QString& sql = {}) {
  throw DbError(sqlite3_extended_errcode(h), lastError(h), sql);
}

struct Stmt {
  sqlite3_stmt* s = nullptr;
  ~Stmt() { sqlite3_finalize(s); }
};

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
  if (sqlite3_prepare_v2(h, text.constData(), int(text.size()), &st.s, nullptr) != SQLITE_OK) fail(h, sql);
}

}  // namespace

DbError::DbError(const QString& text) : std::runtime_error(text.toStdString()), sqliteText_(text) {}

DbError::DbError(int code, const QString& sqliteText, const QString& statement, const QString& context)
    : std::runtime_error(compose(context, sqliteText, statement).toStdString()),
      code_(code),
      sqliteText_(sqliteText),
      statement_(statement),
      context_(context) {}

QString DbError::compose(const QString& context, const QString& sqliteText, const QString& statement) {
  QString t = sqliteText;
  if (!statement.isEmpty()) t += QStringLiteral(" in: ") + statement;
  if (!context.isEmpty()) t = context + QStringLiteral(": ") + t;
  return t;
}

DbError DbError::withContext(const QString& more) const {
  if (code_ == 0) return DbError(more + QStringLiteral(": ") + text());
  return DbError(code_, sqliteText_, statement_, context_.isEmpty() ? more : more + QStringLiteral(": ") + context_);
}

DbError::Kind DbError::kindOf(int code) {
  switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return Kind::Busy;
    case SQLITE_READONLY: return Kind::ReadOnly;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return Kind::Corrupt;
    case SQLITE_CONSTRAINT: return Kind::Constraint;
    case SQLITE_FULL: return Kind::Full;
    default: return Kind::Other;
  }
}

Database::~Database() { close(); }

void Database::open(const QString& path, bool create) {
  close();
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX;
  if (create) flags |= SQLITE_OPEN_CREATE;
  sqlite3* h = nullptr;
  const int rc = sqlite3_open_v2(path.toUtf8().constData(), &h, flags, nullptr);
  if (rc != SQLITE_OK) {
    const QString err = h ? lastError(h) : QStringLiteral("out of memory");
    const int code = h ? sqlite3_extended_errcode(h) : rc;
    sqlite3_close(h);
    throw DbError(code, err);
  }
  handle_ = h;
  path_ = path;
  sqlite3_busy_timeout(h, 5000);
  try {
    // The journal mode query reads the header: garbage fails here.
    query(QStringLiteral("PRAGMA journal_mode=WAL"));
    exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
    query(QStringLiteral("SELECT count(*) FROM sqlite_master"));
  } catch (...) {
    close();
    throw;
  }
}

void Database::close() {
  if (handle_) sqlite3_close_v2(handle_);
  handle_ = nullptr;
}

ResultSet Database::query(const QString& sql, const Params& params) const {
  Stmt st;
  prepare(handle_, sql, st);
  bindAll(handle_, st.s, params);
  ResultSet rs;
  const int n = sqlite3_column_count(st.s);
  for (int i = 0; i < n; ++i) rs.columns << QString::fromUtf8(sqlite3_column_name(st.s, i));
  for (;;) {
    const int rc = sqlite3_step(st.s);
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) fail(handle_, sql);
    QVariantList row;
    row.reserve(n);
    for (int i = 0; i < n; ++i) row << column(st.s, i);
    rs.rows.push_back(std::move(row));
  }
  return rs;
}

QVariant Database::scalar(const QString& sql, const Params& params) const {
  const ResultSet rs = query(sql, params);
  return rs.value(0, 0);
}

int Database::exec(const QString& sql, const Params& params) {
  Stmt st;
  prepare(handle_, sql, st);
  bindAll(handle_, st.s, params);
  int rc;
  while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
  }
  if (rc != SQLITE_DONE) fail(handle_, sql);
  return sqlite3_changes(handle_);
}

void Database::execScript(const QString& sql) {
  if (!handle_) throw DbError(QStringLiteral("database is not open"));
  char* err = nullptr;
  if (sqlite3_exec(handle_, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
    const QString text = QString::fromUtf8(err ? err : "error");
    sqlite3_free(err);
    throw DbError(sqlite3_extended_errcode(handle_), text, sql);
  }
}

qint64 Database::lastInsertId() const { return handle_ ? sqlite3_last_insert_rowid(handle_) : 0; }

bool Database::inTransaction() const { return handle_ && sqlite3_get_autocommit(handle_) == 0; }

bool Database::tableExists(const QString& table) const {
  return !query(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND lower(name)=lower(?)"), {table})
              .empty();
}

QStringList Database::indexes(const QString& table) const {
  QStringList out;
  const ResultSet rs = query(QStringLiteral("SELECT lower(name) FROM sqlite_master WHERE type='index' "
                                            "AND sql IS NOT NULL AND lower(tbl_name)=lower(?) ORDER BY 1"),
                             {table});
  for (const auto& r : rs.rows) out << r[0].toString();
  return out;
}

QStringList Database::columns(const QString& table) const {
  QStringList out;
  const ResultSet rs = query(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
  for (const auto& r : rs.rows) out << r[0].toString();
  return out;
}

ScopedTransaction::ScopedTransaction(Database& db, Mode mode) : db_(db) {
  if (db_.inTransaction()) {
    static std::atomic<int> counter{0};
    savepoint_ = QStringLiteral("sp%1").arg(++counter);
    db_.exec("SAVEPOINT " + savepoint_);
  } else {
    db_.exec(mode == Mode::Immediate ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
  }
}

ScopedTransaction::~ScopedTransaction() {
  if (done_) return;
  try {
    if (savepoint_.isEmpty()) {
      db_.exec(QStringLiteral("ROLLBACK"));
    } else {
      db_.exec("ROLLBACK TO " + savepoint_);
      db_.exec("RELEASE " + savepoint_);
    }
  } catch (...) {
    // The connection may already have rolled back on its own.
  }
}

void ScopedTransaction::commit() {
  if (done_) return;
  db_.exec(savepoint_.isEmpty() ? QStringLiteral("COMMIT") : "RELEASE " + savepoint_);
  done_ = true;
}

}  // namespace db
