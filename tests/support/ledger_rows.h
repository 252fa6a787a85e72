#pragma once
// Every goods-ledger row, column by column, held against a recorded picture
// in tests/fixtures/ledgerrows/<name>.txt, so that a change to how the rows
// are written shows as the very column it changed. GARM_RECORD_LEDGER_ROWS=1
// writes the picture instead (on SQLite; the server must then agree).
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

#include "core/db/database.h"
#include "core/schema/ledger_tables.h"
#include "tests/support/fixture.h"

namespace testsupport {

// One line per row in id order, each column as name=value: numbers to 9
// significant digits (the engines print doubles differently), null as ~.
inline QStringList ledgerRowsPicture(db::Database& db) {
  const schema::Columns columns = schema::layoutGoodslist();
  QStringList names;
  for (const auto& c : columns) names << c.name;
  QStringList out;
  const auto rs = db.query(QStringLiteral("SELECT %1 FROM qmx_goodslist ORDER BY id").arg(names.join(',')));
  for (const auto& r : rs.rows) {
    QStringList cells;
    for (size_t i = 0; i < columns.size(); ++i) {
      const QVariant& v = r[int(i)];
      const QString& type = columns[i].type;
      QString value;
      if (v.isNull())
        value = QStringLiteral("~");
      else if (type.startsWith(QLatin1String("numeric")) || type == QLatin1String("int") ||
               type == QLatin1String("Counter"))
        value = QString::number(v.toDouble(), 'g', 9);
      else
        value = v.toString();
      cells << names[int(i)] + '=' + value;
    }
    out << cells.join('\t');
  }
  return out;
}

inline void expectLedgerRowsAsRecorded(db::Database& db, const QString& name) {
  const QString path = sourceDir() + QStringLiteral("/tests/fixtures/ledgerrows/") + name + QStringLiteral(".txt");
  const QStringList rows = ledgerRowsPicture(db);
  ASSERT_FALSE(rows.isEmpty()) << name.toStdString() << ": no ledger rows";
  if (qEnvironmentVariableIntValue("GARM_RECORD_LEDGER_ROWS") == 1) {
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    out.write((rows.join('\n') + '\n').toUtf8());
    return;
  }
  QFile in(path);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << path.toStdString();
  const QStringList recorded = QString::fromUtf8(in.readAll()).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(rows.size(), recorded.size()) << name.toStdString();
  for (int i = 0; i < rows.size(); ++i) {
    if (rows[i] == recorded[i]) continue;
    // Name only the columns that differ.
    const QStringList now = rows[i].split('\t'), then = recorded[i].split('\t');
    QStringList diff;
    for (int c = 0; c < now.size() && c < then.size(); ++c)
      if (now[c] != then[c]) diff << then[c] + " -> " + now[c];
    ADD_FAILURE() << name.toStdString() << " row " << i << ": " << diff.join(", ").toStdString();
  }
}

}  // namespace testsupport
