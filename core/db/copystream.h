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
// (?, ...)"); every column is set before each insert. It behaves as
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

}  // namespace db
