/*
 * Reads the small facts that screens need: combo box entries, default partners and users, stock,
 * prices and member levels. Combo builders compose a condition, run it through selectItems or a
 * similar query, and may add an "all" entry coded -1. listsBoundToWarehouses decides whether an
 * operator sees only rows of their own warehouses; where it holds, condition text and bound
 * parameter are added together. Table and column names are constants here or pass through checked,
 * while compared values are bound. Operator, customer and settings come from shared state, so they
 * must be set before these calls.
 */
#include "core/services/lookups.h"

#include "core/datamodule/datamodule.h"
#include "core/db/dialect.h"
#include "core/services/sqlnames.h"
#include "platform/base/rounding.h"
#include "core/state/settings.h"
#include "core/state/state.h"

using sqlnames::checked;

namespace {

// Code carried by the "all" entries. ownWarehouses writes the same -1 as a literal in its SQL, so
// a change here does not reach it.
const QString kAll = QStringLiteral("-1");

ComboItem allItem(const QString& caption) { return {caption, {kAll}}; }

// The name becomes the caption and the code the value behind it. Columns are read by name, so
// their order in the result does not matter.
ComboItems rowsAsItems(const db::ResultSet& rs, const QString& nameColumn, const QString& codeColumn) {
  ComboItems items;
  for (int r = 0; r < rs.size(); ++r) items.push_back({rs.text(r, nameColumn), {rs.text(r, codeColumn)}});
  return items;
}

// The condition here is composed by this file from constants and checked
// names only; callers outside hand in an SqlWhere.
ComboItems selectItems(db::Database& db, const QString& table, const QString& nameColumn,
                       const QString& codeColumn, const QString& orderColumn, const QString& whereText,
                       const db::Params& params) {
  // Nulls first on both engines, as SQLite sorts them.
  const QString sql = QStringLiteral("select * from %1 %2 order by %3 nulls first")
                          .arg(checked(table), whereText, checked(orderColumn));
  // The statement above fills its markers in one arg call, so a percent sign inside whereText is
  // not taken for a marker.
  return rowsAsItems(db.query(sql, params), checked(nameColumn), checked(codeColumn));
}

// The text of an SqlWhere must bring its own word "where", because the statement adds none; an
// empty one selects the whole table.
ComboItems selectItems(db::Database& db, const QString& table, const QString& nameColumn,
                       const QString& codeColumn, const QString& orderColumn, const SqlWhere& where) {
  return selectItems(db, table, nameColumn, codeColumn, orderColumn, where.text.toString(), where.params);
}

// Duplicate names are kept, and a null name becomes an empty entry.
QStringList selectNames(db::Database& db, const QString& table, const QString& nameColumn,
                        const QString& orderColumn) {
  const auto rs = db.query(QStringLiteral("select %2 from %1 order by %3 nulls first")
                               .arg(checked(table), checked(nameColumn), checked(orderColumn)));
  QStringList names;
  for (int r = 0; r < rs.size(); ++r) names << db::valueText(rs.value(r, 0));
  return names;
}

void append(ComboItems& to, const ComboItems& from) { to.insert(to.end(), from.begin(), from.end()); }

// First row's column of a statement, empty when there is none.
QString firstText(db::Database& db, const QString& sql, const db::Params& params = {}) {
  // A null in the found row gives the same empty text as no row at all, so callers cannot tell the
  // two apart.
  return db::valueText(db.scalar(sql, params));
}

// The column of the first preferred row, else of the first fallback row.
QString defaultOf(db::Database& db, const QString& column, const QString& preferred, const QString& fallback) {
  const auto rs = db.query(preferred.arg(column));
  // A preferred row wins even when the wanted column is empty in it: a default warehouse with a
  // blank name yields empty text, not the name of the first warehouse.
  if (!rs.empty()) return db::valueText(rs.value(0, 0));
  return firstText(db, fallback.arg(column));
}

// Default supplier or customer: the first default row not forbidden, else
// the first row not forbidden.
QString defaultPartner(db::Database& db, const QString& table, const QString& prefix, const QString& column) {
  // The %1 stays in the text for defaultOf to fill with the column. With prefix kh the condition
  // reads kh_default<>0 and kh_forbid=0; a null in either column excludes the row.
  const QString preferred = QStringLiteral("select %1 from ") + table + QStringLiteral(" where ") + prefix +
                            QStringLiteral("_default<>0 and ") + prefix + QStringLiteral("_forbid=0 order by id limit 1");
  const QString fallback = QStringLiteral("select %1 from ") + table + QStringLiteral(" where ") + prefix +
                           QStringLiteral("_forbid=0 order by id limit 1");
  return defaultOf(db, column, preferred, fallback);
}

// Warehouses have no forbidden test here, so the fallback is simply the lowest id.
QString defaultWarehouse(db::Database& db, const QString& column) {
  return defaultOf(db, column, QStringLiteral("select %1 from qmx_ckxx where ck_default<>0 order by id limit 1"),
                   QStringLiteral("select %1 from qmx_ckxx order by id limit 1"));
}

// The preferred row is a user without a name. While one exists, the default name is empty and the
// default code is that row's u_sn.
QString defaultUser(db::Database& db, const QString& column) {
  return defaultOf(db, column,
                   QStringLiteral("select %1 from qmx_user where u_name is null or u_name='' order by id limit 1"),
                   QStringLiteral("select %1 from qmx_user order by id limit 1"));
}

// coalesce lets a null counter start at 1; without it null+1 would stay null. The column name goes
// in unchecked, so pass constants only. An unknown code changes nothing.
void incUse(db::Database& db, const QString& column, const QString& userSn) {
  db.exec(QStringLiteral("update qmx_user set %1=coalesce(%1,0)+1 where u_sn=?").arg(column), {userSn});
}

// sqlText must already contain a where clause and name its main table a, since further conditions
// are joined with "and" and the sort uses a.id.
void openPartnerList(const QString& datasetName, const QString& sqlText, const QString& descendingFlag) {
  QString sql = sqlText;
  db::Params params;
  if (listsBoundToWarehouses()) {
    sql += QStringLiteral(" and ") + ownWarehouses(dm().db(), QStringLiteral("a"));
    // Binds the one placeholder that ownWarehouses brings. It must be added under the same
    // condition as the text, or markers and values no longer match in number.
    params << db::sql::listItemPattern(state::curOperatorSn);
  }
  // Any flag other than "1", an empty one included, sorts ascending.
  sql += descendingFlag == QLatin1String("1") ? QStringLiteral(" order by a.id desc") : QStringLiteral(" order by a.id");
  dm().openQuery(dm().dataset(datasetName), sql, params);
}

// Opens the dataset only when it is closed. One that is already active is left as it is, so rows
// added since then are not fetched here.
void reopen(const QString& datasetName) {
  db::Dataset& ds = dm().dataset(datasetName);
  if (!ds.isActive()) ds.open();
}

}  // namespace

