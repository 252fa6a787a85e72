#pragma once
#include <QString>
#include <array>

#include "core/db/statement.h"
#include "platform/base/table.h"

namespace db {
class Database;
}

// The shift handover: the cashier's takings between the shift's start and
// end by tender, with returns, cash vouchers and member top-ups, the amount
// due, and the qmx_poshb row that records what was handed over.
namespace till {

// The figures by their qmx_poshb column, in the order of the table.
enum HandoverFigure {
  kXsje, kXjje, kCzkje, kYhkje, kDjqje, kWxje, kZfbje, kMlje, kZlje,  // sales
  kThje, kRkje, kCkje,                                               // returns, cash in, cash out
  kXfje, kXjje2, kYhkje2, kWxje2, kZfbje2, kZlje2,                   // member top-ups
  kYjje,                                                             // amount due
  kFigureCount
};
// The column of each figure ("jb_xsje" …).
const char* handoverColumn(HandoverFigure f);

struct HandoverFigures {
  std::array<double, kFigureCount> values{};
  double operator[](HandoverFigure f) const { return values[size_t(f)]; }
};

// The operator's own rows from `begin` to `end` ("yyyy-MM-dd HH:mm:ss",
// both included). Held sales were not paid and stay out; of the member
// account rows only the paid top-ups count (a released gift is no money).
// Amount due = cash in + sales + returns − cash out + top-ups, exact to the
// stored six places.
HandoverFigures computeHandover(db::Database& db, const QString& operatorName, const QString& begin,
                                const QString& end);

struct HandoverInput {
  QString operatorName, begin, end;
  double handedOver = 0;  // jb_sjje
  QString note;           // jb_note, trimmed
};

// Stores the handover in one write transaction, with the figures computed
// again there from the span as it stands: what is stored is what the
// shift holds. Returns the new row's id; a handed-over amount that is no
// finite number of the box's size is refused with a UserError.
qint64 confirmHandover(db::Database& db, const HandoverInput& in, HandoverFigures* stored = nullptr);

// Earlier handovers whose start lies within the days, by id; every
// operator's when `operatorName` is empty.
db::Statement handoverHistory(const QDate& from, const QDate& to, const QString& operatorName);

// The values the handover receipt prints for one qmx_poshb row: one row,
// one column per report variable (aname, stime, etime, xsje, …); empty
// when the row does not exist.
DataTable handoverReceiptValues(db::Database& db, qint64 id);

// The names the history's operator combo offers: the administrator role
// every operator after "所有操作员", any other role only its own name.
QStringList handoverOperators(db::Database& db, const QString& operatorName, bool administrator);
inline const QString kAllOperators = QStringLiteral("所有操作员");

}  // namespace till
