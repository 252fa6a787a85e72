// The member list of a large shop: 200,000 members (GARM_BENCH_SCALE scales
// them). Times, as medians of GARM_BENCH_RUNS (default 5), the member
// search for "138" over card, pinyin, name and phones, and the birthday
// window of the next 10 days, each read whole as the list reads it, against
// a bare SELECT of the same rows (the rows the search found, copied into a
// table of their own and read back whole): the floor any search of those
// rows pays. Both engines: a SQLite file, and the PostgreSQL server named by
// GARM_PG_HOST when there is one.
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QUuid>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "bench/pgserver.h"
#include "core/db/database.h"
#include "core/db/prepared.h"
#include "core/schema/schema.h"
#include "members/rules/memberlist.h"

namespace {

int memberCount() {
  const char* env = std::getenv("GARM_BENCH_SCALE");
  const double f = env ? std::atof(env) : 1.0;
  return f > 0 ? int(200000 * f) : 200000;
}

int runs() {
  const char* env = std::getenv("GARM_BENCH_RUNS");
  const int n = env ? std::atoi(env) : 5;
  return n > 0 ? n : 5;
}

double medianMs(const std::function<void()>& once) {
  std::vector<double> v;
  for (int i = 0; i < runs(); ++i) {
    QElapsedTimer t;
    t.start();
    once();
    v.push_back(double(t.nsecsElapsed()) / 1e6);
  }
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Members with mobiles, phones and names of which a few hundredths hold
// "138", birthdays spread over the year.
void fill(db::Database& db, int members) {
  db::ScopedTransaction tx(db);
  const db::Prepared insert(
      db,
      QStringLiteral("insert into qmx_hyxx (hy_sn, hy_bh, hy_name, hy_jm, hy_status, hl_sn, hh_sn, hy_jf, hy_zjf, "
                     "hy_zhje, hy_zje, hy_sj, hy_qx, hy_sr, hy_jrrq, hy_mobile, hy_tele, hy_sex, hy_chk) "
                     "values (?,?,?,?,1,'100001','100001',?,?,0,0,1,0,?,'2024-01-01',?,?,'男',0)"));
  const QDate first(1970, 1, 1);
  for (int i = 0; i < members; ++i) {
    const QString n = QString::number(i);
    // Mobiles: one in 50 starts with 138, the rest with other prefixes.
    const QString mobile = (i % 50 == 0 ? QStringLiteral("138") : QStringLiteral("15")) +
                           QString::number(10000000 + (i * 7919) % 90000000);
    insert.exec({QString::number(200000 + i), QString::number(300000 + i), QStringLiteral("会员") + n,
                 QStringLiteral("HY") + n, double(i % 500), double(i % 500),
                 first.addDays((i * 37) % 10000).toString(QStringLiteral("yyyy-MM-dd")), mobile,
                 QStringLiteral("0571-") + QString::number(60000000 + i)});
  }
  tx.commit();
}

// The search read whole, and the same rows read whole from a table that
// holds only them.
void compare(db::Database& db, const char* engine, const char* what, const db::Statement& search) {
  int rows = 0;
  const double searched = medianMs([&] { rows = db.query(search).size(); });
  db.exec(QStringLiteral("drop table if exists bench_same"));
  db.exec(QStringLiteral("create table bench_same as select * from qmx_hyxx where id in (select id from (") +
              QString(search.sql).replace(QStringLiteral(" order by a.id desc"), QString())
                  .replace(QStringLiteral(" order by id"), QString()) +
              QStringLiteral(") s)"),
          search.params);
  int bareRows = 0;
  const double bare = medianMs([&] { bareRows = db.query(QStringLiteral("select * from bench_same")).size(); });
  std::printf("%-10s %-22s rows %7d  search %9.1f ms  bare select %9.1f ms (%d rows)  ratio %.2f\n", engine, what,
              rows, searched, bare, bareRows, bare > 0 ? searched / bare : 0.0);
}

void measure(int engine) {
  const char* name = benchpg::kEngineNames[engine];
  QTemporaryDir dir;
  const QString server = QStringLiteral("bench_members_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
  {
    db::Database db;
    benchpg::openShop(db, engine, dir.filePath(QStringLiteral("members.mdb")), server);
    schema::createAllTables(db);
    const int n = memberCount();
    QElapsedTimer t;
    t.start();
    fill(db, n);
    std::printf("%-10s %d members filled in %.1f s\n", name, n, double(t.elapsed()) / 1000.0);
    members::MemberSearch s;
    s.key = QStringLiteral("138");
    compare(db, name, "member search \"138\"", members::memberSearch(s));
    compare(db, name, "birthdays, 10 days", members::birthdaySearch(QDate(2026, 12, 25), 10));
  }
  if (engine == 1) benchpg::dropDatabase(server);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  measure(0);
  if (benchpg::serverGiven()) measure(1);
  return 0;
}
