#pragma once
#include <QDate>
#include <QString>

#include "core/db/statement.h"

namespace db {
class Database;
}

// What the cashier reads back at the till: their goods of a period and the
// till documents whose receipt can be printed again.
namespace till {

// The held-sale mark of a till header (pos_note).
inline constexpr const char* kHeldSaleNote = "gd";

// The operator's till lines per goods over the days `from`–`to`: g_sn,
// gname, sl, zje, newest code first. Returns count with their negative
// rows; held sales are not sold and stay out.
db::Statement cashierDetail(const db::Database& db, const QString& operatorName, const QDate& from, const QDate& to);

// Every cashier's till headers of the days, newest first: gl_djh, pos_xsrq,
// hy_bh, hy_name, pos_yfje, a_name and zt ("挂单" for a held sale, which
// has no receipt).
db::Statement reprintList(const QDate& from, const QDate& to);
// The lines of one document: g_sn, g_name with the gift mark, pos_dj,
// pos_dzl, dhdj, pos_sl, pos_zje.
db::Statement reprintLines(const QString& docNo);
// True when the number is a held sale's.
bool isHeldSale(db::Database& db, const QString& docNo);

// report/<stem>58.fr3 on 58 mm paper (qmx_posprint.pp_kd "0"), else
// report/<stem>.fr3; and whether to preview before printing (pp_bzxx).
struct TillPaper {
  QString templateFile;
  bool preview = false;
};
TillPaper tillPaper(db::Database& db, const QString& stem);

// The period's bounds as the stored time texts compare.
QString periodStart(const QDate& from);
QString periodEnd(const QDate& to);

}  // namespace till
