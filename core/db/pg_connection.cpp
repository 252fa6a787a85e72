/*
 * Runs the engine's statements on a PostgreSQL server through libpq and turns the answers into
 * ResultSets, row counts or DbErrors. A statement with values passes through numbered() and
 * bind(), goes to the server, and its result through check() and cell(). A write outside a
 * transaction is wrapped by locked(), which calls the same method again once begin() holds the
 * writers' lock. Statements prepared on the server are kept by text and value types until close().
 * A COPY has to be read or sent to its end before the connection takes another statement.
 */
#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <libpq-fe.h>

#include <algorithm>
#include <map>
#include <memory>
#include <type_traits>
#include <utility>

#include "core/db/connection.h"
#include "core/db/libpq.h"

namespace db {
namespace {

// Every writer takes this one database-wide lock first, so writers run one
// at a time as on SQLite: numbers, codes and running balances never race.
constexpr qint64 kWriterLock = 0x6761726d6c656467;  // "garmledg"

// Type codes of the server's built-in types.
constexpr Oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25, kFloat4 = 700,
              kFloat8 = 701, kNumeric = 1700;

// Owns one libpq result and clears it on leaving the scope, by exception too; null is allowed. A
// copy would clear the same result twice, so build it in place.
struct Result {
  PGresult* r = nullptr;
  ~Result() { PQclear(r); }
};

// "?" placeholders become "$1", "$2" …; quoted texts, quoted names and
// comments are left as they are.
QByteArray numbered(const QString& sql, int* count) {
  QString out;
  out.reserve(sql.size() + 16);
  int n = 0;
  for (int i = 0; i < sql.size(); ++i) {
    const QChar ch = sql[i];
    if (ch == u'\'' || ch == u'"') {
      // A doubled quote needs no case of its own: 'it''s' is copied as 'it' and then 's', side by
      // side. A quote left open takes the rest of the text.
      const int end = sql.indexOf(ch, i + 1);
      const int stop = end < 0 ? sql.size() - 1 : end;
      out += sql.mid(i, stop - i + 1);
      i = stop;
    } else if (ch == u'-' && i + 1 < sql.size() && sql[i + 1] == u'-') {
      const int end = sql.indexOf(u'\n', i);
      const int stop = end < 0 ? sql.size() - 1 : end;
      out += sql.mid(i, stop - i + 1);
      i = stop;
    } else if (ch == u'?') {
      out += u'$' + QString::number(++n);
    } else {
      out += ch;
    }
  }
  if (count) *count = n;
  return out.toUtf8();
}

// The parallel arrays PQexecParams takes, one entry per value. The pointers in values lead into
// texts, so texts must live and stay unchanged until the call returns.
struct Bound {
  std::vector<Oid> types;
  std::vector<QByteArray> texts;
  std::vector<const char*> values;
  std::vector<int> lengths;
  std::vector<int> formats;
};

Bound bind(const Params& params) {
  Bound b;
  const int n = int(params.size());
  b.types.resize(n);
  b.texts.resize(n);
  b.values.resize(n);
  b.lengths.resize(n);
  b.formats.resize(n);
  for (int i = 0; i < n; ++i) {
    const QVariant& v = params[i];
    if (v.isNull() || !v.isValid()) {
      // Type 0 leaves the type to the server, and the null pointer is what means NULL; an empty
      // text has a valid pointer and stays an empty text.
      b.types[i] = 0;
      b.values[i] = nullptr;
      continue;
    }
    switch (v.typeId()) {
      case QMetaType::Bool:
        b.types[i] = kInt4;
        b.texts[i] = v.toBool() ? "1" : "0";
        break;
      case QMetaType::Int:
      case QMetaType::UInt:
      case QMetaType::Long:
      case QMetaType::LongLong:
      case QMetaType::ULongLong:
      case QMetaType::Short:
      case QMetaType::UShort: {
        const qlonglong x = v.toLongLong();
        // The smaller of the two types that holds the value: 5 goes as int4, while 3000000000 is
        // over 2147483647 and goes as int8. An int8 given to a function that expects int4 would
        // not be converted by itself.
        b.types[i] = (x >= INT32_MIN && x <= INT32_MAX) ? kInt4 : kInt8;
        b.texts[i] = QByteArray::number(x);
        break;
      }
      case QMetaType::Double:
      case QMetaType::Float:
        b.types[i] = kFloat8;
        // 17 significant digits bring back the same double after the trip through text.
        b.texts[i] = QByteArray::number(v.toDouble(), 'g', 17);
        break;
      case QMetaType::QByteArray:
        b.types[i] = kBytea;
        b.texts[i] = v.toByteArray();
        // Format 1 is binary: the bytes go unescaped and may hold zeros, so the server goes by
        // lengths here.
        b.formats[i] = 1;
        break;
      case QMetaType::QDate:
        b.types[i] = kText;
        b.texts[i] = v.toDate().toString("yyyy-MM-dd").toUtf8();
        break;
      case QMetaType::QDateTime:
        b.types[i] = kText;
        b.texts[i] = v.toDateTime().toString("yyyy-MM-dd HH:mm:ss").toUtf8();
        break;
      default:
        b.types[i] = kText;
        b.texts[i] = v.toString().toUtf8();
    }
    b.values[i] = b.texts[i].constData();
    b.lengths[i] = int(b.texts[i].size());
  }
  return b;
}

// Results are asked for in text format, so a value is read back from its text. Integers, doubles,
// bytes and texts come out in the same QVariant types as on SQLite, and NULL as an empty QVariant.
QVariant cell(const PGresult* r, int row, int col) {
  if (PQgetisnull(r, row, col)) return QVariant();
  const char* text = PQgetvalue(r, row, col);
  // Numbers are read in place: a copy of each cell's text cost a third of
  // converting a large result.
  const QByteArrayView digits(text, PQgetlength(r, row, col));
  switch (PQftype(r, col)) {
    case kBool: return QVariant(qlonglong(text[0] == 't' ? 1 : 0));
    case kInt2:
    case kInt4:
    case kInt8: return QVariant(digits.toLongLong());
    case kFloat4:
    case kFloat8:
    case kNumeric: return QVariant(digits.toDouble());
    case kBytea: {
      size_t len = 0;
      unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &len);
      QByteArray out(reinterpret_cast<const char*>(raw), qsizetype(len));
      PQfreemem(raw);
      return out;
    }
    default: return QVariant(QString::fromUtf8(text, PQgetlength(r, row, col)));
  }
}

// Without a processor of its own libpq prints notices to stderr.
void ignoreNotice(void*, const char*) {}

class PgConnection : public Connection {
 public:
  PgConnection(PGconn* c, const ServerSpec& spec) : c_(c), spec_(spec) {
    PQsetNoticeProcessor(c_, ignoreNotice, nullptr);
  }
  ~PgConnection() override { close(); }

