/*
 * Keeps customer loans in three tables: a header, its goods lines, and the colour and size cells
 * of each line. Lines are entered first, under a provisional number without a header, and are
 * found again by number and operator. saveLoan then checks them, settles the final number and adds
 * the header with status 0, and the lists tell pending from audited loans by that status. Cells
 * belong to a line through tid, so deleting a line has to clear both tables. Several writers call
 * one another inside an open transaction, as saveLoan does with renumber.
 */
#include "sales/rules/khjh_store.h"

#include "core/db/dialect.h"
#include "core/db/statement.h"
#include "core/documents/documents.h"
#include "core/services/codes.h"
#include "core/services/oplog.h"
#include "platform/base/usererror.h"
#include "posting/ledgers/tempstock.h"

namespace khjh {

namespace {

const documents::TDocKind& loanKind() { return *documents::kindByPrefix(QStringLiteral("JH")); }

constexpr auto kLines = "qmx_khjhsp";
constexpr auto kCells = "qmx_khjhspmx";

// Replaces the line's whole set of cells, so a cell that has become 0 simply disappears:
// quantities 3, 0 and 2 leave two rows. It opens no transaction itself; the callers hold one,
// which keeps the delete and the inserts together.
void writeCells(db::Database& db, qint64 lineId, const QString& docNo, const QString& goods,
                const std::vector<posting::CellQty>& cells, const QString& operatorName) {
  db.exec("DELETE FROM qmx_khjhspmx WHERE tid=?", {lineId});
  for (const posting::CellQty& c : cells) {
    if (c.qty == 0) continue;
    db::insertRow(db, kCells,
                  {{"gl_djh", docNo}, {"g_sn", goods}, {"cm_sn", c.sizeSn}, {"color_sn", c.colorSn}, {"t_sl", c.qty},
                   {"a_name", operatorName}, {"tid", lineId}});
  }
}

qint64 insertLine(db::Database& db, const QString& docNo, const LoanLine& l, const QString& operatorName) {
  // jh_sl and jh_sl2 both start at the lent quantity, and the returned and sold quantities at 0. A
  // price of 12.5 and a quantity of 4 store 50 in jh_zje.
  const qint64 id = db::insertRow(db, kLines,
                                  {{"gl_djh", docNo}, {"g_sn", l.goodsSn}, {"jh_dj", l.price},
                                   {"jh_zje", l.price * l.qty}, {"jh_sl", l.qty}, {"jh_sl2", l.qty}, {"jh_hhsl", 0},
                                   {"jh_xssl", 0}, {"gl_djh2", QString()}, {"jh_flag", QStringLiteral("借货")},
                                   {"a_name", operatorName}});
  // The id exists only after the insert, so a second statement makes the loan line point at itself
  // through tid.
  db.exec("UPDATE qmx_khjhsp SET tid=id WHERE id=?", {id});
  writeCells(db, id, docNo, l.goodsSn, l.cells, operatorName);
  return id;
}

QString like(const QString& text) { return posting::likeContains(text); }

}  // namespace

QString freeLoanNo(db::Database& db, const QString& date) {
  db::ScopedTransaction tx(db);
  // The empty last argument names no number already in use by the entry, unlike in saveLoan, which
  // passes its provisional one.
  const QString no = takeDocNo(db, loanKind().numberPlace(), QStringLiteral("JH"), date, {});
  tx.commit();
  return no;
}

qint64 addLine(db::Database& db, const QString& docNo, const LoanLine& line, const QString& operatorName) {
  db::ScopedTransaction tx(db);
  const qint64 id = insertLine(db, docNo, line, operatorName);
  tx.commit();
  return id;
}

// The line's own g_sn is not rewritten, while its cells are stored with l.goodsSn, so the caller
// has to pass the goods the line already has.
void updateLine(db::Database& db, qint64 lineId, const LoanLine& l) {
  db::ScopedTransaction tx(db);
  const auto r = db.query("SELECT gl_djh, a_name FROM qmx_khjhsp WHERE id=?", {lineId});
  if (r.empty()) throw UserError(QStringLiteral("该商品已被删除，请刷新后重试！"));
  db.exec("UPDATE qmx_khjhsp SET jh_sl=?, jh_sl2=?, jh_dj=?, jh_zje=? WHERE id=?",
          {l.qty, l.qty, l.price, l.price * l.qty, lineId});
  // Number and operator come from the stored line, so the cells keep the name of whoever entered
  // it, even when someone else makes the change.
  writeCells(db, lineId, r.text(0, "gl_djh"), l.goodsSn, l.cells, r.text(0, "a_name"));
  tx.commit();
}

std::vector<posting::CellQty> cellsOfLine(db::Database& db, qint64 lineId) {
  std::vector<posting::CellQty> cells;
  // The selected columns follow the order in which CellQty is filled: colour, size, quantity.
  // Swapping the first two would exchange the codes without an error.
  for (const auto& r : db.query("SELECT color_sn, cm_sn, t_sl FROM qmx_khjhspmx WHERE tid=? ORDER BY id", {lineId}).rows)
    cells.push_back({db::valueText(r[0]), db::valueText(r[1]), r[2].toDouble()});
  return cells;
}

void deleteLine(db::Database& db, qint64 lineId) {
  db::ScopedTransaction tx(db);
  db.exec("DELETE FROM qmx_khjhspmx WHERE tid=?", {lineId});
  db.exec("DELETE FROM qmx_khjhsp WHERE id=?", {lineId});
  tx.commit();
}

// The operator is part of the key because two operators can be entering lines under the same
// provisional number.
db::ResultSet workingLines(db::Database& db, const QString& docNo, const QString& operatorName) {
  return db.query("SELECT b.*, a.g_name, a.dw_name, a.gg_name, a.color_name, a.g_jj, a.g_pjjj FROM qmx_khjhsp b "
                  "LEFT JOIN qmx_goods a ON a.g_sn=b.g_sn WHERE b.gl_djh=? AND b.a_name=? ORDER BY b.id",
                  {docNo, operatorName});
}

// Moves one operator's lines and cells together and leaves another operator's under the old
// number. Headers are not touched, so saveLoan calls it before inserting one.
void renumber(db::Database& db, const QString& from, const QString& to, const QString& operatorName) {
  if (from == to) return;
  db::ScopedTransaction tx(db);
  for (const char* table : {kLines, kCells})
    db.exec(QStringLiteral("UPDATE %1 SET gl_djh=? WHERE gl_djh=? AND a_name=?").arg(QString::fromLatin1(table)),
            {to, from, operatorName});
  tx.commit();
}

QString changeEntryDate(db::Database& db, const QString& docNo, const QString& date, const QString& operatorName) {
  db::ScopedTransaction tx(db);
  // The operator's own lines do not hold the number against the new date.
  const QString fresh = takeDocNo(db, loanKind().numberPlace(), QStringLiteral("JH"), date, {});
  renumber(db, docNo, fresh, operatorName);
  tx.commit();
  // The lines already stand under this number, so the caller has to go on with it and drop the old
  // one.
  return fresh;
}

void discardWorking(db::Database& db, const QString& docNo, const QString& operatorName) {
  db::ScopedTransaction tx(db);
  // Only lines no saved header holds are working lines.
  if (db.query("SELECT 1 FROM qmx_khjh WHERE gl_djh=? LIMIT 1", {docNo}).empty())
    for (const char* table : {kLines, kCells})
      db.exec(QStringLiteral("DELETE FROM %1 WHERE gl_djh=? AND a_name=?").arg(QString::fromLatin1(table)),
              {docNo, operatorName});
  tx.commit();
}

// Copies the operator's scratch lines into the loan and returns the number they went under, which
// can differ from docNo.
QString moveScratchToLoan(db::Database& db, const QString& docNo, const QString& date, bool pending,
                          const QString& operatorName) {
  db::ScopedTransaction tx(db);
  QString number = docNo;
  // A pending loan keeps its number, as its header already holds it. For a loan being entered, a
  // taken number is exchanged first and the lines entered so far move along, so old and new lines
  // stay together.
  if (!pending && docNoTaken(db, kLines, QStringLiteral("gl_djh"), number)) {
    const QString fresh = takeDocNo(db, loanKind().numberPlace(), QStringLiteral("JH"), date, {});
    renumber(db, number, fresh, operatorName);
    number = fresh;
  }
  const auto scratch = db.query("SELECT id, g_sn, ts_dj, ts_sl FROM qmx_tempspxf WHERE a_name=? AND g_sn<>'' "
                                "ORDER BY id",
                                {operatorName});
  for (const auto& r : scratch.rows) {
    LoanLine l{db::valueText(r[1]), r[2].toDouble(), r[3].toDouble(), {}};
    // The scratch line's id finds its cells here; insertLine then stores them under the id of the
    // new loan line.
    for (const auto& c :
         db.query("SELECT color_sn, cm_sn, t_sl FROM qmx_tempspxfmx WHERE tid=? ORDER BY id", {r[0]}).rows)
      l.cells.push_back({db::valueText(c[0]), db::valueText(c[1]), c[2].toDouble()});
    insertLine(db, number, l, operatorName);
  }
  // Cleared in the same transaction as the copy, so a second call does not add the same lines
  // again.
  clearTempLines(db, operatorName);
  tx.commit();
  return number;
}

// Throws at the first rule that fails, in the order lines, handler, warehouse, stock. The
// warehouse has to be known before the stock report, which is made for it. saveLoan runs this
// inside its transaction, before it takes a number or writes anything.
void checkSave(db::Database& db, const LoanHeader& h, const QString& operatorName) {
  if (workingLines(db, h.docNo, operatorName).empty())
    throw UserError(QStringLiteral("还没有添加商品信息，不能保存！"));
  if (h.handlerSn.isEmpty()) throw UserError(QStringLiteral("请选择经办人！"));
  if (h.warehouseSn.isEmpty()) throw UserError(QStringLiteral("请选择仓库！"));
  const QString report =
      posting::negativeStockReport(db, loanKind().sizes.table, h.warehouseSn, h.docNo, QStringLiteral("借货"));
  if (!report.isEmpty()) throw UserError(report);
}

QString saveLoan(db::Database& db, const LoanHeader& h, const QString& operatorName) {
  db::ScopedTransaction tx(db);
  checkSave(db, h, operatorName);
  // The provisional number is tested again inside the write: a header or
  // another operator's lines may hold it by now.
  const QString number = takeDocNo(db, loanKind().numberPlace(), QStringLiteral("JH"), h.date, h.docNo);
  // From here on only the new number finds the lines; the header, the count and the log all use
  // it.
  renumber(db, h.docNo, number, operatorName);
  // Status 0 with empty checker fields marks the loan as pending. The remark is trimmed before it
  // is cut to 100 characters, so leading blanks do not use up the room.
  db::insertRow(db, "qmx_khjh",
                {{"gl_djh", number}, {"kh_sn", h.customerSn}, {"ck_sn", h.warehouseSn}, {"jh_rq", h.date},
                 {"u_sn", h.handlerSn}, {"jh_note", h.note.trimmed().left(100)}, {"a_name", operatorName},
                 {"jh_status", 0}, {"jh_checker", QString()}, {"jh_chkrq", QString()}, {"jh_flag", QString()}});
  // Counts lines and not pieces: two lines of 5 and 3 are logged as 2.
  const int lines = workingLines(db, number, operatorName).size();
  writeLogAs(db, operatorName,
             QStringLiteral("增加未审核借货单") + number + QStringLiteral("，共") + QString::number(lines) +
                 QStringLiteral("种商品"));
  tx.commit();
  return number;
}

namespace {
// Ends in an open WHERE, so whoever uses it has to supply a condition first and can add others
// with AND after it. Those conditions rely on the aliases h, k, c and u. The left joins keep a
// header whose customer, warehouse or handler record is missing.
constexpr auto kHeaderList = R"(SELECT h.id, h.gl_djh, h.jh_rq, k.kh_name, c.ck_name, u.u_name, h.a_name, h.jh_note,
  h.kh_sn, h.ck_sn, h.u_sn, h.jh_checker, h.jh_chkrq
FROM qmx_khjh h LEFT JOIN qmx_khxx k ON k.kh_sn=h.kh_sn LEFT JOIN qmx_ckxx c ON c.ck_sn=h.ck_sn
  LEFT JOIN qmx_user u ON u.u_sn=h.u_sn WHERE )";
}  // namespace

