#pragma once
#include <QString>

#include "core/db/database.h"
#include "core/db/statement.h"

// The quotation lists: the prices quoted to customers (qmx_khbj, the newest
// row of a goods and customer prices the next sales line) and the prices
// suppliers quote (qmx_ghsbj, for reference).
namespace quotes {

struct Side {
  QString table;          // qmx_khbj / qmx_ghsbj
  QString prefix;         // kb / gb: kb_bj, kb_bjrq, kb_note
  QString partnerTable;   // qmx_khxx / qmx_ghsxx
  QString partnerPrefix;  // kh / ghs
  QString allText;        // "全部客户" / "全部供货商": stands for no partner
  QString fixedUser;      // the staff code every row carries (suppliers), empty: the chosen one
  QString price() const { return prefix + "_bj"; }
  QString partnerSn() const { return partnerPrefix + "_sn"; }
  QString partnerName() const { return partnerPrefix + "_name"; }
};
Side customers();
Side suppliers();

struct Filter {
  QString from, to;  // "yyyy-MM-dd", both days included
  QString goodsText;
  QString partnerText;
  QString userSn;  // empty: every staff member
};
// The quotations of the period whose goods and partner contain the texts,
// with goods, partner and staff names, in entry order.
db::Statement listStatement(const Side& s, const Filter& f);

// The operator's selected lines (qmx_tempspxf) become one quotation each,
// dated today, in one transaction; the selected lines are then emptied.
// Returns the number of rows written.
int addQuotes(db::Database& db, const Side& s, const QString& partnerSn, const QString& userSn, const QString& note,
              const QString& operatorName, const QString& today);
// A selected line of the picker (price only, no amount).
void addSelectedLine(db::Database& db, const QString& goodsSn, double price, const QString& operatorName);
// Only the price changes: the date, staff and note stay.
void setPrice(db::Database& db, const Side& s, qint64 id, double price);
void deleteQuote(db::Database& db, const Side& s, qint64 id);

}  // namespace quotes
