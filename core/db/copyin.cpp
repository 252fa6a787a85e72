/*
 * Turns rows of bound values into COPY text and sends them to a server table as a single
 * statement. CopyRows gathers the lines in memory, with add() calling appendField() for each
 * value; copyIn() then builds the COPY statement and passes the whole text to the connection. The
 * Connection method defined here only refuses, so an engine that can copy has to override it.
 */
#include "core/db/copyin.h"

#include <QDate>
#include <QDateTime>

#include "core/db/connection.h"

namespace db {

void CopyRows::appendField(QByteArray& out, const QVariant& v) {
  // NULL goes out bare, while a text \N has its backslash doubled below and so stays a text.
  if (v.isNull() || !v.isValid()) {
    out += "\\N";
    return;
  }
  const int type = v.typeId();
  if (type == QMetaType::Double || type == QMetaType::Float) {
    // 17 significant digits bring a finite double back unchanged.
    out += QByteArray::number(v.toDouble(), 'g', 17);
    return;
  }
  if (type == QMetaType::Bool) {
    out += v.toBool() ? '1' : '0';
    return;
  }
  if (type == QMetaType::QDate) {
    out += v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
    return;
  }
  if (type == QMetaType::QDateTime) {
    out += v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
    return;
  }
  if (type == QMetaType::QByteArray) throw DbError(QStringLiteral("COPY rows take no binary values"));
  // Integers and texts alike as their text, escaped.
  const QByteArray utf8 = v.toString().toUtf8();
  out.reserve(out.size() + utf8.size());
  for (const char c : utf8) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
}

void CopyRows::add(const Params& row) {
  // Checked before anything is appended, so a row of the wrong length leaves text_ and rows_ as
  // they were.
  if (row.size() != columns_)
    throw DbError(QStringLiteral("COPY row has %1 values, %2 expected").arg(row.size()).arg(columns_));
  for (int i = 0; i < columns_; ++i) {
    if (i) text_ += '\t';
    appendField(text_, row[i]);
  }
  text_ += '\n';
  ++rows_;
}

void Connection::copyIn(const QString& copySql, const QByteArray&) {
  throw DbError("COPY needs a server database: " + copySql);
}

void copyIn(Database& server, const QString& table, const QStringList& columns, const CopyRows& rows) {
  // Without rows no statement is counted, and the database need not even be open.
  if (rows.size() == 0) return;
  Connection& c = server.connection();
  ++c.statementsRun;
  c.copyIn(QStringLiteral("COPY %1 (%2) FROM STDIN").arg(table, columns.join(QStringLiteral(", "))), rows.text());
}

}  // namespace db
