#pragma once
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "core/db/database.h"

// Whole tables moved between engines without a QVariant per cell: the
// server hands its rows over as COPY text, and an insert takes each value
// as it is read.
namespace db {

// Rows written through one statement prepared once ("INSERT ... VALUES
// (?, ...)"); every column is set before each insert, and the bytes handed
// to setText and setBlob stay valid until that insert. It behaves as
// Database::exec of that text with the same values bound.
class RowWriter {
 public:
  virtual ~RowWriter() = default;
  virtual void setNull(int column) = 0;
  virtual void setInteger(int column, qint64 value) = 0;
  virtual void setReal(int column, double value) = 0;
  virtual void setText(int column, const char* utf8, qsizetype size) = 0;
  virtual void setBlob(int column, const char* data, qsizetype size) = 0;
  virtual void insert() = 0;
};

std::unique_ptr<RowWriter> rowWriter(Database& db, const QString& insertSql);

// One row of COPY text: a line without its newline.
using CopyLineSink = std::function<void(const char* line, qsizetype size)>;

// PostgreSQL only: runs COPY (query) TO STDOUT and hands over each row as
// it arrives. The query takes no parameters (table and column names from
// the program or the checked catalogue only). A sink that throws cancels
// the copy; the exception goes on.
void copyOut(Database& server, const QString& query, const CopyLineSink& sink);

// The fields of one COPY text line, unescaped; a field that is NULL has
// null set. Valid until the next split.
class CopyFields {
 public:
  struct Field {
    const char* data = nullptr;
    qsizetype size = 0;
    bool null = false;
  };
  // Throws DbError when the line has another number of fields.
  void split(const char* line, qsizetype size, int expected);
  const Field& operator[](int i) const { return fields_[size_t(i)]; }

 private:
  QByteArray buffer_;
  std::vector<Field> fields_;
};

// A bytea field as the server writes it (hex or escape form).
QByteArray unescapeBytea(const char* text, qsizetype size);

// For a SQLite file that is being built, that nobody else opens and that
// is thrown away when the build fails: the journal in memory and no
// syncing, so that each page is written once. Outside a transaction.
void makeScratchFile(Database& file);

// Runs `load` with the file's own indexes taken off and makes them again
// from their own definitions afterwards: an index made over the rows is
// sorted once instead of being kept in order row by row.
void withIndexesAfter(Database& file, const std::function<void()>& load);

}  // namespace db
