#include "core/migrate/migrate.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

#include "core/db/wholefile.h"
#include "core/schema/catalogue.h"
#include "core/schema/indexes.h"
#include "core/schema/schema.h"
#include "core/upgrade/upgrade.h"

namespace migrate {

qint64 Report::rows() const {
  qint64 n = 0;
  for (const auto& t : tables) n += t.rows;
  return n;
}

namespace {

// Rows read per query, and the most parameters one insert carries (both
// engines take far more; this keeps one statement's text small).
constexpr int kPage = 2000;
constexpr int kBatchRows = 200;
constexpr int kMaxParams = 20000;

enum class Kind { Integer, Real, Text };

struct Target {
  QString name;
  Kind kind = Kind::Text;
  int bits = 64;  // of an integer column
};

struct Plan {
  QString table;
  std::vector<Target> columns;
  bool hasId = false;  // a counter column, with its sequence
  bool byId = false;   // rows read in id order (ids unique in the source)
};

bool isName(const QString& s) {
  static const QRegularExpression name(QStringLiteral("^[a-z_][a-z0-9_]*$"));
  return name.match(s).hasMatch();
}

Target describe(const QString& table, const db::Database::ColumnInfo& c, db::Engine engine) {
  const QString t = c.type.toLower();
  Target out{c.name.toLower()};
  bool known = true;
  if (engine == db::Engine::Postgres) {
    if (t == QLatin1String("integer"))
      out = {out.name, Kind::Integer, 32};
    else if (t == QLatin1String("bigint"))
      out = {out.name, Kind::Integer, 64};
    else if (t == QLatin1String("smallint"))
      out = {out.name, Kind::Integer, 16};
    else if (t == QLatin1String("double precision"))
      out = {out.name, Kind::Real};
    else if (t == QLatin1String("text") || t == QLatin1String("character varying"))
      out = {out.name, Kind::Text};
    else
      known = false;
  } else {
    // SQLite's own rules for a declared type.
    if (t.contains(QLatin1String("int")))
      out = {out.name, Kind::Integer, 64};
    else if (t.contains(QLatin1String("char")) || t.contains(QLatin1String("clob")) ||
             t.contains(QLatin1String("text")))
      out = {out.name, Kind::Text};
    else if (t.contains(QLatin1String("real")) || t.contains(QLatin1String("floa")) ||
             t.contains(QLatin1String("doub")))
      out = {out.name, Kind::Real};
    else
      known = false;
  }
  if (!known)
    throw Failure(QStringLiteral("表 %1 的列 %2 是目标数据库中未知的类型 %3，迁移没有进行。").arg(table, c.name, c.type));
  return out;
}

bool isInteger(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool: return true;
    default: return false;
  }
}

bool isReal(const QVariant& v) { return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float; }

// The value as the target column stores it, unchanged in meaning; nullopt
// with the reason when the target would reject it or change it.
std::optional<QVariant> fit(const QVariant& v, const Target& c, QString* why) {
  if (!v.isValid() || v.isNull()) return QVariant();
  if (v.typeId() == QMetaType::QByteArray) {
    *why = QStringLiteral("是二进制数据");
    return std::nullopt;
  }
  switch (c.kind) {
    case Kind::Integer: {
      qint64 x = 0;
      if (isInteger(v)) {
        x = v.toLongLong();
      } else if (isReal(v)) {
        const double d = v.toDouble();
        if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) >= 9.2e18) {
          *why = QStringLiteral("不是整数，这一列只收整数");
          return std::nullopt;
        }
        x = qint64(d);
      } else {
        *why = QStringLiteral("是文本，这一列只收整数");
        return std::nullopt;
      }
      const qint64 top = c.bits == 16 ? 32767 : c.bits == 32 ? 2147483647LL : std::numeric_limits<qint64>::max();
      if (x > top || x < -top - 1) {
        *why = QStringLiteral("超出这一列整数的范围");
        return std::nullopt;
      }
      return QVariant(x);
    }
    case Kind::Real: {
      if (isReal(v)) return QVariant(v.toDouble());
      if (isInteger(v)) {
        const qint64 x = v.toLongLong();
        const double d = double(x);
        if (std::fabs(d) < 9.2e18 && qint64(d) == x) return QVariant(d);
        *why = QStringLiteral("无法在这一列精确保存");
        return std::nullopt;
      }
      *why = QStringLiteral("是文本，这一列只收数字");
      return std::nullopt;
    }
    case Kind::Text: {
      if (isInteger(v) || isReal(v)) {
        *why = QStringLiteral("是数字，这一列只收文本");
        return std::nullopt;
      }
      const QString s = v.toString();
      if (s.contains(QChar(0))) {
        *why = QStringLiteral("含有空字符");
        return std::nullopt;
      }
      return QVariant(s);
    }
  }
  return std::nullopt;
}

