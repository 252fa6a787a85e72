// The goods sales statistics and the goods sales ranking on a shop of a
// year with 10^6 ledger rows (sales, returns, purchases and purchase
// returns): each screen's first query at opening ("本月") and on "所有时间",
// cold (the first run on a fresh connection) and warm, rows read and put
// into the grid, against the bare SELECT of the rows it reads (the same
// kinds, period and grouping, without the joins) and, for the detail,
// against its own columns and order written by hand; the export of the
// largest result; the plans of the statements. GARM_BENCH_SCALE (default 1)
// scales the shop. With GARM_PG_HOST, GARM_PG_PORT and GARM_PG_USER naming a
// server (scripts/pg-cluster makes one) the same runs on a copy there. Then
// the document query over every kind with a keyword on 10^5 documents, and
// the business analysis's page and daily table.
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QThreadPool>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "bench/scale.h"
#include "bench/screenbench.h"
#include "bench/shopbuilder.h"
#include "bench/timing.h"
#include "core/datamodule/datamodule.h"
#include "core/db/database.h"
#include "core/db/dialect.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/exportpath.h"
#include "platform/base/paths.h"
#include "platform/grid/gridview.h"
#include "platform/ui/forms.h"
#include "reports/business/yyfx.h"
#include "reports/documents/djcx.h"
#include "reports/rules/business.h"
#include "reports/sales/spxsph.h"
#include "reports/sales/spxstj.h"

