// The server backup against pg_dump of the same database: a shop of about
// 1.3 million rows (goods, SKU barcodes, the goods ledger with its colour
// and size rows, purchase lines and the operation log, every column
// filled) on the PostgreSQL server named by GARM_PG_HOST, GARM_PG_PORT and
// GARM_PG_USER (scripts/pg-cluster start makes a throw-away one). Each
// round runs pg_dump (plain format into a file) and the backup into a
// .DAT, one after the other; the medians are compared. Argument: the
// number of rounds (default 3). GARM_BENCH_SCALE scales the rows.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <stdexcept>
#include <vector>

#include "bench/pgserver.h"
#include "core/backup/backup.h"
#include "core/db/database.h"
#include "core/schema/schema.h"

namespace {

double scale() {
  const char* env = std::getenv("GARM_BENCH_SCALE");
  const double f = env ? std::atof(env) : 1.0;
  return f > 0 ? f : 1.0;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Every column but the id gets a value of its type that changes from row
// to row; texts carry Chinese as a shop's do.
QString valueFor(const QString& type) {
  const QString t = type.toLower();
  if (t.contains(QLatin1String("int"))) return QStringLiteral("(i % 997)");
  if (t.contains(QLatin1String("double")) || t.contains(QLatin1String("real")) || t.contains(QLatin1String("numeric")))
    return QStringLiteral("((i % 10000) * 0.37)");
  return QStringLiteral("('羊毛衫' || (i % 50000))");
}

qint64 fillTable(db::Database& db, const QString& table, qint64 rows) {
  QStringList columns, values;
  for (const auto& c : db.columnInfo(table)) {
    if (c.name.toLower() == QLatin1String("id")) continue;
    columns << c.name;
    values << valueFor(c.type);
  }
  db.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM generate_series(1, %4) AS g(i)")
              .arg(table, columns.join(','), values.join(','))
              .arg(rows));
  return rows;
}

double secondsOf(const std::function<void()>& f) {
  QElapsedTimer t;
  t.start();
  f();
  return t.nsecsElapsed() / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  if (!benchpg::serverGiven()) return 2;
  const QString name = QStringLiteral("bench_backup_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
  QTemporaryDir dir;
  int status = 0;
  try {
    benchpg::createDatabase(name);
    db::Database db;
    db.openServer(benchpg::serverFor(name));
    schema::createAllTables(db);
    const struct {
      const char* table;
      int rows;
    } shop[] = {{"qmx_goods", 30000},        {"qmx_tm", 300000},     {"qmx_goodslist", 300000},
                {"qmx_goodslistmx", 300000}, {"qmx_jhspmx", 200000}, {"qmx_log", 170000}};
    qint64 total = 0;
    for (const auto& s : shop) total += fillTable(db, QString::fromLatin1(s.table), qint64(s.rows * scale()));
    db.exec(QStringLiteral("ANALYZE"));
    std::printf("shop of %lld rows in %d tables filled\n", static_cast<long long>(total), int(std::size(shop)));

    const db::ServerSpec server = benchpg::serverFor(name);
    const QString dump = dir.filePath(QStringLiteral("dump.sql"));
    const QString dat = dir.filePath(QStringLiteral("backup.DAT"));
    std::vector<double> dumps, backups;
    for (int round = 0; round < rounds; ++round) {
      dumps.push_back(secondsOf([&] {
        QProcess p;
        p.start(QStringLiteral("pg_dump"), {QStringLiteral("-h"), server.host, QStringLiteral("-p"),
                                            QString::number(server.port), QStringLiteral("-U"), server.user,
                                            QStringLiteral("-f"), dump, name});
        if (!p.waitForFinished(-1) || p.exitCode() != 0)
          throw std::runtime_error("pg_dump failed: " + p.readAllStandardError().toStdString());
      }));
      backups.push_back(secondsOf([&] { backup::backupToFile(db, dat); }));
      std::printf("round %d: pg_dump %.2f s, backup %.2f s\n", round + 1, dumps.back(), backups.back());
    }
    const double d = median(dumps), b = median(backups);
    std::printf("%-10s %10s %10s\n", "", "s", "MB");
    std::printf("%-10s %10.2f %10.1f\n", "pg_dump", d, QFile(dump).size() / 1048576.0);
    std::printf("%-10s %10.2f %10.1f\n", "backup", b, QFile(dat).size() / 1048576.0);
    std::printf("backup / pg_dump = %.2fx (medians of %d rounds)\n", d > 0 ? b / d : 0, rounds);
    db.close();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    status = 1;
  }
  benchpg::dropDatabase(name);
  return status;
}
