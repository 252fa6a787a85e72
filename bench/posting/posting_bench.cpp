// The purchase receipt's audit on a shop with a long ledger: 100 and 161
// lines dated today, 161 lines dated a year back (every later row of their
// goods, the cash account and the supplier replays); the cancel of such a
// receipt a year back, and 200 audited receipts cancelled in a row; a loan's
// audit of 100 lines and the sale of one lent line (its return and its
// audited sale), and a transfer of 100 lines audited today and a year back.
// Each against its floor (bench/rowfloor.h: the same rows with the same
// values written the plain way), round by round. The shop is made once per
// run as a SQLite file in a temporary folder and copied to the PostgreSQL
// server named by GARM_PG_HOST when there is one; GARM_BENCH_SCALE (default
// 1) scales its row counts. Each figure is the median of its rounds.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "bench/pgserver.h"
#include "bench/rowfloor.h"
#include "bench/servercopy.h"
#include "core/db/database.h"
#include "core/db/prepared.h"
#include "core/db/statementcount.h"
#include "core/documents/documents.h"
#include "core/schema/schema.h"
#include "posting/audit/auditframe.h"
#include "posting/audit/cancelaudit.h"
#include "posting/ledgers/ledgersettings.h"
#include "posting/kinds/loan_posting.h"
#include "posting/kinds/transfer_posting.h"

