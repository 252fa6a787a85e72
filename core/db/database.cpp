/*
 * Gives the program one Database for both engines and passes its work on to the Connection that
 * open() or openServer() made. query() and exec() count a statement and forget remembered settings
 * before the engine runs it. Failures travel as DbError, which sorts SQLite codes and server
 * SQLSTATEs into the same kinds. ScopedTransaction begins a real transaction at the outermost
 * level and a savepoint inside one; leaving it without commit() undoes its part. tryExec() and
 * tryQuery() set savepoints of their own, so that a failed statement leaves the surrounding
 * transaction usable.
 */
#include "core/db/database.h"

#include <atomic>
#include <sqlite3.h>

#include "core/db/connection.h"
#include "core/db/statementcount.h"

namespace db {

DbError::DbError(const QString& text) : std::runtime_error(text.toStdString()), engineText_(text) {}

DbError::DbError(int code, const QString& engineText, const QString& statement, const QString& context)
    : std::runtime_error(compose(context, engineText, statement).toStdString()),
      code_(code),
      engineText_(engineText),
      statement_(statement),
      context_(context) {}

// Context "load", engine text "no such table: t" and statement "SELECT 1" give "load: no such
// table: t in: SELECT 1"; empty parts drop out with their separators.
QString DbError::compose(const QString& context, const QString& engineText, const QString& statement) {
  QString t = engineText;
  if (!statement.isEmpty()) t += QStringLiteral(" in: ") + statement;
  if (!context.isEmpty()) t = context + QStringLiteral(": ") + t;
  return t;
}

DbError DbError::withContext(const QString& more) const {
  // Our own failure keeps the engine it happened on, so that a server's is
  // never labelled as the file's.
  if (code_ == 0 && sqlState_.isEmpty() && !lost_) {
    // With no code, SQLSTATE or lost connection to carry over, the context becomes part of the
    // text itself.
    DbError e(more + QStringLiteral(": ") + text());
    e.engine_ = engine_;
    return e;
  }
  // The newest context goes in front: adding "import" to an error with context "orders" gives
  // "import: orders".
  DbError e(code_, engineText_, statement_, context_.isEmpty() ? more : more + QStringLiteral(": ") + context_);
  e.engine_ = engine_;
  e.sqlState_ = sqlState_;
  e.lost_ = lost_;
  return e;
}

DbError DbError::fromServer(const QString& sqlState, const QString& serverText, const QString& statement,
                            bool connectionLost) {
  // The code stays 0 for a server error; kind() looks at engine_ first and then goes by the
  // SQLSTATE.
  DbError e(0, serverText, statement);
  e.engine_ = Engine::Postgres;
  e.sqlState_ = sqlState;
  e.lost_ = connectionLost;
  return e;
}

DbError::Kind DbError::kind() const {
  if (engine_ == Engine::Sqlite) return kindOf(code_);
  // Class 08 is the connection exceptions, and 57P covers such cases as a server shutting down.
  // This is tested first so that a lost connection outranks whatever state came with it.
  if (lost_ || sqlState_.startsWith(QLatin1String("08")) || sqlState_.startsWith(QLatin1String("57P")))
    return Kind::Unusable;
  // Lock not available, deadlock and serialization failure: another transaction was in the way, as
  // with SQLITE_BUSY.
  if (sqlState_ == QLatin1String("55P03") || sqlState_ == QLatin1String("40P01") ||
      sqlState_ == QLatin1String("40001"))
    return Kind::Busy;
  if (sqlState_ == QLatin1String("25006")) return Kind::ReadOnly;
  if (sqlState_.startsWith(QLatin1String("23"))) return Kind::Constraint;
  if (sqlState_ == QLatin1String("53100")) return Kind::Full;
  if (sqlState_.startsWith(QLatin1String("XX"))) return Kind::Corrupt;
  return Kind::Other;
}

DbError::Kind DbError::kindOf(int code) {
  // Extended result codes keep the primary code in their low byte: SQLITE_BUSY_SNAPSHOT is 517,
  // and 517 & 0xff is 5, SQLITE_BUSY.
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

// Leading spaces and opening parentheses are skipped, so "(SELECT 1)" counts as select. A text
// that begins with anything but a letter after them, such as a comment, yields an empty word and
// counts as a write.
bool isReadStatement(const QString& sql) {
  int i = 0;
  while (i < sql.size() && (sql[i].isSpace() || sql[i] == u'(')) ++i;
  int j = i;
  while (j < sql.size() && sql[j].isLetter()) ++j;
  const QString word = sql.mid(i, j - i).toLower();
  return word == QLatin1String("select") || word == QLatin1String("with") || word == QLatin1String("values") ||
         word == QLatin1String("pragma") || word == QLatin1String("show") || word == QLatin1String("explain");
}

Database::Database() = default;
Database::~Database() { close(); }

void Database::open(const QString& path, bool create) {
  // The old connection goes first; if opening the new one throws, the Database stays closed.
  close();
  conn_ = openSqlite(path, create);
  engine_ = Engine::Sqlite;
  path_ = path;
  server_ = {};
}

void Database::openServer(const ServerSpec& server) {
  close();
  conn_ = openPostgres(server);
  engine_ = Engine::Postgres;
  server_ = server;
  path_ = server.label();
}

void Database::close() {
  // The savepoints end with the connection. A ScopedTransaction still alive finds the depth at 0
  // and leaves it there.
  savepointDepth_ = 0;
  if (conn_) conn_->close();
  conn_.reset();
}

bool Database::isOpen() const { return conn_ != nullptr; }

Connection& Database::connection() const {
  if (!conn_) throw DbError(QStringLiteral("database is not open"));
  return *conn_;
}

namespace {
// A PRAGMA may change what the commit settings helper knows of them.
void forgetSettings(Connection& c, const QString& sql) {
  // Nothing is remembered, so the text need not be looked at.
  if (c.knownSynchronous < 0 && c.knownCheckpointPages < 0) return;
  qsizetype i = 0;
  while (i < sql.size() && sql[i].isSpace()) ++i;
  if (QStringView(sql).mid(i, 6).compare(QLatin1String("pragma"), Qt::CaseInsensitive) == 0)
    c.knownSynchronous = c.knownCheckpointPages = -1;
}
}  // namespace

ResultSet Database::query(const QString& sql, const Params& params) const {
  Connection& c = connection();
  ++c.statementsRun;
  forgetSettings(c, sql);
  return c.query(sql, params);
}

QVariant Database::scalar(const QString& sql, const Params& params) const {
  const ResultSet rs = query(sql, params);
  return rs.value(0, 0);
}

int Database::exec(const QString& sql, const Params& params) {
  Connection& c = connection();
  ++c.statementsRun;
  forgetSettings(c, sql);
  return c.exec(sql, params);
}

void Database::execScript(const QString& sql) {
  Connection& c = connection();
  ++c.statementsRun;
  // A script may set them anywhere in it.
  if (sql.contains(QLatin1String("pragma"), Qt::CaseInsensitive)) c.knownSynchronous = c.knownCheckpointPages = -1;
  c.execScript(sql);
}

qint64 statementsRun(const Database& db) { return db.connection().statementsRun; }

namespace {
QString nextSavepoint() {
  // One counter for the whole process, atomic because connections may be used from several
  // threads. The sp names never meet the nest names of ScopedTransaction.
  static std::atomic<int> counter{0};
  return QStringLiteral("sp%1").arg(++counter);
}
}  // namespace

bool Database::tryExec(const QString& sql, const Params& params) {
  if (!inTransaction()) {
    try {
      exec(sql, params);
      return true;
    } catch (const DbError&) {
      return false;
    }
  }
  // PostgreSQL refuses further statements in a transaction after an error until it is rolled back,
  // at least to a savepoint. Setting one first confines the failure to this statement.
  const QString sp = nextSavepoint();
  exec("SAVEPOINT " + sp);
  try {
    exec(sql, params);
  } catch (const DbError&) {
    exec("ROLLBACK TO SAVEPOINT " + sp);
    // ROLLBACK TO undoes the work but keeps the savepoint itself; RELEASE removes it.
    exec("RELEASE SAVEPOINT " + sp);
    return false;
  }
  exec("RELEASE SAVEPOINT " + sp);
  return true;
}

std::optional<ResultSet> Database::tryQuery(const QString& sql, const Params& params) {
  if (!inTransaction()) {
    try {
      return query(sql, params);
    } catch (const DbError&) {
      return std::nullopt;
    }
  }
  const QString sp = nextSavepoint();
  exec("SAVEPOINT " + sp);
  try {
    ResultSet rs = query(sql, params);
    exec("RELEASE SAVEPOINT " + sp);
    return rs;
  } catch (const DbError&) {
    exec("ROLLBACK TO SAVEPOINT " + sp);
    exec("RELEASE SAVEPOINT " + sp);
    return std::nullopt;
  }
}

// These three answer false on a closed database, where the calls that go through connection()
// throw.
bool Database::inTransaction() const { return conn_ && conn_->inTransaction(); }
bool Database::readOnly() const { return conn_ && conn_->readOnly(); }
bool Database::writeLockedElsewhere() { return conn_ && conn_->writeLockedElsewhere(); }
void Database::setBusyTimeout(int milliseconds) { connection().setBusyTimeout(milliseconds); }
int Database::busyTimeout() const { return connection().busyTimeout(); }

QStringList Database::tables() const { return connection().tables(); }

bool Database::tableExists(const QString& table) const { return connection().tableExists(table); }

std::vector<Database::ColumnInfo> Database::columnInfo(const QString& table) const {
  return connection().columnInfo(table);
}

QStringList Database::columns(const QString& table) const {
  QStringList out;
  for (const auto& c : columnInfo(table)) out << c.name;
  return out;
}

QStringList Database::indexes(const QString& table) const { return connection().indexes(table); }
qint64 Database::idSequence(const QString& table) const { return connection().idSequence(table); }
void Database::setIdSequence(const QString& table, qint64 lastId) { connection().setIdSequence(table, lastId); }

namespace {
// The same texts come back at every nesting: SQLite keeps them prepared.
// Inside a WholeTransaction a nested transaction is a part of it and sets
// no savepoint; a part rolled back fails the whole instead.
void savepointStatement(Connection& c, const QString& sql) {
  if (c.nestingJoined) {
    if (sql.startsWith(QLatin1String("ROLLBACK"))) c.joinedPartFailed = true;
    return;
  }
  // Goes to the connection directly, so these savepoints are not counted in statementsRun, unlike
  // those of tryExec() and tryQuery().
  if (c.engine() == Engine::Sqlite)
    c.execPrepared(sql, {});
  else
    c.exec(sql, {});
}
}  // namespace

// deep_ makes this count once for each nested transaction, even when commit() fails after it and
// the destructor calls it again.
void ScopedTransaction::leaveDepth() {
  if (!deep_) return;
  deep_ = false;
  // A connection closed meanwhile took its savepoints with it.
  if (db_.savepointDepth_ > 0) --db_.savepointDepth_;
}

ScopedTransaction::ScopedTransaction(Database& db, Mode mode) : db_(db) {
  Connection& c = db_.connection();
  if (c.inTransaction()) {
    // Refused before a savepoint is set: the destructor does not run for a constructor that
    // throws, so nothing may be left to undo.
    if (mode == Mode::Immediate && c.readOnly())
      throw DbError(QStringLiteral("a write transaction cannot nest inside a read-only one"));
    // The outermost transaction does not raise the depth, so the first one nested in it is nest1
    // and one inside that nest2. Once nest2 is left, the next at that level takes the same name
    // again.
    savepoint_ = QStringLiteral("nest%1").arg(db_.savepointDepth_ + 1);
    savepointStatement(c, "SAVEPOINT " + savepoint_);
    // Raised only after the savepoint statement has succeeded, so a failure there leaves the depth
    // right.
    ++db_.savepointDepth_;
    deep_ = true;
    if (mode == Mode::ReadOnly) nestedReadOnly_ = c.beginNestedReadOnly();
  } else {
    c.begin(mode == Mode::ReadOnly ? TxMode::ReadOnly : TxMode::Immediate);
  }
}

ScopedTransaction::~ScopedTransaction() {
  if (done_) return;
  // Stands before anything that can throw, so the depth is right even if the rollback fails.
  leaveDepth();
  try {
    Connection& c = db_.connection();
    if (nestedReadOnly_) c.endNestedReadOnly();
    if (savepoint_.isEmpty()) {
      c.rollback();
    } else {
      savepointStatement(c, "ROLLBACK TO SAVEPOINT " + savepoint_);
      savepointStatement(c, "RELEASE SAVEPOINT " + savepoint_);
    }
  } catch (...) {
    // The connection may already have rolled back on its own.
  }
}

void ScopedTransaction::commit() {
  if (done_) return;
  Connection& c = db_.connection();
  if (nestedReadOnly_) {
    c.endNestedReadOnly();
    // Cleared at once, so that the destructor does not end it a second time if the RELEASE below
    // throws.
    nestedReadOnly_ = false;
  }
  if (savepoint_.isEmpty()) {
    c.commit();
  } else {
    leaveDepth();
    savepointStatement(c, "RELEASE SAVEPOINT " + savepoint_);
  }
  // Set last: if the COMMIT or RELEASE throws, the destructor still rolls back.
  done_ = true;
}

}  // namespace db
