/*
 * Holds the SQL and text rules behind the dossiers of partners and salespersons. Functions
 * returning a Statement only build text and parameters for the caller to run, while those taking a
 * non-const Database read or write at once. Table and column names come from the fixed PartnerSide
 * and DocSource records and are put into the SQL text; user values travel as bound parameters. The
 * documents of both kinds of dossier pass through union_(), so they share columns and ordering.
 * Log texts are cleaned and checked before anything is written.
 */
#include "masterdata/dossiers/rules/dossierdata.h"

#include <QStringList>

#include "core/db/dialect.h"
#include "core/services/lookups.h"
#include "core/services/text.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "platform/base/numberformat.h"
#include "platform/base/usererror.h"

namespace dossiers {

// The restriction applies only when the setting is "1" and the operator is not an administrator.
// The operator's code is filled in either way, so users of a Binding must test its first field.
Binding Binding::current() {
  return {settings::csCgyh == QLatin1String("1") && !state::isAdminRole(), state::curOperatorSn};
}

// The values are positional and must follow the field order of PartnerSide. The static object
// lives until the program ends, which lets screens and save callbacks keep references to it.
const PartnerSide& customerSide() {
  static const PartnerSide s{"kh",       "qmx_khxx",   "kh_sn",      "kh_name",          "kh_jm",
                             "kh_lxr",   "kh_tele",    "kh_address", "kh_note",          "qmx_khlx",
                             "fktype",   "客户管理",   "客户联系记录"};
  return s;
}

const PartnerSide& supplierSide() {
  static const PartnerSide s{"ghs",       "qmx_ghsxx",   "ghs_sn",      "ghs_name",         "ghs_jm",
                             "ghs_lxr",   "ghs_tele",    "ghs_address", "ghs_note",         "qmx_ghslx",
                             "zflx",      "供货商管理",  "供货商联系记录"};
  return s;
}

namespace {

// One kind of audited document as a row of the documents grid.
struct DocSource {
  const char* header;
  const char* number;
  const char* payable;
  const char* paid;
  const char* status;
  const char* partnerTable;
  const char* partnerCode;
};

// Purchases keep their document number in j_sn; the other three sources use gl_djh.
const DocSource kPurchase{"qmx_jhd", "j_sn", "j_yfje", "j_sfje", "j_status", "qmx_ghsxx", "ghs_sn"};
const DocSource kPurchaseReturn{"qmx_thd", "gl_djh", "th_yfje", "th_sfje", "th_status", "qmx_ghsxx", "ghs_sn"};
const DocSource kSale{"qmx_lsxsd", "gl_djh", "ls_yfje", "ls_sfje", "ls_status", "qmx_khxx", "kh_sn"};
const DocSource kSaleReturn{"qmx_xsthd", "gl_djh", "th_yfje", "th_sfje", "th_status", "qmx_khxx", "kh_sn"};

// The select of one source; `who` is the column restricted to the bound
// person or partner. Every value is bound: the type text, the code and
// the operator of the binding.
QString sourceSelect(const db::Database&, const DocSource& s, const QString& typeColumn, int sortKey,
                     const QString& who, const Binding& binding) {
  // The placeholders appear in the order type text, code, operator pattern, and union_() must
  // supply them so. The inner joins drop a document whose warehouse, employee or partner no longer
  // exists. Marker %8 serves both sides of the partner join, so the code column must have the same
  // name in both tables. Only documents with status 1 are taken.
  QString sql = QStringLiteral(
                    "select a.%1 as djh, b.ck_name, a.%2 as yfje, a.%3 as sfje, c.u_name, "
                    "cast(? as varchar(16)) as %4, %5 as px, a.id as rid from %6 a "
                    "inner join qmx_ckxx b on b.ck_sn = a.ck_sn inner join qmx_user c on c.u_sn = a.u_sn "
                    "inner join %7 d on d.%8 = a.%8 where a.%9 = 1 and a.%10 = ?")
                    .arg(QString::fromUtf8(s.number), QString::fromUtf8(s.payable), QString::fromUtf8(s.paid),
                         typeColumn, QString::number(sortKey), QString::fromUtf8(s.header),
                         QString::fromUtf8(s.partnerTable), QString::fromUtf8(s.partnerCode),
                         QString::fromUtf8(s.status), who);
  // Limits the rows to warehouses whose ck_asn list contains the operator, and adds the third
  // placeholder.
  if (binding.on) sql += QStringLiteral(" and ") + db::sql::listHoldsItem(QStringLiteral("b.ck_asn"));
  return sql;
}

struct Part {
  const DocSource* source;
  QString typeText;
  int sortKey;
};

// Joins the sources into one list while collecting parameters in the same loop, which keeps them
// aligned with the placeholders. For a bound operator and two sources that makes six: type, code,
// pattern, then the same again for the second source. Unbound, it makes four.
db::Statement union_(const db::Database& db, const std::vector<Part>& parts, const QString& typeColumn,
                 const QString& who, const QString& code, const Binding& binding) {
  QStringList selects;
  db::Params params;
  for (const Part& p : parts) {
    selects << sourceSelect(db, *p.source, typeColumn, p.sortKey, who, binding);
    params << p.typeText << code;
    if (binding.on) params << db::sql::listItemPattern(binding.operatorSn);
  }
  // The outer select leaves out px and rid but still sorts by them: first by kind of document,
  // then by id within the kind. Ids of different tables are not comparable, so px has to come
  // first.
  return {QStringLiteral("select djh, ck_name, yfje, sfje, u_name, %1 from (").arg(typeColumn) +
              selects.join(QStringLiteral(" union all ")) + QStringLiteral(") x order by px, rid"),
          params};
}

// Each line table prefixes its columns, and %1 stands for that prefix: with "gl_", a.%1dj becomes
// a.gl_dj as dj. The aliases stay the same for every source, so the lines grid can use one set of
// column names.
const char* const kLineColumns =
    "a.g_sn, b.g_name, b.dw_name, a.%1dj as dj, a.%1sl as sl, a.%1je as je, a.%1tax as tax, a.%1taxdj as taxdj, "
    "a.%1taxje as taxje, a.%1zje as zje";

}  // namespace

// Sales or purchases come first and returns second, each marked with its type text in the side's
// own type column.
db::Statement partnerDocuments(const db::Database& db, const PartnerSide& side, const QString& partnerSn,
                           const Binding& binding) {
  if (side.type == QLatin1String("kh"))
    return union_(db, {{&kSale, QStringLiteral("销售单"), 1}, {&kSaleReturn, QStringLiteral("退货单"), 2}},
                  side.typeColumn, side.code, partnerSn, binding);
  return union_(db, {{&kPurchase, QStringLiteral("进货单"), 1}, {&kPurchaseReturn, QStringLiteral("退货单"), 2}},
                side.typeColumn, side.code, partnerSn, binding);
}

db::Statement ledgerLines(const QString& docNo) {
  return {QStringLiteral("select ") + QString::fromLatin1(kLineColumns).arg(QStringLiteral("gl_")) +
              QStringLiteral(" from qmx_goodslist a inner join qmx_goods b on b.g_sn = a.g_sn "
                             "where a.gl_djh = ? order by a.id"),
          {docNo}};
}

// Customer documents read their lines from the common goods list. For suppliers the number's
// prefix decides: one starting with "CJ" reads qmx_jhsp by j_sn, and any other number is taken as
// a return and reads qmx_thsp by gl_djh. Prefix, table and key column must change together.
db::Statement partnerLines(const PartnerSide& side, const QString& docNo) {
  if (side.type == QLatin1String("kh")) return ledgerLines(docNo);
  const bool receipt = docNo.startsWith(QLatin1String("CJ"));
  return {QStringLiteral("select ") + QString::fromLatin1(kLineColumns).arg(receipt ? QStringLiteral("jh_") : QStringLiteral("th_")) +
              (receipt ? QStringLiteral(" from qmx_jhsp a inner join qmx_goods b on b.g_sn = a.g_sn where a.j_sn = ?")
                       : QStringLiteral(" from qmx_thsp a inner join qmx_goods b on b.g_sn = a.g_sn where a.gl_djh = ?")) +
              QStringLiteral(" order by a.id"),
          {docNo}};
}

// The debt is the running figure of the partner's latest ledger row, not a sum. Rows of the same
// date are decided by the higher id, and undated rows count only if there is no dated one. The
// type is part of the condition because customers and suppliers share the table.
QString partnerDebt(db::Database& db, const PartnerSide& side, const QString& partnerSn) {
  return db::valueText(db.scalar(QStringLiteral("select k_ljje from qmx_ysyfk where k_type = ? and k_ghskh = ? "
                                                "order by k_rq desc nulls last, id desc limit 1"),
                                 {side.type, partnerSn}));
}

// Empty text becomes "0.00", while the exact text "0" is returned as it is; other values are
// formatted with at most two decimals.
QString amountText(const QString& text) {
  if (text.isEmpty()) return QStringLiteral("0.00");
  if (text == QLatin1String("0")) return text;
  return num::formatNumber(text.toDouble(), QStringLiteral("#.##"));
}

// The employee's name is joined in because the modify dialog selects its employee by name.
// Ordering by id lists contacts as they were entered, whatever their dates.
db::Statement contactLog(const PartnerSide& side, const QString& partnerSn) {
  return {QStringLiteral("select a.id, a.lx_rq, a.lx_note, a.u_sn, b.u_name from %1 a "
                         "inner join qmx_user b on b.u_sn = a.u_sn where a.%2 = ? order by a.id")
              .arg(side.logTable, side.code),
          {partnerSn}};
}

// Trims again after cleaning, since removing characters can expose blanks or leave nothing.
// Callers must store the returned text, not their input. A text of blanks alone throws with the
// given message.
QString requiredText(const QString& text, const QString& message) {
  const QString t = sanitizeTextKeepStar(text.trimmed()).trimmed();
  if (t.isEmpty()) throw UserError(message);
  return t;
}

namespace {

// A contact without employee would be saved but never listed (the log
// shows only rows of existing employees).
void requireEmployee(const QString& userSn) {
  if (userSn.trimmed().isEmpty()) throw UserError(kEmployeeRequired);
}

}  // namespace

// Both checks run before the insert, so a rejected contact leaves the table untouched. If text and
// employee are both missing, the message about the text is the one shown.
void addContact(db::Database& db, const PartnerSide& side, const QString& partnerSn, const QString& date,
                const QString& userSn, const QString& text) {
  const QString t = requiredText(text, kContactRequired);
  requireEmployee(userSn);
  db.exec(QStringLiteral("insert into %1 (lx_rq, lx_note, u_sn, %2) values (?, ?, ?, ?)").arg(side.logTable, side.code),
          {date, t, userSn, partnerSn});
}

// Date, text and employee are replaced; the partner the contact belongs to is not changed.
void updateContact(db::Database& db, const PartnerSide& side, int id, const QString& date, const QString& userSn,
                   const QString& text) {
  const QString t = requiredText(text, kContactRequired);
  requireEmployee(userSn);
  db.exec(QStringLiteral("update %1 set lx_rq = ?, lx_note = ?, u_sn = ? where id = ?").arg(side.logTable),
          {date, t, userSn, id});
}

void deleteContact(db::Database& db, const PartnerSide& side, int id) {
  db.exec(QStringLiteral("delete from %1 where id = ?").arg(side.logTable), {id});
}

// Unlike a log entry, a note may be empty, which is how it gets cleared.
void savePartnerNote(db::Database& db, const PartnerSide& side, const QString& partnerSn, const QString& text) {
  db.exec(QStringLiteral("update %1 set %2 = ? where %3 = ?").arg(side.table, side.note, side.code),
          {sanitizeTextKeepStar(text.trimmed()), partnerSn});
}

// The bound form passes one parameter, the pattern of the current operator, for the condition that
// ownWarehouses() supplies. The unbound form has no placeholder and so passes none.
db::Statement staffList(const db::Database& db, bool boundToWarehouses) {
  if (!boundToWarehouses) return {QStringLiteral("select * from qmx_user order by id"), {}};
  return {QStringLiteral("select * from qmx_user where ") + ownWarehouses(db) + QStringLiteral(" order by id"),
          {db::sql::listItemPattern(state::curOperatorSn)}};
}

// Here the documents are restricted by the employee's u_sn instead of a partner code, so all four
// sources can be combined. The sort keys only fix the order of the groups; the step from 2 to 4
// has no effect on it.
db::Statement salespersonDocuments(const db::Database& db, const QString& userSn, const Binding& binding) {
  return union_(db,
                {{&kPurchase, QStringLiteral("采购进货"), 1},
                 {&kPurchaseReturn, QStringLiteral("采购退货"), 2},
                 {&kSale, QStringLiteral("商品销售"), 4},
                 {&kSaleReturn, QStringLiteral("销售退货"), 5}},
                QStringLiteral("zflx"), QStringLiteral("u_sn"), userSn, binding);
}

// Sums the payable amounts, adding returns with the sign they are stored with. There is no
// condition on status or warehouse, so the totals can differ from the documents listed in the
// grid.
Totals salespersonTotals(db::Database& db, const QString& userSn) {
  auto sum = [&](const char* sql) { return db.scalar(QString::fromUtf8(sql), {userSn}).toDouble(); };
  Totals t;
  t.purchase = sum("select sum(j_yfje) from qmx_jhd where u_sn = ?") + sum("select sum(th_yfje) from qmx_thd where u_sn = ?");
  t.sales = sum("select sum(ls_yfje) from qmx_lsxsd where u_sn = ?") + sum("select sum(th_yfje) from qmx_xsthd where u_sn = ?");
  return t;
}

QString totalText(double value) {
  const QString t = num::formatNumber(value, QStringLiteral("#.##"));
  // The format can yield empty text, which is shown as "0".
  return t.isEmpty() ? QStringLiteral("0") : t;
}

db::Statement workLog(const QString& userSn) {
  return {QStringLiteral("select * from qmx_ywyrz where u_sn = ? order by id"), {userSn}};
}

// The cleaned text is what gets stored, and an empty one throws before the insert.
void addWorkLog(db::Database& db, const QString& userSn, const QString& date, const QString& text) {
  const QString t = requiredText(text, kWorkLogRequired);
  db.exec(QStringLiteral("insert into qmx_ywyrz (rz_rq, rz_note, u_sn) values (?, ?, ?)"), {date, t, userSn});
}

void updateWorkLog(db::Database& db, int id, const QString& date, const QString& text) {
  const QString t = requiredText(text, kWorkLogRequired);
  db.exec(QStringLiteral("update qmx_ywyrz set rz_rq = ?, rz_note = ? where id = ?"), {date, t, id});
}

void deleteWorkLog(db::Database& db, int id) { db.exec(QStringLiteral("delete from qmx_ywyrz where id = ?"), {id}); }

// An empty text is accepted and clears the note.
void saveStaffNote(db::Database& db, const QString& userSn, const QString& text) {
  db.exec(QStringLiteral("update qmx_user set u_note = ? where u_sn = ?"), {sanitizeTextKeepStar(text.trimmed()), userSn});
}

// The first two characters of the number select the preview, but only if the screen lists that
// prefix: "XS0001" gives kind "spxs" on the customer screen and nothing on the supplier screen,
// which lists "CJ" and "CT". For "CJ" and "XS" the second value repeats the kind when the matching
// setting is on and is empty otherwise; the return documents leave it empty.
std::optional<Preview> previewOf(const QString& docNo, const QStringList& prefixes) {
  const QString prefix = docNo.left(2);
  if (!prefixes.contains(prefix)) return std::nullopt;
  if (prefix == QLatin1String("CJ"))
    return Preview{"cgjh", settings::isTrue(settings::csCs011) ? QStringLiteral("cgjh") : QString()};
  if (prefix == QLatin1String("CT")) return Preview{"cgth", {}};
  if (prefix == QLatin1String("XS"))
    return Preview{"spxs", settings::isTrue(settings::csCs010) ? QStringLiteral("spxs") : QString()};
  if (prefix == QLatin1String("XT")) return Preview{"xsth", {}};
  // Reached when a screen lists a prefix that has no preview here.
  return std::nullopt;
}

// Picks the report file for a preview. A configured file wins over the built-in name, except for
// purchase returns, where the right to see costs chooses between two fixed files.
QString previewTemplate(const Preview& preview) {
  auto orDefault = [](const QString& file, const char* fallback) {
    return file.isEmpty() ? QString::fromUtf8(fallback) : file;
  };
  if (preview.kind == QLatin1String("cgjh")) return orDefault(settings::purchaseReportFile, "cgjh.fr3");
  if (preview.kind == QLatin1String("cgth"))
    return settings::canSeeCost ? QStringLiteral("cgth.fr3") : QStringLiteral("cgth2.fr3");
  if (preview.kind == QLatin1String("spxs")) return orDefault(settings::salesReportFile, "spxs.fr3");
  // Any kind not matched above ends here, which among the kinds made by previewOf() is only
  // "xsth".
  return orDefault(settings::returnReportFile, "xsth.fr3");
}

}  // namespace dossiers
