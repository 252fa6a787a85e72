#pragma once
#include <QDate>
#include <QString>
#include <vector>

#include "core/db/database.h"
#include "core/db/statement.h"
#include "coreui/stats/rules/conditions.h"

// The statements of the goods sales statistics: net sales are the ledger
// rows of kinds xs and xt summed together (returns are stored negative),
// purchases those of cj and ct. Ledger rows are alias l, their goods g.
namespace reports {

// Tab 1's filters of the "过滤" dialog and the one stored customer code.
struct SaleRowFilter {
  QString customerSn;     // empty: every customer
  QString customerText;   // part of the customer's name, empty: every customer
  QString warehouseName;  // empty: every warehouse
  QString salesperson;    // u_name, empty: everybody
  enum Kind { AllKinds = 0, SalesOnly = 1, ReturnsOnly = 2 } kind = AllKinds;
};

// The partner filters of a "高级查询" dialog and the chosen partner.
struct PartnerFilter {
  QString partnerSn;  // empty: every partner
  QString text;       // part of the partner's name or short code, empty: all
  QString area;       // z_name, empty: every area
  QString type;       // supplier: gt_name; customer: kt_sn; empty: every type
};

// Tab 1: the ledger lines, the goods summary and the class summary (a
// class with its sub-classes, as every class filter of the frame).
db::Statement saleLines(const db::Database& db, const stats::Filters& f, const SaleRowFilter& r);
db::Statement goodsSummary(const db::Database& db, const stats::Filters& f, const SaleRowFilter& r);
db::Statement classSummary(const db::Database& db, const stats::Filters& f, const SaleRowFilter& r);

// Tab 2: one row per supplier with what was bought from it and what its
// goods sold (the supplier recorded on the goods), and its goods' lines.
db::Statement supplierSummary(const db::Database& db, const stats::Filters& f, const PartnerFilter& p);
db::Statement supplierLines(const db::Database& db, const stats::Filters& f, const QString& supplierSn);

// Tab 3: one row per customer, a customer's lines and goods, and one row
// per customer and goods class.
db::Statement customerSummary(const db::Database& db, const stats::Filters& f, const PartnerFilter& p);
db::Statement customerLines(const db::Database& db, const stats::Filters& f, const QString& customerSn);
db::Statement customerGoods(const db::Database& db, const stats::Filters& f, const QString& customerSn);
db::Statement customerClasses(const db::Database& db, const stats::Filters& f, const PartnerFilter& p);

// The goods sales ranking. Key on the goods; warehouse by code.
db::Statement rankGoods(const db::Database& db, const stats::Filters& f);
db::Statement rankClassGoods(const db::Database& db, const stats::Filters& f);
// One goods' buyers: by customer type, area or name. `goods` is the box
// text, matched as the goods' code or name.
enum class BuyerGroup { Type, Area, Name };
db::Statement rankBuyers(const db::Database& db, const stats::Filters& f, const QString& goods, BuyerGroup by);
db::Statement rankGoodsCustomers(const db::Database& db, const stats::Filters& f);
// Goods both bought and sold in the period, slowest turnover first.
db::Statement rankSlowSellers(const db::Database& db, const stats::Filters& f);

// The single-item analysis: the operator's thirteen rows of qmx_tempspxf
// rebuilt for the goods on `today` (year, month and day columns).
void buildSingleItemAnalysis(db::Database& db, const QString& goodsSn, const QString& operatorName,
                             const QDate& today);
db::Statement singleItemRows(const QString& operatorName);
// The goods' net quantity per day of the range and per month "yyyy-MM"
// between two months (both included) from the ledger.
db::Statement goodsPerDay(const QString& goodsSn, const stats::Filters& f);
db::Statement goodsPerMonth(const QString& goodsSn, const QString& fromMonth, const QString& toMonth);
// "yyyy-MM" of a year and a month from the spin boxes.
QString monthText(int year, int month);

}  // namespace reports
