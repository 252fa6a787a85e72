// Whether a hand-written floor returns exactly a screen's rows: the same
// count and the same checksum of every cell in order.
#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>
#include <cstdio>
#include <utility>

#include "core/db/database.h"

namespace benchrows {

// Rows and a checksum of their cells in order (null apart from empty text,
// numbers to six places, so that the engines' number types compare alike).
inline std::pair<int, QByteArray> rowsAndSum(db::Database& db, const db::Statement& s) {
  const auto r = db.query(s);
  QCryptographicHash h(QCryptographicHash::Sha1);
  for (const QVariantList& row : r.rows)
    for (const QVariant& v : row) {
      const bool number = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int ||
                          v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Float;
      h.addData((v.isNull() ? QStringLiteral("\u0001") : number ? QString::number(v.toDouble(), 'f', 6) : v.toString())
                    .toUtf8() +
                "\x1f");
    }
  return {r.size(), h.result().toHex().left(12)};
}

// Whether the screen's statement and its floor return the same rows; both
// counts and checksums are printed.
inline bool sameRows(db::Database& db, const char* what, const db::Statement& screen, const db::Statement& floor) {
  const auto a = rowsAndSum(db, screen), b = rowsAndSum(db, floor);
  std::printf("%s: screen %d rows %s, floor %d rows %s%s\n", what, a.first, a.second.constData(), b.first,
              b.second.constData(), a == b ? "" : "  DIFFERENT");
  std::fflush(stdout);
  return a == b;
}

}  // namespace benchrows
