#pragma once
// The honest floor of a routine that writes rows: what the routine inserts,
// updates and deletes is recorded by triggers inside a transaction that is
// rolled back, and the floor then writes exactly those rows with the same
// final values in the cheapest plain way: each inserted row once with its
// final values, each updated row once with the columns that changed, each
// deleted row by its key. On SQLite each row is one prepared statement; on
// the server, where a round trip per row would make the floor slower than
// the routine, each table and shape is one set-based statement over the
// rows as JSON. Beside it the CPU clocks of the client and of the server's
// backend, and round-by-round samples of a routine and its floor printed as
// medians side by side.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/db/database.h"
#include "core/db/prepared.h"

namespace benchfloor {

// One row the routine left changed: inserted (all columns), updated (the
// columns that changed) or deleted. `key` is the row's id (rowid on SQLite).
struct RowWrite {
  enum class Op { Insert, Update, Delete };
  QString table;
  Op op = Op::Insert;
  qint64 key = 0;
  QStringList columns;  // insert: every column; update: the changed ones
  QVariantList values;  // of `columns`, final
  QString json;         // the server's final row, for the set-based writer
};

struct Writes {
  std::vector<RowWrite> rows;
  int inserted() const { return int(std::count_if(rows.begin(), rows.end(), [](const RowWrite& r) { return r.op == RowWrite::Op::Insert; })); }
  int updated() const { return int(std::count_if(rows.begin(), rows.end(), [](const RowWrite& r) { return r.op == RowWrite::Op::Update; })); }
  int deleted() const { return int(rows.size()) - inserted() - updated(); }
};

namespace detail {

inline QStringList userTables(db::Database& db) {
  QStringList out;
  for (const QString& t : db.tables())
    if (!t.startsWith(QLatin1String("sqlite_")) && !t.startsWith(QLatin1String("bench_"))) out << t;
  return out;
}

// SQLite: every column quoted, joined by the unit separator (a function of
// all the columns would pass SQLite's limit on arguments).
inline QString quotedImage(const QStringList& cols, const QString& prefix) {
  QStringList parts;
  for (const QString& c : cols) parts << QStringLiteral("quote(%1%2)").arg(prefix, c);
  return parts.join(QStringLiteral("||char(31)||"));
}

inline QString jsonOfRow(db::Database& db, const QString& table, const QStringList& cols, qint64 key) {
  if (db.engine() == db::Engine::Postgres)
    return db.scalar(QStringLiteral("SELECT row_to_json(t)::text FROM %1 t WHERE id=?").arg(table), {key}).toString();
  return db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE rowid=?").arg(quotedImage(cols, QString()), table), {key})
      .toString();
}

// The columns of an image as comparable texts, in column order.
inline QStringList imageColumns(db::Database& db, const QString& image, const QStringList& cols) {
  if (db.engine() == db::Engine::Sqlite) return image.split(QChar(0x1f));
  const QJsonObject o = QJsonDocument::fromJson(image.toUtf8()).object();
  QStringList out;
  for (const QString& c : cols) out << QString::fromUtf8(QJsonDocument(QJsonArray{o.value(c)}).toJson(QJsonDocument::Compact));
  return out;
}

}  // namespace detail

// Runs `work` in a transaction that is rolled back and returns the rows it
// left changed. Tables without an id column are watched on SQLite only (by
// rowid); on the server they are named on stderr once.
inline Writes capture(db::Database& db, const std::function<void()>& work) {
  const bool pg = db.engine() == db::Engine::Postgres;
  const QStringList tables = detail::userTables(db);
  std::map<QString, QStringList> columns;
  for (const QString& t : tables) columns[t] = db.columns(t);
  Writes out;
  db::ScopedTransaction t(db);
  QString script;
  if (pg) {
    script += QStringLiteral(
        "CREATE TEMP TABLE bench_cap (seq bigserial, tbl text, op text, rid bigint, old text);"
        "CREATE OR REPLACE FUNCTION pg_temp.bench_cap() RETURNS trigger AS $$ BEGIN "
        "IF TG_OP='DELETE' THEN INSERT INTO bench_cap(tbl,op,rid) VALUES (TG_TABLE_NAME,'D',OLD.id); "
        "ELSIF TG_OP='UPDATE' THEN INSERT INTO bench_cap(tbl,op,rid,old) VALUES (TG_TABLE_NAME,'U',OLD.id,row_to_json(OLD)::text); "
        "ELSE INSERT INTO bench_cap(tbl,op,rid) VALUES (TG_TABLE_NAME,'I',NEW.id); END IF; RETURN NULL; END $$ "
        "LANGUAGE plpgsql;");
    static bool told = false;
    for (const QString& tb : tables) {
      if (!columns[tb].contains(QStringLiteral("id"))) {
        if (!told) std::fprintf(stderr, "floor capture: %s has no id, not watched\n", qPrintable(tb));
        continue;
      }
      script += QStringLiteral(
                    "CREATE TRIGGER bench_cap_%1 AFTER INSERT OR UPDATE OR DELETE ON %1 FOR EACH ROW "
                    "EXECUTE FUNCTION pg_temp.bench_cap();")
                    .arg(tb);
    }
    told = true;
  } else {
    script += QStringLiteral("CREATE TEMP TABLE bench_cap (seq INTEGER PRIMARY KEY, tbl TEXT, op TEXT, rid INTEGER, old TEXT);");
    for (const QString& tb : tables) {
      script += QStringLiteral(
                    "CREATE TEMP TRIGGER bench_cap_i_%1 AFTER INSERT ON main.%1 BEGIN "
                    "INSERT INTO bench_cap(tbl,op,rid) VALUES ('%1','I',NEW.rowid); END;"
                    "CREATE TEMP TRIGGER bench_cap_u_%1 AFTER UPDATE ON main.%1 BEGIN "
                    "INSERT INTO bench_cap(tbl,op,rid,old) VALUES ('%1','U',OLD.rowid,%2); END;"
                    "CREATE TEMP TRIGGER bench_cap_d_%1 AFTER DELETE ON main.%1 BEGIN "
                    "INSERT INTO bench_cap(tbl,op,rid) VALUES ('%1','D',OLD.rowid); END;")
                    .arg(tb, detail::quotedImage(columns[tb], QStringLiteral("OLD.")));
    }
  }
  db.execScript(script);
  work();

  // Per row: whether it existed before and its first recorded old image.
  struct Seen {
    bool existed = true;
    QString old;
  };
  std::map<std::pair<QString, qint64>, Seen> seen;
  std::vector<std::pair<QString, qint64>> order;
  for (const auto& r : db.query(QStringLiteral("SELECT tbl, op, rid, old FROM bench_cap ORDER BY seq")).rows) {
    const auto k = std::pair{r[0].toString(), r[2].toLongLong()};
    const auto [it, fresh] = seen.try_emplace(k);
    if (!fresh) continue;
    order.push_back(k);
    const QString op = r[1].toString();
    it->second.existed = op != QLatin1String("I");
    it->second.old = r[3].toString();
  }
  for (const auto& k : order) {
    const auto& [table, key] = k;
    const Seen& s = seen[k];
    const QStringList& cols = columns[table];
    const QString keyColumn = pg ? QStringLiteral("id") : QStringLiteral("rowid");
    const auto now = db.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3=?").arg(cols.join(','), table, keyColumn), {key});
    RowWrite w;
    w.table = table;
    w.key = key;
    if (now.empty()) {
      if (!s.existed) continue;  // inserted and deleted again
      w.op = RowWrite::Op::Delete;
      out.rows.push_back(w);
      continue;
    }
    if (!s.existed) {
      w.op = RowWrite::Op::Insert;
      w.columns = cols;
      w.values = now.rows[0];
      if (pg) w.json = detail::jsonOfRow(db, table, cols, key);
      out.rows.push_back(w);
      continue;
    }
    if (s.old.isEmpty()) continue;  // deleted and inserted again under the same key: not met
    const QString nowJson = detail::jsonOfRow(db, table, cols, key);
    const QStringList before = detail::imageColumns(db, s.old, cols), after = detail::imageColumns(db, nowJson, cols);
    w.op = RowWrite::Op::Update;
    for (int c = 0; c < cols.size(); ++c)
      if (before.value(c) != after.value(c)) {
        w.columns << cols[c];
        w.values << now.rows[0][c];
      }
    if (w.columns.isEmpty()) continue;
    if (pg) w.json = nowJson;
    out.rows.push_back(w);
  }
  return out;  // the transaction rolls back: nothing of the work stays
}

// Writes the captured rows in one transaction as the floor does.
inline void write(db::Database& db, const Writes& w) {
  db::ScopedTransaction t(db);
  if (db.engine() == db::Engine::Sqlite) {
    for (const RowWrite& r : w.rows) {
      if (r.op == RowWrite::Op::Insert) {
        QStringList marks;
        for (int i = 0; i < r.columns.size(); ++i) marks << QStringLiteral("?");
        const bool hasId = r.columns.contains(QStringLiteral("id"));
        db::Params p = r.values;
        if (!hasId) p.prepend(r.key);
        db::Prepared(db, QStringLiteral("INSERT INTO %1 (%2%3) VALUES (%4%5)")
                             .arg(r.table, hasId ? QString() : QStringLiteral("rowid,"), r.columns.join(','),
                                  hasId ? QString() : QStringLiteral("?,"), marks.join(',')))
            .exec(p);
      } else if (r.op == RowWrite::Op::Update) {
        QStringList sets;
        for (const QString& c : r.columns) sets << c + QStringLiteral("=?");
        db::Params p = r.values;
        p << r.key;
        db::Prepared(db, QStringLiteral("UPDATE %1 SET %2 WHERE rowid=?").arg(r.table, sets.join(','))).exec(p);
      } else {
        db::Prepared(db, QStringLiteral("DELETE FROM %1 WHERE rowid=?").arg(r.table)).exec({r.key});
      }
    }
  } else {
    // One statement per table, operation and set of changed columns.
    std::map<std::tuple<QString, int, QString>, QStringList> groups;
    std::vector<std::tuple<QString, int, QString>> order;
    for (const RowWrite& r : w.rows) {
      const auto k = std::tuple{r.table, int(r.op), r.columns.join(',')};
      auto [it, fresh] = groups.try_emplace(k);
      if (fresh) order.push_back(k);
      it->second << (r.op == RowWrite::Op::Delete ? QString::number(r.key) : r.json);
    }
    for (const auto& k : order) {
      const auto& [table, op, cols] = k;
      const QStringList& items = groups[k];
      if (op == int(RowWrite::Op::Delete)) {
        db.exec(QStringLiteral("DELETE FROM %1 WHERE id = ANY(CAST(? AS bigint[]))").arg(table),
                {QStringLiteral("{") + items.join(',') + QStringLiteral("}")});
        continue;
      }
      const QString rows = QStringLiteral("[") + items.join(',') + QStringLiteral("]");
      if (op == int(RowWrite::Op::Insert)) {
        db.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM json_populate_recordset(NULL::%1, CAST(? AS json))")
                    .arg(table, cols),
                {rows});
      } else {
        QStringList sets;
        for (const QString& c : cols.split(',')) sets << QStringLiteral("%1=j.%1").arg(c);
        db.exec(QStringLiteral("UPDATE %1 SET %2 FROM json_populate_recordset(NULL::%1, CAST(? AS json)) j "
                               "WHERE %1.id=j.id")
                    .arg(table, sets.join(',')),
                {rows});
      }
    }
  }
  t.commit();
}