// The admin role is never bound, whatever the setting says. Both parts are read at every call, so
// a changed setting or role applies to the next list.
bool listsBoundToWarehouses() { return settings::isTrue(settings::csShtc) && !state::isAdminRole(); }

ComboItems codeComboItems(db::Database& db, const QString& table, const QString& nameColumn,
                          const QString& codeColumn, const QString& orderColumn, const QString& allCaption) {
  return codeComboWhereAllItems(db, table, nameColumn, codeColumn, orderColumn, {}, allCaption);
}

// The "all" entry comes first, with or without a condition; an empty caption leaves it out.
ComboItems codeComboWhereAllItems(db::Database& db, const QString& table, const QString& nameColumn,
                                  const QString& codeColumn, const QString& orderColumn, const SqlWhere& where,
                                  const QString& allCaption) {
  ComboItems items;
  if (!allCaption.isEmpty()) items.push_back(allItem(allCaption));
  append(items, selectItems(db, table, nameColumn, codeColumn, orderColumn, where));
  return items;
}

// Differs from codeComboWhereAllItems in two ways: the "all" entry goes last, and it appears only
// when a condition was given.
ComboItems codeComboWhereItems(db::Database& db, const QString& table, const QString& nameColumn,
                               const QString& codeColumn, const QString& orderColumn, const SqlWhere& where,
                               const QString& allCaption) {
  ComboItems items = selectItems(db, table, nameColumn, codeColumn, orderColumn, where);
  if (!where.empty() && !allCaption.isEmpty()) items.push_back(allItem(allCaption));
  return items;
}