namespace {

using benchpg::kEngineNames;

int scaled(int n) {
  const char* env = std::getenv("GARM_BENCH_SCALE");
  const double f = env ? std::atof(env) : 1.0;
  return f > 0 ? std::max(1, int(n * f)) : n;
}

constexpr int kWarehouses = 5;
const QDate kFirstDay(2025, 1, 1);
constexpr int kDays = 730;

QString goodsSn(int g) { return QStringLiteral("G%1").arg(g, 7, 10, QChar('0')); }
// The shop's earlier documents, twenty ledger rows each.
QString earlierDocument(int n) { return QStringLiteral("H%1").arg(n, 10, 10, QChar('0')); }

struct Shop {
  QTemporaryDir dir;
  QString path;
};

Shop& shopFiles() {
  static Shop s;
  return s;
}

// 8000 goods in 5 warehouses with two cells each, 400,000 ledger rows over
// two years, a journal and partner rows.
void generate(const QString& path) {
  db::Database db;
  db.open(path, true);
  schema::createAllTables(db);
  const int goods = scaled(8000), rows = scaled(400000);
  db::ScopedTransaction t(db);
  const db::Prepared goodsRow(db,
                              "INSERT INTO qmx_goods (g_sn, g_name, g_pjjj, g_kc, g_jj, g_gdcbj, g_cgpl, g_scjj) "
                              "VALUES (?,?,5,?,0,0,0,5)");
  const db::Prepared stockRow(db,
                              "INSERT INTO qmx_kcsp (g_sn, ck_sn, kc_sl, kc_cbj, kc_zsl, kc_xssl) "
                              "VALUES (?,?,20,5,20,0)");
  const db::Prepared cellRow(db, "INSERT INTO qmx_tkc (g_sn, cm_sn, color_sn, t_sl, ck_sn) VALUES (?,?,'01',10,?)");
  for (int g = 1; g <= goods; ++g) {
    goodsRow.exec({goodsSn(g), goodsSn(g), 20 * kWarehouses});
    for (int w = 1; w <= kWarehouses; ++w) {
      const QString wh = QString::number(100000 + w);
      stockRow.exec({goodsSn(g), wh});
      for (const char* size : {"M", "L"}) cellRow.exec({goodsSn(g), QString::fromLatin1(size), wh});
    }
  }
  for (int w = 2; w <= kWarehouses; ++w)
    db.exec("INSERT INTO qmx_ckxx (ck_sn, ck_name) VALUES (?, ?)", {QString::number(100000 + w), "仓库"});
  const db::Prepared ledgerRow(db,
                               "INSERT INTO qmx_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_je, gl_dj, "
                               "gl_sqsl, gl_sqje, gl_kc, gl_kczje, gl_pjjj) "
                               "VALUES (?, ?, ?, ?, ?, 1, 5, 5, 20, 100, 20, 100, 5)");
  for (int i = 0; i < rows; ++i) {
    const bool sale = i % 2;
    const QString date = kFirstDay.addDays(i * qint64(kDays) / rows).toString("yyyy-MM-dd");
    ledgerRow.exec({sale ? "xs" : "cj", earlierDocument(i / 20), date, goodsSn(1 + (i / 2) % goods),
                    QString::number(100001 + i % kWarehouses)});
  }
  const db::Prepared cashRow(db,
                             "INSERT INTO qmx_xjyh (xj_rq, gl_djh, xj_je, xj_ljje, xj_chk, xj_kmmc) "
                             "VALUES (?, ?, 0, 0, '1', '现金')");
  const db::Prepared partnerRow(db,
                                "INSERT INTO qmx_ysyfk (gl_djh, k_rq, k_yfje, k_sfje, k_qcje, k_ljje, k_type, k_ghskh) "
                                "VALUES (?, ?, 0, 0, 0, 0, 'ghs', '100001')");
  for (int i = 0; i < scaled(20000); ++i) {
    const QString date = kFirstDay.addDays(i * qint64(kDays) / scaled(20000)).toString("yyyy-MM-dd");
    cashRow.exec({date, earlierDocument(i)});
    partnerRow.exec({earlierDocument(i), date});
  }
  t.commit();
  db.exec("ANALYZE");
}

Shop& shop() {
  Shop& s = shopFiles();
  if (s.path.isEmpty()) {
    s.path = s.dir.filePath("shop.mdb");
    generate(s.path);
  }
  return s;
}

benchpg::ShopCopies& copies() {
  static benchpg::ShopCopies c(QStringLiteral("bench_posting_"));
  return c;
}

void openShop(db::Database& db, db::Engine engine) { copies().open(db, engine, shop().path); }

int serial = 0;

// A pending receipt of `lines` goods (every 37th goods) with two cells each.
QString writeReceipt(db::Database& db, int lines, const QString& date) {
  const QString docNo = QStringLiteral("CJ%1").arg(++serial, 10, 10, QChar('0'));
  db::ScopedTransaction t(db);
  const db::Prepared line(db,
                          "INSERT INTO qmx_jhsp (j_sn, g_sn, jh_dj, jh_sl, jh_je, jh_tax, jh_taxdj, jh_taxje, "
                          "jh_zje, jh_rksl, jh_qxsl, jh_dzl, a_name, id2) "
                          "VALUES (?, ?, 6, 4, 24, 0, 6, 0, 24, 4, 0, 1, 'bench', 0) RETURNING id");
  const db::Prepared lineId(db, "UPDATE qmx_jhsp SET tid=id WHERE id=?");
  const db::Prepared cell(db,
                          "INSERT INTO qmx_jhspmx (gl_djh, g_sn, cm_sn, color_sn, t_sl, a_name, tid) "
                          "VALUES (?,?,?,'01',2,'bench',?)");
  for (int l = 0; l < lines; ++l) {
    const QString g = goodsSn(1 + (l * 37 + serial) % scaled(8000));
    const qint64 id = line.scalar({docNo, g}).toLongLong();
    lineId.exec({id});
    for (const char* size : {"M", "L"}) cell.exec({docNo, g, QString::fromLatin1(size), id});
  }
  db.exec("INSERT INTO qmx_jhd (j_sn, ghs_sn, ck_sn, j_jhrq, j_yfje, j_sfje, u_sn, a_name, j_status, j_jsfs, j_kmmc, "
          "j_yffs, j_yf, j_bzf, j_fpje) VALUES (?, '100001', '100001', ?, ?, ?, '100001', 'bench', 0, 1, '现金', '', 0, "
          "0, 0)",
          {docNo, date, 24.0 * lines, 24.0 * lines});
  t.commit();
  return docNo;
}

// A pending loan of `lines` goods (every 37th goods) with two cells each;
// returns its number and the id of its first line.
std::pair<QString, qint64> writeLoan(db::Database& db, int lines, const QString& date) {
  const QString docNo = QStringLiteral("JH%1").arg(++serial, 11, 10, QChar('0'));
  db::ScopedTransaction t(db);
  const db::Prepared line(db,
                          "INSERT INTO qmx_khjhsp (gl_djh, g_sn, jh_dj, jh_zje, jh_sl, jh_sl2, jh_hhsl, jh_xssl, "
                          "gl_djh2, jh_flag, a_name) VALUES (?, ?, 5, 10, 2, 2, 0, 0, '', '借货', 'bench') RETURNING id");
  const db::Prepared lineId(db, "UPDATE qmx_khjhsp SET tid=id WHERE id=?");
  const db::Prepared cell(db,
                          "INSERT INTO qmx_khjhspmx (gl_djh, g_sn, cm_sn, color_sn, t_sl, a_name, tid) "
                          "VALUES (?,?,?,'01',1,'bench',?)");
  qint64 first = 0;
  for (int l = 0; l < lines; ++l) {
    const QString g = goodsSn(1 + (l * 37 + serial) % scaled(8000));
    const qint64 id = line.scalar({docNo, g}).toLongLong();
    if (!first) first = id;
    lineId.exec({id});
    for (const char* size : {"M", "L"}) cell.exec({docNo, g, QString::fromLatin1(size), id});
  }
  db.exec("INSERT INTO qmx_khjh (gl_djh, kh_sn, ck_sn, jh_rq, u_sn, a_name, jh_status) "
          "VALUES (?, '100001', '100001', ?, '100001', 'bench', 0)",
          {docNo, date});
  t.commit();
  return {docNo, first};
}

// A pending transfer of `lines` goods from the first warehouse to the
// second, two pieces each in two cells, as the transfer window leaves it.
QString writeTransfer(db::Database& db, int lines, const QString& date) {
  static int serial = 0;
  const QString docNo = QStringLiteral("DB%1").arg(++serial, 10, 10, QChar('0'));
  db::ScopedTransaction t(db);
  const db::Prepared line(db,
                          "INSERT INTO qmx_dbsp (gl_djh, g_sn, db_sl, db_dj, db_sj, db_zje, a_name) "
                          "VALUES (?, ?, 2, 5, 0, 10, 'bench') RETURNING id");
  const db::Prepared lineId(db, "UPDATE qmx_dbsp SET tid=id WHERE id=?");
  const db::Prepared cell(db,
                          "INSERT INTO qmx_dbspmx (gl_djh, g_sn, cm_sn, color_sn, t_sl, a_name, tid) "
                          "VALUES (?,?,?,'01',1,'bench',?)");
  for (int i = 0; i < lines; ++i) {
    const QString g = goodsSn(1 + (serial * lines + i) % scaled(8000));
    const qint64 id = line.scalar({docNo, g}).toLongLong();
    lineId.exec({id});
    for (const char* size : {"M", "L"}) cell.exec({docNo, g, QString::fromLatin1(size), id});
  }
  db.exec("INSERT INTO qmx_kcdbd (gl_djh, ck_out, ck_in, db_dbrq, db_status, u_sn, a_name) "
          "VALUES (?, '100001', '100002', ?, 0, '100001', 'bench')",
          {docNo, date});
  t.commit();
  return docNo;
}

// Cancel: the audited receipt's cancel; CancelAll: 200 audited receipts
// cancelled one after the other under the batch mark, as "全部取消" does.
enum class Writer { Audit, Cancel, CancelAll, Loan, LoanSale, Transfer };
constexpr int kCancelAllDocuments = 200;

const QString kToday = QStringLiteral("2026-12-31");
const QString kYearBack = QStringLiteral("2025-12-31");

// One document's work, written pending beforehand, run by ours and
// captured for the floor.
struct Work {
  QStringList audited;  // receipts already audited (the cancels')
  QString docNo;
  qint64 lentLine = 0;
};

Work prepare(db::Database& db, Writer writer, int lines, const QString& date, const posting::PostingContext& ctx,
             const documents::TDocKind& kind) {
  Work w;
  if (writer == Writer::Loan || writer == Writer::LoanSale) {
    std::tie(w.docNo, w.lentLine) = writeLoan(db, lines, date);
    if (writer == Writer::LoanSale) posting::checkLoan(db, w.docNo, ctx);
  } else if (writer == Writer::Transfer) {
    w.docNo = writeTransfer(db, lines, date);
  } else {
    const int documents = writer == Writer::CancelAll ? kCancelAllDocuments : 1;
    for (int d = 0; d < documents; ++d) {
      w.audited << writeReceipt(db, lines, date);
      if (writer != Writer::Audit) posting::auditDocument(db, kind, w.audited.back(), ctx);
    }
    w.docNo = w.audited.front();
  }
  return w;
}

void perform(db::Database& db, Writer writer, const Work& w, const QString& date, const posting::PostingContext& ctx,
             const documents::TDocKind& kind) {
  if (writer == Writer::Audit) {
    posting::auditDocument(db, kind, w.docNo, ctx);
  } else if (writer == Writer::Cancel || writer == Writer::CancelAll) {
    posting::CancelOptions batch;
    batch.batch = true;
    batch.checkRights = false;
    for (const QString& no : w.audited) posting::cancelAudit(db, kind, no, ctx, batch);
  } else if (writer == Writer::Transfer) {
    posting::checkTransfer(db, w.docNo, ctx);
  } else if (writer == Writer::Loan) {
    posting::checkLoan(db, w.docNo, ctx);
  } else {
    posting::sellLoanLine(db, {w.lentLine, date, "100001", {}, 50, 100, 1, QStringLiteral("现金"), 0}, ctx);
  }
}

benchfloor::Pairs& pairs() {
  static benchfloor::Pairs p;
  return p;
}
std::map<std::string, std::string>& shapes() {
  static std::map<std::string, std::string> s;
  return s;
}

// Round by round, one document each: ours, and the floor writing what the
// routine writes for another document of the same shape.
void run(benchmark::State& state, const std::string& key, db::Engine engine, Writer writer, const QString& date) {
  try {
    db::Database db;
    openShop(db, engine);
    const posting::PostingContext ctx{"bench", kToday, posting::LedgerSettings::fromDatabase(db)};
    const documents::TDocKind& kind = *documents::kindByPrefix("CJ");
    const benchfloor::ServerClock server(db);
    const int lines = int(state.range(0));
    int round = 0;
    for (auto _ : state) {
      const Work ours = prepare(db, writer, lines, date, ctx, kind), floor = prepare(db, writer, lines, date, ctx, kind);
      qint64 statements = 0;  // of the last run of ours: the timed one
      const benchfloor::Writes rows = benchfloor::runRound(
          db, server, pairs(), key, round++,
          [&] {
            const qint64 before = db::statementsRun(db);
            perform(db, writer, ours, date, ctx, kind);
            statements = db::statementsRun(db) - before;
          },
          [&] { perform(db, writer, floor, date, ctx, kind); });
      state.counters["statements"] = double(statements);
      shapes()[key] = std::to_string(rows.inserted()) + " inserted, " + std::to_string(rows.updated()) + " updated, " +
                      std::to_string(rows.deleted()) + " deleted";
      state.SetIterationTime(0.001);
    }
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}

struct Figure {
  const char* name;
  Writer writer;
  const QString* date;
  int lines;
  int runs;
};
const Figure kFigures[] = {
    {"receiptToday", Writer::Audit, &kToday, 100, 15},
    {"receiptToday", Writer::Audit, &kToday, 161, 15},
    {"receiptYearBack", Writer::Audit, &kYearBack, 161, 7},
    {"cancelYearBack", Writer::Cancel, &kYearBack, 161, 7},
    {"cancelAll", Writer::CancelAll, &kToday, 5, 2},
    {"loanToday", Writer::Loan, &kToday, 100, 15},
    {"loanSaleToday", Writer::LoanSale, &kToday, 1, 15},
    {"transferToday", Writer::Transfer, &kToday, 100, 15},
    {"transferYearBack", Writer::Transfer, &kYearBack, 100, 7},
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  const bool server = benchpg::serverGiven();
  for (const Figure& f : kFigures)
    for (db::Engine engine : {db::Engine::Sqlite, db::Engine::Postgres}) {
      if (engine == db::Engine::Postgres && !server) continue;
      const std::string name = std::string(f.name) + "/" + kEngineNames[int(engine)];
      const std::string key = std::string(f.name) + "/" + std::to_string(f.lines) + "/" + kEngineNames[int(engine)];
      benchmark::RegisterBenchmark(name.c_str(),
                                   [f, engine, key](benchmark::State& s) { run(s, key, engine, f.writer, *f.date); })
          ->Arg(f.lines)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond)
          ->Iterations(f.runs);
    }
  benchmark::RunSpecifiedBenchmarks();
  pairs().print("posting");
  std::printf("\nwhat each floor writes\n");
  for (const auto& [figure, shape] : shapes()) std::printf("%-44s %s\n", figure.c_str(), shape.c_str());
  copies().drop();
  benchmark::Shutdown();
  return 0;
}