db::ResultSet pendingLoans(db::Database& db, const QString& key, const QString& boundOperatorSn) {
  const QString k = like(key);
  // A NULL status counts as pending, just like 0. The joined names are coalesced because LIKE on
  // NULL yields NULL, which does not count as a match.
  db::Statement s{QString::fromLatin1(kHeaderList) +
                      "coalesce(h.jh_status,0)=0 AND substr(h.gl_djh,1,2)='JH' "
                      "AND (coalesce(k.kh_name,'') LIKE ? ESCAPE '\\' OR coalesce(k.kh_jm,'') LIKE ? ESCAPE '\\' "
                      "OR coalesce(h.kh_sn,'') LIKE ? ESCAPE '\\') "
                      "AND (h.gl_djh LIKE ? ESCAPE '\\' OR coalesce(c.ck_name,'') LIKE ? ESCAPE '\\' "
                      "OR coalesce(h.ck_sn,'') LIKE ? ESCAPE '\\' OR coalesce(h.jh_note,'') LIKE ? ESCAPE '\\')",
                  {k, k, k, k, k, k, k}};
  if (!boundOperatorSn.isEmpty())
    s.add(" AND " + db::sql::listHoldsItem(QStringLiteral("c.ck_asn")), {db::sql::listItemPattern(boundOperatorSn)});
  s.add(" ORDER BY h.id DESC");
  return db.query(s);
}