ComboItems warehouseComboItems(db::Database& db, const QString& table, const QString& nameColumn,
                               const QString& codeColumn, const QString& orderColumn, const SqlWhere& where,
                               const QString& allCaption) {
  ComboItems items;
  // Only this exact caption adds the entry; any other caption is ignored.
  if (allCaption == QStringLiteral("所有仓库")) items.push_back(allItem(allCaption));
  append(items, selectItems(db, table, nameColumn, codeColumn, orderColumn, where));
  return items;
}

// The blank entry precedes the extra one: flag "1" with extra item X gives blank, X, then the
// table's names.
QStringList comboNamesFromTable(db::Database& db, const QString& table, const QString& nameColumn,
                                const QString& orderColumn, const QString& blankFlag, const QString& extraItem) {
  QStringList names;
  if (blankFlag == QLatin1String("1")) names << QString();
  if (!extraItem.isEmpty()) names << extraItem;
  return names + selectNames(db, table, nameColumn, orderColumn);
}

// Same parts as comboNamesFromTable with the first two swapped: X, blank, then the names. Code
// that selects by index depends on this order.
QStringList cxComboNamesFromTable(db::Database& db, const QString& table, const QString& nameColumn,
                                  const QString& orderColumn, const QString& blankFlag, const QString& extraItem) {
  QStringList names;
  if (!extraItem.isEmpty()) names << extraItem;
  if (blankFlag == QLatin1String("1")) names << QString();
  return names + selectNames(db, table, nameColumn, orderColumn);
}

// A bound operator is by definition not an admin, so the "all" entry and the narrowing to one's
// own a_name never occur together.
ComboItems adminComboItems(db::Database& db, const QString& allCaption) {
  ComboItems items;
  if (state::isAdminRole() && !allCaption.isEmpty()) items.push_back(allItem(allCaption));
  SqlWhere where{"where a_jyt=0", {}};
  if (listsBoundToWarehouses()) where = {"where a_jyt=0 and a_name=?", {state::curOperatorName}};
  append(items, selectItems(db, QStringLiteral("qmx_admin"), QStringLiteral("a_name"), QStringLiteral("a_sn"),
                            QStringLiteral("id"), where));
  return items;
}

// An empty flagColumn lists every user with u_jy=0; otherwise that column must also be non-zero.
// Bound operators get no "all" entry, since their list covers only their own warehouses.
ComboItems userComboItems(db::Database& db, const QString& flagColumn, const QString& allCaption) {
  ComboItems items;
  if (!allCaption.isEmpty() && !listsBoundToWarehouses()) items.push_back(allItem(allCaption));
  QString text = QStringLiteral("where u_jy=0");
  db::Params params;
  if (!flagColumn.isEmpty()) text += QStringLiteral(" and %1<>0").arg(checked(flagColumn));
  if (listsBoundToWarehouses()) {
    text += QStringLiteral(" and ") + ownWarehouses(db);
    params << db::sql::listItemPattern(state::curOperatorSn);
  }
  append(items, selectItems(db, QStringLiteral("qmx_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"),
                            QStringLiteral("id"), text, params));
  return items;
}

ComboItems customerUserComboItems(db::Database& db, const QString& nameColumn, const QString& codeColumn,
                                  const QString& allCaption) {
  // Depends on the current customer in shared state. An unknown customer gives an empty list, and
  // the users then simply keep their u_sn order.
  const QString listed = firstText(db, QStringLiteral("select kh_usn from qmx_khxx where kh_sn=? order by id limit 1"),
                                   {state::curCustomerSn});
  QString text = QStringLiteral("where u_jy=0 and u_xs<>0");
  db::Params params;
  if (listsBoundToWarehouses()) {
    text += QStringLiteral(" and ") + ownWarehouses(db);
    params << db::sql::listItemPattern(state::curOperatorSn);
  }
  const ComboItems all = selectItems(db, QStringLiteral("qmx_user"), nameColumn, codeColumn,
                                     QStringLiteral("u_sn"), text, params);
  // kh_usn lists codes each followed by a comma.
  const QStringList codes = listed.split(u',', Qt::SkipEmptyParts);
  ComboItems items;
  ComboItems others;
  // Splits the users in two while keeping their order. With kh_usn "1003,1005," and users 1001 to
  // 1005 the result is 1003, 1005, 1001, 1002, 1004. Whole codes are compared, so 100 does not
  // match 1003.
  for (const auto& it : all) (codes.contains(it.obj.comboS) ? items : others).push_back(it);
  append(items, others);
  if (!allCaption.isEmpty()) items.push_back(allItem(allCaption));
  return items;
}