namespace {

const int kRows = std::max(10000, int(1000000 * bench::scale()));
const int kDocuments = std::max(1000, int(100000 * bench::scale()));
const int kGoods = 2000, kCustomers = 500, kSuppliers = 200, kClasses = 20;
// The last day of the year: "本月" is its December so far.
const QDate kToday(2025, 12, 20);

using shopbuilder::code;

// Nine ledger rows of ten are sales (every tenth of them a return), one a
// purchase (every tenth a purchase return), spread evenly over the year.
void fill(db::Database& db) {
  db::ScopedTransaction t(db);
  shopbuilder::goodsClasses(db, kClasses);
  for (int s = 0; s < kSuppliers; ++s)
    db.exec("INSERT INTO qmx_ghsxx (ghs_sn, ghs_name, ghs_jm) VALUES (?,?,?)",
            {code("S", s), QStringLiteral("供货商%1").arg(s), code("GHS", s)});
  for (int k = 0; k < kCustomers; ++k)
    db.exec("INSERT INTO qmx_khxx (kh_sn, kh_name, kh_jm, kt_sn, z_name) VALUES (?,?,?,'1000','本地')",
            {code("K", k), QStringLiteral("客户%1").arg(k), code("KH", k)});
  shopbuilder::goods(db, {.count = kGoods, .classes = kClasses, .suppliers = kSuppliers});
  const QDate first(2025, 1, 1);
  for (int r = 0; r < kRows; ++r) {
    const bool purchase = r % 10 == 9;
    const bool back = (r / 10) % 10 == 3;
    const char* flag = purchase ? (back ? "ct" : "cj") : (back ? "xt" : "xs");
    const double qty = back ? -1 : 1;
    const QString day = first.addDays(qint64(r) * 354 / kRows).toString("yyyy-MM-dd");
    const QString g = code("G", (r * 7) % kGoods);
    const QString partner = purchase ? code("S", r % kSuppliers) : code("K", r % kCustomers);
    db.exec("INSERT INTO qmx_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, gg_name, color_name, dw_name, "
            "gl_dj, gl_sl, gl_je, gl_tax, gl_taxdj, gl_taxje, gl_zje, gl_cbj, gl_zcb, gl_lr, ck_sn, ck_name, ghs_sn, "
            "ghs_name, u_name, a_name) VALUES (?,?,?,?,?,?,'L','黑色','件',12,?,?,0,12,0,?,5,?,?,'100001','默认仓库',"
            "?,?,'经办人','admin')",
            {flag, QStringLiteral("%1%2").arg(QString::fromLatin1(flag).toUpper()).arg(r / 10, 10, 10, QChar('0')), day,
             g, g, g, qty, 12 * qty, 12 * qty, 5 * qty, purchase ? 0 : 7 * qty, partner, partner});
  }
  // The document query's headers: half purchase receipts, half sales.
  for (int d = 0; d < kDocuments; ++d) {
    const QString day = first.addDays(qint64(d) * 354 / kDocuments).toString("yyyy-MM-dd");
    const QString no = QStringLiteral("%1").arg(d, 10, 10, QChar('0'));
    if (d % 2 == 0)
      db.exec("INSERT INTO qmx_jhd (j_sn, ghs_sn, ck_sn, j_jhrq, j_yfje, j_sfje, u_sn, j_note, a_name, j_status, j_sn2) "
              "VALUES (?,?,'100001',?,100,100,'100001','进货','admin',1,?)",
              {"CJ" + no, code("S", d % kSuppliers), day, "GY" + no});
    else
      db.exec("INSERT INTO qmx_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, u_sn, ls_note, a_name, ls_status, "
              "gl_djh2) VALUES (?,?,'100001',?,100,100,'100001','销售','admin',1,?)",
              {"XS" + no, code("K", d % kCustomers), day, "KH" + no});
  }
  t.commit();
  if (db.engine() == db::Engine::Sqlite) db.exec("ANALYZE");
}

using benchtime::ms;

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Rounds of the screen and then each of its floors, so that a change of the
// shared machine's load meets all alike: the medians of each side and of
// the rounds' ratios, per floor. `before` runs ahead of each side, untimed
// (told whether the screen's). What was left to a worker (the release of
// rows replaced) ends before each timed side: a search's own release of
// the rows it replaces runs beside it, as on screen. A floor's time is
// reading its rows: they are freed after its timer, as the screen keeps
// the rows it read.
using Floor = std::function<db::ResultSet()>;

struct Rounds {
  double screen = 0;
  std::vector<double> floors, ratios;
};

Rounds rounds(int n, const std::function<void()>& screen, const std::vector<Floor>& floors,
              const std::function<void(bool screen)>& before = {}) {
  std::vector<double> screens;
  std::vector<std::vector<double>> bares(floors.size()), ratios(floors.size());
  for (int i = 0; i < n; ++i) {
    if (before) before(true);
    QThreadPool::globalInstance()->waitForDone();
    screens.push_back(ms(screen));
    for (size_t f = 0; f < floors.size(); ++f) {
      QThreadPool::globalInstance()->waitForDone();
      if (before) before(false);
      QThreadPool::globalInstance()->waitForDone();
      db::ResultSet read;
      bares[f].push_back(ms([&] { read = floors[f](); }));
      ratios[f].push_back(bares[f].back() > 0 ? screens.back() / bares[f].back() : 0);
    }
  }
  Rounds out{median(screens), {}, {}};
  for (size_t f = 0; f < floors.size(); ++f) {
    out.floors.push_back(median(bares[f]));
    out.ratios.push_back(median(ratios[f]));
  }
  return out;
}

void row(const char* engine, const QString& what, double screen, double bare, int rows, double ratio = -1) {
  if (ratio < 0) ratio = bare > 0 ? screen / bare : 0;
  std::printf("%-10s %-40s %10.1f %10.1f %6.2f %9d\n", engine, qPrintable(what), screen, bare, ratio, rows);
  std::fflush(stdout);
}

void row(const char* engine, const QString& what, const Rounds& r, int rows, size_t floor = 0) {
  row(engine, what, r.screen, r.floors[floor], rows, r.ratios[floor]);
}

const char* const kSalesRows = " FROM qmx_goodslist WHERE gl_flag IN ('xs','xt') AND gl_kdrq>=? AND gl_kdrq<=?";

struct Case {
  const char* name;
  std::function<stats::StatsScreen&()> screen;
  int view;
  QString bare;  // the rows the view reads, as plainly as SQL says it
  // The grid's own columns and order written by hand, where the bare rows
  // are less work than the screen must do; empty: none.
  QString sameWork = {};
};

void reconnect() {
  dm().closeConnections();
  dm().connectDB("qmx.mdb");
}

void run(const char* engine) {
  const Case cases[] = {
      {"商品销售统计 明细表", [] () -> stats::StatsScreen& { return forms::get<TF_Spxstj>(); }, TF_Spxstj::Lines,
       QStringLiteral("SELECT gl_djh, gl_kdrq, ghs_name, g_sn, g_name, dw_name, gl_cbj, gl_dj, gl_sl, gl_zcb, gl_je, "
                      "gl_tax, gl_taxdj, gl_taxje, gl_zje, gl_lr, u_name, ck_name, gg_name, color_name") +
           kSalesRows + " ORDER BY gl_kdrq DESC",
       // The kind for the drill-down, the profit rate (here unrounded), the
       // goods on file with their name as the fallback, and a stable order
       // within one second.
       QStringLiteral("SELECT l.gl_flag, l.gl_djh, l.gl_kdrq, l.ghs_name, l.g_sn, coalesce(l.g_name, g.g_name), "
                      "l.dw_name, l.gl_cbj, l.gl_dj, l.gl_sl, l.gl_zcb, l.gl_je, l.gl_tax, l.gl_taxdj, l.gl_taxje, "
                      "l.gl_zje, l.gl_lr, CASE WHEN l.gl_je=0 THEN 0 ELSE l.gl_lr*100.0/l.gl_je END, l.u_name, "
                      "l.ck_name, l.gg_name, l.color_name FROM qmx_goodslist l JOIN qmx_goods g ON g.g_sn=l.g_sn "
                      "WHERE l.gl_flag IN ('xs','xt') AND l.gl_kdrq>=? AND l.gl_kdrq<=? "
                      "ORDER BY l.gl_kdrq DESC, l.id DESC")},
      {"商品销售统计 汇总表", [] () -> stats::StatsScreen& { return forms::get<TF_Spxstj>(); }, TF_Spxstj::Goods,
       QStringLiteral("SELECT g_sn, max(g_name), sum(gl_sl), sum(gl_je), sum(gl_taxje), sum(gl_zcb), sum(gl_zje), "
                      "sum(gl_lr)") + kSalesRows + " GROUP BY g_sn"},
      {"商品销售排行 基本排行", [] () -> stats::StatsScreen& { return forms::get<TF_Spxsph>(); }, TF_Spxsph::Basic,
       QStringLiteral("SELECT g_sn, max(g_name), sum(gl_sl), sum(gl_je), sum(gl_taxje), sum(gl_zje), sum(gl_lr)") +
           kSalesRows + " GROUP BY g_sn ORDER BY sum(gl_sl) DESC"},
  };
  struct Range {
    const char* name;
    QDate from, to;
  };
  const Range ranges[] = {{"本月", QDate(2025, 12, 1), kToday}, {"所有时间", QDate(2000, 1, 1), QDate(9999, 12, 31)}};
  QStringList plans;
  grid::GridView* largest = nullptr;
  int largestRows = -1;
  for (const Case& c : cases) {
    for (const Range& r : ranges) {
      const db::Params p{r.from.toString("yyyy-MM-dd"), r.to.toString("yyyy-MM-dd") + " 23:59:59"};
      const bool month = QLatin1String(r.name) == QLatin1String("本月");
      const bool opening = c.view == 0 && month;
      stats::StatsScreen& s = c.screen();
      s.resize(1366, 740);
      // Cold: each the first run on a fresh connection (the opening: the
      // activation's search), the view shown beforehand.
      std::vector<Floor> floors{[&] { return dm().db().query(c.bare, p); }};
      if (!c.sameWork.isEmpty()) floors.push_back([&] { return dm().db().query(c.sameWork, p); });
      const Rounds cold = rounds(
          month ? 3 : 1,
          [&] {
            if (opening)
              s.activate();
            else
              s.search();
          },
          floors,
          [&](bool screen) {
            if (screen && !opening) {
              s.activate();
              s.setDates(r.from, r.to);
              s.showView(c.view);
            }
            reconnect();
          });
      s.setDates(r.from, r.to);
      s.showView(c.view);
      s.search();
      // Few rounds on the all-time views: each fills a grid of every ledger row.
      const Rounds warm = rounds(month ? 7 : 3, [&] { s.search(); }, floors);
      const int rows = s.mainRows(c.view).size();
      const QString what = QStringLiteral("%1 %2").arg(QString::fromUtf8(c.name), QString::fromUtf8(r.name));
      row(engine, what + QStringLiteral(" cold"), cold, rows);
      row(engine, what + QStringLiteral(" warm"), warm, rows);
      if (floors.size() > 1) {
        row(engine, what + QStringLiteral(" cold, same columns"), cold, rows, 1);
        row(engine, what + QStringLiteral(" warm, same columns"), warm, rows, 1);
      }
      if (rows > largestRows) {
        largestRows = rows;
        largest = s.mainGrid(c.view);
      }
      plans << what;
      for (const QString& line : shopbuilder::planOf(dm().db(), s.view(c.view).query(s.filters()))) plans << "  " + line;
    }
  }
  {
    // The document query's union over every kind with a keyword, against
    // the bare selects of the two kinds that hold documents.
    auto& q = forms::get<TF_Djcx>();
    q.resize(1366, 740);
    q.activate();
    q.setDates(QDate(2000, 1, 1), QDate(9999, 12, 31));
    q.keyBox()->setText(QStringLiteral("1234"));
    // The keyword matched as the screen matches it: case-insensitively on
    // both engines (ILIKE on the server).
    const db::Database& d = dm().db();
    const auto like = [&](const char* column) { return db::sql::likeNoCase(d, QString::fromLatin1(column), "?"); };
    const QString bare = "SELECT j_sn, j_jhrq, j_yfje, j_sfje, j_note, ghs_sn, ck_sn, u_sn, j_sn2 FROM qmx_jhd WHERE "
                         "j_status=1 AND j_jhrq>=? AND j_jhrq<=? AND (" +
                         like("j_sn") + " OR " + like("j_sn2") + " OR " + like("j_note") +
                         ") UNION ALL SELECT gl_djh, ls_xsrq, ls_yfje, ls_sfje, ls_note, kh_sn, ck_sn, u_sn, gl_djh2 "
                         "FROM qmx_lsxsd WHERE ls_status=1 AND ls_xsrq>=? AND ls_xsrq<=? AND (" +
                         like("gl_djh") + " OR " + like("gl_djh2") + " OR " + like("ls_note") + ")";
    const db::Params p{"2000-01-01", "9999-12-31 23:59:59", "%1234%", "%1234%", "%1234%",
                       "2000-01-01", "9999-12-31 23:59:59", "%1234%", "%1234%", "%1234%"};
    q.search();
    const Rounds warm = rounds(5, [&] { q.search(); }, {[&] { return dm().db().query(bare, p); }});
    row(engine, QStringLiteral("单据查询 所有时间 关键字 warm"), warm, q.mainRows(0).size());
    plans << QStringLiteral("单据查询");
    for (const QString& line : shopbuilder::planOf(dm().db(), q.view(0).query(q.filters()))) plans << "  " + line;
  }
  {
    // The business analysis: its page (a handful of grouped statements)
    // against the sum of the bare SELECTs of what it sums, one per source,
    // and its daily and monthly tables against the bare grouping of the
    // ledger rows they read.
    auto& y = forms::get<TF_Yyfx>();
    y.resize(1366, 740);
    y.activate();
    const QStringList bareSummary = {
        "SELECT count(*) FROM qmx_jhd WHERE j_status=1 AND j_jhrq>=? AND j_jhrq<=?",
        "SELECT sum(jh_sl), sum(jh_zje) FROM qmx_jhsp WHERE j_sn IN (SELECT j_sn FROM qmx_jhd WHERE j_status=1 AND "
        "j_jhrq>=? AND j_jhrq<=?)",
        "SELECT count(*) FROM qmx_lsxsd WHERE ls_status=1 AND ls_xsrq>=? AND ls_xsrq<=?",
        "SELECT sum(ls_sl), sum(ls_zje) FROM qmx_lsxssp WHERE gl_djh IN (SELECT gl_djh FROM qmx_lsxsd WHERE "
        "ls_status=1 AND ls_xsrq>=? AND ls_xsrq<=?)",
        "SELECT sum(kc_sl), sum(kc_sl*kc_cbj) FROM qmx_kcsp",
        "SELECT count(*), sum(k_yfje), sum(k_sfje) FROM qmx_ysyfk WHERE k_rq>=? AND k_rq<=?",
        "SELECT sum(gl_zcb), sum(gl_lr), sum(gl_zje) FROM qmx_goodslist WHERE gl_flag IN ('xs','xt') AND "
        "gl_kdrq>=? AND gl_kdrq<=?"};
    const QString bareDaily = QStringLiteral(
        "SELECT gl_kdrq, gl_flag, sum(gl_sl), sum(gl_je), sum(gl_taxje), sum(gl_zje), sum(gl_lr) FROM qmx_goodslist "
        "WHERE gl_flag IN ('cj','ct','xs','xt') AND gl_kdrq>=? AND gl_kdrq<=? GROUP BY gl_kdrq, gl_flag");
    struct Range {
      const char* name;
      QDate from, to;
    };
    for (const Range& r : {Range{"本月", QDate(2025, 12, 1), kToday}, Range{"所有时间", QDate(2000, 1, 1), QDate(9999, 12, 31)}}) {
      const db::Params p{r.from.toString("yyyy-MM-dd"), r.to.toString("yyyy-MM-dd") + " 23:59:59"};
      y.showView(TF_Yyfx::Summary);
      y.setDates(r.from, r.to);
      y.search();
      const Rounds page = rounds(5, [&] { y.search(); }, {[&] {
        // The stock has no period. Each gives a row.
        db::ResultSet last;
        for (const QString& sql : bareSummary) last = dm().db().query(sql, sql.contains('?') ? p : db::Params{});
        return last;
      }});
      row(engine, QStringLiteral("营业分析 综合分析 %1 warm").arg(QString::fromUtf8(r.name)), page, 1);
      y.showView(TF_Yyfx::Daily);
      y.setDates(r.from, r.to);
      y.search();
      const Rounds daily = rounds(5, [&] { y.search(); }, {[&] { return dm().db().query(bareDaily, p); }});
      row(engine, QStringLiteral("营业分析 按日分析 %1 warm").arg(QString::fromUtf8(r.name)), daily,
          y.mainRows(TF_Yyfx::Daily).size());
    }
    y.showView(TF_Yyfx::Summary);
    plans << QStringLiteral("营业分析 综合分析");
    for (const db::Statement& st : reports::businessSummaryStatements(dm().db(), QDate(2025, 12, 1), kToday, {}))
      for (const QString& line : shopbuilder::planOf(dm().db(), st)) plans << "  " + line;
  }
  if (largest) {
    const QString file = paths::dataFile("largest.xls");
    QString written;
    const double exported = ms([&] { written = coreui::exportGridTo(*largest, file); });
    row(engine, QStringLiteral("导出 (the largest result)"), exported, 0, largestRows);
    QFile::remove(written.isEmpty() ? file : written);
  }
  shopbuilder::printPlans(engine, plans);
  forms::destroyAll();
}

}  // namespace

int main(int argc, char** argv) {
  return benchpg::runScreenBench(
      argc, argv,
      {.serverPrefix = QStringLiteral("garm_bench_stats_"),
       .today = kToday,
       .fill = fill,
       .filled = [](qint64 ms) { return QStringLiteral("filled %1 ledger rows in %2 ms").arg(kRows).arg(ms); },
       .header = QString::asprintf("%-10s %-40s %10s %10s %6s %9s", "engine", "screen, view, period", "screen ms",
                                   "bare ms", "ratio", "rows"),
       .prepare = [] { settings::csHs = "1"; },
       .run = run});
}