  Engine engine() const override { return Engine::Postgres; }

  void close() override {
    if (c_) PQfinish(c_);
    c_ = nullptr;
    prepared_.clear();
  }

  ResultSet query(const QString& sql, const Params& params) override {
    // The inner call finds the transaction open and runs the statement; that ends the recursion.
    if (!inTransaction() && !isReadStatement(sql)) return locked(sql, [&]() -> ResultSet { return query(sql, params); });
    Result r{run(sql, params)};
    return resultSet(r.r);
  }

  ResultSet resultSet(PGresult* r) {
    ResultSet rs;
    const int cols = PQnfields(r), rows = PQntuples(r);
    for (int c = 0; c < cols; ++c) rs.columns << QString::fromUtf8(PQfname(r, c));
    rs.rows.reserve(size_t(rows));
    for (int i = 0; i < rows; ++i) {
      QVariantList row;
      row.reserve(cols);
      for (int c = 0; c < cols; ++c) row << cell(r, i, c);
      rs.rows.push_back(std::move(row));
    }
    return rs;
  }

  // Gives the rows changed, or 0 for a statement that reports no count. BEGIN, COMMIT and their
  // like go straight through: wrapped by locked() they would end or nest its transaction.
  int exec(const QString& sql, const Params& params) override {
    if (!inTransaction() && !isReadStatement(sql) && !isTransactionControl(sql))
      return locked(sql, [&]() -> int { return exec(sql, params); });
    Result r{run(sql, params)};
    return QByteArray(PQcmdTuples(r.r)).toInt();
  }