// Unlike workingLines it does not ask for the operator, so it returns every line stored under the
// number.
db::ResultSet loanLines(db::Database& db, const QString& docNo) {
  return db.query("SELECT b.*, a.g_name, a.gg_name, a.dw_name, a.color_name, a.g_sccs, a.g_kc, a.g_bz "
                  "FROM qmx_khjhsp b LEFT JOIN qmx_goods a ON a.g_sn=b.g_sn WHERE b.gl_djh=? ORDER BY b.id",
                  {docNo});
}

bool deletePendingLoan(db::Database& db, qint64 headerId, const QString& operatorName) {
  db::ScopedTransaction tx(db);
  // The status is tested here, inside the transaction, so a loan audited in the meantime is left
  // alone and the caller gets false.
  const auto h = db.query("SELECT gl_djh, a_name FROM qmx_khjh WHERE id=? AND coalesce(jh_status,0)=0", {headerId});
  if (h.empty()) return false;
  const QString no = h.text(0, "gl_djh");
  // The header goes first, so that the query below can find only other headers with this number.
  db.exec("DELETE FROM qmx_khjh WHERE id=?", {headerId});
  // Another operator's loan saved under the same number keeps its lines.
  const bool shared = !db.query("SELECT 1 FROM qmx_khjh WHERE gl_djh=? LIMIT 1", {no}).empty();
  for (const char* table : {kCells, kLines}) {
    db::Statement s{QStringLiteral("DELETE FROM %1 WHERE gl_djh=?").arg(QString::fromLatin1(table)), {no}};
    // The lines are narrowed to the operator of the deleted header, who may be someone other than
    // operatorName; the latter only goes into the log.
    if (shared) s.add(" AND a_name=?", {h.value(0, "a_name")});
    db.exec(s);
  }
  writeLogAs(db, operatorName, QStringLiteral("删除客户借货单：") + no);
  tx.commit();
  return true;
}