namespace {

// Members of the goods' colour or size group, by member code.
ComboItems groupMemberItems(db::Database& db, const QString& goodsSn, const QString& table,
                            const QString& memberTable, const QString& groupColumn, const QString& snColumn,
                            const QString& nameColumn) {
  // The inner select finds the goods' group. For unknown goods or goods without a group it is
  // null, the comparison matches nothing, and the list is empty. Names are inserted unchecked, so
  // callers pass constants.
  const QString sql = QStringLiteral(
                          "select a.%3,a.%4 from %1 a, %2 b where a.%3=b.%3 and b.%5="
                          "(select %5 from qmx_goods where g_sn=? order by id limit 1) order by a.%3 nulls first")
                          .arg(table, memberTable, snColumn, nameColumn, groupColumn);
  return rowsAsItems(db.query(sql, {goodsSn}), nameColumn, snColumn);
}

}  // namespace

// The group column colorz_sn must exist in both qmx_goods and qmx_colorz2, because one is compared
// with the other; color_sn joins the members to their names.
ComboItems goodsColorItems(db::Database& db, const QString& goodsSn) {
  return groupMemberItems(db, goodsSn, QStringLiteral("qmx_color"), QStringLiteral("qmx_colorz2"),
                          QStringLiteral("colorz_sn"), QStringLiteral("color_sn"), QStringLiteral("color_name"));
}

ComboItems goodsSizeItems(db::Database& db, const QString& goodsSn) {
  return groupMemberItems(db, goodsSn, QStringLiteral("qmx_cm"), QStringLiteral("qmx_cmz2"),
                          QStringLiteral("cmz_sn"), QStringLiteral("cm_sn"), QStringLiteral("cm_name"));
}

// Code 2 means a payable for cg and a receivable for xs, so a stored code can be read only
// together with its kind. Any other kind offers code 1 alone.
ComboItems settleModeItems(const QString& kind) {
  ComboItems items{{QStringLiteral("按实付款结算"), {QStringLiteral("1")}}};
  if (kind == QLatin1String("cg")) items.push_back({QStringLiteral("余款记入应付帐"), {QStringLiteral("2")}});
  else if (kind == QLatin1String("xs")) items.push_back({QStringLiteral("余款记入应收帐"), {QStringLiteral("2")}});
  return items;
}

QString defaultUserSn(db::Database& db) { return defaultUser(db, QStringLiteral("u_sn")); }
QString defaultUserName(db::Database& db) { return defaultUser(db, QStringLiteral("u_name")); }
// Code and name are fetched by separate queries. They belong to the same supplier because both
// apply the same conditions and id order, as long as the table does not change in between.
QString defaultSupplierSn(db::Database& db) {
  return defaultPartner(db, QStringLiteral("qmx_ghsxx"), QStringLiteral("ghs"), QStringLiteral("ghs_sn"));
}
QString defaultSupplierName(db::Database& db) {
  return defaultPartner(db, QStringLiteral("qmx_ghsxx"), QStringLiteral("ghs"), QStringLiteral("ghs_name"));
}
QString defaultCustomerSn(db::Database& db) {
  return defaultPartner(db, QStringLiteral("qmx_khxx"), QStringLiteral("kh"), QStringLiteral("kh_sn"));
}
QString defaultCustomerName(db::Database& db) {
  return defaultPartner(db, QStringLiteral("qmx_khxx"), QStringLiteral("kh"), QStringLiteral("kh_name"));
}
QString defaultWarehouseSn(db::Database& db) { return defaultWarehouse(db, QStringLiteral("ck_sn")); }
QString defaultWarehouseName(db::Database& db) { return defaultWarehouse(db, QStringLiteral("ck_name")); }

// The answer rests on the column's text, so a row holding null or empty text there counts as
// absent. Pass a column that is always filled.
bool existsTop1(db::Database& db, const QString& table, const QString& column, const SqlWhere& where) {
  const QString sql =
      QStringLiteral("select %2 from %1 %3 limit 1").arg(checked(table), checked(column), where.text.toString());
  return !firstText(db, sql, where.params).isEmpty();
}

QString firstIdWhere(db::Database& db, const QString& table, const QString& column, const QVariant& value) {
  return firstText(db,
                   QStringLiteral("select id from %1 where %2=? order by id limit 1").arg(checked(table), checked(column)),
                   {value});
}