  // Outside a transaction a write goes the text way, which takes the writers' lock.
  ResultSet queryPrepared(const QString& sql, const Params& params) override {
    if (!inTransaction() && !isReadStatement(sql)) return query(sql, params);
    Result r{runPrepared(sql, params)};
    return resultSet(r.r);
  }

  int execPrepared(const QString& sql, const Params& params) override {
    if (!inTransaction() && !isReadStatement(sql)) return exec(sql, params);
    Result r{runPrepared(sql, params)};
    return QByteArray(PQcmdTuples(r.r)).toInt();
  }

  // Streams a query's rows in COPY text format without holding them in memory. The sink gets a
  // line without its newline, and the pointer is valid during that call alone.
  void copyOut(const QString& query, const CopyLineSink& sink) override {
    if (!c_) throw DbError::fromServer({}, QStringLiteral("database is not open"), query);
    const QString sql = QStringLiteral("COPY (") + query + QStringLiteral(") TO STDOUT");
    startCopy(sql, PGRES_COPY_OUT);
    char* line = nullptr;
    int size = 0;
    try {
      while ((size = PQgetCopyData(c_, &line, 0)) > 0) {
        // Each row ends in a newline.
        sink(line, size - 1);
        PQfreemem(std::exchange(line, nullptr));
      }
    } catch (...) {
      PQfreemem(line);
      cancelCopy();
      throw;
    }
    endCopy(sql);
  }

  void copyIn(const QString& copySql, const QByteArray& rows) override {
    if (!c_) throw DbError::fromServer({}, QStringLiteral("database is not open"), copySql);
    if (!inTransaction()) throw DbError::fromServer({}, QStringLiteral("COPY writes inside a transaction"), copySql);
    startCopy(copySql, PGRES_COPY_IN);
    // Handed over in pieces the size libpq sends at once.
    constexpr qsizetype kPiece = 1 << 16;
    // A false sent ends the loop and gives PQputCopyEnd a message, with which the server fails the
    // COPY instead of taking a part of the rows for the whole.
    bool sent = true;
    // 150000 bytes go as 65536, 65536 and 18928. A piece may end in the middle of a row, as the
    // server joins them; empty rows send nothing but the end.
    for (qsizetype at = 0; sent && at < rows.size(); at += kPiece)
      sent = PQputCopyData(c_, rows.constData() + at, int(std::min(kPiece, rows.size() - at))) == 1;
    // A refused end shows in the result below.
    PQputCopyEnd(c_, sent ? nullptr : "the rows could not be sent");
    endCopy(copySql);
  }

  // Runs a text of several statements, which PQexec takes and the calls with parameters do not. A
  // failing statement stops the script, so the one result checked is its error.
  void execScript(const QString& sql) override {
    if (!inTransaction()) {
      locked(sql, [&]() -> int {
        execScript(sql);
        return 0;
      });
      return;
    }
    Result r{PQexec(c_, sql.toUtf8().constData())};
    check(r.r, sql);
  }

  // True also in a failed transaction and after a lost connection, since just the idle status
  // counts as none.
  bool inTransaction() const override { return c_ && PQtransactionStatus(c_) != PQTRANS_IDLE; }