// True means that the loan's last line went and the header with it. False covers both a loan that
// is no longer pending and one that still has lines.
bool deletePendingLine(db::Database& db, qint64 headerId, qint64 lineId) {
  db::ScopedTransaction tx(db);
  const QString no =
      db::valueText(db.scalar("SELECT gl_djh FROM qmx_khjh WHERE id=? AND coalesce(jh_status,0)=0", {headerId}));
  if (no.isEmpty()) return false;
  // The number beside the id makes sure that a line id from another document deletes nothing.
  db.exec("DELETE FROM qmx_khjhspmx WHERE tid=? AND gl_djh=?", {lineId, no});
  db.exec("DELETE FROM qmx_khjhsp WHERE id=? AND gl_djh=?", {lineId, no});
  // Asked after the delete: a loan of two lines still finds one and keeps its header, a loan of
  // one line finds none and loses it.
  const bool last = db.query("SELECT 1 FROM qmx_khjhsp WHERE gl_djh=? LIMIT 1", {no}).empty();
  if (last) db.exec("DELETE FROM qmx_khjh WHERE id=?", {headerId});
  tx.commit();
  return last;
}

namespace {
// Expects a statement that already has a condition and uses the aliases h and c. The date is cut
// to its first ten characters and both ends are included, so a document stamped 18:20 on the last
// day still falls inside the period. The comparison is by text, so from and to need the stored
// year-month-day form.
void addQueryConditions(db::Statement& s, const QueryFilter& f) {
  s.add(" AND substr(h.jh_rq,1,10)>=? AND substr(h.jh_rq,1,10)<=?", {f.from, f.to});
  if (!f.customerSn.isEmpty()) s.add(" AND h.kh_sn=?", {f.customerSn});
  if (!f.boundOperatorSn.isEmpty())
    s.add(" AND " + db::sql::listHoldsItem(QStringLiteral("c.ck_asn")), {db::sql::listItemPattern(f.boundOperatorSn)});
}
}  // namespace

