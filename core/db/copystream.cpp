/*
 * Moves rows between engines: a writer that takes values column by column, a parser for lines of
 * COPY text, and helpers for filling a SQLite file. copyOut() hands each line to a sink, which can
 * split it with CopyFields and pass the fields on to a RowWriter. The Connection methods here are
 * the defaults: rowWriter() collects QVariants for execPrepared(), and copyOut() refuses.
 */
#include "core/db/copystream.h"

#include <libpq-fe.h>

#include "core/db/connection.h"

namespace db {
namespace {

// The same values as a Database::exec of the text would bind.
class VariantRowWriter : public RowWriter {
 public:
  VariantRowWriter(Connection& conn, const QString& sql) : conn_(conn), sql_(sql) {}
  void setNull(int column) override { at(column) = QVariant(); }
  void setInteger(int column, qint64 value) override { at(column) = QVariant(qlonglong(value)); }
  void setReal(int column, double value) override { at(column) = QVariant(value); }
  void setText(int column, const char* utf8, qsizetype size) override {
    at(column) = QVariant(QString::fromUtf8(utf8, size));
  }
  void setBlob(int column, const char* data, qsizetype size) override { at(column) = QVariant(QByteArray(data, size)); }
  // The values stay in place afterwards, so a column that is not set again goes in with the
  // previous row's value.
  void insert() override {
    // Counted here because the call goes straight to the connection, past Database::exec, which
    // counts its own statements.
    ++conn_.statementsRun;
    conn_.execPrepared(sql_, values_);
  }

 private:
  // Grows the row up to the column asked for; columns skipped on the way are NULL until they are
  // set.
  QVariant& at(int column) {
    while (values_.size() <= column) values_.append(QVariant());
    return values_[column];
  }
  Connection& conn_;
  QString sql_;
  Params values_;
};

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::unique_ptr<RowWriter> Connection::rowWriter(const QString& insertSql) {
  return std::make_unique<VariantRowWriter>(*this, insertSql);
}

void Connection::copyOut(const QString& query, const CopyLineSink&) {
  throw DbError("COPY needs a server database: " + query);
}

std::unique_ptr<RowWriter> rowWriter(Database& db, const QString& insertSql) {
  return db.connection().rowWriter(insertSql);
}

void copyOut(Database& server, const QString& query, const CopyLineSink& sink) {
  Connection& c = server.connection();
  ++c.statementsRun;
  c.copyOut(query, sink);
}

// One pass over the line: i reads, w writes the unescaped bytes, and a tab or the end of the line
// closes a field. The fields lie in buffer_ one after another with no zero byte between them, so
// data is only meaningful together with size.
void CopyFields::split(const char* line, qsizetype size, int expected) {
  // Unescaping never makes a field longer, so one buffer of the line's size
  // holds them all and the pointers into it stay put.
  buffer_.resize(size + 1);
  char* out = buffer_.data();
  fields_.clear();
  Field f{out, 0, false};
  bool escaped = false;  // the field had a backslash sequence
  const auto close = [&](char* end) {
    f.size = end - f.data;
    // A bare \N is NULL. The text \N arrives as \\N and unescapes to the same two bytes, but
    // escaped is then set and keeps it a text.
    f.null = !escaped && f.size == 2 && f.data[0] == '\\' && f.data[1] == 'N';
    if (f.null) f.size = 0;
    fields_.push_back(f);
  };
  char* w = out;
  for (qsizetype i = 0; i < size; ++i) {
    const char c = line[i];
    if (c == '\t') {
      close(w);
      f = Field{w, 0, false};
      escaped = false;
      continue;
    }
    // A backslash that ends the line has nothing to escape and is kept as an ordinary character.
    if (c != '\\' || i + 1 >= size) {
      *w++ = c;
      continue;
    }
    const char n = line[++i];
    if (n == 'N' && !escaped && w == f.data) {
      // Kept as written; close() tells it from a text "\N", which the
      // server writes as "\\N".
      *w++ = '\\';
      *w++ = 'N';
      continue;
    }
    escaped = true;
    switch (n) {
      case 'b': *w++ = '\b'; break;
      case 'f': *w++ = '\f'; break;
      case 'n': *w++ = '\n'; break;
      case 'r': *w++ = '\r'; break;
      case 't': *w++ = '\t'; break;
      case 'v': *w++ = '\v'; break;
      case 'x': {
        // At most two hex digits: \x41 gives 4 * 16 + 1 = 65, the letter A. With no digit after
        // it, the x stands for itself.
        int value = 0, digits = 0;
        while (digits < 2 && i + 1 < size && hexDigit(line[i + 1]) >= 0) value = value * 16 + hexDigit(line[++i]), ++digits;
        *w++ = digits ? char(value) : 'x';
        break;
      }
      default:
        if (n >= '0' && n <= '7') {
          // At most three octal digits, the first already read: \101 gives 1, then 8, then 65, the
          // letter A.
          int value = n - '0', digits = 1;
          while (digits < 3 && i + 1 < size && line[i + 1] >= '0' && line[i + 1] <= '7')
            value = value * 8 + (line[++i] - '0'), ++digits;
          *w++ = char(value);
        } else {
          *w++ = n;  // the backslash itself and any other character
        }
    }
  }
  // The last field has no tab after it. An empty line therefore still yields one empty field, as a
  // one-column row with an empty text needs.
  close(w);
  if (int(fields_.size()) != expected)
    throw DbError(QStringLiteral("COPY row has %1 fields, %2 expected").arg(fields_.size()).arg(expected));
}

QByteArray unescapeBytea(const char* text, qsizetype size) {
  // PQunescapeBytea reads up to a zero byte, which a field inside a COPY line does not have; the
  // copy adds it.
  const QByteArray terminated(text, size);
  size_t length = 0;
  unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(terminated.constData()), &length);
  if (!raw) throw DbError(QStringLiteral("cannot read a bytea value"));
  // Copied with its length, since the bytes may contain zeros, and before libpq's buffer is freed.
  QByteArray out(reinterpret_cast<const char*>(raw), qsizetype(length));
  PQfreemem(raw);
  return out;
}

void makeScratchFile(Database& file) {
  if (file.engine() != Engine::Sqlite) throw DbError(QStringLiteral("a scratch file must be a SQLite database"));
  file.query(QStringLiteral("PRAGMA journal_mode=MEMORY"));
  file.exec(QStringLiteral("PRAGMA synchronous=OFF"));
}

// The definitions are read in full before the first DROP, because dropping an index removes its
// row from sqlite_master. An exception from load() goes straight on, and the indexes are then not
// made again here; only a rollback by the caller brings them back.
void withIndexesAfter(Database& file, const std::function<void()>& load) {
  if (file.engine() != Engine::Sqlite) throw DbError(QStringLiteral("index rebuilding needs a SQLite database"));
  // Those without a definition belong to a key and stay.
  const ResultSet indexes =
      file.query(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type='index' AND sql IS NOT NULL ORDER BY name"));
  for (const auto& row : indexes.rows)
    file.exec(QStringLiteral("DROP INDEX \"%1\"").arg(row[0].toString().replace(u'"', QStringLiteral("\"\""))));
  load();
  for (const auto& row : indexes.rows) file.exec(row[1].toString());
}

}  // namespace db
