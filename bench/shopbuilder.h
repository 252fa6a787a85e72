#pragma once
// What the benchmarks' shops have in common, made once here: codes, the
// goods classes and goods of the statistics screens' shops and the plans of
// a statement on either engine (their start is bench/screenbench.h);
// for the money benchmarks each partner's history of due and paid amounts
// with its running balance, the shop of each engine kept for the run, and
// the figures registered on each engine.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bench/pgserver.h"
#include "core/db/database.h"
#include "core/schema/schema.h"

namespace shopbuilder {

// A code of six digits after its prefix: "G000012".
inline QString code(const char* prefix, int n) {
  return QString::fromLatin1(prefix) + QString::number(n).rightJustified(6, '0');
}

// The class "01" 服装 with `classes` sub-classes "0100"… named 类别0….
inline void goodsClasses(db::Database& db, int classes) {
  db.exec("INSERT INTO qmx_goodsclass (gc_sn, gc_name, gc_pid, gc_key) VALUES ('01','服装',0,1)");
  for (int c = 0; c < classes; ++c)
    db.exec("INSERT INTO qmx_goodsclass (gc_sn, gc_name, gc_pid, gc_key) VALUES (?,?,1,?)",
            {QStringLiteral("01%1").arg(c, 2, 10, QChar('0')), QStringLiteral("类别%1").arg(c), c + 2});
}

// Goods G000000… in turn over the sub-classes; with suppliers, each also
// from one of S000000… in turn, 100 in stock and enabled.
struct Goods {
  int count = 0;
  int classes = 1;
  int suppliers = 0;
};

inline void goods(db::Database& db, const Goods& g) {
  for (int n = 0; n < g.count; ++n) {
    const QString sn = code("G", n), cls = QStringLiteral("01%1").arg(n % g.classes, 2, 10, QChar('0'));
    if (g.suppliers > 0)
      db.exec("INSERT INTO qmx_goods (g_sn, g_name, g_jm, gc_sn, ghs_sn, g_kc, g_jy, dw_name, gg_name, color_name) "
              "VALUES (?,?,?,?,?,100,0,'件','L','黑色')",
              {sn, QStringLiteral("商品%1").arg(n), code("SP", n), cls, code("S", n % g.suppliers)});
    else
      db.exec("INSERT INTO qmx_goods (g_sn, g_name, g_jm, gc_sn, dw_name, gg_name, color_name) "
              "VALUES (?,?,?,?,'件','L','黑色')",
              {sn, QStringLiteral("商品%1").arg(n), code("SP", n), cls});
  }
}

// The engine's plan of a statement, a line per step.
inline QStringList planOf(db::Database& db, const db::Statement& st) {
  const bool server = db.engine() == db::Engine::Postgres;
  QStringList lines;
  for (const auto& line : db.query((server ? "EXPLAIN " : "EXPLAIN QUERY PLAN ") + st.sql, st.params).rows)
    lines << line.back().toString();
  return lines;
}

// The plans gathered by a screen benchmark, after its table.
inline void printPlans(const char* engine, const QStringList& plans, const char* title = "plans") {
  std::printf("\n%s %s:\n", engine, title);
  for (const QString& line : plans) std::printf("%s\n", qPrintable(line));
  std::printf("\n");
}

// The handler '07' and the customers K000000… of a money benchmark, enabled;
// with a warehouse, bound to it.
inline void handlerAndCustomers(db::Database& db, int customers, const QString& warehouse = {}) {
  db.exec("INSERT INTO qmx_user (u_sn,u_name,u_jy) VALUES ('07','bench',0)");
  for (int c = 0; c < customers; ++c) {
    if (warehouse.isEmpty())
      db.exec("INSERT INTO qmx_khxx (kh_sn,kh_name,kh_forbid) VALUES (?,?,0)", {code("K", c), code("K", c)});
    else
      db.exec("INSERT INTO qmx_khxx (kh_sn,kh_name,kh_forbid,ck_sn) VALUES (?,?,0,?)",
              {code("K", c), code("K", c), warehouse});
  }
}

// Each partner's history of `rowsEach` rows spread over `spanDays` from
// `first`: due 100 to 106 in turn, 90 paid on every third row, and the
// running balance after the row.
inline void partnerHistory(int partners, int rowsEach, const QDate& first, int spanDays,
                           const std::function<void(int partner, int row, const QString& date, double due,
                                                    double paid, double balance)>& visit) {
  for (int c = 0; c < partners; ++c) {
    double balance = 0;
    for (int r = 0; r < rowsEach; ++r) {
      const double due = 100 + r % 7, paid = r % 3 ? 0 : 90;
      balance += due - paid;
      visit(c, r, first.addDays(qint64(r) * spanDays / rowsEach).toString("yyyy-MM-dd"), due, paid, balance);
    }
  }
}

// The server database of a money benchmark's shop: its name and the process.
inline QString serverDatabase(const QString& name) {
  return QStringLiteral("garm_bench_%1_%2").arg(name).arg(QCoreApplication::applicationPid());
}

// The shop `name` on engine 0 (a file) or 1 (the server), made by `fill` in
// one transaction and analysed at its first use, then kept for the run.
inline db::Database& shopOn(int engine, const QString& name, const std::function<void(db::Database&)>& fill) {
  static QTemporaryDir dir;
  static std::map<std::pair<QString, int>, db::Database> shops;
  db::Database& db = shops[{name, engine}];
  if (db.isOpen()) return db;
  benchpg::openShop(db, engine, dir.filePath(name + ".mdb"), serverDatabase(name));
  schema::createAllTables(db);
  db::ScopedTransaction t(db);
  fill(db);
  t.commit();
  db.exec("ANALYZE");
  return db;
}

// One figure of a money benchmark; its argument is the engine.
struct Figure {
  const char* name;
  void (*fn)(benchmark::State&);
  int iterations = 5;
};

// Registers the figures as "name/engine" on the file and, when a server is
// given, on the server; `before` runs first on each engine. Drops the
// server's shop at the end.
inline int runFigures(int argc, char** argv, const QString& shopName, const std::vector<Figure>& figures,
                      const std::function<void(int engine)>& before = {}) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  const bool server = benchpg::serverGiven();
  for (int engine = 0; engine <= (server ? 1 : 0); ++engine) {
    if (before) before(engine);
    const std::string suffix = std::string("/") + benchpg::kEngineNames[engine];
    for (const Figure& f : figures)
      benchmark::RegisterBenchmark((f.name + suffix).c_str(), f.fn)
          ->Arg(engine)
          ->Unit(benchmark::kMillisecond)
          ->Iterations(f.iterations);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (server) benchpg::dropDatabase(serverDatabase(shopName));
  return 0;
}

}  // namespace shopbuilder
