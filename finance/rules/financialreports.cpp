#include "finance/rules/financialreports.h"

#include <QRegularExpression>
#include <vector>

#include "core/db/dialect.h"
#include "core/services/text.h"
#include "platform/base/rounding.h"

namespace finance::reports {

namespace {

const QString kIncome = QStringLiteral("收入");
const QString kExpense = QStringLiteral("费用");

QString endOf(const QString& day) { return day + QStringLiteral(" 23:59:59"); }

// A period, or every date.
struct Period {
  QString from = QStringLiteral("0000-00-00");
  QString to = QStringLiteral("9999-12-31 23:59:59");
};

double sumOf(db::Database& db, const QString& sql, const db::Params& params) {
  return db.scalar(sql, params).toDouble();
}

struct Line {
  QString code;
  QString caption;
  double total = 0;
  double period = 0;
};

double salesIncome(db::Database& db, const Period& p) {
  return sumOf(db,
               "SELECT coalesce(sum(k_yfje),0) FROM qmx_ysyfk WHERE k_djlx IN ('XS','XT','YS') AND k_rq>=? AND k_rq<=?",
               {p.from, p.to});
}
double salesCost(db::Database& db, const Period& p) {
  return sumOf(db,
               "SELECT coalesce(sum(gl_zcb),0) FROM qmx_goodslist WHERE gl_flag IN ('xs','xt') AND gl_kdrq>=? AND "
               "gl_kdrq<=?",
               {p.from, p.to});
}
double outsourced(db::Database& db, const Period& p) {
  return sumOf(db,
               "SELECT coalesce(sum(k_yfje),0) FROM qmx_ysyfk WHERE k_type='ghs' AND gl_djh LIKE 'WS%' ESCAPE '!' AND "
               "k_rq>=? AND k_rq<=?",
               {p.from, p.to});
}
double payables(db::Database& db, const Period& p) {
  return sumOf(db,
               "SELECT coalesce(sum(k_yfje-k_sfje),0) FROM qmx_ysyfk WHERE k_djlx='YF' AND k_rq>=? AND k_rq<=?",
               {p.from, p.to});
}
// Audited entries of the section per type: name and signed sum.
db::ResultSet typeSums(db::Database& db, const QString& section, const Period& p) {
  // In the types' own order, a type no longer listed after them; the
  // same on either engine.
  return db.query("SELECT a.fy_lx, coalesce(sum(a.fy_je),0) AS je FROM qmx_yyfy a WHERE a.fy_sc=? AND a.fy_chk='1' "
                  "AND a.fy_rq>=? AND a.fy_rq<=? GROUP BY a.fy_lx ORDER BY coalesce((SELECT min(t.id) FROM qmx_fylx t "
                  "WHERE t.fy_lx=a.fy_lx), 2147483647), a.fy_lx",
                  {section, p.from, p.to});
}

void writeLines(db::Database& db, const QString& operatorName, const std::vector<Line>& lines) {
  for (const Line& l : lines)
    db::insertRow(db, "qmx_tempspxf",
                  {{"g_sn", l.code},
                   {"ts_note", l.caption},
                   {"ts_zje", roundTo(l.total, 6)},
                   {"ts_dj", roundTo(l.period, 6)},
                   {"a_name", operatorName}});
}

void clearScratch(db::Database& db, const QString& operatorName) {
  db.exec("DELETE FROM qmx_tempspxf WHERE a_name=?", {operatorName});
}

// The type lines of a section under the code prefix: cumulative amounts,
// and the period's written to the line of the same caption.
std::vector<Line> typeLines(db::Database& db, const QString& section, const QString& prefix, int sign, const Period& p,
                            double& total, double& period) {
  std::vector<Line> out;
  const db::ResultSet all = typeSums(db, section, {});
  for (int i = 0; i < all.size(); ++i) {
    out.push_back({prefix + QString::number(101 + i), QStringLiteral("    ") + all.text(i, "fy_lx"),
                   sign * all.number(i, "je"), 0});
    total += out.back().total;
  }
  const db::ResultSet in = typeSums(db, section, p);
  for (int i = 0; i < in.size(); ++i)
    for (Line& l : out)
      if (l.caption == QStringLiteral("    ") + in.text(i, "fy_lx")) {
        l.period = sign * in.number(i, "je");
        period += l.period;
      }
  return out;
}

}  // namespace

db::Statement partnerBalances(const db::Database& db, const QString& text) {
  const QString t = sanitizeText(text.trimmed()).trimmed();
  db::Statement s{"SELECT * FROM (SELECT kh_sn AS dwsn, kh_name AS dwname, kh_jm AS dwjm, kh_lwje AS ysje, 0 AS yfje, "
                  "'客户' AS dwlx, 1 AS dwpx FROM qmx_khxx WHERE coalesce(kh_forbid,0)=0 AND coalesce(kh_lwje,0)<>0 "
                  "UNION ALL SELECT ghs_sn, ghs_name, ghs_jm, 0, ghs_lwje, '供货商', 0 FROM qmx_ghsxx "
                  "WHERE coalesce(ghs_forbid,0)=0 AND coalesce(ghs_lwje,0)<>0) p WHERE 1=1",
                  {}};
  if (!t.isEmpty()) {
    const QString begins = db::sql::likeLiteral(t) + QStringLiteral("%");
    s.add(QStringLiteral(" AND (%1 OR %2 OR %3)")
              .arg(db::sql::likeNoCase(db, "p.dwsn", "?"), db::sql::likeNoCase(db, "p.dwname", "?"),
                   db::sql::likeNoCase(db, "p.dwjm", "?")),
          {begins, begins, begins});
  }
  // By the kind's text as the shop's collation orders it (供 before 客),
  // the same on either engine.
  s.add(" ORDER BY p.dwpx, p.dwsn");
  return s;
}

db::Statement partnerRows(const QString& partnerSn, bool supplier, const QString& from, const QString& to,
                          RowFilter filter) {
  db::Statement s{"SELECT a.k_rq, a.gl_djh, a.k_djtxt, a.k_yfje, a.k_sfje, a.k_yfje-a.k_sfje AS qkje, a.a_name, "
                  "b.u_name, a.k_note FROM qmx_ysyfk a JOIN qmx_user b ON b.u_sn=a.u_sn "
                  "WHERE a.k_ghskh=? AND a.k_type=? AND a.k_rq>=? AND a.k_rq<=?",
                  {partnerSn, supplier ? QStringLiteral("ghs") : QStringLiteral("kh"), from, endOf(to)}};
  if (filter == RowFilter::Owing) s.add(" AND a.k_yfje-a.k_sfje<>0");
  if (filter == RowFilter::Settled) s.add(" AND a.k_yfje-a.k_sfje=0");
  s.add(" ORDER BY a.k_rq DESC, a.id DESC");
  return s;
}

void buildOperatingStatement(db::Database& db, const QString& operatorName, const QString& from, const QString& to) {
  const Period all;
  const Period p{from, endOf(to)};
  db::ScopedTransaction tx(db);
  clearScratch(db, operatorName);
  Line sales{"101", QStringLiteral("  销售收入"), salesIncome(db, all), salesIncome(db, p)};
  Line other{"102", QStringLiteral("  其他收入")};
  const std::vector<Line> incomes = typeLines(db, kIncome, "102", 1, p, other.total, other.period);
  Line cost{"201", QStringLiteral("  销售成本"), salesCost(db, all), salesCost(db, p)};
  Line fees{"202", QStringLiteral("  其他费用")};
  const std::vector<Line> expenses = typeLines(db, kExpense, "202", -1, p, fees.total, fees.period);
  Line work{"203", QStringLiteral("  外发加工费用"), outsourced(db, all), outsourced(db, p)};
  Line owed{"204", QStringLiteral("  应付款项"), payables(db, all), payables(db, p)};
  Line in{"100", QStringLiteral("[收入类]"), sales.total + other.total, sales.period + other.period};
  Line out{"200", QStringLiteral("[支出类]"), cost.total + fees.total + work.total + owed.total,
           cost.period + fees.period + work.period + owed.period};
  Line profit{"300", QStringLiteral("[总利润]"), in.total - out.total, in.period - out.period};
  std::vector<Line> lines{in, sales, other};
  lines.insert(lines.end(), incomes.begin(), incomes.end());
  lines.insert(lines.end(), {out, cost, fees});
  lines.insert(lines.end(), expenses.begin(), expenses.end());
  if (work.total != 0) lines.push_back(work);
  lines.insert(lines.end(), {owed, profit});
  writeLines(db, operatorName, lines);
  tx.commit();
}

db::Statement statementLines(const QString& operatorName) {
  return {"SELECT g_sn, ts_note, ts_dj, ts_zje FROM qmx_tempspxf WHERE a_name=? ORDER BY g_sn", {operatorName}};
}

bool lineRows(const QString& code, const QString& caption, const QString& from, const QString& to, db::Statement& out) {
  const QString c = caption.trimmed();
  const db::Params period{from, endOf(to)};
  const QString ledger =
      QStringLiteral("SELECT a.k_rq AS rq, a.k_djtxt AS sm, %1 AS je, a.gl_djh, b.u_name, a.k_note AS note "
                     "FROM qmx_ysyfk a LEFT JOIN qmx_user b ON b.u_sn=a.u_sn WHERE %2 AND a.k_rq>=? AND a.k_rq<=? "
                     "ORDER BY a.id DESC");
  const QString entries = QStringLiteral(
      "SELECT a.fy_rq AS rq, a.fy_lx AS sm, a.fy_je AS je, a.gl_djh, b.u_name, a.fy_note AS note FROM qmx_yyfy a "
      "LEFT JOIN qmx_user b ON b.u_sn=a.u_sn WHERE a.fy_chk='1' AND a.fy_sc=?%1 AND a.fy_rq>=? AND a.fy_rq<=? "
      "ORDER BY a.fy_rq DESC, a.id DESC");
  if (c == QStringLiteral("销售收入")) {
    out = {ledger.arg("a.k_yfje", "a.k_djlx IN ('XS','XT','YS')"), period};
  } else if (c == QStringLiteral("销售成本")) {
    out = {"SELECT gl_kdrq AS rq, '销售或顾客退货' AS sm, gl_zcb AS je, gl_djh, u_name, g_name AS note "
           "FROM qmx_goodslist WHERE gl_flag IN ('xs','xt') AND gl_kdrq>=? AND gl_kdrq<=? ORDER BY id DESC",
           period};
  } else if (c == QStringLiteral("其他收入") || c == QStringLiteral("其他费用")) {
    out = {entries.arg(QString()), {c == QStringLiteral("其他收入") ? kIncome : kExpense, from, endOf(to)}};
  } else if (c == QStringLiteral("外发加工费用")) {
    // The rows that make the line: the supplier rows of WS numbers.
    out = {ledger.arg("a.k_yfje", "a.k_type='ghs' AND a.gl_djh LIKE 'WS%' ESCAPE '!'"), period};
  } else if (c == QStringLiteral("应付款项")) {
    out = {ledger.arg("a.k_yfje-a.k_sfje", "a.k_djlx='YF'"), period};
  } else if (code.size() == 6 && (code.startsWith(QLatin1String("102")) || code.startsWith(QLatin1String("202")))) {
    out = {entries.arg(QStringLiteral(" AND a.fy_lx=?")),
           {code.startsWith(QLatin1String("102")) ? kIncome : kExpense, c, from, endOf(to)}};
  } else {
    return false;
  }
  return true;
}

void buildBalanceSheet(db::Database& db, const QString& operatorName, const QString& day) {
  const QString d = endOf(day);
  db::ScopedTransaction tx(db);
  clearScratch(db, operatorName);
  const double stock = sumOf(db, "SELECT coalesce(sum(kc_sl*kc_cbj),0) FROM qmx_kcsp", {});
  const double assets = sumOf(db, "SELECT coalesce(sum(zc_je),0) FROM qmx_gdzc WHERE zc_rq<=?", {d});
  // The latest audited row of each account on or before the day, in one
  // pass over the account index.
  const db::ResultSet accounts =
      db.query("SELECT xj_kmmc, xj_ljje FROM (SELECT xj_kmmc, xj_ljje, row_number() OVER (PARTITION BY xj_kmmc "
               "ORDER BY xj_rq DESC, id DESC) AS rn FROM qmx_xjyh WHERE xj_chk='1' AND xj_rq<=?) t WHERE rn=1 "
               "ORDER BY xj_kmmc",
               {d});
  const auto partners = [&](const char* type) {
    return sumOf(db,
                 "SELECT coalesce(sum(k_ljje),0) FROM (SELECT k_ljje, row_number() OVER (PARTITION BY k_ghskh "
                 "ORDER BY k_rq DESC, id DESC) AS rn FROM qmx_ysyfk WHERE k_type=? AND k_rq<=?) t WHERE rn=1",
                 {QString::fromLatin1(type), d});
  };
  double cash = 0;
  double banks = 0;
  std::vector<Line> bankLines;
  for (int i = 0; i < accounts.size(); ++i) {
    if (accounts.text(i, "xj_kmmc") == QStringLiteral("现金")) {
      cash = accounts.number(i, "xj_ljje");
      continue;
    }
    bankLines.push_back({"104" + QString::number(bankLines.size() + 1), "    " + accounts.text(i, "xj_kmmc"),
                         accounts.number(i, "xj_ljje")});
    banks += bankLines.back().total;
  }
  const double receivable = partners("kh");
  const double payable = partners("ghs");
  std::vector<Line> lines{{"100", QStringLiteral("[资产合计]"), stock + assets + cash + banks + receivable},
                          {"101", QStringLiteral("  库存商品总值"), stock},
                          {"102", QStringLiteral("  固定资产总值"), assets},
                          {"103", QStringLiteral("  现金"), cash}};
  lines.insert(lines.end(), bankLines.begin(), bankLines.end());
  lines.insert(lines.end(), {{"104", QStringLiteral("  全部银行合计"), banks},
                             {"109", QStringLiteral("  应收款合计"), receivable},
                             {"200", QStringLiteral("[负债合计]"), payable},
                             {"201", QStringLiteral("  应付款合计"), payable}});
  writeLines(db, operatorName, lines);
  tx.commit();
}

void buildIncomePie(db::Database& db, const QString& operatorName) {
  db::ScopedTransaction tx(db);
  clearScratch(db, operatorName);
  std::vector<Line> lines{{"101", QStringLiteral("销售收入"),
                           sumOf(db, "SELECT coalesce(sum(ls_yfje),0) FROM qmx_lsxsd", {}) +
                               sumOf(db, "SELECT coalesce(sum(th_yfje),0) FROM qmx_xsthd", {})}};
  const db::ResultSet types = typeSums(db, kIncome, {});
  for (int i = 0; i < types.size(); ++i)
    lines.push_back({"102" + QString::number(i + 1), types.text(i, "fy_lx"), types.number(i, "je")});
  writeLines(db, operatorName, lines);
  tx.commit();
}

void buildExpensePie(db::Database& db, const QString& operatorName) {
  db::ScopedTransaction tx(db);
  clearScratch(db, operatorName);
  std::vector<Line> lines{
      {"201", QStringLiteral("销售成本"),
       sumOf(db, "SELECT coalesce(sum(gl_zje-gl_lr),0) FROM qmx_goodslist WHERE gl_flag IN ('xs','xt')", {})}};
  const db::ResultSet types = typeSums(db, kExpense, {});
  for (int i = 0; i < types.size(); ++i)
    lines.push_back({"202" + QString::number(i + 1), types.text(i, "fy_lx"), -types.number(i, "je")});
  writeLines(db, operatorName, lines);
  tx.commit();
}

db::Statement monthlyProfit(const QString& fromMonth, const QString& toMonth) {
  return {"SELECT substr(l.gl_kdrq,1,7) AS js_rq, sum(l.gl_lr) AS xslr FROM qmx_goodslist l "
          "JOIN qmx_ckxx c ON c.ck_sn=l.ck_sn WHERE l.gl_flag IN ('xs','xt') AND substr(l.gl_kdrq,1,7)>=? "
          "AND substr(l.gl_kdrq,1,7)<=? GROUP BY substr(l.gl_kdrq,1,7) ORDER BY 1",
          {fromMonth, toMonth}};
}

db::Statement monthlyExpenses(const QString& fromMonth, const QString& toMonth) {
  return {"SELECT substr(fy_rq,1,7) AS js_rq, -sum(fy_je) AS xslr FROM qmx_yyfy WHERE fy_sc='费用' AND fy_chk='1' "
          "AND substr(fy_rq,1,7)>=? AND substr(fy_rq,1,7)<=? GROUP BY substr(fy_rq,1,7) ORDER BY 1",
          {fromMonth, toMonth}};
}

}  // namespace finance::reports
