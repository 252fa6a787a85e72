#pragma once
#include <QString>

#include <cstddef>

#include "core/db/database.h"
#include "platform/base/comboitem.h"

// Combo item lists, default records and single-value lookups, without a
// window; coreui/combofill.h puts the lists into combos. Table and column
// names are program constants; a condition is a constant text with ?
// placeholders and its bound values.

// Statement text fixed when the program is compiled: only a string literal
// converts to it, so no condition can carry text typed or stored at run time.
class SqlText {
 public:
  template <std::size_t N>
  consteval SqlText(const char (&text)[N]) : text_(text) {}
  QString toString() const { return QString::fromUtf8(text_); }
  bool empty() const { return text_[0] == '\0'; }

 private:
  const char* text_;
};

struct SqlWhere {
  SqlText text = "";  // e.g. "where u_jy=0 and u_xs<>0", empty for none
  db::Params params;
  bool empty() const { return text.empty(); }
};

// The warehouse restriction of lists when csShtc is set and the operator
// is no administrator: rows of no warehouse ("-1") or of the operator's.
bool listsBoundToWarehouses();
// The rows of qmx_ckxx whose operator list ck_asn names `operatorSn` as a
// whole item: db::sql::listHoldsItem("ck_asn") as a fixed text.
SqlWhere warehousesListing(const QString& operatorSn);
// That restriction as a condition on ck_sn (of the alias, when given): the
// warehouses whose ck_asn names the operator as a whole item. Its one bound
// value is db::sql::listItemPattern(operator code).
QString ownWarehouses(const db::Database& db, const QString& alias = {});

ComboItems codeComboItems(db::Database& db, const QString& table, const QString& nameColumn,
                          const QString& codeColumn, const QString& orderColumn, const QString& allCaption);
ComboItems codeComboWhereAllItems(db::Database& db, const QString& table, const QString& nameColumn,
                                  const QString& codeColumn, const QString& orderColumn,
                                  const SqlWhere& where, const QString& allCaption);
ComboItems codeComboWhereItems(db::Database& db, const QString& table, const QString& nameColumn,
                               const QString& codeColumn, const QString& orderColumn, const SqlWhere& where,
                               const QString& allCaption);
ComboItems warehouseComboItems(db::Database& db, const QString& table, const QString& nameColumn,
                               const QString& codeColumn, const QString& orderColumn, const SqlWhere& where,
                               const QString& allCaption);
// Plain name lists (no codes): blankFlag "1" adds an empty item.
QStringList comboNamesFromTable(db::Database& db, const QString& table, const QString& nameColumn,
                                const QString& orderColumn, const QString& blankFlag, const QString& extraItem);
QStringList cxComboNamesFromTable(db::Database& db, const QString& table, const QString& nameColumn,
                                  const QString& orderColumn, const QString& blankFlag, const QString& extraItem);
ComboItems adminComboItems(db::Database& db, const QString& allCaption);
ComboItems userComboItems(db::Database& db, const QString& flagColumn, const QString& allCaption);
// Salespeople of the customer in state::curCustomerSn first.
ComboItems customerUserComboItems(db::Database& db, const QString& nameColumn, const QString& codeColumn,
                                  const QString& allCaption);
ComboItems goodsColorItems(db::Database& db, const QString& goodsSn);
ComboItems goodsSizeItems(db::Database& db, const QString& goodsSn);
ComboItems settleModeItems(const QString& kind);

// Default records; empty when the table is empty.
QString defaultUserSn(db::Database& db);
QString defaultUserName(db::Database& db);
QString defaultSupplierSn(db::Database& db);
QString defaultSupplierName(db::Database& db);
QString defaultCustomerSn(db::Database& db);
QString defaultCustomerName(db::Database& db);
QString defaultWarehouseSn(db::Database& db);
QString defaultWarehouseName(db::Database& db);

// Lookups.
bool existsTop1(db::Database& db, const QString& table, const QString& column, const SqlWhere& where);
QString firstIdWhere(db::Database& db, const QString& table, const QString& column, const QVariant& value);
bool lastIdWhere(db::Database& db, const QString& table, const QString& column, const QVariant& value);
QString stockQty(db::Database& db, const QString& warehouseSn, const QString& goodsSn);
QString sizeSnByName(db::Database& db, const QString& sizeName);
QString colorSnByName(db::Database& db, const QString& colorName);
QString customerTypeOf(db::Database& db, const QString& customerSn);
QString customerPriceFor(db::Database& db, const QString& customerSn, const QString& goodsSn);
// The first level (by id) whose points range holds the total; empty when
// none does.
QString memberLevelHolding(db::Database& db, qlonglong pointsTotal);
// The member's level after adding the points; the current level when the
// level does not follow the points or no range holds the total.
QString memberLevelFor(db::Database& db, const QString& memberSn, qlonglong points);
void refreshUnitConversion(db::Database& db, const QString& goodsSn);
void incUserPurchaseUse(db::Database& db, const QString& userSn);
void incUserSalesUse(db::Database& db, const QString& userSn);

// The shared supplier and customer lists of the data module.
void openSupplierList(const QString& descendingFlag);
void openCustomerList(const QString& descendingFlag);
void reopenSuppliers();
void reopenCustomers();