// Tells only whether a matching row exists; the id that firstIdWhere found is not returned.
bool lastIdWhere(db::Database& db, const QString& table, const QString& column, const QVariant& value) {
  return !firstIdWhere(db, table, column, value).isEmpty();
}

// Takes the quantity of the lowest id, without adding up several rows. A missing row or a null
// quantity reads as "0", so callers always get a number's text when the column is numeric.
QString stockQty(db::Database& db, const QString& warehouseSn, const QString& goodsSn) {
  const QString q = firstText(db, QStringLiteral("select kc_sl from qmx_kcsp where ck_sn=? and g_sn=? order by id limit 1"),
                              {warehouseSn, goodsSn});
  return q.isEmpty() ? QStringLiteral("0") : q;
}

// Names need not be unique: the lowest id wins. An unknown name gives empty text.
QString sizeSnByName(db::Database& db, const QString& sizeName) {
  return firstText(db, QStringLiteral("select cm_sn from qmx_cm where cm_name=? order by id limit 1"), {sizeName});
}

QString colorSnByName(db::Database& db, const QString& colorName) {
  return firstText(db, QStringLiteral("select color_sn from qmx_color where color_name=? order by id limit 1"),
                   {colorName});
}

// "1000" is the answer when the setting is off, the customer is unknown or no type is stored;
// customerPriceFor takes it to mean no level price.
QString customerTypeOf(db::Database& db, const QString& customerSn) {
  if (!settings::isTrue(settings::csCs013)) return QStringLiteral("1000");
  const QString t =
      firstText(db, QStringLiteral("select kt_sn from qmx_khxx where kh_sn=? order by id limit 1"), {customerSn});
  return t.isEmpty() ? QStringLiteral("1000") : t;
}

// Tries sources in order and stops at the first that is not null: the newest quote, then what
// csXsdj selects, then the goods' g_sj. Setting "1" tries the last sale and then the level price,
// "0" the level price only, and any other value neither. Tests are for null, so a quote of 0 is
// used as it stands.
QString customerPriceFor(db::Database& db, const QString& customerSn, const QString& goodsSn) {
  const QVariant quote = db.scalar(
      QStringLiteral("select kb_bj from qmx_khbj where kh_sn=? and g_sn=? order by id desc limit 1"),
      {customerSn, goodsSn});
  QVariant price = quote;

  // The level price column of the customer's type (g_sj1 .. g_sj5).
  const auto levelPrice = [&]() -> QVariant {
    const QString type = customerTypeOf(db, customerSn);
    if (type.size() < 4 || type == QLatin1String("1000")) return {};
    // The fourth character picks the column: type 1003 reads g_sj3. Type 1007 is outside 1 to 5
    // and yields null, so the search goes on to g_sj. The range test also guarantees that the
    // column name built below exists in this series.
    const QChar level = type.at(3);
    if (level < u'1' || level > u'5') return {};
    return db.scalar(QStringLiteral("select g_sj%1 from qmx_goods where g_sn=? order by id limit 1").arg(level),
                     {goodsSn});
  };

  if (price.isNull() && settings::csXsdj == QLatin1String("1")) {
    // Only sales with ls_status=1 count, and the highest line id stands for the latest sale.
    price = db.scalar(QStringLiteral("select a.ls_dj from qmx_lsxssp a, qmx_lsxsd b where a.gl_djh=b.gl_djh "
                                     "and b.ls_status=1 and b.kh_sn=? and a.g_sn=? order by a.id desc limit 1"),
                      {customerSn, goodsSn});
    if (price.isNull()) price = levelPrice();
  }
  if (price.isNull() && settings::csXsdj == QLatin1String("0")) price = levelPrice();
  if (price.isNull())
    price = db.scalar(QStringLiteral("select g_sj from qmx_goods where g_sn=? order by id limit 1"), {goodsSn});
  return roundedText(price.toDouble(), settings::amountDecimals);
}

// Both bounds are inclusive. With ranges 0 to 999 and 1000 to 4999, a total of 1000 gets the
// second level. Where ranges overlap the lowest id wins; a gap gives empty text.
QString memberLevelHolding(db::Database& db, qlonglong pointsTotal) {
  return firstText(db, QStringLiteral("select hl_sn from qmx_hyfl where hl_jfxx<=? and hl_jfsx>=? order by id limit 1"),
                   {pointsTotal, pointsTotal});
}