QString shown(const QVariant& v) {
  if (v.typeId() == QMetaType::QByteArray) return QStringLiteral("(%1 字节)").arg(v.toByteArray().size());
  QString s = v.toString();
  s.replace(QChar(0), QStringLiteral("\\0"));
  if (s.size() > 40) s = s.left(40) + QStringLiteral("…");
  if (v.typeId() == QMetaType::QString) return u'"' + s + u'"';
  return s;
}

// Every table of the current schema with its target columns; a layout of
// the source that differs from it is refused with every difference.
std::vector<Plan> planTables(db::Database& from, db::Database& to) {
  std::vector<Plan> plans;
  QStringList problems, known;
  const QStringList present = from.tables();
  for (const auto& entry : schema::catalogue()) {
    const QString table = entry.table.toLower();
    if (known.contains(table)) continue;
    known << table;
    if (!isName(table)) throw Failure(QStringLiteral("表名 %1 不是本程序的表名。").arg(table));
    if (!present.contains(table)) {
      problems << QStringLiteral("源数据库缺少表 %1").arg(table);
      continue;
    }
    Plan p;
    p.table = table;
    for (const auto& c : to.columnInfo(table)) {
      p.columns.push_back(describe(table, c, to.engine()));
      if (!isName(p.columns.back().name))
        throw Failure(QStringLiteral("表 %1 的列名 %2 不是本程序的列名。").arg(table, c.name));
    }
    QStringList targetNames, sourceNames;
    for (const auto& c : p.columns) targetNames << c.name;
    for (const QString& c : from.columns(table)) sourceNames << c.toLower();
    for (const QString& c : sourceNames)
      if (!targetNames.contains(c)) problems << QStringLiteral("源数据库的表 %1 多出列 %2").arg(table, c);
    for (const QString& c : targetNames)
      if (!sourceNames.contains(c)) problems << QStringLiteral("源数据库的表 %1 缺少列 %2").arg(table, c);
    p.hasId = targetNames.contains(QStringLiteral("id"));
    if (p.hasId && sourceNames.contains(QStringLiteral("id"))) {
      // The target's id is its primary key: every row needs one of its own.
      p.byId = from.scalar("SELECT count(*) - count(DISTINCT id) FROM " + table).toLongLong() == 0;
      if (!p.byId) problems << QStringLiteral("源数据库的表 %1 有重复的或空的 id").arg(table);
    }
    plans.push_back(std::move(p));
  }
  for (const QString& t : present)
    if (!known.contains(t)) problems << QStringLiteral("源数据库多出表 %1").arg(t);
  if (!problems.isEmpty()) {
    // A database that is not a shop's at all would list every table.
    constexpr int kShown = 20;
    const qsizetype more = problems.size() - kShown;
    if (more > 0) {
      problems = problems.mid(0, kShown);
      problems << QStringLiteral("……另有 %1 处不同").arg(more);
    }
    throw Failure(QStringLiteral("源数据库的表结构与当前的表结构不同，迁移没有进行：\n") + problems.join(u'\n'));
  }
  return plans;
}

QStringList names(const Plan& p) {
  QStringList out;
  for (const auto& c : p.columns) out << c.name;
  return out;
}

// The rows of one table page by page, in id order or, without unique ids,
// in the order of all their columns (the same on both engines: texts
// compare byte by byte, nulls first).
void forEachPage(db::Database& db, const Plan& p, const std::function<void(const db::ResultSet&)>& f) {
  const QStringList cols = names(p);
  const QString list = cols.join(QStringLiteral(", "));
  if (!p.byId) {
    QStringList order;
    for (const QString& c : cols) order << c + QStringLiteral(" NULLS FIRST");
    f(db.query("SELECT " + list + " FROM " + p.table + " ORDER BY " + order.join(QStringLiteral(", "))));
    return;
  }
  const int idCol = int(cols.indexOf(QStringLiteral("id")));
  const QString sql =
      "SELECT " + list + " FROM " + p.table + " WHERE id > ? ORDER BY id LIMIT " + QString::number(kPage);
  QVariant after = std::numeric_limits<qint64>::min();
  for (;;) {
    const db::ResultSet rs = db.query(sql, {after});
    if (rs.empty()) return;
    f(rs);
    if (rs.size() < kPage) return;
    after = rs.rows.back()[idCol];
  }
}