db::Statement auditedDocumentsQuery(const QueryFilter& f) {
  const QString k = like(f.key);
  db::Statement s{QString::fromLatin1(kHeaderList) +
                      "h.jh_status=1 AND (h.gl_djh LIKE ? ESCAPE '\\' OR coalesce(h.jh_note,'') LIKE ? ESCAPE '\\')",
                  {k, k}};
  // Values are bound by position, so the key's two have to stand in the statement before the
  // period's are added.
  addQueryConditions(s, f);
  s.add(" ORDER BY h.gl_djh DESC");
  return s;
}

db::Statement auditedLinesQuery(const QueryFilter& f) {
  const QString k = like(f.key);
  // The key looks for the goods by code, name or g_jm, not for the document's number or remark as
  // in auditedDocumentsQuery. The inner join to the header keeps only lines of audited documents.
  db::Statement s{
      "SELECT b.*, h.jh_rq, h.jh_note, h.jh_checker, h.jh_chkrq, h.ck_sn, c.ck_name, h.kh_sn, k.kh_name, h.u_sn, "
      "u.u_name, a.g_name, a.dw_name, a.gg_name, a.g_sj, a.g_lsj FROM qmx_khjhsp b "
      "JOIN qmx_khjh h ON h.gl_djh=b.gl_djh AND h.jh_status=1 LEFT JOIN qmx_goods a ON a.g_sn=b.g_sn "
      "LEFT JOIN qmx_khxx k ON k.kh_sn=h.kh_sn LEFT JOIN qmx_ckxx c ON c.ck_sn=h.ck_sn "
      "LEFT JOIN qmx_user u ON u.u_sn=h.u_sn WHERE (b.g_sn LIKE ? ESCAPE '\\' OR coalesce(a.g_name,'') LIKE ? "
      "ESCAPE '\\' OR coalesce(a.g_jm,'') LIKE ? ESCAPE '\\')",
      {k, k, k}};
  addQueryConditions(s, f);
  s.add(" ORDER BY b.gl_djh DESC, b.id");
  return s;
}

// A line belongs to the document by its own number or by naming it in gl_djh2. Loan lines are
// inserted with an empty gl_djh2, so the second test brings in lines stored under a different
// number that refer back to this one.
db::Statement documentLinesQuery(const QString& docNo) {
  return {"SELECT b.*, a.g_name, a.gg_name, a.dw_name FROM qmx_khjhsp b LEFT JOIN qmx_goods a ON "
          "a.g_sn=b.g_sn WHERE b.gl_djh=? OR b.gl_djh2=? ORDER BY b.id",
          {docNo, docNo}};
}

}  // namespace khjh
