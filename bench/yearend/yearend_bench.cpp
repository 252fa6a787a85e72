// A backup and the year-end closing on a shop of 10^6 goods-ledger rows
// over two years (half of them up to the cut-off), with its cash journal,
// invoice and partner ledgers. The file is made once per run in a
// temporary folder; each closing works on a fresh copy of it.
//
// GARM_BENCH_SCALE (default 1) scales the row counts. The closing runs
// with SQLite's default page cache and with the program's.
#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

#include "core/backup/backup.h"
#include "core/db/database.h"
#include "core/db/pagecache.h"
#include "core/schema/schema.h"
#include "shell/rules/yearend.h"

namespace {

int scaled(int n) {
  const char* env = std::getenv("GARM_BENCH_SCALE");
  const double f = env ? std::atof(env) : 1.0;
  return f > 0 ? std::max(1, int(n * f)) : n;
}

QTemporaryDir& folder() {
  static QTemporaryDir dir;
  return dir;
}

// Rows are spread over 730 days from 2020-01-01; 8000 goods in 5 warehouses.
const QString& shopFile() {
  static const QString path = [] {
    const QString p = folder().filePath("shop.mdb");
    db::Database db;
    db.open(p, true);
    {
      db::ScopedTransaction t(db);
      schema::createAllTables(db);
      t.commit();
    }
    db::ScopedTransaction t(db);
    const QString days = QStringLiteral("date('2020-01-01', '+' || (i % 730) || ' days')");
    db.exec(QStringLiteral(
                "insert into qmx_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,gl_sl,gl_je,gl_dj,gl_sqsl,gl_sqje,"
                "gl_kc,gl_kczje,gl_pjjj) with recursive n(i) as (select 1 union all select i+1 from n where i<?) "
                "select case when i % 5 = 0 then 'cj' else 'xs' end,'D' || (i / 3),%1 || ' 10:00:00',"
                "'G' || (i % 8000),'10000' || (i % 5 + 1),1,5,5,i % 50,(i % 50)*5,i % 50 + 1,(i % 50 + 1)*5,5 from n")
                .arg(days),
            {scaled(1000000)});
    db.exec(QStringLiteral(
                "insert into qmx_xjyh (xj_rq,gl_djh,xj_je,xj_ljje,xj_chk,xj_kmmc) with recursive n(i) as "
                "(select 1 union all select i+1 from n where i<?) select %1,'XJ' || i,1,i,'1','账户' || (i % 10) from n")
                .arg(days),
            {scaled(100000)});
    db.exec(QStringLiteral(
                "insert into qmx_fpdjb (fp_rq,gl_djh,fp_yfje,fp_kpje,fp_ljje,fp_type,fp_ghskh,fp_check) with recursive "
                "n(i) as (select 1 union all select i+1 from n where i<?) select %1,'CJ' || i,1,0,i % 7,"
                "case when i % 2 = 0 then 'ghs' else 'kh' end,'P' || (i % 500),1 from n")
                .arg(days),
            {scaled(100000)});
    db.exec(QStringLiteral(
                "insert into qmx_ysyfk (k_rq,gl_djh,k_yfje,k_sfje,k_ljje,k_type,k_ghskh) with recursive "
                "n(i) as (select 1 union all select i+1 from n where i<?) select %1,'CJ' || i,1,0,i % 7,"
                "case when i % 2 = 0 then 'ghs' else 'kh' end,'P' || (i % 500) from n")
                .arg(days),
            {scaled(100000)});
    t.commit();
    db.close();
    return p;
  }();
  return path;
}

void BM_Backup(benchmark::State& state) {
  db::Database db;
  db.open(shopFile());
  const QString target = folder().filePath("backup.DAT");
  for (auto _ : state) backup::backupToFile(db, target);
  state.counters["MB"] = double(QFile(target).size()) / (1024 * 1024);
}

// The argument is the SQLite page cache in MiB: 2 is the engine's own
// default, 128 the program's.
void BM_YearEndClosing(benchmark::State& state) {
  const int ours = db::pageCacheMiB();
  db::setPageCacheMiB(int(state.range(0)));
  const QString copy = folder().filePath("closing.mdb");
  for (auto _ : state) {
    state.PauseTiming();
    for (const char* side : {"", "-wal", "-shm"}) QFile::remove(copy + side);
    QFile::copy(shopFile(), copy);
    db::Database db;
    db.open(copy);
    state.ResumeTiming();
    yearend::Options o;
    o.cutOff = "2020-12-31";
    o.today = "2021-03-01";
    o.operatorName = "admin";
    yearend::closeYear(db, o);
    state.PauseTiming();
    state.counters["ledger rows left"] = db.scalar("select count(*) from qmx_goodslist").toDouble();
    db.close();
    state.ResumeTiming();
  }
  db::setPageCacheMiB(ours);
}

}  // namespace

BENCHMARK(BM_Backup)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_YearEndClosing)->Arg(2)->Arg(db::kDefaultPageCacheMiB)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_MAIN();