qint64 lastId(db::Database& db, const Plan& p) {
  return std::max(db.idSequence(p.table),
                  db.scalar("SELECT coalesce(max(id), 0) FROM " + p.table).toLongLong());
}

// Values the target would reject; once there is one, nothing more is
// written, but every table is still read so that the operator learns of
// all of them (up to a few) in one run.
struct Refusals {
  static constexpr int kShown = 20;
  QStringList lines;
  qint64 count = 0;
  void add(const QString& line) {
    if (++count <= kShown) lines << line;
  }
  void throwIfAny() const {
    if (count == 0) return;
    if (count == 1) throw Failure(lines[0] + QStringLiteral("，目标数据库不接受这个值；迁移没有进行，请先改正这个值。"));
    QString text = QStringLiteral("目标数据库不接受下面 %1 个值；迁移没有进行，请先改正这些值：\n").arg(count) +
                   lines.join(u'\n');
    if (count > kShown) text += QStringLiteral("\n……另有 %1 个").arg(count - kShown);
    throw Failure(text);
  }
};

qint64 copyTable(db::Database& from, db::Database& to, const Plan& p, Refusals& refusals) {
  const QStringList cols = names(p);
  const int n = int(cols.size());
  const int idCol = int(cols.indexOf(QStringLiteral("id")));
  const int batch = std::max(1, std::min(kBatchRows, kMaxParams / n));
  const QString head = "INSERT INTO " + p.table + " (" + cols.join(QStringLiteral(", ")) + ") VALUES ";
  const QString one = u'(' + QStringList(n, QStringLiteral("?")).join(QStringLiteral(", ")) + u')';
  auto statement = [&](int rows) { return head + QStringList(rows, one).join(QStringLiteral(", ")); };
  // The full batch's statement is built once per table.
  const QString full = statement(batch);

  to.exec("DELETE FROM " + p.table);
  db::Params pending;
  pending.reserve(batch * n);
  int pendingRows = 0;
  qint64 position = 0;
  auto flush = [&] {
    if (pendingRows == 0 || refusals.count > 0) {
      pending.clear();
      pendingRows = 0;
      return;
    }
    to.exec(pendingRows == batch ? full : statement(pendingRows), pending);
    pending.clear();
    pendingRows = 0;
  };
  forEachPage(from, p, [&](const db::ResultSet& rs) {
    for (const auto& row : rs.rows) {
      ++position;
      for (int i = 0; i < n; ++i) {
        QString why;
        const auto v = fit(row[i], p.columns[size_t(i)], &why);
        if (!v) {
          const QString where = idCol >= 0 && !row[idCol].isNull()
                                    ? QStringLiteral("id 为 %1 的行").arg(row[idCol].toString())
                                    : QStringLiteral("第 %1 行").arg(position);
          refusals.add(QStringLiteral("表 %1 中 %2，列 %3 的值 %4 %5")
                           .arg(p.table, where, p.columns[size_t(i)].name, shown(row[i]), why));
          continue;
        }
        pending << *v;
      }
      if (++pendingRows == batch) flush();
    }
  });
  flush();

  if (p.hasId && refusals.count == 0) {
    const qint64 last = lastId(from, p);
    const Target& id = p.columns[size_t(idCol)];
    if (id.bits == 32 && last > 2147483647LL)
      throw Failure(QStringLiteral("表 %1 的 id 序列 %2 超出目标数据库的整数范围，迁移没有进行。")
                        .arg(p.table)
                        .arg(last));
    to.setIdSequence(p.table, last);
  }
  return position;
}

// One table's fingerprint: rows, and per column the nulls, the sum of its
// numbers and a digest of every value in row order. Numbers are written by
// value (13 and 13.0 alike), texts by their bytes, so an engine's own
// types do not count but every changed value does.
struct Digest {
  qint64 rows = 0;
  std::vector<qint64> nulls;
  std::vector<long double> sums;
  std::vector<QByteArray> hashes;
};