  void begin(TxMode mode) override {
    if (mode == TxMode::ReadOnly) {
      exec(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"), {});
      readOnly_ = true;
      return;
    }
    if (!c_) throw DbError::fromServer({}, QStringLiteral("database is not open"), QStringLiteral("BEGIN"));
    // The lock waits as long as SQLite's busy timeout would; 0 means no
    // limit to the server, so no wait at all is the shortest one it knows.
    // The three go in one round trip: a run of short transactions pays it
    // for each of them.
    const QString sql = QStringLiteral(
                            "BEGIN ISOLATION LEVEL READ COMMITTED; SET LOCAL lock_timeout = %1; "
                            "SELECT pg_advisory_xact_lock(%2)")
                            .arg(std::max(busyMs_, 1))
                            .arg(kWriterLock);
    // PQexec stops at the first failing part. A lock wait that times out leaves the transaction
    // open but failed, so it is rolled back before the error goes on.
    PGresult* r = PQexec(c_, sql.toUtf8().constData());
    try {
      check(r, sql);  // clears it when it throws
    } catch (...) {
      rollback();
      throw;
    }
    PQclear(r);
  }

  void commit() override {
    readOnly_ = false;
    Result r{run(QStringLiteral("COMMIT"), {})};
  }

  // Asks libpq first, so it may be called when no transaction is open. The server's answer is not
  // checked, which keeps the first error for the catch blocks that call this.
  void rollback() override {
    readOnly_ = false;
    if (!c_ || PQtransactionStatus(c_) == PQTRANS_IDLE) return;
    Result r{PQexec(c_, "ROLLBACK")};
  }

  bool readOnly() const override { return readOnly_; }

  bool writeLockedElsewhere() override {
    if (inTransaction()) return false;
    const QVariant got = query(QStringLiteral("SELECT pg_try_advisory_lock(?)"), {kWriterLock}).value(0, 0);
    if (got.toLongLong() == 0) return true;
    // The lock tried here belongs to the session, not to a transaction, so it would stay held and
    // stop other writers if it were not given back.
    query(QStringLiteral("SELECT pg_advisory_unlock(?)"), {kWriterLock});
    return false;
  }

  void setBusyTimeout(int ms) override { busyMs_ = ms; }
  int busyTimeout() const override { return busyMs_; }

  // The catalog itself, not information_schema: its views cost tens of
  // milliseconds a call, and these are asked on every ledger check.
  QStringList tables() override {
    return firstColumn(query(QStringLiteral("SELECT lower(c.relname) FROM pg_class c WHERE c.relnamespace = "
                                              "current_schema()::regnamespace AND c.relkind IN ('r','p') ORDER BY 1"),
                               {}));
  }

  bool tableExists(const QString& table) override {
    return !query(QStringLiteral("SELECT 1 FROM pg_class c WHERE c.relnamespace = current_schema()::regnamespace "
                                 "AND c.relkind IN ('r','p') AND c.relname = lower(?)"),
                  {table})
                .empty();
  }

  // format_type without a modifier names built-in types as information_schema's data_type does.
  std::vector<Database::ColumnInfo> columnInfo(const QString& table) override {
    std::vector<Database::ColumnInfo> out;
    const ResultSet rs = query(QStringLiteral("SELECT a.attname, format_type(a.atttypid, NULL) FROM pg_attribute a "
                                              "JOIN pg_class c ON c.oid = a.attrelid WHERE c.relnamespace = "
                                              "current_schema()::regnamespace AND c.relkind IN ('r','p') AND "
                                              "c.relname = lower(?) AND a.attnum > 0 AND NOT a.attisdropped "
                                              "ORDER BY a.attnum"),
                               {table});
    for (const auto& r : rs.rows) out.push_back({r[0].toString(), r[1].toString().toLower()});
    return out;
  }

  QStringList indexes(const QString& table) override {
    // Leaves out the index the server makes for a primary key under its default name, the table's
    // with _pkey added. The table name fills both placeholders.
    return firstColumn(query(QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname=current_schema() "
                                              "AND tablename=lower(?) AND indexname<>lower(?) || '_pkey' ORDER BY 1"),
                               {table, table}));
  }

  qint64 idSequence(const QString& table) override {
    // The last value is null until the sequence is first used, which becomes 0.
    return query(QStringLiteral("SELECT coalesce(pg_sequence_last_value(pg_get_serial_sequence(lower(?), 'id')), 0)"),
                 {table})
        .value(0, 0)
        .toLongLong();
  }

  void setIdSequence(const QString& table, qint64 lastId) override {
    // With true, 41 makes the next id 42. The sequence cannot stand at 0, so a lastId of 0 sets 1
    // with false, which makes the next id 1 itself.
    if (lastId >= 1)
      query(QStringLiteral("SELECT setval(pg_get_serial_sequence(lower(?), 'id'), ?, true)"), {table, lastId});
    else
      query(QStringLiteral("SELECT setval(pg_get_serial_sequence(lower(?), 'id'), 1, false)"), {table});
  }

 private:
  // libpq takes no new statement until PQgetResult has returned null.
  void drainResults() {
    while (PGresult* r = PQgetResult(c_)) PQclear(r);
  }

  void startCopy(const QString& sql, ExecStatusType expected) {
    PGresult* start = PQexec(c_, sql.toUtf8().constData());
    if (PQresultStatus(start) != expected) {
      // A statement that succeeded without being a COPY passes this check, so it is cleared and
      // reported below.
      check(start, sql);  // clears it when it throws
      PQclear(start);
      throw DbError::fromServer({}, QStringLiteral("COPY did not start"), sql);
    }
    PQclear(start);
  }

