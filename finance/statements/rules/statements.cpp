/*
 * Builds the SQL behind the partner statements and works out closing balances. The data comes from
 * document headers, a normal and a return table joined by UNION ALL, and from the goods ledger
 * qmx_goodslist, where gl_flag tells the two sides apart. Typically a builder opens a SELECT with
 * its WHERE, lets shared helpers append conditions and then adds grouping or order. SQL text and
 * values must be appended in the same order, as the placeholders are positional. The builders
 * return a db::Statement for the caller to run, while closingBalance runs its query itself.
 */
#include "finance/statements/rules/statements.h"

#include <cmath>

#include "core/db/dialect.h"
#include "core/documents/documents.h"

namespace finance::statements {

namespace {

// The date helper takes a whole stats::Filters, so the two dates are wrapped in one and its other
// fields keep their defaults.
stats::Filters period(const QDate& from, const QDate& to) {
  stats::Filters f;
  f.from = from;
  f.to = to;
  return f;
}

// One branch of the document statement: a header table read under the
// names of the statement row.
struct Branch {
  // These names are pasted into the SQL unquoted, so they must be fixed identifiers and not input.
  // The constants below are filled by position: a field added in the middle shifts the values in
  // all four.
  const char* table;
  const char* number;
  const char* date;
  const char* due;
  const char* paid;
  const char* discount;  // empty: the kind has none (returns)
  const char* paidBack;
  const char* status;
  const char* checker;
  const char* checked;
  const char* note;
  const char* typeText;
  // Decides between documents with an equal rq: 1, a sale or purchase, comes before 2, its return.
  const char* sort;
  bool freight;  // the header carries freight, packing fee and payer
};

const Branch kSale{"qmx_lsxsd", "gl_djh", "ls_xsrq", "ls_yfje", "ls_sfje", "ls_yhje", "ls_hkje", "ls_status",
                   "ls_checker", "ls_chkrq", "ls_note", "商品销售付款", "1", true};
const Branch kCustomerReturn{"qmx_xsthd", "gl_djh", "th_xsrq", "th_yfje", "th_sfje", "", "th_hkje", "th_status",
                             "th_checker", "th_chkrq", "th_note", "销售退货支出", "2", false};
const Branch kPurchase{"qmx_jhd", "j_sn", "j_jhrq", "j_yfje", "j_sfje", "j_yhje", "j_hkje", "j_status",
                       "j_checker", "j_chkrq", "j_note", "进货支付", "1", true};
const Branch kPurchaseReturn{"qmx_thd", "gl_djh", "th_thrq", "th_yfje", "th_sfje", "", "th_hkje", "th_status",
                             "th_checker", "th_chkrq", "th_note", "退货还款", "2", false};

// Both branches of a side must yield the same columns in the same order for the UNION ALL. A
// return has no freight fields and therefore supplies 0, 0 and an empty text under the same names.
void addBranch(db::Statement& s, const db::Database& db, Side side, const Branch& b, const DocumentFilter& f) {
  const bool kh = side == Side::Customer;
  const QString partner = kh ? QStringLiteral("kh_sn") : QStringLiteral("ghs_sn");
  const QString discount = *b.discount ? QStringLiteral("coalesce(d.%1,0)").arg(b.discount) : QStringLiteral("0");
  const QString fee = kh ? QStringLiteral("ls_") : QStringLiteral("j_");
  const QString freight =
      b.freight ? QStringLiteral("d.%1yf AS %1yf, d.%1bzf AS %1bzf, d.%1yffs AS %1yffs").arg(kh ? "ls_" : "j_")
                : QStringLiteral("0 AS %1yf, 0 AS %1bzf, '' AS %1yffs").arg(fee);
  // wfje is the due amount less paid, discount and paid back: 100 - 60 - 5 - 20 = 15. Each column
  // goes through coalesce because a single NULL would make the whole difference NULL. The LEFT
  // JOINs keep a document whose partner, warehouse or user record is missing; headers whose status
  // is not 1 are left out.
  s.add(QStringLiteral("SELECT d.%1 AS djh, d.%2 AS rq, coalesce(d.%3,0) AS yfje, coalesce(d.%4,0) AS sfje, "
                       "coalesce(d.%3,0)-coalesce(d.%4,0)-%5-coalesce(d.%6,0) AS wfje, %5 AS yhje, "
                       "coalesce(d.%6,0) AS hkje, '%7' AS %8, '%9' AS dsort, ")
            .arg(b.number, b.date, b.due, b.paid, discount, b.paidBack, b.typeText,
                 kh ? QStringLiteral("fktype") : QStringLiteral("zflx"), b.sort) +
        freight +
        QStringLiteral(", d.%1 AS checker, d.%2 AS chkrq, d.%3 AS dnote, d.a_name, d.%4, p.%5_name, p.%5_jm, "
                       "d.ck_sn, c.ck_name, d.u_sn, u.u_name FROM %6 d LEFT JOIN %7 p ON p.%4=d.%4 "
                       "LEFT JOIN qmx_ckxx c ON c.ck_sn=d.ck_sn LEFT JOIN qmx_user u ON u.u_sn=d.u_sn "
                       "WHERE d.%8=1")
            .arg(b.checker, b.checked, b.note, partner, kh ? "kh" : "ghs", b.table,
                 kh ? "qmx_khxx" : "qmx_ghsxx", b.status));
  stats::matchDates(s, QStringLiteral("d.") + b.date, period(f.from, f.to));
  stats::bindWarehouses(s, QStringLiteral("d.ck_sn"));
  stats::matchKey(s, db, f.docNo, {QStringLiteral("d.") + b.number});
  // An exact match on the code; with an empty code both branches list the documents of every
  // partner.
  if (!f.partnerSn.isEmpty()) s.add(QStringLiteral(" AND d.%1=?").arg(partner), {f.partnerSn});
}

// "… AND EXISTS (partner row whose columns contain the text)".
void matchPartner(db::Statement& s, const db::Database& db, Side side, const QString& partnerColumn,
                  const QString& text, const QStringList& columns) {
  // Without this return an empty text would still demand a partner record and drop the rows that
  // have none.
  if (text.isEmpty()) return;
  const bool kh = side == Side::Customer;
  // EXISTS tests for the partner without joining it, so it cannot multiply rows that the caller
  // sums. The bracket stays open until the last line.
  s.add(QStringLiteral(" AND EXISTS (SELECT 1 FROM %1 p WHERE p.%2=%3")
            .arg(kh ? "qmx_khxx" : "qmx_ghsxx", kh ? "kh_sn" : "ghs_sn", partnerColumn));
  stats::matchKey(s, db, text, columns);
  s.add(QStringLiteral(")"));
}

// Picks the side's normal lines together with its returns. The text begins with AND, so a WHERE
// must already stand before it.
QString ledgerKinds(Side side) {
  return side == Side::Customer ? QStringLiteral(" AND l.gl_flag IN ('xs','xt')")
                                : QStringLiteral(" AND l.gl_flag IN ('cj','ct')");
}

// Expects an open WHERE, the alias l for the ledger and g for the goods record. monthlySales has
// no join to qmx_goods and so adds its date and warehouse conditions itself.
void goodsConditions(db::Statement& s, const db::Database& db, const GoodsFilter& f) {
  stats::matchDates(s, QStringLiteral("l.gl_kdrq"), period(f.from, f.to));
  stats::bindWarehouses(s, QStringLiteral("l.ck_sn"));
  stats::matchKey(s, db, f.goodsKey, {QStringLiteral("g.g_sn"), QStringLiteral("g.g_name"), QStringLiteral("g.g_jm")});
}

const QStringList& customerColumns() {
  static const QStringList c{QStringLiteral("p.kh_sn"), QStringLiteral("p.kh_name"), QStringLiteral("p.kh_jm")};
  return c;
}
// The alias p is supplied by the query: inside the EXISTS of matchPartner, or as the joined table
// in supplierGoodsSales.
const QStringList& supplierColumns() {
  static const QStringList c{QStringLiteral("p.ghs_sn"), QStringLiteral("p.ghs_name"), QStringLiteral("p.ghs_jm")};
  return c;
}

// gl_sl and gl_zje are left out because the queries select them under different names or signs.
// The prefix l. is needed, as names such as g_name and dw_name occur in qmx_goods too.
constexpr auto kLedgerColumns =
    "l.id, l.gl_flag, l.gl_djh, l.gl_kdrq, l.ghs_sn, l.ghs_name, l.g_sn, l.g_name, l.g_jm, l.dw_name, l.gg_name, "
    "l.color_name, l.gl_dj, l.gl_dzl, l.gl_je, l.gl_tax, l.gl_taxdj, l.gl_taxje, l.gl_lr, l.gl_cbj, l.gl_zcb, "
    "l.gl_lsj, l.ck_sn, l.ck_name, l.u_name, l.gl_checker, l.gl_chkrq, l.gl_bz, l.tid";

}  // namespace

// The outer SELECT lets ORDER BY use the names shared by both branches. dsort rises in either
// direction, so for an equal rq the sales or purchases stand before the returns even when the
// newest come first.
db::Statement documentStatement(const db::Database& db, Side side, const DocumentFilter& f) {
  const bool kh = side == Side::Customer;
  db::Statement s{QStringLiteral("SELECT * FROM ("), {}};
  addBranch(s, db, side, kh ? kSale : kPurchase, f);
  s.add(QStringLiteral(" UNION ALL "));
  addBranch(s, db, side, kh ? kCustomerReturn : kPurchaseReturn, f);
  s.add(f.descending ? QStringLiteral(") t ORDER BY rq DESC, dsort, djh DESC") : QStringLiteral(") t ORDER BY rq, dsort, djh"));
  return s;
}

// Gives one row per partner and yffs value, so a partner with two such values appears twice. Only
// documents with freight or packing above zero count, and yfje and sl cover those documents, not
// the partner's whole trade. The descending flag is not read.
db::Statement feeSummary(const db::Database& db, Side side, const DocumentFilter& f) {
  const bool kh = side == Side::Customer;
  // kh: sales headers and lines; ghs: purchase receipts and lines.
  const QString h = kh ? QStringLiteral("ls_") : QStringLiteral("j_");
  const QString partner = kh ? QStringLiteral("kh_sn") : QStringLiteral("ghs_sn");
  const QString name = kh ? QStringLiteral("kh_name") : QStringLiteral("ghs_name");
  const QString date = kh ? QStringLiteral("ls_xsrq") : QStringLiteral("j_jhrq");
  // Summed per document in a subquery and not by a join: a header with freight 10 and three lines
  // would appear three times in a join and add 30 to yf.
  const QString lineQty = kh ? QStringLiteral("(SELECT sum(x.ls_sl) FROM qmx_lsxssp x WHERE x.gl_djh=d.gl_djh)")
                             : QStringLiteral("(SELECT sum(x.jh_sl) FROM qmx_jhsp x WHERE x.j_sn=d.j_sn)");
  db::Statement s{QStringLiteral("SELECT d.%1, max(p.%2) AS %2, d.%3yffs AS %3yffs, sum(coalesce(d.%3yfje,0)) AS yfje, "
                                 "sum(coalesce(d.%3sfje,0)) AS sfje, sum(coalesce(d.%3yhje,0)) AS yhje, "
                                 "sum(coalesce(d.%3yf,0)) AS yf, sum(coalesce(d.%3bzf,0)) AS bzf, "
                                 "sum(coalesce(%4,0)) AS sl FROM %5 d LEFT JOIN %6 p ON p.%1=d.%1 "
                                 "WHERE d.%3status=1 AND (d.%3yf>0 OR d.%3bzf>0)")
                      .arg(partner, name, h, lineQty, kh ? "qmx_lsxsd" : "qmx_jhd", kh ? "qmx_khxx" : "qmx_ghsxx"),
                  {}};
  stats::matchDates(s, "d." + date, period(f.from, f.to));
  stats::bindWarehouses(s, QStringLiteral("d.ck_sn"));
  if (!f.partnerSn.isEmpty()) s.add(QStringLiteral(" AND d.%1=?").arg(partner), {f.partnerSn});
  // docNo holds the text of the key box, matched here against the partner's code, name and kh_jm
  // or ghs_jm.
  matchPartner(s, db, side, "d." + partner, f.docNo, kh ? customerColumns() : supplierColumns());
  s.add(QStringLiteral(" GROUP BY d.%1, d.%2yffs ORDER BY d.%1").arg(partner, h));
  return s;
}

// The sign of customer returns is turned round, so a stored gl_sl of -3 comes out as 3, while the
// summaries below add the stored values unchanged. The factor ends in * and is empty for
// suppliers, so one text serves both sides.
db::Statement documentLines(Side side, const QString& docNo) {
  const QString sign = side == Side::Customer ? QStringLiteral("CASE WHEN l.gl_flag='xt' THEN -1 ELSE 1 END*")
                                              : QString();
  return {QStringLiteral("SELECT %1, %2l.gl_sl AS sl, %2l.gl_zje AS zje FROM qmx_goodslist l WHERE l.gl_djh=? "
                         "ORDER BY l.id")
              .arg(kLedgerColumns, sign),
          {docNo}};
}

// k_ljje is taken as a running total: one partner's balance is the value in the newest row up to
// the end day, with no adding up. Among equal times the higher id wins.
double closingBalance(db::Database& db, Side side, const QString& partnerSn, const QDate& end) {
  // Rows stamped with a time on the end day belong to it: the bound is the
  // next day's date text.
  const QString kind = side == Side::Customer ? QStringLiteral("kh") : QStringLiteral("ghs");
  // In this form dates sort correctly as text. An end on the 31st gives the 1st as bound, and a
  // row stamped 23:50 on the 31st still sorts below it.
  const QString next = end.addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
  if (!partnerSn.isEmpty())
    return db
        .scalar(QStringLiteral("SELECT k_ljje FROM qmx_ysyfk WHERE k_ghskh=? AND k_type=? AND k_rq<? "
                               "ORDER BY k_rq DESC, id DESC LIMIT 1"),
                {partnerSn, kind, next})
        .toDouble();
  // Without a partner the rows are numbered per k_ghskh from the newest, and number 1 of each is
  // summed. Last values of 100 and -30 give 70; summing the whole table would count the earlier
  // totals again.
  return db
      .scalar(QStringLiteral("SELECT sum(k_ljje) FROM (SELECT k_ljje, row_number() OVER "
                             "(PARTITION BY k_ghskh ORDER BY k_rq DESC, id DESC) AS rn FROM qmx_ysyfk "
                             "WHERE k_type=? AND k_rq<?) t WHERE rn=1"),
              {kind, next})
      .toDouble();
}

// Rounds to two places, halves away from zero. The small addition makes up for binary fractions:
// 1.005 * 100 is stored slightly below 100.5 and would round to 100, but with 1e-9 added it
// reaches 101 and gives 1.01. Negative amounts are pushed the other way, so -1.005 gives -1.01.
QString balanceText(double balance) {
  const double cents = std::round(balance * 100.0 + (balance < 0 ? -1e-9 : 1e-9));
  const double v = cents / 100.0;
  // The comparison also holds for negative zero: -0.001 rounds to -0.0 and comes out as 0, not as
  // -0.00.
  return v == 0 ? QStringLiteral("0") : QString::number(v, 'f', 2);
}

// max() wraps the goods columns because they are not part of the GROUP BY; on gl_kdrq it picks the
// latest date of the lines found.
db::Statement goodsSummary(const db::Database& db, Side side, const GoodsFilter& f) {
  const bool kh = side == Side::Customer;
  db::Statement s{QStringLiteral("SELECT g.g_sn, max(g.g_name) AS g_name, max(g.g_jm) AS g_jm, max(g.dw_name) AS dw_name, "
                                 "max(g.gg_name) AS gg_name, max(g.color_name) AS color_name, max(g.g_kc) AS g_kc, "
                                 "max(g.g_sccs) AS g_sccs, max(g.g_bz) AS g_bz, max(l.gl_kdrq) AS rq, "
                                 "sum(l.gl_sl) AS sl, sum(l.gl_zje) AS zje, sum(l.gl_je) AS je, "
                                 "sum(l.gl_taxje) AS taxje FROM qmx_goodslist l JOIN qmx_goods g ON g.g_sn=l.g_sn "
                                 "WHERE 1=1") +
                      ledgerKinds(side),
                  {}};
  goodsConditions(s, db, f);
  // l.ghs_sn holds the partner of either side: on customer rows it is compared with kh_sn.
  matchPartner(s, db, side, QStringLiteral("l.ghs_sn"), f.partnerText, kh ? customerColumns() : supplierColumns());
  // Leaves out the placeholder goods and goods whose g_jy is not 0 from the supplier view; a NULL
  // g_jy counts as 0 and stays in.
  if (!kh) s.add(QStringLiteral(" AND l.g_sn<>? AND coalesce(g.g_jy,0)=0"), {documents::kPlaceholderGoods});
  s.add(kh ? QStringLiteral(" GROUP BY g.id, g.g_sn ORDER BY g.id") : QStringLiteral(" GROUP BY g.g_sn ORDER BY g.g_sn"));
  return s;
}

// Lists the customer side's ledger lines of one goods number, with dates, warehouses and goods key
// applied by the same helper as in goodsSummary.
db::Statement goodsSummaryLines(const db::Database& db, const GoodsFilter& f, const QString& goodsSn) {
  db::Statement s{QStringLiteral("SELECT %1, l.gl_sl AS sl, l.gl_zje AS zje FROM qmx_goodslist l "
                                 "JOIN qmx_goods g ON g.g_sn=l.g_sn WHERE l.g_sn=?")
                          .arg(kLedgerColumns) +
                      ledgerKinds(Side::Customer),
                  {goodsSn}};
  goodsConditions(s, db, f);
  // The pattern is bound once for each of the three placeholders. The outer brackets hold the ORs
  // together; without them a line matching by name would get past the goods and date conditions.
  if (!f.partnerText.isEmpty()) {
    const QString pattern = db::sql::likeContaining(f.partnerText);
    s.add(QStringLiteral(" AND (%1 OR %2 OR EXISTS (SELECT 1 FROM qmx_khxx p WHERE p.kh_sn=l.ghs_sn AND %3))")
              .arg(db::sql::likeNoCase(db, QStringLiteral("l.gl_djh"), QStringLiteral("?")),
                   db::sql::likeNoCase(db, QStringLiteral("l.ghs_name"), QStringLiteral("?")),
                   db::sql::likeNoCase(db, QStringLiteral("p.kh_jm"), QStringLiteral("?"))),
          {pattern, pattern, pattern});
  }
  s.add(QStringLiteral(" ORDER BY l.id"));
  return s;
}

db::Statement goodsFlow(const db::Database& db, Side side, const GoodsFilter& f) {
  const bool kh = side == Side::Customer;
  db::Statement s{QStringLiteral("SELECT %1, l.gl_sl, l.gl_zje, l.gl_lr AS lr, %2 AS lrl FROM qmx_goodslist l "
                                 "JOIN qmx_goods g ON g.g_sn=l.g_sn WHERE 1=1")
                          .arg(kLedgerColumns, stats::percent(db, QStringLiteral("l.gl_lr"), QStringLiteral("l.gl_je"))) +
                      ledgerKinds(side),
                  {}};
  goodsConditions(s, db, f);
  matchPartner(s, db, side, QStringLiteral("l.ghs_sn"), f.partnerText, kh ? customerColumns() : supplierColumns());
  // Date and document number change direction but l.id does not, so the lines within a document
  // keep their order either way.
  s.add(f.descending ? QStringLiteral(" ORDER BY l.gl_kdrq DESC, l.gl_djh DESC, l.id")
                     : QStringLiteral(" ORDER BY l.gl_kdrq, l.gl_djh, l.id"));
  return s;
}

// Groups by the first seven characters of the date text, year and month, which also sort correctly
// as text. goodsKey is not read here.
db::Statement monthlySales(const db::Database& db, const GoodsFilter& f) {
  // Sales only: a return lowers the goods views, not the chart.
  db::Statement s{QStringLiteral("SELECT substr(l.gl_kdrq,1,7) AS kdrq, sum(l.gl_sl) AS xssl, sum(l.gl_zje) AS xsje, "
                                 "sum(l.gl_lr) AS xslr FROM qmx_goodslist l WHERE l.gl_flag='xs'"),
                  {}};
  stats::matchDates(s, QStringLiteral("l.gl_kdrq"), period(f.from, f.to));
  stats::bindWarehouses(s, QStringLiteral("l.ck_sn"));
  if (!f.partnerText.isEmpty()) {
    const QString pattern = db::sql::likeContaining(f.partnerText);
    s.add(QStringLiteral(" AND (%1 OR EXISTS (SELECT 1 FROM qmx_khxx p WHERE p.kh_sn=l.ghs_sn AND %2))")
              .arg(db::sql::likeNoCase(db, QStringLiteral("l.ghs_name"), QStringLiteral("?")),
                   db::sql::likeNoCase(db, QStringLiteral("p.kh_jm"), QStringLiteral("?"))),
          {pattern, pattern});
  }
  s.add(QStringLiteral(" GROUP BY substr(l.gl_kdrq,1,7) ORDER BY kdrq DESC"));
  return s;
}

// Reads colour and size cells from the document tables and not from the ledger. One lambda writes
// both halves, which keeps their columns alike for the UNION ALL.
db::Statement colourSizeLines(const db::Database& db, const CellFilter& f) {
  const auto branch = [&](db::Statement& s, bool sale) {
    const QString h = sale ? QStringLiteral("qmx_lsxsd") : QStringLiteral("qmx_xsthd");
    const QString lines = sale ? QStringLiteral("qmx_lsxssp") : QStringLiteral("qmx_xsthsp");
    const QString cells = sale ? QStringLiteral("qmx_lsxsspmx") : QStringLiteral("qmx_xsthspmx");
    const QString date = sale ? QStringLiteral("ls_xsrq") : QStringLiteral("th_xsrq");
    const QString p = sale ? QStringLiteral("ls_") : QStringLiteral("th_");
    // Returns get a minus before m.t_sl: cells of 2 sold and 1 returned are listed as 2 and -1. A
    // cell finds its line by document number and tid, and the LEFT JOIN keeps a cell without a
    // line, with dj and dzl NULL.
    s.add(QStringLiteral("SELECT m.gl_djh AS djh, d.%1 AS rq, m.g_sn, sp.%2dj AS dj, sp.%2dzl AS dzl, %3m.t_sl AS sl, "
                         "c.ck_name, k.kh_name, u.u_name, co.color_name, cm.cm_name, g.g_name, g.dw_name, g.g_sccs, "
                         "d.a_name FROM %4 m JOIN %5 d ON d.gl_djh=m.gl_djh "
                         "LEFT JOIN %6 sp ON sp.gl_djh=m.gl_djh AND sp.tid=m.tid "
                         "LEFT JOIN qmx_goods g ON g.g_sn=m.g_sn LEFT JOIN qmx_ckxx c ON c.ck_sn=d.ck_sn "
                         "LEFT JOIN qmx_khxx k ON k.kh_sn=d.kh_sn LEFT JOIN qmx_user u ON u.u_sn=d.u_sn "
                         "LEFT JOIN qmx_color co ON co.color_sn=m.color_sn LEFT JOIN qmx_cm cm ON cm.cm_sn=m.cm_sn "
                         "WHERE 1=1")
              .arg(date, p, sale ? QString() : QStringLiteral("-"), cells, h, lines));
    stats::matchDates(s, "d." + date, period(f.from, f.to));
    stats::bindWarehouses(s, QStringLiteral("d.ck_sn"));
    // An empty text and -1 both mean no restriction, here and for the size below.
    if (!f.colorSn.isEmpty() && f.colorSn != QLatin1String("-1"))
      stats::matchKey(s, db, f.colorSn, {QStringLiteral("m.color_sn")});
    if (!f.sizeSn.isEmpty() && f.sizeSn != QLatin1String("-1"))
      stats::matchKey(s, db, f.sizeSn, {QStringLiteral("m.cm_sn")});
    if (!f.customerSn.isEmpty()) s.add(QStringLiteral(" AND d.kh_sn=?"), {f.customerSn});
  };
  db::Statement s{QStringLiteral("SELECT * FROM ("), {}};
  branch(s, true);
  s.add(QStringLiteral(" UNION ALL "));
  branch(s, false);
  s.add(QStringLiteral(") t ORDER BY rq DESC, djh DESC"));
  return s;
}

// Credits customer sales and returns to the supplier in the goods record, because the ledger's own
// ghs_sn holds the customer on these rows. The inner joins drop lines whose goods or supplier
// record is missing. The profit share is formed from the two sums: 10 on 100 and 30 on 50 count as
// 40 on 150, not as the mean of two shares.
db::Statement supplierGoodsSales(const db::Database& db, const GoodsFilter& f) {
  db::Statement s{QStringLiteral("SELECT l.g_sn, max(l.g_name) AS gname, max(l.dw_name) AS dwname, "
                                 "max(l.gg_name) AS ggname, max(l.color_name) AS colorname, sum(l.gl_sl) AS xssl, "
                                 "sum(l.gl_zje) AS xsje, sum(l.gl_lr) AS xslr, %1 AS lrl, sum(l.gl_je) AS je, "
                                 "sum(l.gl_taxje) AS taxje, max(p.ghs_name) AS ghsname, max(p.ghs_jm) AS ghsjm, "
                                 "max(g.g_sccs) AS gsccs, max(g.g_bz) AS gbz, max(g.g_kc) AS gkc "
                                 "FROM qmx_goodslist l JOIN qmx_goods g ON g.g_sn=l.g_sn "
                                 "JOIN qmx_ghsxx p ON p.ghs_sn=g.ghs_sn WHERE 1=1")
                          .arg(stats::percent(db, QStringLiteral("sum(l.gl_lr)"), QStringLiteral("sum(l.gl_je)"))) +
                      ledgerKinds(Side::Customer),
                  {}};
  goodsConditions(s, db, f);
  stats::matchKey(s, db, f.partnerText, supplierColumns());
  s.add(QStringLiteral(" GROUP BY l.g_sn"));
  return s;
}

// Uses the joins of supplierGoodsSales without the grouping, so the profit share is that of a
// single line. For an equal gl_kdrq the higher id comes first.
db::Statement supplierGoodsSalesFlow(const db::Database& db, const GoodsFilter& f) {
  db::Statement s{QStringLiteral("SELECT %1, l.gl_sl, l.gl_zje, p.ghs_jm, %2 AS lrl FROM qmx_goodslist l "
                                 "JOIN qmx_goods g ON g.g_sn=l.g_sn JOIN qmx_ghsxx p ON p.ghs_sn=g.ghs_sn WHERE 1=1")
                          .arg(kLedgerColumns, stats::percent(db, QStringLiteral("l.gl_lr"), QStringLiteral("l.gl_je"))) +
                      ledgerKinds(Side::Customer),
                  {}};
  goodsConditions(s, db, f);
  stats::matchKey(s, db, f.partnerText, {QStringLiteral("p.ghs_name"), QStringLiteral("p.ghs_jm")});
  s.add(QStringLiteral(" ORDER BY l.gl_kdrq DESC, l.id DESC"));
  return s;
}

}  // namespace finance::statements