// Only computes the level; storing it is left to the caller. An unknown member gives empty text,
// and a member whose hy_sj is not set keeps the present level whatever the points.
QString memberLevelFor(db::Database& db, const QString& memberSn, qlonglong points) {
  const auto rs = db.query(QStringLiteral("select hl_sn,hy_sj,hy_zjf from qmx_hyxx where hy_sn=? order by id limit 1"),
                           {memberSn});
  if (rs.empty()) return QString();
  const QString current = rs.text(0, "hl_sn");
  if (!settings::isTrue(rs.text(0, "hy_sj"))) return current;
  // The points are added to the stored total before the look-up: 950 plus 60 is tested as 1010.
  // Negative points can lead to a lower level.
  const QString level = memberLevelHolding(db, qlonglong(rs.number(0, "hy_zjf")) + points);
  // No range holds the total: the member keeps the level.
  return level.isEmpty() ? current : level;
}

void refreshUnitConversion(db::Database& db, const QString& goodsSn) {
  // The conversion table is optional; without it the goods' own unit holds.
  const auto rs = db.tryQuery(QStringLiteral("select g_zhxs,dw_name from qmx_goodsdw where g_sn=? and g_zhxs>0 "
                                             "order by id limit 1"),
                              {goodsSn});
  // Covers both cases at once: the query could not run, or it found no row with a positive factor.
  if (rs && !rs->empty()) {
    const QVariant factor = rs->value(0, "g_zhxs");
    db.exec(QStringLiteral("update qmx_goods set g_zhxs=?, dw_name2=? where g_sn=?"),
            {factor.isNull() ? QVariant(1) : factor, rs->value(0, "dw_name"), goodsSn});
    return;
  }
  // Resets the factor as well as the unit, so goods whose conversion row is gone do not keep the
  // old factor.
  db.exec(QStringLiteral("update qmx_goods set dw_name2=dw_name, g_zhxs=1 where g_sn=?"), {goodsSn});
}

void incUserPurchaseUse(db::Database& db, const QString& userSn) { incUse(db, QStringLiteral("u_cgpl"), userSn); }
void incUserSalesUse(db::Database& db, const QString& userSn) { incUse(db, QStringLiteral("u_xspl"), userSn); }

void openSupplierList(const QString& descendingFlag) {
  // The text ends inside a where clause because openPartnerList appends its conditions with "and".
  openPartnerList(QStringLiteral("Q_Ghsxx"), QStringLiteral("select a.* from qmx_ghsxx a where a.ghs_forbid=0"),
                  descendingFlag);
}

// The left join keeps customers whose type is missing or unknown; their ktname is null. An inner
// join would drop them from the list.
void openCustomerList(const QString& descendingFlag) {
  openPartnerList(QStringLiteral("Q_Khxx"),
                  QStringLiteral("select a.*, b.kt_name as ktname from qmx_khxx a "
                                 "left join qmx_khtype b on a.kt_sn=b.kt_sn where a.kh_forbid=0"),
                  descendingFlag);
}

void reopenSuppliers() { reopen(QStringLiteral("Q_Ghsxx")); }
void reopenCustomers() { reopen(QStringLiteral("Q_Khxx")); }

// Surrounding the list with commas puts one on both sides of every code, the first and last
// included: "1001,1002" becomes ",1001,1002,". coalesce turns a null list into ",,", since joining
// text to null would give null.
SqlWhere warehousesListing(const QString& operatorSn) {
  return {"where (lower(',' || coalesce(ck_asn,'') || ',') LIKE lower(?) ESCAPE '!')",
          {db::sql::listItemPattern(operatorSn)}};
}

// Returns condition text with one placeholder; the caller must bind listItemPattern of the
// operator at that position. Rows with ck_sn '-1' pass for every operator, while a null ck_sn
// matches neither part and is left out.
QString ownWarehouses(const db::Database&, const QString& alias) {
  const QString column = alias.isEmpty() ? QStringLiteral("ck_sn") : alias + QStringLiteral(".ck_sn");
  return QStringLiteral("(%1='-1' or %1 in (select ck_sn from qmx_ckxx where %2))")
      .arg(column, db::sql::listHoldsItem(QStringLiteral("ck_asn")));
}