void feed(QCryptographicHash& h, const QVariant& v) {
  if (!v.isValid() || v.isNull()) {
    h.addData(QByteArrayView("n;"));
  } else if (isInteger(v)) {
    h.addData("i" + QByteArray::number(v.toLongLong()) + ";");
  } else if (isReal(v)) {
    const double d = v.toDouble();
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.2e18)
      h.addData("i" + QByteArray::number(qint64(d)) + ";");
    else
      h.addData("r" + QByteArray::number(d, 'g', 17) + ";");
  } else if (v.typeId() == QMetaType::QByteArray) {
    const QByteArray b = v.toByteArray();
    h.addData("b" + QByteArray::number(b.size()) + ":" + b);
  } else {
    const QByteArray t = v.toString().toUtf8();
    h.addData("t" + QByteArray::number(t.size()) + ":" + t);
  }
}

Digest digest(db::Database& db, const Plan& p) {
  const size_t n = p.columns.size();
  std::vector<std::unique_ptr<QCryptographicHash>> hashes;
  for (size_t i = 0; i < n; ++i) hashes.push_back(std::make_unique<QCryptographicHash>(QCryptographicHash::Sha256));
  Digest d;
  d.nulls.assign(n, 0);
  d.sums.assign(n, 0);
  forEachPage(db, p, [&](const db::ResultSet& rs) {
    for (const auto& row : rs.rows) {
      ++d.rows;
      for (size_t i = 0; i < n; ++i) {
        const QVariant& v = row[qsizetype(i)];
        feed(*hashes[i], v);
        if (v.isNull())
          ++d.nulls[i];
        else if (isInteger(v) || isReal(v))
          d.sums[i] += v.toDouble();
      }
    }
  });
  for (const auto& h : hashes) d.hashes.push_back(h->result());
  return d;
}

QString sumText(long double x) { return QString::number(double(x), 'g', 17); }

QStringList compare(db::Database& source, db::Database& copy, const std::vector<Plan>& plans) {
  QStringList out;
  for (const Plan& p : plans) {
    const Digest a = digest(source, p), b = digest(copy, p);
    if (a.rows != b.rows) {
      out << QStringLiteral("表 %1：行数 %2，迁移后 %3").arg(p.table).arg(a.rows).arg(b.rows);
      continue;
    }
    for (size_t i = 0; i < p.columns.size(); ++i) {
      const QString& col = p.columns[i].name;
      if (a.nulls[i] != b.nulls[i])
        out << QStringLiteral("表 %1 列 %2：空值 %3 个，迁移后 %4 个").arg(p.table, col).arg(a.nulls[i]).arg(b.nulls[i]);
      else if (p.columns[i].kind != Kind::Text && a.sums[i] != b.sums[i] &&
               !(std::isnan(a.sums[i]) && std::isnan(b.sums[i])))
        out << QStringLiteral("表 %1 列 %2：合计 %3，迁移后 %4").arg(p.table, col, sumText(a.sums[i]), sumText(b.sums[i]));
      else if (a.hashes[i] != b.hashes[i])
        out << QStringLiteral("表 %1 列 %2：内容不同").arg(p.table, col);
    }
    if (p.hasId) {
      const qint64 expected = lastId(source, p), got = copy.idSequence(p.table);
      if (expected != got)
        out << QStringLiteral("表 %1：id 序列 %2，迁移后 %3").arg(p.table).arg(expected).arg(got);
    }
  }
  return out;
}

void copyAndCheck(db::Database& from, db::Database& to, Report* report) {
  const std::vector<Plan> plans = planTables(from, to);
  Refusals refusals;
  // An older file may hold rows a unique index refuses (till headers that
  // share a number): the index follows the copy, and is left out as the
  // login leaves it out when the rows break it.
  schema::dropUniqueIndexes(to);
  for (const Plan& p : plans) report->tables.push_back({p.table, copyTable(from, to, p, refusals)});
  refusals.throwIfAny();
  schema::ensureIndexes(to);
  // Read back from the target before its commit: a difference leaves
  // nothing behind.
  const QStringList differences = compare(from, to, plans);
  if (!differences.isEmpty())
    throw Failure(QStringLiteral("迁移后的检查发现不同，迁移没有完成：\n") + differences.join(u'\n'));
}

db::ServerSpec maintenance(const db::ServerSpec& server) {
  db::ServerSpec s = server;
  s.database = QStringLiteral("postgres");
  return s;
}

void checkDatabaseName(const QString& name) {
  // The name goes into CREATE DATABASE as it stands: only a plain name.
  if (!isName(name) || name.size() > 63)
    throw Failure(QStringLiteral("数据库名 %1 只能由小写英文字母、数字和下划线组成（不以数字开头，最长 63 个字符）。")
                      .arg(name));
}

