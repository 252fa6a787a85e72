/*
 * Works out what a cashier owes at the end of a shift and records what was handed over.
 * computeHandover sums three sources for one operator and time span: till documents, cash vouchers
 * and member top-ups. confirmHandover runs it again inside its own transaction and stores those
 * figures, not ones passed in by the caller. The column tables and the HandoverFigure enum are
 * tied by position, so a change to one must be made in the others.
 */
#include "till/rules/handover.h"

#include <cmath>

#include "core/db/database.h"
#include "core/db/dialect.h"
#include "core/services/text.h"
#include "members/rules/topuprows.h"
#include "platform/base/rounding.h"
#include "platform/base/usererror.h"
#include "till/rules/cashierreports.h"

namespace till {

namespace {

// Indexed by HandoverFigure, so the order must match the enum exactly; a swap would store amounts
// under the wrong column without any error.
const char* const kColumns[kFigureCount] = {
    "jb_xsje", "jb_xjje", "jb_czkje", "jb_yhkje", "jb_djqje", "jb_wxje", "jb_zfbje", "jb_mlje", "jb_zlje",
    "jb_thje", "jb_rkje", "jb_ckje",  "jb_xfje",  "jb_xjje2", "jb_yhkje2", "jb_wxje2", "jb_zfbje2", "jb_zlje2",
    "jb_yjje"};

// The till header columns of the sales figures, in figure order.
const char* const kSaleColumns[] = {"pos_yfje", "pos_xj",    "pos_czk",  "pos_yhk", "pos_djq",
                                    "pos_wxje", "pos_zfbje", "pos_mlje", "pos_zlje"};
// The member account columns of the top-up figures.
const char* const kTopUpColumns[] = {"xf_je", "xf_xj", "xf_xyk", "xf_wxje", "xf_zfbje", "xf_zlje"};

// Money counted in millionths, the stored places: sums of sums stay exact.
qint64 micros(double v) { return std::llround(v * 1e6); }
// Converts back only once the adding is done: 0.1 and 0.2 are added as 100000 and 200000, and
// 300000 gives 0.3.
double fromMicros(qint64 m) { return double(m) / 1e6; }

// The aliases s0, s1 and so on follow the array order, and computeHandover reads the sums back by
// these numbers.
QString sums(const db::Database& db, const char* const* columns, int n) {
  QStringList parts;
  for (int i = 0; i < n; ++i)
    // Named: the server calls every unnamed column alike.
    parts << db::sql::roundTo(db, QStringLiteral("sum(") + QLatin1String(columns[i]) + QLatin1Char(')'), 6) +
                 QStringLiteral(" as s") + QString::number(i);
  return parts.join(QStringLiteral(", "));
}

// What the receipt's variables hold, by column.
const char* const kReceiptVariables[][2] = {
    {"aname", "a_name"},   {"stime", "jb_begintime"}, {"etime", "jb_endtime"}, {"xsje", "jb_xsje"},
    {"xj", "jb_xjje"},     {"czk", "jb_czkje"},       {"yhk", "jb_yhkje"},     {"djq", "jb_djqje"},
    {"wx", "jb_wxje"},     {"zfb", "jb_zfbje"},       {"mlje", "jb_mlje"},     {"zlje", "jb_zlje"},
    {"thje", "jb_thje"},   {"rkje", "jb_rkje"},       {"ckje", "jb_ckje"},     {"xsje2", "jb_xfje"},
    {"xj2", "jb_xjje2"},   {"yhk2", "jb_yhkje2"},     {"wx2", "jb_wxje2"},     {"zfb2", "jb_zfbje2"},
    {"zlje2", "jb_zlje2"}, {"yjje", "jb_yjje"},       {"sjje", "jb_sjje"},     {"note", "jb_note"}};

// What the amount box can hold.
constexpr double kMaxHandedOver = 1e12;

}  // namespace

const char* handoverColumn(HandoverFigure f) { return kColumns[f]; }

HandoverFigures computeHandover(db::Database& db, const QString& operatorName, const QString& begin,
                                const QString& end) {
  HandoverFigures out;
  std::array<qint64, kFigureCount> m{};
  const QString held = QString::fromLatin1(kHeldSaleNote);
  // Shared by the sales and the returns query, so both cover the same documents. Its four values
  // are bound in this order, with the held mark last.
  const QString span = QStringLiteral(" and a_name=? and pos_xsrq>=? and pos_xsrq<=? and coalesce(pos_note,'')<>?");
  // The sign of pos_yfje separates sales from returns; a document of exactly 0 falls into neither
  // sum.
  const db::ResultSet sales = db.query(QStringLiteral("select ") + sums(db, kSaleColumns, 9) +
                                           QStringLiteral(" from qmx_posxsd where pos_yfje>0") + span,
                                       {operatorName, begin, end, held});
  // s0 to s8 land in kXsje to kZlje, which relies on those figures being consecutive in the enum.
  for (int i = 0; i < 9; ++i) m[size_t(kXsje + i)] = micros(sales.number(0, QStringLiteral("s") + QString::number(i)));
  m[kThje] = micros(db.scalar(QStringLiteral("select ") + db::sql::roundTo(db, "sum(pos_yfje)", 6) +
                                  QStringLiteral(" from qmx_posxsd where pos_yfje<0") + span,
                              {operatorName, begin, end, held})
                        .toDouble());
  // One text serves both directions, and only the bound flag differs. Vouchers are saved with
  // positive amounts, so cash out has to be subtracted below.
  const QString vouchers = QStringLiteral("select ") + db::sql::roundTo(db, "sum(crk_je)", 6) +
                           QStringLiteral(" from qmx_crk where crk_flag=? and a_name=? and crk_rq>=? and crk_rq<=?");
  m[kRkje] = micros(db.scalar(vouchers, {QStringLiteral("r"), operatorName, begin, end}).toDouble());
  m[kCkje] = micros(db.scalar(vouchers, {QStringLiteral("c"), operatorName, begin, end}).toDouble());
  const db::ResultSet topUps =
      db.query(QStringLiteral("select ") + sums(db, kTopUpColumns, 6) +
                   QStringLiteral(" from qmx_hyxf where xf_zt=? and a_name=? and xf_rq>=? and xf_rq<=?"),
               {members::kTopUpKind, operatorName, begin, end});
  for (int i = 0; i < 6; ++i) m[size_t(kXfje + i)] = micros(topUps.number(0, QStringLiteral("s") + QString::number(i)));
  // Returns are added because they are already negative. Cash in 200, sales 1000, returns -50,
  // cash out 300 and top-ups 500 give 1350.
  m[kYjje] = m[kRkje] + m[kXsje] + m[kThje] - m[kCkje] + m[kXfje];
  for (int i = 0; i < kFigureCount; ++i) out.values[size_t(i)] = fromMicros(m[size_t(i)]);
  return out;
}

qint64 confirmHandover(db::Database& db, const HandoverInput& in, HandoverFigures* stored) {
  // The finite test is needed as well, since NaN compares false with the limit and would pass.
  // Negative amounts within the limit are accepted.
  if (!std::isfinite(in.handedOver) || std::fabs(in.handedOver) > kMaxHandedOver)
    throw UserError(QStringLiteral("实交款额超出范围！"));
  db::ScopedTransaction t(db);
  // Sales made since the figures were last shown can change the result, which is why the caller
  // can get the stored figures back.
  const HandoverFigures f = computeHandover(db, in.operatorName, in.begin, in.end);
  db::Row row{{"jb_begintime", in.begin}, {"jb_endtime", in.end}, {"a_name", in.operatorName}};
  // Every figure becomes a column of the row, so a new one also needs its column in qmx_poshb.
  for (int i = 0; i < kFigureCount; ++i) row.push_back({QLatin1String(kColumns[i]), f.values[size_t(i)]});
  row.push_back({"jb_sjje", roundTo(in.handedOver, 2)});
  // Cut last, so the limit of 64 characters holds for the text as stored.
  row.push_back({"jb_note", sanitizeText(in.note.trimmed()).left(64)});
  const qint64 id = db::insertRow(db, QStringLiteral("qmx_poshb"), row);
  t.commit();
  // Filled only after the commit, so a failed save leaves the caller's figures untouched.
  if (stored) *stored = f;
  return id;
}

// Only the start is compared with the days, so a shift that begins on the last evening and ends
// after midnight is still listed.
db::Statement handoverHistory(const QDate& from, const QDate& to, const QString& operatorName) {
  db::Statement s{QStringLiteral("select * from qmx_poshb where jb_begintime>=? and jb_begintime<=?"),
                  {periodStart(from), periodEnd(to)}};
  if (!operatorName.isEmpty()) s.add(QStringLiteral(" and a_name=?"), {operatorName});
  return s.add(QStringLiteral(" order by id"));
}

// A missing row gives a table without columns as well as without rows.
DataTable handoverReceiptValues(db::Database& db, qint64 id) {
  const db::ResultSet r = db.query(QStringLiteral("select * from qmx_poshb where id=?"), {id});
  DataTable out;
  if (r.empty()) return out;
  QVariantList row;
  for (const auto& [variable, column] : kReceiptVariables) {
    out.columns << QLatin1String(variable);
    const QVariant v = r.value(0, QLatin1String(column));
    // A null becomes empty text, so each report variable still has a value to print.
    row << (v.isNull() ? QVariant(QString()) : v);
  }
  out.rows.push_back(row);
  return out;
}

// The first entry for an administrator is a label, not an operator. handoverHistory takes an empty
// name to mean everyone, so the label must be translated before it is passed on.
QStringList handoverOperators(db::Database& db, const QString& operatorName, bool administrator) {
  if (!administrator) return {operatorName};
  QStringList out{kAllOperators};
  const db::ResultSet rs = db.query(QStringLiteral("select a_name from qmx_admin order by id"));
  for (int i = 0; i < rs.size(); ++i) out << rs.text(i, "a_name");
  return out;
}

}  // namespace till
