/*
 * Computes salespeople's commission for a period, as a summary stored per operator and as a
 * separate detail query. computeSummary clears the operator's rows in qmx_qmxhz, has byAmount and
 * byProfit insert working rows 101 and 201, folds those through totals into 1001, 1002 and 2001,
 * and gets 3001 to 5001 straight from goodsCommission. The working rows are then deleted and
 * summaryRows reads what is left. detailRows builds its own union from the ledgers, so a change to
 * a rule has to be made in both paths.
 */
#include "reports/rules/commission.h"

#include "coreui/stats/rules/conditions.h"

namespace reports::commission {

namespace {

const QString kByAmount = QStringLiteral("业务员按销售额提成");
const QString kOwing = QStringLiteral("业务员按销售额提成欠款");
const QString kByProfit = QStringLiteral("业务员按利润提成");
const QString kPerPiece = QStringLiteral("商品按件提成");
const QString kGoodsAmount = QStringLiteral("商品按金额提成");
const QString kGoodsProfit = QStringLiteral("商品按利润提成");

// The figures of a summary row, in the table's order.
const QStringList kFigures = {"hz_kc", "hz_kczje", "hz_rksl", "hz_rkzje", "hz_cksl", "hz_ckzje", "hz_glkc", "hz_glkczje"};

// Compares for equality, not by bits: the options hold one kind or AllKinds.
bool wants(const Options& o, Kinds k) { return o.kinds == AllKinds || o.kinds == k; }
// An empty number and -1 both mean every salesperson.
bool oneSalesperson(const Options& o) { return !o.salespersonSn.isEmpty() && o.salespersonSn != QLatin1String("-1"); }

stats::Filters period(const Options& o) {
  stats::Filters f;
  f.from = o.from;
  f.to = o.to;
  return f;
}

// A gift line's name ends so (the till and the sales form mark it).
QString notGift(const QString& nameColumn) { return " AND coalesce(" + nameColumn + ",'') NOT LIKE '%(赠品)' ESCAPE '!'"; }

// The salesperson, kind, figures and operator of one row per salesperson
// (alias u), each figure an expression over the grouped rows.
db::Statement insertRows(const Options& o, const QString& flag, const QStringList& figures,
                         const db::Statement& from) {
  db::SelectedColumns columns = {{"g_sn", "u.u_sn"},
                                 {"hz_txt1", "max(u.u_name)"},
                                 {"hz_txt2", "?", {kindText(flag)}},
                                 {"hz_flag", "?", {flag}}};
  // Figures match kFigures by position and missing trailing ones become 0, so a list must keep its
  // leading zeros: a third entry lands in hz_rksl.
  for (int i = 0; i < kFigures.size(); ++i) columns.push_back({kFigures[i], figures.value(i, "0")});
  columns.push_back({"a_name", "?", {o.operatorName}});
  // The grouping goes on last, so the caller's statement must arrive with its conditions complete
  // and with qmx_user under the alias u.
  db::Statement tail = from;
  tail.add(QStringLiteral(" GROUP BY u.u_sn"));
  return db::insertSelectStatement(QStringLiteral("qmx_qmxhz"), columns, tail);
}

void salespersonOf(db::Statement& s, const Options& o) {
  if (oneSalesperson(o)) s.add(QStringLiteral(" AND u.u_sn=?"), {o.salespersonSn});
}

// Kind 1: what was due and received on the salesperson's documents and
// registrations, less the lines of goods that earn their own commission.
void byAmount(db::Database& db, const Options& o) {
  const stats::Filters f = period(o);
  const QString rate = QStringLiteral("max(u.u_tc)");
  // Method 0 or none set, with a rate above 0. byProfit asks for method 1, so a salesperson falls
  // under one of these two kinds, not both.
  constexpr auto kSalesperson = " AND coalesce(u.u_tcfs,0)=0 AND u.u_tc>0";
  // Partner-ledger rows of audited sales and returns, then receivables and
  // receipts registered against the customer.
  struct Source {
    const char* join;
    const char* where;
    // Null where the rows are not joined to a document; the operator's warehouse limit is then not
    // applied.
    const char* warehouse;
  };
  const Source sources[] = {
      {" JOIN qmx_lsxsd d ON d.gl_djh=k.gl_djh", " AND d.ls_status=1", "d.ck_sn"},
      {" JOIN qmx_xsthd d ON d.gl_djh=k.gl_djh", " AND d.th_status=1", "d.ck_sn"},
      {"", " AND k.k_djlx IN ('YS','SK')", nullptr},
  };
  // Each source adds its own 101 row per salesperson, and totals sums them later. hz_kc takes the
  // amount due and hz_kczje the amount received, on which commission is paid: 1000 due and 800
  // received at rate 5 give 40.
  for (const Source& src : sources) {
    db::Statement from{QStringLiteral(" FROM qmx_ysyfk k") + src.join +
                           " JOIN qmx_user u ON u.u_sn=k.u_sn WHERE k.k_type='kh'" + src.where + kSalesperson,
                       {}};
    stats::matchDates(from, QStringLiteral("k.k_rq"), f);
    if (src.warehouse) stats::bindWarehouses(from, QString::fromLatin1(src.warehouse));
    salespersonOf(from, o);
    db.exec(insertRows(o, "101",
                       {"sum(k.k_yfje)", "sum(k.k_sfje)", "0", "0", "0", "sum(k.k_sfje)*" + rate + "*0.01", "0", rate},
                       from));
  }
  // The deduction: sales lines of such goods (not gifts) count against
  // the base, return lines (stored positive) give it back.
  struct Lines {
    const char* from;
    const char* where;
    const char* date;
    const char* amount;
  };
  // A null t_zp counts as no gift; without coalesce the comparison would be null and the line
  // would drop out of the deduction.
  const Lines lines[] = {
      {" FROM qmx_lsxssp s JOIN qmx_lsxsd d ON d.gl_djh=s.gl_djh",
       " AND d.ls_status=1 AND coalesce(s.t_zp,'')<>'赠品'", "d.ls_xsrq", "-sum(s.ls_zje)"},
      {" FROM qmx_xsthsp s JOIN qmx_xsthd d ON d.gl_djh=s.gl_djh", " AND d.th_status=1", "d.th_xsrq",
       "sum(s.th_zje)"},
  };
  // The same amount goes into the due and the received column, so the deduction lowers the base
  // but leaves the debt between them unchanged. With 1000 due, 800 received and 200 of such goods
  // sold, 800 and 600 remain: the commission at rate 5 falls from 40 to 30, and the difference is
  // still 200.
  for (const Lines& l : lines) {
    db::Statement from{QString::fromUtf8(l.from) +
                           " JOIN qmx_goods g ON g.g_sn=s.g_sn JOIN qmx_user u ON u.u_sn=d.u_sn "
                           "WHERE coalesce(g.g_tclb,0)<>0" +
                           QString::fromUtf8(l.where) + kSalesperson,
                       {}};
    stats::matchDates(from, QString::fromLatin1(l.date), f);
    stats::bindWarehouses(from, QStringLiteral("d.ck_sn"));
    salespersonOf(from, o);
    const QString z = QString::fromLatin1(l.amount);
    db.exec(insertRows(o, "101", {z, z, "0", "0", "0", z + "*" + rate + "*0.01", "0", rate}, from));
  }
}

// Kind 2: the profit of the salesperson's lines of goods without a goods
// commission, above the per-unit threshold where one is set.
void byProfit(db::Database& db, const Options& o) {
  const bool till = o.variant == Variant::Till;
  // The back office multiplies the price by gl_dzl, null counting as 1. This price feeds the
  // commission base, while the threshold test below compares plain gl_dj.
  const QString price = till ? QStringLiteral("l.gl_dj") : QStringLiteral("l.gl_dj*coalesce(l.gl_dzl,1)");
  // The till takes the placeholder and gift lines of sales apart: their
  // profit counts once, as it stands, and not again through the threshold.
  const QString placeholder = QStringLiteral("(l.g_sn='00000000' OR coalesce(l.g_name,'') LIKE '%(赠品)' ESCAPE '!')");
  // Shared by both inserts so that they cover the same people, period and warehouses. Ledger rows
  // find their user by name, not by number.
  const auto base = [&](const QString& extra) {
    db::Statement from{QStringLiteral(" FROM qmx_goodslist l JOIN qmx_user u ON u.u_name=l.u_name "
                                      "JOIN qmx_goods g ON g.g_sn=l.g_sn "
                                      "WHERE u.u_tcfs=1 AND u.u_tc>0 AND coalesce(g.g_tclb,0)=0") +
                           extra,
                       {}};
    stats::matchDates(from, QStringLiteral("l.gl_kdrq"), period(o));
    stats::bindWarehouses(from, QStringLiteral("l.ck_sn"));
    salespersonOf(from, o);
    if (!till && o.excludeGifts) from.add(notGift(QStringLiteral("l.g_name")));
    return from;
  };
  // A threshold of 0 or null passes every line; otherwise the unit margin must be strictly above
  // it. With cost 9 and threshold 2, a price of 12 qualifies, but 11 leaves a margin of exactly 2
  // and is dropped.
  const QString qualifies = " AND l.gl_flag IN ('xs','xt') AND (coalesce(u.u_zdlr,0)=0 OR l.gl_dj-l.gl_cbj>u.u_zdlr)" +
                            (till ? " AND NOT (l.gl_flag='xs' AND " + placeholder + ")" : QString());
  // The part above the threshold counts: price 12, cost 9, threshold 2 and quantity 5 give a base
  // of 5. The commission stays 0 here because totals computes it from the summed base.
  db.exec(insertRows(o, "201",
                     {"0", "0", "sum(l.gl_lr)", "sum((" + price + "-coalesce(l.gl_cbj,0)-coalesce(u.u_zdlr,0))*l.gl_sl)", "0", "0",
                      "coalesce(max(u.u_zdlr),0)", "max(u.u_tc)"},
                     base(qualifies)));
  // Takes exactly the sales lines that the NOT condition above leaves out; change one without the
  // other and a line counts twice or is lost. Both inserts use code 201, so totals adds them up.
  if (till)
    db.exec(insertRows(o, "201",
                       {"0", "0", "sum(l.gl_lr)", "sum(l.gl_lr)", "0", "0", "coalesce(max(u.u_zdlr),0)", "max(u.u_tc)"},
                       base(" AND l.gl_flag='xs' AND " + placeholder)));
}

// The per-salesperson rows of the kind from its working rows.
void totals(db::Database& db, const Options& o, const QString& working, const QString& flag,
            const QStringList& figures) {
  // Reads and writes the same table, which works because the result code differs from the working
  // code, so new rows do not match the WHERE. The working rows remain, which lets 1001 and 1002
  // both be drawn from 101.
  db::SelectedColumns columns = {
      {"g_sn", "g_sn"}, {"hz_txt1", "max(hz_txt1)"}, {"hz_txt2", "?", {kindText(flag)}}, {"hz_flag", "?", {flag}}};
  for (int i = 0; i < kFigures.size(); ++i) columns.push_back({kFigures[i], figures.value(i, "0")});
  columns.push_back({"a_name", "a_name"});
  db.exec(db::insertSelectStatement(
      QStringLiteral("qmx_qmxhz"), columns,
      {QStringLiteral(" FROM qmx_qmxhz WHERE a_name=? AND hz_flag=? GROUP BY g_sn, a_name"), {o.operatorName, working}}));
}

// Kinds 3 to 5: the goods' own commission, for whoever is named on the
// ledger row, whatever their method and rate.
void goodsCommission(db::Database& db, const Options& o) {
  struct Goods {
    Kinds kind;
    int tclb;
    const char* flag;
    QStringList figures;
    bool giftsOut;  // the gift box applies
  };
  // g_tc is an amount per unit for the first kind and a percentage for the other two: 3 units at 2
  // earn 6, an amount of 200 at 5 earns 10. The lists stop after six figures, so threshold and
  // rate are stored as 0; a salesperson's goods can carry different rates.
  const Goods goods[] = {
      {GoodsPerPiece, 1, "3001", {"0", "0", "0", "0", "sum(l.gl_sl)", "sum(l.gl_sl*g.g_tc)"}, true},
      {GoodsByAmount, 2, "4001", {"sum(l.gl_zje)", "sum(l.gl_zje)", "0", "0", "0", "sum(l.gl_zje*g.g_tc)*0.01"}, false},
      {GoodsByProfit, 3, "5001", {"0", "0", "sum(l.gl_lr)", "sum(l.gl_lr)", "0", "sum(l.gl_lr*g.g_tc)*0.01"}, true},
  };
  for (const Goods& k : goods) {
    if (!wants(o, k.kind)) continue;
    db::Statement from{QStringLiteral(" FROM qmx_goodslist l JOIN qmx_goods g ON g.g_sn=l.g_sn "
                                      "JOIN qmx_user u ON u.u_name=l.u_name "
                                      "WHERE l.gl_flag IN ('xs','xt') AND coalesce(g.g_tclb,0)=?"),
                       {k.tclb}};
    stats::matchDates(from, QStringLiteral("l.gl_kdrq"), period(o));
    stats::bindWarehouses(from, QStringLiteral("l.ck_sn"));
    salespersonOf(from, o);
    // Needs the kind's flag, the back office and the option together; 4001 counts gifts
    // regardless.
    if (k.giftsOut && o.variant == Variant::BackOffice && o.excludeGifts) from.add(notGift(QStringLiteral("l.g_name")));
    db.exec(insertRows(o, k.flag, k.figures, from));
  }
}

}  // namespace

// Takes the working codes too, because insertRows labels its 101 and 201 rows with it. An unknown
// code gives an empty text.
QString kindText(const QString& code) {
  if (code == QLatin1String("101") || code == QLatin1String("1001")) return kByAmount;
  if (code == QLatin1String("1002")) return kOwing;
  if (code == QLatin1String("201") || code == QLatin1String("2001")) return kByProfit;
  if (code == QLatin1String("3001")) return kPerPiece;
  if (code == QLatin1String("4001")) return kGoodsAmount;
  if (code == QLatin1String("5001")) return kGoodsProfit;
  return {};
}

// Some labels differ from the stored texts of kindText, such as 商品按件数提成 here and 商品按件提成 there, so
// the two cannot be compared.
QStringList kindChoices() {
  return {QStringLiteral("全部类别"), QStringLiteral("业务员按销售额提成"), QStringLiteral("业务员按毛利提成"),
          QStringLiteral("商品按件数提成"), QStringLiteral("商品按销售额提成"), QStringLiteral("商品按毛利提成")};
}

// Old and new rows are exchanged in one transaction. They are keyed by operator name, so a second
// run under the same name replaces the first, whatever its options were.
void computeSummary(db::Database& db, const Options& o) {
  db::ScopedTransaction tx(db);
  db.exec(QStringLiteral("DELETE FROM qmx_qmxhz WHERE a_name=?"), {o.operatorName});
  if (wants(o, ByAmount)) {
    byAmount(db, o);
    totals(db, o, "101", "1001",
           {"sum(hz_kc)", "sum(hz_kczje)", "0", "0", "0", "sum(hz_ckzje)", "0", "max(hz_glkczje)"});
    // Received minus due, so a debt shows as negative: 600 less 800 at rate 5 gives -200 and a
    // commission of -10.
    totals(db, o, "101", "1002",
           {"0", "sum(hz_kczje)-sum(hz_kc)", "0", "0", "0", "(sum(hz_kczje)-sum(hz_kc))*max(hz_glkczje)*0.01", "0",
            "max(hz_glkczje)"});
  }
  if (wants(o, ByProfit)) {
    byProfit(db, o);
    // The rate is applied here, to the summed base: 5 at rate 10 earns 0.5. The rate and threshold
    // are the same in each 201 row of a salesperson, so max just picks them.
    totals(db, o, "201", "2001",
           {"0", "0", "sum(hz_rksl)", "sum(hz_rkzje)", "0", "sum(hz_rkzje)*max(hz_glkczje)*0.01", "max(hz_glkc)",
            "max(hz_glkczje)"});
  }
  // Called without a test, as it checks each of its three kinds against the options itself.
  goodsCommission(db, o);
  // A fully paid salesperson owes nothing: no 1002 row, also when adding
  // doubles left a residue far below a cent.
  db.exec(QStringLiteral("DELETE FROM qmx_qmxhz WHERE a_name=? AND (hz_flag IN ('101','201') "
                         "OR (hz_flag='1002' AND abs(coalesce(hz_ckzje,0))<0.0000005))"),
          {o.operatorName});
  // The 1002 rows were judged by their commission, not by the debt: 0.01 owed at rate 5 is 0.0005,
  // so that row stays.
  tx.commit();
}

db::Statement summaryRows(const QString& operatorName) {
  return {QStringLiteral("SELECT g_sn, hz_txt1, hz_txt2, hz_kc, hz_kczje, hz_rksl, hz_rkzje, hz_cksl, hz_glkczje, "
                         "hz_glkc, hz_ckzje, hz_flag, id FROM qmx_qmxhz WHERE a_name=? AND hz_flag IN "
                         "('1001','1002','2001','3001','4001','5001') ORDER BY g_sn, hz_flag"),
          {operatorName}};
}

// Building this statement already rewrites the operator's rows. Run it before the next computation
// under the same name, or it returns that one's figures.
db::Statement computedSummary(db::Database& db, const Options& o) {
  computeSummary(db, o);
  return summaryRows(o.operatorName);
}

db::ResultSet summary(db::Database& db, const Options& o) { return db.query(computedSummary(db, o)); }

QList<GridColumn> summaryColumns(Variant v) {
  const bool bo = v == Variant::BackOffice;
  return {
      {"g_sn", QStringLiteral("业务员编号")},
      {"hz_txt1", QStringLiteral("业务员姓名")},
      {"hz_txt2", QStringLiteral("统计类别")},
      {"hz_kc", QStringLiteral("销售金额"), GridColumn::Amount, true},
      {"hz_kczje", QStringLiteral("可提成金额"), GridColumn::Amount, true},
      {"hz_rksl", QStringLiteral("销售毛利"), GridColumn::Amount, true, bo},
      {"hz_rkzje", QStringLiteral("可提成毛利"), GridColumn::Amount, true, bo},
      {"hz_cksl", QStringLiteral("提成数量"), GridColumn::Qty, true},
      {"hz_glkczje", QStringLiteral("提成比例"), GridColumn::Rate, false},
      {"hz_glkc", QStringLiteral("最低提成毛利"), GridColumn::Amount, false, bo},
      {"hz_ckzje", QStringLiteral("提成金额"), GridColumn::Amount, true},
  };
}

namespace {

// The detail's columns in order; a part names those it fills, the others
// are empty texts or zeros.
const QStringList kDetailTexts = {"u_sn", "u_name", "tcfs", "dsort", "g_sn", "g_name", "dw_name", "gg_name",
                                  "color_name", "gl_djh", "gl_kdrq", "ghs_sn", "ghs_name"};
// UNION ALL matches columns by position, so each part goes through the two lists in this same
// order, texts first.
const QStringList kDetailNumbers = {"gl_sl", "gl_taxdj", "gl_zje", "gl_lr", "gl_cbj", "gl_zcb", "u_tc", "u_zdlr", "tcje"};

struct Part {
  QString kind;  // its text
  QString code;  // dsort
  std::vector<std::pair<QString, QString>> columns;
  db::Statement from;
};

void addPart(db::Statement& s, const Part& p) {
  if (!s.sql.isEmpty()) s.add(QStringLiteral(" UNION ALL "));
  QStringList select;
  db::Params values;
  // The first match wins and names outside the two lists are not looked up, so a later duplicate
  // or a misspelt column is ignored without an error.
  const auto exprOf = [&](const QString& c) -> QString {
    for (const auto& [name, expr] : p.columns)
      if (name == c) return expr;
    return {};
  };
  for (const QString& c : kDetailTexts) {
    if (c == QLatin1String("tcfs")) {
      select << "? AS tcfs";
      values << p.kind;
    } else if (c == QLatin1String("dsort")) {
      select << "? AS dsort";
      values << p.code;
    } else {
      const QString e = exprOf(c);
      select << (e.isEmpty() ? QStringLiteral("''") : "coalesce(" + e + ",'')") + " AS " + c;
    }
  }
  for (const QString& c : kDetailNumbers) {
    const QString e = exprOf(c);
    select << (e.isEmpty() ? QStringLiteral("0.0") : "coalesce(" + e + ",0)") + " AS " + c;
  }
  // The select list's values are bound before those of the FROM text, because their question marks
  // come first.
  s.add("SELECT " + select.join(", "), values);
  s.add(p.from.sql, p.from.params);
}

}  // namespace

db::Statement detailRows(const db::Database&, const Options& o) {
  const stats::Filters f = period(o);
  db::Statement s;
  const QString user = QStringLiteral("u.u_sn"), userName = QStringLiteral("u.u_name");
  // An empty warehouse column leaves the operator's warehouse limit off. The WHERE is still open
  // on return, so a gift condition or a GROUP BY can follow.
  const auto filtered = [&](db::Statement from, const QString& date, const QString& warehouse) {
    stats::matchDates(from, date, f);
    if (!warehouse.isEmpty()) stats::bindWarehouses(from, warehouse);
    salespersonOf(from, o);
    return from;
  };
  if (wants(o, ByAmount)) {
    constexpr auto kByAmountStaff = " AND coalesce(u.u_tcfs,0)=0 AND u.u_tc>0";
    // The header must match both the number and the customer of the ledger row. The customer table
    // is joined outer, so a receipt whose customer is no longer on file is listed with an empty
    // name.
    const auto received = [&](const char* header, const char* status) {
      return filtered(
          {QStringLiteral(" FROM qmx_ysyfk k JOIN %1 d ON d.gl_djh=k.gl_djh AND d.kh_sn=k.k_ghskh "
                          "JOIN qmx_user u ON u.u_sn=k.u_sn LEFT JOIN qmx_khxx c ON c.kh_sn=k.k_ghskh "
                          "WHERE k.k_type='kh' AND coalesce(k.k_sfje,0)<>0 AND d.%2=1")
                   .arg(QLatin1String(header), QLatin1String(status)) +
               kByAmountStaff,
           {}},
          QStringLiteral("k.k_rq"), QStringLiteral("d.ck_sn"));
    };
    // gl_zje has to stay at index 7, since the receipt part below replaces that entry by position.
    const std::vector<std::pair<QString, QString>> ledgerRow = {
        {"u_sn", user},           {"u_name", userName},         {"gl_djh", "k.gl_djh"},
        {"gl_kdrq", "k.k_rq"},    {"ghs_sn", "k.k_ghskh"},      {"ghs_name", "c.kh_name"},
        {"u_tc", "u.u_tc"},       {"gl_zje", "k.k_sfje"},       {"tcje", "k.k_sfje*u.u_tc*0.01"}};
    addPart(s, {kByAmount, "1001", ledgerRow, received("qmx_lsxsd", "ls_status")});
    addPart(s, {kByAmount, "1001", ledgerRow, received("qmx_xsthd", "th_status")});
    std::vector<std::pair<QString, QString>> receipt = ledgerRow;
    receipt[7].second = QStringLiteral("k.k_sfje-k.k_yfje");
    addPart(s, {kByAmount, "1001", receipt,
                filtered({QStringLiteral(" FROM qmx_ysyfk k JOIN qmx_user u ON u.u_sn=k.u_sn "
                                         "LEFT JOIN qmx_khxx c ON c.kh_sn=k.k_ghskh "
                                         "WHERE k.k_type='kh' AND k.k_djlx='SK'") +
                              kByAmountStaff,
                          {}},
                         QStringLiteral("k.k_rq"), {})});
    // The deduction appears as lines with negated amounts: a sale of 200 at rate 5 shows -200 and
    // -10, sorted under the same code as the receipts.
    addPart(s, {QStringLiteral("业务员按销售额提成-扣除商品提成"), "1001",
                {{"u_sn", user},
                 {"u_name", userName},
                 {"g_sn", "l.g_sn"},
                 {"g_name", "l.g_name"},
                 {"dw_name", "l.dw_name"},
                 {"gg_name", "l.gg_name"},
                 {"color_name", "l.color_name"},
                 {"gl_djh", "l.gl_djh"},
                 {"gl_kdrq", "l.gl_kdrq"},
                 {"ghs_sn", "l.ghs_sn"},
                 {"ghs_name", "l.ghs_name"},
                 {"gl_sl", "l.gl_sl"},
                 {"gl_taxdj", "l.gl_taxdj"},
                 {"gl_zje", "-l.gl_zje"},
                 {"gl_cbj", "l.gl_cbj"},
                 {"gl_zcb", "l.gl_zcb"},
                 {"u_tc", "u.u_tc"},
                 {"tcje", "-l.gl_zje*u.u_tc*0.01"}},
                filtered({QStringLiteral(" FROM qmx_goodslist l JOIN qmx_goods g ON g.g_sn=l.g_sn "
                                         "JOIN qmx_user u ON u.u_name=l.u_name WHERE l.gl_flag IN ('xs','xt') "
                                         "AND coalesce(l.gl_zje,0)<>0 AND coalesce(g.g_tclb,0)<>0") +
                              kByAmountStaff,
                          {}},
                         QStringLiteral("l.gl_kdrq"), QStringLiteral("l.ck_sn"))});
    // One row per salesperson over the period's customer ledger rows, without a warehouse limit.
    db::Statement owing = filtered({QStringLiteral(" FROM qmx_ysyfk k JOIN qmx_user u ON u.u_sn=k.u_sn "
                                                   "WHERE k.k_type='kh'") +
                                        kByAmountStaff,
                                    {}},
                                   QStringLiteral("k.k_rq"), {});
    owing.add(QStringLiteral(" GROUP BY u.u_sn, u.u_name, u.u_tc"));
    // A sum has no date of its own, so the period's first day fills gl_kdrq. With 1000 due and 800
    // received at rate 5, the row shows -200 and -10.
    addPart(s, {kOwing, "1002",
                {{"u_sn", user},
                 {"u_name", userName},
                 {"gl_kdrq", "'" + o.from.toString(QStringLiteral("yyyy-MM-dd")) + "'"},
                 {"u_tc", "u.u_tc"},
                 {"gl_zje", "-sum(coalesce(k.k_yfje,0)-coalesce(k.k_sfje,0))"},
                 {"tcje", "-sum(coalesce(k.k_yfje,0)-coalesce(k.k_sfje,0))*u.u_tc*0.01"}},
                owing});
  }
  // The ledger lines of kinds 2 to 5: the goods' columns and the line's.
  const std::vector<std::pair<QString, QString>> line = {
      {"u_sn", user},          {"u_name", userName},          {"g_sn", "l.g_sn"},          {"g_name", "l.g_name"},
      {"dw_name", "l.dw_name"}, {"gg_name", "l.gg_name"},     {"color_name", "l.color_name"}, {"gl_djh", "l.gl_djh"},
      {"gl_kdrq", "l.gl_kdrq"}, {"ghs_sn", "l.ghs_sn"},       {"ghs_name", "l.ghs_name"},  {"gl_sl", "l.gl_sl"},
      {"gl_taxdj", "l.gl_taxdj"}, {"gl_zje", "l.gl_zje"},     {"gl_cbj", "l.gl_cbj"},      {"gl_zcb", "l.gl_zcb"}};
  // addPart takes the first match, so extra can add a column but cannot replace one that line
  // already names.
  const auto with = [&](std::vector<std::pair<QString, QString>> extra) {
    auto all = line;
    all.insert(all.end(), extra.begin(), extra.end());
    return all;
  };
  const auto lines = [&](const QString& where, bool giftsOut) {
    db::Statement from = filtered({QStringLiteral(" FROM qmx_goodslist l JOIN qmx_goods g ON g.g_sn=l.g_sn "
                                                  "JOIN qmx_user u ON u.u_name=l.u_name "
                                                  "WHERE l.gl_flag IN ('xs','xt')") +
                                       where,
                                   {}},
                                  QStringLiteral("l.gl_kdrq"), QStringLiteral("l.ck_sn"));
    if (giftsOut && o.excludeGifts) from.add(notGift(QStringLiteral("l.g_name")));
    return from;
  };
  if (wants(o, ByProfit)) {
    // The unit margin above the threshold times the quantity: (20-14-1)*3 is 15, and at rate 10
    // tcje is 1.5.
    const QString profit = QStringLiteral("(l.gl_dj-coalesce(l.gl_cbj,0)-coalesce(u.u_zdlr,0))*l.gl_sl");
    addPart(s, {kByProfit, "2001",
                with({{"gl_lr", profit}, {"u_tc", "u.u_tc"}, {"u_zdlr", "u.u_zdlr"}, {"tcje", profit + "*u.u_tc*0.01"}}),
                lines(QStringLiteral(" AND u.u_tcfs=1 AND u.u_tc>0 AND coalesce(g.g_tclb,0)=0 "
                                     "AND (coalesce(u.u_zdlr,0)=0 OR l.gl_dj-l.gl_cbj>u.u_zdlr)"),
                      true)});
  }
  // From here on the u_tc column shows the goods' g_tc, not the salesperson's rate. Per piece it
  // is an amount per unit, hence no 0.01.
  if (wants(o, GoodsPerPiece))
    addPart(s, {kPerPiece, "3001", with({{"u_tc", "g.g_tc"}, {"tcje", "l.gl_sl*g.g_tc"}}),
                lines(QStringLiteral(" AND coalesce(g.g_tclb,0)=1"), true)});
  if (wants(o, GoodsByAmount))
    addPart(s, {kGoodsAmount, "4001", with({{"u_tc", "g.g_tc"}, {"tcje", "l.gl_zje*g.g_tc*0.01"}}),
                lines(QStringLiteral(" AND coalesce(g.g_tclb,0)=2"), false)});
  if (wants(o, GoodsByProfit))
    addPart(s, {kGoodsProfit, "5001",
                with({{"gl_lr", "l.gl_lr"}, {"u_tc", "g.g_tc"}, {"tcje", "l.gl_lr*g.g_tc*0.01"}}),
                lines(QStringLiteral(" AND coalesce(g.g_tclb,0)=3"), true)});
  // No part was added, and an empty union would not be valid SQL, so a query without rows takes
  // its place.
  if (s.sql.isEmpty()) return {QStringLiteral("SELECT * FROM qmx_qmxhz WHERE 1=0"), {}};
  return {"SELECT * FROM (" + s.sql + ") t ORDER BY u_sn, dsort, gl_kdrq DESC", s.params};
}

}  // namespace reports::commission
