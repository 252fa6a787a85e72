/*
 * Makes one chosen statement of an open database fail by swapping the Database's connection for a
 * wrapper. The constructor moves the real connection into a FailingConnection, which counts calls
 * before passing them on and throws instead when the count reaches failAt. The destructor takes
 * the real connection out and puts it back. Both sides share one State, so the counts can still be
 * read after the wrapper is gone.
 */
#include "core/db/failureinjection.h"

#include <sqlite3.h>

#include "core/db/connection.h"

namespace db {

struct FailureInjection::State {
  // Zero never matches, because count is already 1 at its first comparison.
  int failAt = 0;
  int count = 0;
  QString failed;
  std::vector<FailureInjection::Counted> seen;
};

namespace {

// Stands between the Database and its engine while a FailureInjection lives.
class FailingConnection : public Connection {
 public:
  FailingConnection(std::unique_ptr<Connection> inner, std::shared_ptr<FailureInjection::State> state)
      : inner_(std::move(inner)), state_(std::move(state)) {
    carry(*inner_, *this);
  }

  std::unique_ptr<Connection> release() {
    // Has to come before the move, which leaves inner_ empty; after it the wrapper can pass no
    // call on.
    carry(*this, *inner_);
    return std::move(inner_);
  }

  // What the connection knows of itself goes into the wrapper and back: a
  // transaction or a count begun before it continues after it.
  static void carry(const Connection& from, Connection& to) {
    // These fields belong to the base class, so wrapper and inner connection each have their own;
    // callers see the wrapper's while it stands in.
    to.statementsRun = from.statementsRun;
    to.nestingJoined = from.nestingJoined;
    to.joinedPartFailed = from.joinedPartFailed;
    to.knownSynchronous = from.knownSynchronous;
    to.knownCheckpointPages = from.knownCheckpointPages;
  }
  // Comparing addresses is enough: the state lives at least as long as its FailureInjection, so no
  // other one can have the same address meanwhile.
  bool serves(const FailureInjection::State& state) const { return state_.get() == &state; }

  Engine engine() const override { return inner_->engine(); }
  void close() override { inner_->close(); }

  ResultSet query(const QString& sql, const Params& params) override {
    // Counted before the call, so the statement made to fail never reaches the engine.
    count(sql, params);
    return inner_->query(sql, params);
  }
  int exec(const QString& sql, const Params& params) override {
    count(sql, params);
    return inner_->exec(sql, params);
  }
  void execScript(const QString& sql) override {
    count(sql);
    inner_->execScript(sql);
  }
  // One statement, however many rows it hands over.
  void copyOut(const QString& query, const CopyLineSink& sink) override {
    count(QStringLiteral("COPY (") + query + QStringLiteral(") TO STDOUT"));
    inner_->copyOut(query, sink);
  }
  void copyIn(const QString& copySql, const QByteArray& rows) override {
    count(copySql);
    inner_->copyIn(copySql, rows);
  }

  bool inTransaction() const override { return inner_->inTransaction(); }
  void begin(TxMode mode) override {
    count(QStringLiteral("BEGIN"));
    inner_->begin(mode);
  }
  void commit() override {
    count(QStringLiteral("COMMIT"));
    inner_->commit();
  }
  // Passed on without counting, like the nested read-only calls below: none of them takes a
  // number.
  void rollback() override { inner_->rollback(); }
  bool readOnly() const override { return inner_->readOnly(); }
  bool beginNestedReadOnly() override { return inner_->beginNestedReadOnly(); }
  void endNestedReadOnly() override { inner_->endNestedReadOnly(); }
  bool writeLockedElsewhere() override { return inner_->writeLockedElsewhere(); }
  void setBusyTimeout(int milliseconds) override { inner_->setBusyTimeout(milliseconds); }
  int busyTimeout() const override { return inner_->busyTimeout(); }

  QStringList tables() override {
    // The catalogue calls are recorded under a label in brackets instead of SQL, and each takes
    // one number whatever the engine runs for it.
    count(QStringLiteral("(tables)"));
    return inner_->tables();
  }
  bool tableExists(const QString& table) override {
    count(QStringLiteral("(table exists) ") + table);
    return inner_->tableExists(table);
  }
  std::vector<Database::ColumnInfo> columnInfo(const QString& table) override {
    count(QStringLiteral("(columns) ") + table);
    return inner_->columnInfo(table);
  }
  QStringList indexes(const QString& table) override {
    count(QStringLiteral("(indexes) ") + table);
    return inner_->indexes(table);
  }
  qint64 idSequence(const QString& table) override {
    count(QStringLiteral("(id sequence) ") + table);
    return inner_->idSequence(table);
  }
  void setIdSequence(const QString& table, qint64 lastId) override {
    count(QStringLiteral("(set id sequence) ") + table);
    inner_->setIdSequence(table, lastId);
  }

 private:
  void count(const QString& sql, const Params& params = {}) {
    // Undoing is never made to fail: the failure it follows is the test.
    if (sql.trimmed().startsWith(QLatin1String("ROLLBACK"), Qt::CaseInsensitive)) return;
    State& s = *state_;
    s.seen.push_back({sql, params});
    // Equality makes just one statement fail: with failAt 3 the first two run, the third throws
    // and the fourth runs again. The failing one is already in seen.
    if (++s.count != s.failAt) return;
    s.failed = sql;
    const QString text = QStringLiteral("disk I/O error (made to fail at statement %1)").arg(s.count);
    if (inner_->engine() == Engine::Sqlite) throw DbError(SQLITE_IOERR, text, sql);
    // A failed statement leaves the server's transaction aborted: nothing
    // but a rollback (to a savepoint) goes on after it.
    if (inner_->inTransaction()) {
      try {
        // Sent to inner_ directly, so it is not counted; its own division error is dropped in
        // favour of the one thrown below.
        inner_->query(QStringLiteral("SELECT 1/0"), {});
      } catch (const DbError&) {
      }
    }
    throw DbError::fromServer(QStringLiteral("58030"), text, sql);
  }

  using State = FailureInjection::State;
  std::unique_ptr<Connection> inner_;
  std::shared_ptr<State> state_;
};

}  // namespace

// The Database has to outlive this object, since the destructor looks at its connection again.
FailureInjection::FailureInjection(Database& db, int failAt) : db_(db), state_(std::make_shared<State>()) {
  state_->failAt = failAt;
  // Tested before anything is moved, so a closed database is left as it was.
  if (!db.conn_) throw DbError(QStringLiteral("database is not open"));
  auto wrapper = std::make_unique<FailingConnection>(std::move(db.conn_), state_);
  db.conn_ = std::move(wrapper);
}

FailureInjection::~FailureInjection() {
  // Closed or reopened meanwhile: the wrapper went with the old connection.
  auto* wrapper = dynamic_cast<FailingConnection*>(db_.conn_.get());
  // With two of these on one database, the later one's wrapper is outermost, so they have to end
  // in reverse order.
  if (!wrapper || !wrapper->serves(*state_)) return;
  // The real connection is out of the wrapper before the assignment deletes the wrapper.
  db_.conn_ = wrapper->release();
}

int FailureInjection::statements() const { return state_->count; }
// Without the first test a failAt of 0 would count as fired from the start, as 0 >= 0 holds.
bool FailureInjection::fired() const { return state_->failAt > 0 && state_->count >= state_->failAt; }
QString FailureInjection::failedStatement() const { return state_->failed; }
// The list grows with further statements, so a reference to one of its elements does not stay
// valid across them.
const std::vector<FailureInjection::Counted>& FailureInjection::counted() const { return state_->seen; }

}  // namespace db