  // The COPY's own result, then nothing left to read.
  void endCopy(const QString& sql) {
    Result end{PQgetResult(c_)};
    const ExecStatusType st = end.r ? PQresultStatus(end.r) : PGRES_FATAL_ERROR;
    if (st != PGRES_COMMAND_OK) {
      // Ownership moves from end to check(), which clears the result when it throws; left in end
      // it would be cleared twice. The drain comes first, as nothing after the throw would run.
      PGresult* failed = std::exchange(end.r, nullptr);
      drainResults();
      check(failed, sql, true);
    }
    drainResults();
  }

  // Stops a COPY whose reader gave up and reads to its end, so that the
  // connection takes statements again (the transaction is then aborted).
  void cancelCopy() {
    // The request goes over a connection of its own, so the rows already on their way must still
    // be read and dropped here.
    if (PGcancel* cancel = PQgetCancel(c_)) {
      char error[256];
      PQcancel(cancel, error, int(sizeof error));
      PQfreeCancel(cancel);
    }
    char* line = nullptr;
    while (PQgetCopyData(c_, &line, 0) > 0) PQfreemem(std::exchange(line, nullptr));
    drainResults();
  }

  static bool isTransactionControl(const QString& sql) {
    // Nine characters are enough to tell: CREATE DATABASE is cut to CREATE DA, and the server
    // refuses it inside a transaction.
    const QString head = sql.trimmed().left(9).toUpper();
    return head.startsWith(QLatin1String("BEGIN")) || head.startsWith(QLatin1String("COMMIT")) ||
           head.startsWith(QLatin1String("ROLLBACK")) || head.startsWith(QLatin1String("SAVEPOINT")) ||
           head.startsWith(QLatin1String("RELEASE")) || head.startsWith(QLatin1String("SET ")) ||
           head.startsWith(QLatin1String("CREATE DA")) || head.startsWith(QLatin1String("DROP DATA"));
  }

  // A write outside a transaction still waits for the writers' lock; a
  // wait that fails names the statement that waited.
  template <typename F>
  std::invoke_result_t<F> locked(const QString& sql, F&& f) {
    try {
      begin(TxMode::Immediate);
    } catch (const DbError& e) {
      throw DbError::fromServer(e.sqlState(), e.engineText(), sql, e.kind() == DbError::Kind::Unusable);
    }
    try {
      auto result = f();
      commit();
      return result;
    } catch (...) {
      rollback();
      throw;
    }
  }

  PGresult* run(const QString& sql, const Params& params) {
    if (!c_) throw DbError::fromServer({}, QStringLiteral("database is not open"), sql);
    int count = 0;
    const QByteArray text = numbered(sql, &count);
    if (count != params.size())
      throw DbError::fromServer({}, QStringLiteral("statement expects %1 parameters, %2 given").arg(count).arg(params.size()),
                                sql);
    const Bound b = bind(params);
    PGresult* r = PQexecParams(c_, text.constData(), int(params.size()), b.types.data(), b.values.data(),
                               b.lengths.data(), b.formats.data(), 0);
    check(r, sql);
    return r;
  }

  // One server-side statement per text and kinds of values: the values are
  // declared with the same types as on the text way, so that the server
  // converts them alike.
  PGresult* runPrepared(const QString& sql, const Params& params) {
    if (!c_) throw DbError(QStringLiteral("database is not open"));
    const Bound b = bind(params);
    // Type codes are part of the key: the same text with 5 and later with 3000000000 makes two
    // server statements, one for int4 and one for int8. The zero byte keeps text and codes apart.
    QByteArray key = sql.toUtf8();
    key.append('\0');
    key.append(reinterpret_cast<const char*>(b.types.data()), qsizetype(b.types.size() * sizeof(Oid)));
    auto it = prepared_.find(key);
    if (it == prepared_.end()) {
      int count = 0;
      const QByteArray text = numbered(sql, &count);
      if (count != params.size())
        throw DbError(QStringLiteral("statement expects %1 parameters, %2 given").arg(count).arg(params.size()));
      const QByteArray name = "garm_" + QByteArray::number(qulonglong(prepared_.size() + 1));
      // A refused statement throws here, before it is remembered, so the next use tries again.
      check(PQprepare(c_, name.constData(), text.constData(), int(params.size()), b.types.data()), sql, true);
      it = prepared_.emplace(key, name).first;
    }
    PGresult* r = PQexecPrepared(c_, it->second.constData(), int(params.size()), b.values.data(), b.lengths.data(),
                                 b.formats.data(), 0);
    check(r, sql);
    return r;
  }

