// The money ledgers on a large shop: a full recalculation of one customer
// with 10^6 partner-ledger rows and of the cash account with 10^6 journal
// rows, each against a plain fold over one SELECT of the same rows (written
// back the plain way: a prepared update per row on the file, one update
// joined to the unnested values on the server); the same with the stored
// balances already right (nothing to write) against the bare fold; and the
// audit of one receipt with a write-off for a customer with 10^5 earlier
// rows, whose earlier rows it must leave alone (the rows an audit updates
// are counted by triggers after the timed runs), and the same receipt
// without a write-off, which takes no number for a remainder row.
// GARM_BENCH_SCALE scales the counts; GARM_PG_HOST, GARM_PG_PORT and
// GARM_PG_USER name a server to run the same there.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/pgserver.h"
#include "bench/ratios.h"
#include "bench/scale.h"
#include "core/db/database.h"
#include "core/db/prepared.h"
#include "core/schema/schema.h"
#include "core/state/builtin.h"
#include "finance/rules/registrations.h"
#include "platform/base/rounding.h"
#include "posting/ledgers/cashjournal.h"
#include "posting/ledgers/partnerledger.h"

namespace {

const int kBigRows = std::max(1000, int(1000000 * bench::scale()));
const int kEarlierRows = std::max(100, int(100000 * bench::scale()));
const QString kBig = QStringLiteral("200001");    // the customer of the full recalculation
const QString kPayer = QStringLiteral("200002");  // the customer whose receipts are audited
const QString kCash = QStringLiteral("现金");
const QString kFrom = QStringLiteral("2000-01-01");
const QDate kFirstReceipt(2030, 1, 1);  // after every generated row and the openings

const QString kServerDatabase = QStringLiteral("garm_bench_money_%1").arg(QCoreApplication::applicationPid());

// n rows numbered 1..n, dated `perDay` to a day from 2020-01-01.
QString numbered(const db::Database& db, int perDay) {
  const QString day = db.engine() == db::Engine::Sqlite
                          ? QStringLiteral("date('2020-01-01', '+' || (i/%1) || ' days')").arg(perDay)
                          : QStringLiteral("to_char(DATE '2020-01-01' + (i/%1), 'YYYY-MM-DD')").arg(perDay);
  return "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<?) SELECT i, " + day + " AS d FROM n";
}

void partnerRows(db::Database& db, const QString& sn, int rows, const char* prefix) {
  db.exec("INSERT INTO qmx_ysyfk (gl_djh,k_rq,k_yfje,k_sfje,k_qcje,k_yhje,k_ljje,k_flag,k_type,k_djlx,k_djtxt,"
          "k_ghskh,u_sn,a_name,k_fkfs,k_note) "
          "SELECT ? || CAST(i AS varchar(12)), d, 100 + i % 7, CASE WHEN i % 3 = 0 THEN 290 ELSE 0 END, 0, 0, 0, 1, "
          "'kh', 'XS', '商品销售单', ?, ?, 'bench', '现金', '' FROM (" +
              numbered(db, std::max(1, rows / 2000)) + ") g",
          {QString::fromLatin1(prefix), sn, kBuiltInCode, rows});
}

db::Database& shop(int engine) {
  static QTemporaryDir dir;
  static std::map<int, db::Database> shops;
  db::Database& db = shops[engine];
  if (db.isOpen()) return db;
  benchpg::openShop(db, engine, dir.filePath("money.mdb"), kServerDatabase);
  schema::createAllTables(db);
  {
    db::ScopedTransaction t(db);
    if (db.scalar("SELECT count(*) FROM qmx_user WHERE u_sn=?", {kBuiltInCode}).toInt() == 0)
      db.exec("INSERT INTO qmx_user (u_sn,u_name,u_jy) VALUES (?,'bench',0)", {kBuiltInCode});
    for (const QString& sn : {kBig, kPayer})
      db.exec("INSERT INTO qmx_khxx (kh_sn,kh_name,kh_jm,kh_forbid,ck_sn,kh_lwje) VALUES (?,?,'K',0,'-1',0)",
              {sn, "客户" + sn});
    partnerRows(db, kBig, kBigRows, "XS");
    partnerRows(db, kPayer, kEarlierRows, "XP");
    db.exec("INSERT INTO qmx_xjyh (xj_rq,gl_djh,xj_dlx,xj_je,xj_ljje,xj_chk,u_name,ghs_name,ghs_sn,ck_name,xj_kmmc,"
            "xj_note,a_name) SELECT d, 'SK' || CAST(i AS varchar(12)), '收款单', CASE WHEN i % 4 = 0 THEN -150 "
            "ELSE 60 END, 0, '1', 'bench', '', '', '', ?, '', 'bench' FROM (" +
                numbered(db, std::max(1, kBigRows / 2000)) + ") g",
            {kCash, kBigRows});
    t.commit();
  }
  db.exec("ANALYZE");
  posting::recalcPartnerBalances(db, kBig, "kh", kFrom);
  posting::recalcPartnerBalances(db, kPayer, "kh", kFrom);
  posting::recalcCashBalances(db, kCash, kFrom);
  return db;
}

// Every balance wrong, so that a recalculation writes every row.
void forgetPartner(db::Database& db) { db.exec("UPDATE qmx_ysyfk SET k_ljje=0 WHERE k_ghskh=?", {kBig}); }
void forgetCash(db::Database& db) { db.exec("UPDATE qmx_xjyh SET xj_ljje=0 WHERE xj_kmmc=?", {kCash}); }

double num(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

// The floor's write: every row's balance, the cheapest plain way.
void writeBalances(db::Database& db, const QString& table, const QString& column, const std::vector<qint64>& ids,
                   const std::vector<double>& balances) {
  if (db.engine() == db::Engine::Sqlite) {
    const db::Prepared update(db, "UPDATE " + table + " SET " + column + "=? WHERE id=?");
    for (size_t i = 0; i < ids.size(); ++i) update.exec({balances[i], ids[i]});
    return;
  }
  QByteArray idText("{"), valueText("{");
  for (size_t i = 0; i < ids.size(); ++i) {
    if (i) idText += ',', valueText += ',';
    idText += QByteArray::number(ids[i]);
    valueText += QByteArray::number(balances[i], 'g', 17);
  }
  db.exec("UPDATE " + table + " SET " + column + "=v.b FROM unnest(CAST(? AS bigint[]), CAST(? AS double precision[])) "
          "AS v(id, b) WHERE " + table + ".id=v.id",
          {QString::fromLatin1(idText + '}'), QString::fromLatin1(valueText + '}')});
}

// The plain fold of the customer: one SELECT, the running sum, the writes
// (when asked) and the partner's balance.
void foldPartner(db::Database& db, bool write) {
  db::ScopedTransaction t(db);
  const auto rows = db.query("SELECT id, k_qcje, k_yfje, k_sfje FROM qmx_ysyfk WHERE k_ghskh=? AND k_type=? "
                             "AND k_rq>=? ORDER BY k_rq, id",
                             {kBig, "kh", kFrom});
  std::vector<qint64> ids;
  std::vector<double> balances;
  double balance = 0;
  for (const auto& r : rows.rows) {
    balance = roundTo(num(r[1]) + balance + num(r[2]) - num(r[3]), 6);
    if (write) ids.push_back(r[0].toLongLong()), balances.push_back(balance);
  }
  benchmark::DoNotOptimize(balance);
  if (write) writeBalances(db, "qmx_ysyfk", "k_ljje", ids, balances);
  db.exec("UPDATE qmx_khxx SET kh_lwje=? WHERE kh_sn=?", {balance, kBig});
  t.commit();
}

void foldCash(db::Database& db, bool write) {
  db::ScopedTransaction t(db);
  const auto rows = db.query("SELECT id, xj_je FROM qmx_xjyh WHERE xj_kmmc=? AND xj_chk='1' AND xj_rq>=? "
                             "ORDER BY xj_rq, id",
                             {kCash, kFrom});
  std::vector<qint64> ids;
  std::vector<double> balances;
  double balance = 0;
  for (const auto& r : rows.rows) {
    balance = roundTo(balance + num(r[1]), 6);
    if (write) ids.push_back(r[0].toLongLong()), balances.push_back(balance);
  }
  benchmark::DoNotOptimize(balance);
  if (write) writeBalances(db, "qmx_xjyh", "xj_ljje", ids, balances);
  t.commit();
}

posting::PostingContext context() {
  posting::PostingContext ctx{"审核员", "2030-01-01", {}};
  ctx.settings.amountDecimals = 2;
  ctx.settings.valueDecimals = 2;
  return ctx;
}

int receiptsMade = 0;

// A pending receipt of 100 with 5 written off (or none), dated after every
// earlier row.
QString pendingReceipt(db::Database& db, double writeOff = 5) {
  const finance::MoneyKind& sk = finance::moneyKind("SK");
  return finance::addRegistration(db, sk,
                                  {.partnerSn = kPayer,
                                   .date = kFirstReceipt.addDays(receiptsMade++).toString("yyyy-MM-dd"),
                                   .amount = 100,
                                   .writeOff = writeOff,
                                   .handlerSn = kBuiltInCode,
                                   .account = kCash,
                                   .note = "bench"},
                                  "bench", "客户" + kPayer);
}

bool audit(db::Database& db, const QString& no) {
  return finance::auditRegistration(db, finance::moneyKind("SK"), no, context());
}

using Body = void (*)(benchmark::State&, db::Database&);

struct Figure {
  const char* name;
  Body body;
};

void reportRows(benchmark::State& state, db::Database& db, const char* table, const char* account) {
  state.counters["rows"] =
      db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2=?").arg(table, account),
                {QString::fromLatin1(table) == "qmx_ysyfk" ? kBig : kCash})
          .toDouble();
}

// Runs `work` with every balance forgotten before each run (outside the
// clock), so that each run writes every row.
template <typename Forget, typename Work>
void everyRowWritten(benchmark::State& s, db::Database& db, Forget forget, Work work) {
  for (auto _ : s) {
    s.PauseTiming();
    forget(db);
    s.ResumeTiming();
    work(db);
  }
}

void partnerCount(benchmark::State& s, db::Database& db) { reportRows(s, db, "qmx_ysyfk", "k_ghskh"); }
void cashCount(benchmark::State& s, db::Database& db) { reportRows(s, db, "qmx_xjyh", "xj_kmmc"); }
void recalcPartner(db::Database& db) { posting::recalcPartnerBalances(db, kBig, "kh", kFrom); }
void recalcCash(db::Database& db) { posting::recalcCashBalances(db, kCash, kFrom); }

void auditReceipts(benchmark::State& s, db::Database& db, double writeOff) {
  for (auto _ : s) {
    s.PauseTiming();
    const QString no = pendingReceipt(db, writeOff);
    s.ResumeTiming();
    if (!audit(db, no)) s.SkipWithError("the receipt was not audited");
  }
  s.counters["earlier"] = double(kEarlierRows);
}

const Figure kFigures[] = {
    {"recalcPartner",
     [](benchmark::State& s, db::Database& db) {
       everyRowWritten(s, db, forgetPartner, recalcPartner);
       partnerCount(s, db);
     }},
    {"recalcPartner_floor",
     [](benchmark::State& s, db::Database& db) {
       everyRowWritten(s, db, forgetPartner, [](db::Database& d) { foldPartner(d, true); });
       partnerCount(s, db);
     }},
    {"recalcPartnerUnchanged",
     [](benchmark::State& s, db::Database& db) {
       recalcPartner(db);
       for (auto _ : s) recalcPartner(db);
     }},
    {"recalcPartnerUnchanged_floor", [](benchmark::State& s, db::Database& db) {
       for (auto _ : s) foldPartner(db, false);
     }},
    {"recalcCash",
     [](benchmark::State& s, db::Database& db) {
       everyRowWritten(s, db, forgetCash, recalcCash);
       cashCount(s, db);
     }},
    {"recalcCash_floor",
     [](benchmark::State& s, db::Database& db) {
       everyRowWritten(s, db, forgetCash, [](db::Database& d) { foldCash(d, true); });
       cashCount(s, db);
     }},
    {"recalcCashUnchanged",
     [](benchmark::State& s, db::Database& db) {
       recalcCash(db);
       for (auto _ : s) recalcCash(db);
     }},
    {"recalcCashUnchanged_floor", [](benchmark::State& s, db::Database& db) {
       for (auto _ : s) foldCash(db, false);
     }},
    {"auditReceipt", [](benchmark::State& s, db::Database& db) { auditReceipts(s, db, 5); }},
    // Without a write-off: no number is taken for the remainder's row.
    {"auditReceiptNoWriteOff", [](benchmark::State& s, db::Database& db) { auditReceipts(s, db, 0); }},
};

// One more receipt audited with triggers counting the rows it updates in
// the partner ledger and the journal: an audit dated after every earlier
// row must update none of them.
void countAuditUpdates(db::Database& db, const char* engine) {
  const bool pg = db.engine() == db::Engine::Postgres;
  const QString no = pendingReceipt(db);
  const QStringList tables{"qmx_ysyfk", "qmx_xjyh"};
  QString script = "CREATE TEMP TABLE bench_upd (t varchar(16), n bigint);";
  if (pg)
    script +=
        "CREATE FUNCTION pg_temp.bench_upd() RETURNS trigger AS $$ BEGIN "
        "UPDATE bench_upd SET n=n+1 WHERE t=TG_TABLE_NAME; RETURN NULL; END $$ LANGUAGE plpgsql;";
  for (const QString& t : tables) {
    script += QStringLiteral("INSERT INTO bench_upd VALUES ('%1', 0);").arg(t);
    script += pg ? QStringLiteral("CREATE TRIGGER bench_upd_%1 AFTER UPDATE ON %1 FOR EACH ROW "
                                  "EXECUTE FUNCTION pg_temp.bench_upd();")
                       .arg(t)
                 : QStringLiteral("CREATE TEMP TRIGGER bench_upd_%1 AFTER UPDATE ON main.%1 BEGIN "
                                  "UPDATE bench_upd SET n=n+1 WHERE t='%1'; END;")
                       .arg(t);
  }
  db.execScript(script);
  const bool audited = audit(db, no);
  std::printf("audit of %s (%s, %d earlier rows): %s; rows updated:", qPrintable(no), engine, kEarlierRows,
              audited ? "audited" : "NOT audited");
  for (const auto& r : db.query("SELECT t, n FROM bench_upd ORDER BY t").rows)
    std::printf(" %s %lld", qPrintable(r[0].toString()), r[1].toLongLong());
  std::printf("; its rows: %d in qmx_ysyfk\n",
              db.scalar("SELECT count(*) FROM qmx_ysyfk WHERE gl_djh=? OR gl_djh2=?", {no, no}).toInt());
  QString drop = "DROP TABLE bench_upd;";
  for (const QString& t : tables)
    drop += pg ? QStringLiteral("DROP TRIGGER bench_upd_%1 ON %1;").arg(t) : QStringLiteral("DROP TRIGGER bench_upd_%1;").arg(t);
  db.execScript(drop);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  const bool server = benchpg::serverGiven();
  std::vector<std::string> engines;
  for (int engine = 0; engine <= (server ? 1 : 0); ++engine) {
    engines.push_back(benchpg::kEngineNames[engine]);
    for (const Figure& f : kFigures) {
      const std::string name = std::string(f.name) + "/" + benchpg::kEngineNames[engine];
      const Body body = f.body;
      auto* b = benchmark::RegisterBenchmark(name.c_str(), [body, engine](benchmark::State& s) {
                  try {
                    body(s, shop(engine));
                  } catch (const std::exception& e) {
                    s.SkipWithError(e.what());
                  }
                })->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);
      b->Repetitions(QByteArray(f.name).startsWith("audit") ? 15 : 3);
    }
  }
  benchratio::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchratio::printPairs(reporter, {"recalcPartner", "recalcPartnerUnchanged", "recalcCash", "recalcCashUnchanged"},
                         engines);
  std::printf("\n%-36s %-11s %10s %10s\n", "figure", "engine", "ours ms", "goal ms");
  for (const std::string& e : engines)
    for (const char* f : {"auditReceipt", "auditReceiptNoWriteOff"})
      if (const auto ms = reporter.medianMs(f + ("/" + e)))
        std::printf("%-36s %-11s %10.2f %10.1f\n", f, e.c_str(), *ms, 10.0);
  for (int engine = 0; engine <= (server ? 1 : 0); ++engine) countAuditUpdates(shop(engine), benchpg::kEngineNames[engine]);
  benchmark::Shutdown();
  if (server) benchpg::dropDatabase(kServerDatabase);
  return 0;
}