// True when the database was made here; false when it exists already.
bool makeServerDatabase(const db::ServerSpec& server) {
  checkDatabaseName(server.database);
  db::Database admin;
  try {
    admin.openServer(maintenance(server));
  } catch (const db::DbError& e) {
    // The server's own databases may have another collation, or the user
    // may not reach them; a database made beforehand is enough.
    try {
      db::Database probe;
      probe.openServer(server);
      return false;
    } catch (const db::DbError&) {
    }
    throw Failure(QStringLiteral("无法连接服务器 %1 的数据库 postgres 来建立新数据库 %2：%3\n也可以先在服务器上建立这个"
                                 "数据库（TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'），再运行迁移。")
                      .arg(server.label(), server.database, e.text()));
  }
  if (admin.scalar("SELECT count(*) FROM pg_database WHERE datname = ?", {server.database}).toLongLong() > 0)
    return false;
  admin.exec("CREATE DATABASE " + server.database +
             " TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'");
  return true;
}

void dropServerDatabase(const db::ServerSpec& server) {
  try {
    db::Database admin;
    admin.openServer(maintenance(server));
    admin.exec("DROP DATABASE IF EXISTS " + server.database);
  } catch (...) {
    // The failure that brought us here is the one to report.
  }
}

}  // namespace

Report copyTables(db::Database& from, db::Database& to) {
  Report report;
  const std::vector<Plan> plans = planTables(from, to);
  Refusals refusals;
  for (const Plan& p : plans) report.tables.push_back({p.table, copyTable(from, to, p, refusals)});
  refusals.throwIfAny();
  return report;
}

QStringList compareTables(db::Database& source, db::Database& copy) {
  return compare(source, copy, planTables(source, copy));
}

Report toServer(const QString& file, const db::ServerSpec& server, const QString& operatorName,
                const QString& today) {
  if (operatorName.trimmed().isEmpty()) throw Failure(QStringLiteral("请给出操作员（--operator）。"));
  if (!QDate::fromString(today, QStringLiteral("yyyy-MM-dd")).isValid())
    throw Failure(QStringLiteral("日期 %1 不是 yyyy-MM-dd 格式的日期。").arg(today));
  checkDatabaseName(server.database);
  if (!QFileInfo::exists(file)) throw Failure(QStringLiteral("文件 %1 不存在。").arg(file));

  // The upgrade writes; it runs on a copy, never on the shop's own file.
  QTemporaryDir work;
  if (!work.isValid()) throw Failure(QStringLiteral("无法建立临时文件夹：%1").arg(work.errorString()));
  const QString copy = work.filePath(QStringLiteral("source.mdb"));
  db::copySnapshot(file, copy);
  db::Database from;
  from.open(copy);
  if (!from.tableExists(QStringLiteral("qmx_xtcs")))
    throw Failure(QStringLiteral("文件 %1 不是本程序的数据库（没有表 qmx_xtcs）。").arg(file));
  upgradeDatabase(from, operatorName, today);

  const bool made = makeServerDatabase(server);
  Report report;
  try {
    db::Database to;
    to.openServer(server);
    if (!made && !to.tables().isEmpty())
      throw Failure(QStringLiteral("数据库 %1 已经有数据表；迁移只写入新的空数据库。").arg(server.label()));
    db::ScopedTransaction reading(from, db::ScopedTransaction::Mode::ReadOnly);
    db::ScopedTransaction writing(to);
    schema::createAllTables(to);
    copyAndCheck(from, to, &report);
    writing.commit();
  } catch (...) {
    if (made) dropServerDatabase(server);
    throw;
  }
  return report;
}

Report toFile(const db::ServerSpec& server, const QString& file) {
  if (QFileInfo::exists(file)) throw Failure(QStringLiteral("文件 %1 已经存在；迁移只写入新的文件。").arg(file));
  if (!QFileInfo(QFileInfo(file).absolutePath()).isDir())
    throw Failure(QStringLiteral("文件夹 %1 不存在。").arg(QFileInfo(file).absolutePath()));
  // A run broken off earlier may have left its unfinished file.
  db::removeAbandonedBuilds(file);
  db::Database from;
  from.openServer(server);
  db::ScopedTransaction reading(from, db::ScopedTransaction::Mode::ReadOnly);
  Report report;
  const bool moved = db::createWholeFile(file, [&](db::Database& to) {
    schema::createAllTables(to);
    copyAndCheck(from, to, &report);
  });
  if (!moved) throw Failure(QStringLiteral("文件 %1 在迁移期间由别的程序建立了；迁移的结果没有保存。").arg(file));
  return report;
}

}  // namespace migrate