// CPU time of this thread (the client; on SQLite the engine too).
inline double clientCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// CPU time of the server backend serving `db` (0 on SQLite); read from
// /proc, so the server must run on this machine.
class ServerClock {
 public:
  explicit ServerClock(db::Database& db) {
    if (db.engine() == db::Engine::Postgres)
      path_ = QStringLiteral("/proc/%1/stat").arg(db.scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong());
  }
  double ms() const {
    if (path_.isEmpty()) return 0;
    QFile f(path_);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QString line = QString::fromLatin1(f.readAll());
    // utime and stime are fields 14 and 15, counted after the command's ")".
    const QStringList fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13) return 0;
    static const double tick = 1000.0 / double(sysconf(_SC_CLK_TCK));
    return (fields[11].toDouble() + fields[12].toDouble()) * tick;
  }

 private:
  QString path_;
};

// One timed run: wall, client CPU and server CPU in milliseconds.
struct Sample {
  double wall = 0, client = 0, server = 0;
};
template <class F>
Sample timed(db::Database& db, const ServerClock& server, F&& f) {
  const double c0 = clientCpuMs(), s0 = server.ms();
  const auto w0 = std::chrono::steady_clock::now();
  f();
  Sample s;
  s.wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - w0).count();
  s.client = clientCpuMs() - c0;
  s.server = server.ms() - s0;
  (void)db;
  return s;
}