  void check(PGresult* r, const QString& sql, bool clear) {
    check(r, sql);
    if (clear) PQclear(r);
  }

  // On success the result stays the caller's; on failure it is cleared before the throw. A COPY
  // status counts as failure here. A null result means libpq got none, and the text then comes
  // from the connection.
  void check(PGresult* r, const QString& sql) {
    const ExecStatusType st = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK) return;
    const QString state = r ? QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE)) : QString();
    const QString message = QString::fromUtf8(r ? PQresultErrorMessage(r) : PQerrorMessage(c_)).trimmed();
    const bool lost = PQstatus(c_) == CONNECTION_BAD;
    PQclear(r);
    throw DbError::fromServer(state, message, sql, lost);
  }

  PGconn* c_ = nullptr;
  ServerSpec spec_;
  int busyMs_ = 5000;
  bool readOnly_ = false;
  std::map<QByteArray, QByteArray> prepared_;  // text and value types: statement name
};

}  // namespace

std::unique_ptr<Connection> openPostgres(const ServerSpec& server) {
  // Without the client library the server cannot be reached: the same
  // failure as a server that does not answer.
  if (!libpq().load())
    throw DbError::fromServer(QStringLiteral("08001"), libpq().problem(), {}, true)
        .withContext("cannot connect to " + server.label());
  std::vector<QByteArray> keys, values;
  auto add = [&](const char* k, const QString& v) {
    if (v.isEmpty()) return;
    keys.push_back(k);
    values.push_back(v.toUtf8());
  };
  add("host", server.host);
  add("port", QString::number(server.port));
  add("dbname", server.database);
  add("user", server.user);
  add("password", server.password);
  add("passfile", server.passFile);
  add("connect_timeout", QStringLiteral("5"));
  add("application_name", QStringLiteral("garm"));
  add("client_encoding", QStringLiteral("UTF8"));
  // Set at start-up rather than by a statement: one round trip less per connection.
  add("options", QStringLiteral("-c client_min_messages=warning"));
  // The pointers lead into keys and values, so they are taken once both lists are complete. libpq
  // stops at the null key.
  std::vector<const char*> k, v;
  for (size_t i = 0; i < keys.size(); ++i) {
    k.push_back(keys[i].constData());
    v.push_back(values[i].constData());
  }
  k.push_back(nullptr);
  v.push_back(nullptr);
  // With 0 the database name is taken as it is, not parsed as a connection string.
  PGconn* c = PQconnectdbParams(k.data(), v.data(), 0);
  if (!c || PQstatus(c) != CONNECTION_OK) {
    const QString text = QString::fromUtf8(c ? PQerrorMessage(c) : "out of memory").trimmed();
    PQfinish(c);
    throw DbError::fromServer(QStringLiteral("08001"), text, {}, true).withContext("cannot connect to " +
                                                                                    server.label());
  }
  // From here the object owns the connection, so a throw below closes it.
  auto conn = std::make_unique<PgConnection>(c, server);
  // Texts sort and compare byte for byte as they do in the SQLite file.
  const ResultSet rs = conn->query(QStringLiteral("SELECT pg_encoding_to_char(encoding), datcollate, datctype FROM "
                                                  "pg_database WHERE datname = current_database()"),
                                   {});
  const QString enc = rs.text(0, "pg_encoding_to_char"), coll = rs.text(0, "datcollate"), ctype = rs.text(0, "datctype");
  if (enc != QLatin1String("UTF8") || coll != QLatin1String("C") || ctype != QLatin1String("C"))
    throw DbError::fromServer({}, QStringLiteral("database %1 must use encoding UTF8 with collation and ctype C (it has "
                                                 "%2, %3, %4)")
                                      .arg(server.label(), enc, coll, ctype));
  return conn;
}

}  // namespace db