// Samples of figures and their floors, taken round by round.
class Pairs {
 public:
  void add(const std::string& figure, bool floor, const Sample& s) {
    auto& p = figures_[figure];
    (floor ? p.floor : p.ours).push_back(s);
    if (std::find(order_.begin(), order_.end(), figure) == order_.end()) order_.push_back(figure);
  }
  double medianWall(const std::string& figure, bool floor) const {
    const auto it = figures_.find(figure);
    return it == figures_.end() ? 0 : median(floor ? it->second.floor : it->second.ours, Of::Wall);
  }
  // Ours, floor and ratio of the medians: wall, CPU (client + server), and
  // the CPU of client and server apart.
  void print(const char* title) const {
    std::printf("\n%s: medians in ms, ours / floor and ratio; cpu: client + server\n", title);
    std::printf("%-44s %8s %8s %6s %8s %8s %6s %8s %8s %8s %8s %5s\n", "figure", "wall", "floor", "ratio", "cpu",
                "floor", "ratio", "client", "floor", "server", "floor", "runs");
    for (const std::string& f : order_) {
      const auto& p = figures_.at(f);
      const double ow = median(p.ours, Of::Wall), fw = median(p.floor, Of::Wall);
      const double oc = median(p.ours, Of::Cpu), fc = median(p.floor, Of::Cpu);
      std::printf("%-44s %8.2f %8.2f %6.2f %8.2f %8.2f %6.2f %8.2f %8.2f %8.2f %8.2f %5zu\n", f.c_str(), ow, fw,
                  fw > 0 ? ow / fw : 0.0, oc, fc, fc > 0 ? oc / fc : 0.0, median(p.ours, Of::Client),
                  median(p.floor, Of::Client), median(p.ours, Of::Server), median(p.floor, Of::Server), p.ours.size());
    }
    std::fflush(stdout);
  }

 private:
  struct Pair {
    std::vector<Sample> ours, floor;
  };
  enum class Of { Wall, Cpu, Client, Server };
  static double median(const std::vector<Sample>& v, Of of) {
    if (v.empty()) return 0;
    std::vector<double> x;
    for (const Sample& s : v)
      x.push_back(of == Of::Wall     ? s.wall
                  : of == Of::Cpu    ? s.client + s.server
                  : of == Of::Client ? s.client
                                     : s.server);
    std::sort(x.begin(), x.end());
    const size_t n = x.size();
    return n % 2 ? x[n / 2] : (x[n / 2 - 1] + x[n / 2]) / 2;
  }
  std::map<std::string, Pair> figures_;
  std::vector<std::string> order_;
};

// One round of a figure: the routine on its document (`ours`) and the floor
// of the same work on another document of the same shape (`other`, the
// routine captured and its rows written). Each is captured just before it
// runs, so both find their rows warm and the floor's values are the ones
// the routine would write at that moment; odd rounds run the floor first.
// Returns what the floor wrote.
template <class Ours, class Other>
Writes runRound(db::Database& db, const ServerClock& server, Pairs& pairs, const std::string& figure, int round,
                Ours&& ours, Other&& other) {
  Writes rows;
  const auto runOurs = [&] {
    (void)capture(db, ours);
    pairs.add(figure, false, timed(db, server, ours));
  };
  const auto runFloor = [&] {
    rows = capture(db, other);
    pairs.add(figure, true, timed(db, server, [&] { write(db, rows); }));
  };
  if (round % 2) {
    runFloor();
    runOurs();
  } else {
    runOurs();
    runFloor();
  }
  return rows;
}

}  // namespace benchfloor
