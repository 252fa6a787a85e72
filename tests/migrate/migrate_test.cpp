/*
 * Copies a shop's database file to a PostgreSQL server and back, through the garmmigrate program
 * and through the migrate functions, and checks that nothing changes on the way. Each test starts
 * from a fresh file in its own temporary folder, fills or spoils it, closes it and then migrates.
 * The round trip is judged by compareTables and by a stricter comparison written here, which also
 * looks at value types. Tests that need a server skip themselves without one, while the check of
 * compareTables runs between two files. Refusals are tested for their exact message and for
 * leaving no database behind.
 */
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <functional>
#include <gtest/gtest.h>

#include "core/migrate/migrate.h"
#include "core/schema/catalogue.h"
#include "core/upgrade/upgrade.h"
#include "tests/support/fixture.h"
#include "tests/support/pg.h"
#include "tests/upgrade/older_databases.h"

namespace {

// A macro because GTEST_SKIP returns from the function it stands in; inside a helper it would
// leave the helper and the test would run on. It comes first in a test, ahead of any use of the
// server.
#define NEED_PG() \
  if (!testsupport::pgAvailable()) GTEST_SKIP() << "no PostgreSQL cluster (GARM_PG_HOST unset)"

// A file that cannot be opened gives an empty array, so a caller comparing two reads has to check
// first that one of them is not empty.
QByteArray fileBytes(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

// Asks the server's own list of databases through the postgres database, since connecting to the
// name itself would fail when it does not exist.
bool serverDatabaseExists(const QString& name) {
  db::Database admin;
  admin.openServer(testsupport::pgServer(QStringLiteral("postgres")));
  return admin.scalar("SELECT count(*) FROM pg_database WHERE datname = ?", {name}).toLongLong() > 0;
}

// A database name of the test's own, dropped at the end whether or not the
// program under test made it.
struct ServerName {
  // The name is used unquoted in SQL, so it starts with a letter, where a bare hex id could start
  // with a digit. Its lower case survives PostgreSQL's folding of unquoted names and matches
  // datname exactly.
  QString name = QStringLiteral("m_") + QUuid::createUuid().toString(QUuid::Id128).left(20);
  ~ServerName() {
    // An exception leaving a destructor would end the whole test program, so a failed drop is
    // swallowed.
    try {
      db::Database admin;
      admin.openServer(testsupport::pgServer(QStringLiteral("postgres")));
      // IF EXISTS covers the runs that were refused and left no database. FORCE ends connections
      // still open, which would otherwise block the drop.
      admin.exec("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
    } catch (...) {
    }
  }
};

// Rows in every table beside the default ones: ids with gaps and a counter
// that ran past the last row, nulls, Chinese texts with quotes, negative
// and fractional doubles, the ends of the integer range.
void fillEveryTable(db::Database& db) {
  db::ScopedTransaction tx(db);
  int t = 0;
  for (const QString& table : db.tables()) {
    ++t;
    const auto columns = db.columnInfo(table);
    const bool hasId = db.columns(table).contains(QStringLiteral("id"), Qt::CaseInsensitive);
    // Read before the inserts, so the new ids lie past the default rows: with a highest id of 5
    // they are 8, 9 and 22. Tables without an id column skip this.
    const qint64 top = hasId ? db.scalar("SELECT coalesce(max(id), 0) FROM " + table).toLongLong() : 0;
    const qint64 ids[] = {top + 3, top + 4, top + 17};
    for (int r = 0; r < 3; ++r) {
      QStringList names, marks;
      db::Params values;
      int c = 0;
      for (const auto& col : columns) {
        ++c;
        QVariant v;
        if (col.name.compare("id", Qt::CaseInsensitive) == 0) {
          v = ids[r];
        } else if ((c + r + t) % 5 == 0) {
          // Column, row and table number together move the null about: in the first table row 0
          // has it in column 4 and row 1 in column 3, so one column gets both nulls and values.
          v = QVariant();  // a null now and then
        } else if (col.type.contains("int")) {
          // Rows 0 and 1 take the largest and smallest 32-bit integer, the ends of what the
          // server's integer column holds, and row 2 a small number such as 5 in column 1.
          const qint64 ints[] = {2147483647LL, -2147483647LL - 1, qint64(c * 7 - r)};
          v = ints[r];
        } else if (col.type.contains("real")) {
          // Covers a value with many decimals, a negative one without an exact binary form, and
          // one beyond the 32-bit range that still has a fraction.
          const double reals[] = {12.345678, -0.1, 3000000000.25 + c};
          v = reals[r];
        } else {
          const QString texts[] = {QStringLiteral("中文“引号”'单引号'%1").arg(c), QString(),
                                   QStringLiteral("衣服 %1 号 ?").arg(r * 100 + c)};
          v = texts[r];
        }
        names << col.name;
        marks << "?";
        values << v;
      }
      db.exec("INSERT INTO " + table + " (" + names.join(", ") + ") VALUES (" + marks.join(", ") + ")", values);
    }
    // Every second table with an id gets a counter at top + 40, past its last row at top + 17. A
    // migration that set the counter from the highest id would be caught there.
    if (hasId && t % 2 == 0) db.setIdSequence(table, top + 40);
  }
  tx.commit();
  // A current file holds no password in clear (the upgrade would hash it
  // on the way).
  upgrade::hashClearPasswords(db);
}

using Rows = std::vector<QVariantList>;

// Every table's rows in a fixed order with their engine's own types, and
// its id sequence.
std::map<QString, std::pair<Rows, qint64>> everything(db::Database& db) {
  std::map<QString, std::pair<Rows, qint64>> out;
  for (const QString& table : db.tables()) {
    QStringList order;
    // Sorting by every column makes the order independent of how rows are stored. NULLS FIRST is
    // spelled out because SQLite puts nulls first by default and PostgreSQL last.
    for (const QString& c : db.columns(table)) order << c + " NULLS FIRST";
    out[table] = {db.query("SELECT * FROM " + table + " ORDER BY " + order.join(", ")).rows, db.idSequence(table)};
  }
  return out;
}

QString variantText(const QVariant& v) {
  // The type name stands beside the value, so a number and a text that print alike can be told
  // apart in the failure message.
  return QStringLiteral("%1 %2").arg(v.isNull() ? "null" : v.typeName(), v.toString());
}

// One line per table or row that differs, with the first differing cell.
QString differences(db::Database& a, db::Database& b) {
  const auto x = everything(a), y = everything(b);
  QStringList out;
  for (const auto& [table, content] : x) {
    const auto it = y.find(table);
    if (it == y.end()) {
      out << table + " missing";
      continue;
    }
    const auto& [rows, seq] = content;
    if (seq != it->second.second) out << QStringLiteral("%1 sequence %2 / %3").arg(table).arg(seq).arg(it->second.second);
    // With unequal row counts the cells are not compared, as indexing the shorter side would run
    // past its end.
    if (rows.size() != it->second.first.size()) {
      out << QStringLiteral("%1 rows %2 / %3").arg(table).arg(rows.size()).arg(it->second.first.size());
      continue;
    }
    for (size_t r = 0; r < rows.size(); ++r)
      for (qsizetype c = 0; c < rows[r].size(); ++c) {
        const QVariant &u = rows[r][c], &v = it->second.first[r][c];
        // Null state and type are compared besides the value, because QVariant treats an integer 1
        // and a double 1.0 as equal and the change of type would go unnoticed.
        if (u.isNull() != v.isNull() || u.typeId() != v.typeId() || u != v) {
          out << QStringLiteral("%1#%2[%3]: %4 / %5").arg(table).arg(r).arg(c).arg(variantText(u), variantText(v));
          break;
        }
      }
  }
  // The loop walks the tables of the first database, so one that only the second has shows up
  // here. If another table is absent there and the counts match, that one has already been named.
  if (x.size() != y.size()) out << QStringLiteral("tables %1 / %2").arg(x.size()).arg(y.size());
  return out.join("\n");
}

class Migrate : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    shopFile = dir.filePath("qmx.mdb");
    testsupport::makeFreshDatabase(shopFile);
  }

  db::ServerSpec server(const QString& name) const { return testsupport::pgServer(name); }

  QTemporaryDir dir;
  QString shopFile;
};

// The program itself, as an operator runs it.
int runProgram(const QStringList& arguments, QString* output) {
  // Gives the program's exit code, or -1 when it did not start, crashed or ran past four minutes.
  // That keeps such failures apart from the codes 0, 1 and 2 the tests expect. Both output
  // channels are merged, so a message is found whichever one it went to.
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(testsupport::appDir() + "/garmmigrate", arguments);
  if (!p.waitForFinished(240000)) return -1;
  *output = QString::fromUtf8(p.readAll());
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QStringList serverArguments(const QString& database) {
  const db::ServerSpec s = testsupport::pgServer(database);
  return {"--host", s.host, "--port", QString::number(s.port), "--user", s.user, "--database", database};
}

TEST_F(Migrate, AShopGoesToTheServerAndBackUnchanged) {
  NEED_PG();
  {
    // The inner block closes the file before the program, a separate process, opens it.
    db::Database shop;
    shop.open(shopFile);
    fillEveryTable(shop);
  }
  // Only a name so far: the program has to create the database itself. Declared before the
  // connections below, it is destroyed after them and drops the database last.
  ServerName target;
  QString output;
  ASSERT_EQ(runProgram(QStringList{"to-server", shopFile} + serverArguments(target.name) +
                           QStringList{"--operator", "张三", "--date", "2026-12-15"},
                       &output),
            0)
      << output.toStdString();
  EXPECT_TRUE(output.contains("检查无误")) << output.toStdString();

  db::Database shop, onServer;
  shop.open(shopFile);
  onServer.openServer(server(target.name));
  EXPECT_EQ(migrate::compareTables(shop, onServer).join("\n").toStdString(), "");
  // The server hands out the ids after the file's counters.
  EXPECT_EQ(onServer.idSequence("qmx_goods"), shop.idSequence("qmx_goods"));
  // The first id the server hands out must be the file's counter plus one, even where that counter
  // lies beyond the last row.
  const qint64 next = onServer.scalar("INSERT INTO qmx_color (color_sn) VALUES ('x') RETURNING id").toLongLong();
  EXPECT_EQ(next, shop.idSequence("qmx_color") + 1);
  // Deleting the row does not take the sequence back, so both are reset; otherwise the file copied
  // back would differ from the shop in its counter.
  onServer.exec("DELETE FROM qmx_color WHERE id = ?", {next});
  onServer.setIdSequence("qmx_color", next - 1);
  onServer.close();

  const QString back = dir.filePath("back.mdb");
  ASSERT_EQ(runProgram(QStringList{"to-file"} + serverArguments(target.name) + QStringList{back}, &output), 0)
      << output.toStdString();
  // No journal may stay beside the new file, so that the file alone holds the complete data.
  EXPECT_FALSE(QFileInfo::exists(back + "-wal"));
  db::Database returned;
  returned.open(back);
  EXPECT_EQ(differences(shop, returned).toStdString(), "");

  // A second run never writes over what is there.
  EXPECT_EQ(runProgram(QStringList{"to-file"} + serverArguments(target.name) + QStringList{back}, &output), 1);
  EXPECT_TRUE(output.contains("已经存在")) << output.toStdString();
  // The target now holds tables, so the same command that worked at the start has to fail with
  // exit code 1.
  EXPECT_EQ(runProgram(QStringList{"to-server", shopFile} + serverArguments(target.name) +
                           QStringList{"--operator", "张三", "--date", "2026-12-15"},
                       &output),
            1);
  EXPECT_TRUE(output.contains("已经有数据表")) << output.toStdString();
  // Without the server arguments the command line itself is wrong, which gives 2 instead of 1.
  EXPECT_EQ(runProgram({"to-server", shopFile}, &output), 2);
}

// The check after the copy, between two files: each kind of difference is
// named, also one that keeps the sums (two values trading rows).
TEST_F(Migrate, TheCheckNamesEveryDifference) {
  QString realColumn, textColumn;
  {
    db::Database shop;
    shop.open(shopFile);
    fillEveryTable(shop);
    // Takes the first real and the first text column from the schema, so the test does not depend
    // on column names.
    for (const auto& c : shop.columnInfo("qmx_goods")) {
      if (c.type == "real" && realColumn.isEmpty()) realColumn = c.name;
      if (c.type == "text" && textColumn.isEmpty()) textColumn = c.name;
    }
  }
  db::Database shop;
  shop.open(shopFile);
  const db::ResultSet reals =
      shop.query("SELECT id, " + realColumn + " FROM qmx_goods WHERE " + realColumn + " IS NOT NULL ORDER BY id");
  // The case that trades values needs two rows with a number in the column.
  ASSERT_GE(reals.size(), 2);
  const QVariant a = reals.value(0, 0), b = reals.value(1, 0);
  // Taken before any change, because the expected lines name the old and the new figure.
  const qint64 colours = shop.scalar("SELECT count(*) FROM qmx_color").toLongLong();
  const qint64 colourSeq = shop.idSequence("qmx_color");
  struct Case {
    std::function<void(db::Database&)> change;
    QString expected;  // the whole line, or its start when it ends in "…"
  };
  const std::vector<Case> cases = {
      {[&](db::Database& d) { d.exec("UPDATE qmx_goods SET " + textColumn + " = 'x' WHERE id = ?", {a}); },
       QStringLiteral("表 qmx_goods 列 %1：内容不同").arg(textColumn)},
      {[&](db::Database& d) {
         // Moves the column's total by 0.01, so the difference is reported by its sum and not as
         // differing content.
         d.exec("UPDATE qmx_goods SET " + realColumn + " = " + realColumn + " + 0.01 WHERE id = ?", {a});
       },
       QStringLiteral("表 qmx_goods 列 %1：合计 …").arg(realColumn)},
      {[&](db::Database& d) {
         // The two values change places, which leaves row count, null count and sum as they were;
         // comparing the contents is what finds it.
         d.exec("UPDATE qmx_goods SET " + realColumn + " = ? WHERE id = ?", {reals.value(1, 1), a});
         d.exec("UPDATE qmx_goods SET " + realColumn + " = ? WHERE id = ?", {reals.value(0, 1), b});
       },
       QStringLiteral("表 qmx_goods 列 %1：内容不同").arg(realColumn)},
      {[&](db::Database& d) { d.exec("UPDATE qmx_goods SET " + realColumn + " = NULL WHERE id = ?", {a}); },
       QStringLiteral("表 qmx_goods 列 %1：空值 …").arg(realColumn)},
      {[&](db::Database& d) { d.exec("DELETE FROM qmx_color WHERE id = (SELECT min(id) FROM qmx_color)"); },
       QStringLiteral("表 qmx_color：行数 %1，迁移后 %2").arg(colours).arg(colours - 1)},
      {[&](db::Database& d) { d.setIdSequence("qmx_color", colourSeq + 5); },
       QStringLiteral("表 qmx_color：id 序列 %1，迁移后 %2").arg(colourSeq).arg(colourSeq + 5)},
  };
  const QString copyFile = dir.filePath("copy.mdb");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected.toStdString());
    // QFile::copy does not overwrite, so the copy of the previous case has to go first.
    QFile::remove(copyFile);
    ASSERT_TRUE(QFile::copy(shopFile, copyFile));
    db::Database copy;
    copy.open(copyFile);
    // The untouched copy must compare equal, which shows that the line found below stems from the
    // change alone.
    EXPECT_TRUE(migrate::compareTables(shop, copy).isEmpty());
    c.change(copy);
    const QStringList found = migrate::compareTables(shop, copy);
    // One change gives one line. Setting a number to NULL also alters the sum, yet only the null
    // count is reported for that column.
    ASSERT_EQ(found.size(), 1) << found.join("\n").toStdString();
    // An expected text ending in "…" is compared as a prefix with that mark cut off, which leaves
    // the figures after it open.
    if (c.expected.endsWith(u'…'))
      EXPECT_TRUE(found[0].startsWith(c.expected.chopped(1))) << found[0].toStdString();
    else
      EXPECT_EQ(found[0], c.expected);
  }
}

TEST_F(Migrate, RefusesAValueTheServerWouldRejectNamingTableIdAndColumn) {
  NEED_PG();
  QString intColumn, realColumn, textColumn;
  {
    db::Database shop;
    shop.open(shopFile);
    for (const auto& c : shop.columnInfo("qmx_goods")) {
      // The id is an integer column too and would be picked first, but the test row sets it
      // separately to 41.
      if (c.name == "id") continue;
      if (c.type == "integer" && intColumn.isEmpty()) intColumn = c.name;
      if (c.type == "real" && realColumn.isEmpty()) realColumn = c.name;
      if (c.type == "text" && textColumn.isEmpty()) textColumn = c.name;
    }
  }
  ASSERT_FALSE(intColumn.isEmpty() || realColumn.isEmpty() || textColumn.isEmpty());
  struct Case {
    QString column;
    QVariant value;
    QString shown, why;
  };
  // SQLite stores these values whatever the column's declared type, while PostgreSQL refuses them:
  // 3000000000 exceeds the integer limit of 2147483647, and its text cannot hold a zero character.
  // Each case names how the value is shown and the reason given.
  const std::vector<Case> cases = {
      {realColumn, QStringLiteral("十二"), "\"十二\"", "是文本，这一列只收数字"},
      {intColumn, QStringLiteral("1件"), "\"1件\"", "是文本，这一列只收整数"},
      {intColumn, 2.5, "2.5", "不是整数，这一列只收整数"},
      {intColumn, 3000000000LL, "3000000000", "超出这一列整数的范围"},
      {textColumn, QString(QStringLiteral("a")) + QChar(0) + "b", "\"a\\0b\"", "含有空字符"},
      {textColumn, QByteArray("\x01\x02", 2), "(2 字节)", "是二进制数据"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.column.toStdString() + " " + c.shown.toStdString());
    // Every case starts from a fresh file, so its one bad value is the only one and id 41 is free.
    testsupport::makeFreshDatabase(shopFile);
    {
      db::Database shop;
      shop.open(shopFile);
      shop.exec("INSERT INTO qmx_goods (id, " + c.column + ") VALUES (41, ?)", {c.value});
    }
    ServerName target;
    try {
      migrate::toServer(shopFile, server(target.name), "张三", "2026-12-15");
      // Reached only when the migration did not throw, so accepting the value counts as a failure.
      ADD_FAILURE() << "copied a value the server rejects";
    } catch (const migrate::Failure& e) {
      EXPECT_EQ(e.text(), QStringLiteral("表 qmx_goods 中 id 为 41 的行，列 %1 的值 %2 %3，目标数据库不接受这个值；"
                                         "迁移没有进行，请先改正这个值。")
                              .arg(c.column, c.shown, c.why));
    }
    // The database made for the run went again.
    EXPECT_FALSE(serverDatabaseExists(target.name));
  }

  // Every such value is named in one run, in whichever table.
  testsupport::makeFreshDatabase(shopFile);
  {
    db::Database shop;
    shop.open(shopFile);
    shop.exec("INSERT INTO qmx_goods (id, " + realColumn + ") VALUES (41, 'x')");
    // A second bad value in another table: a fraction in an integer column, reported together with
    // the text in the real column.
    shop.exec("UPDATE qmx_color SET color_click = 0.5 WHERE id = (SELECT min(id) FROM qmx_color)");
  }
  ServerName target;
  try {
    migrate::toServer(shopFile, server(target.name), "张三", "2026-12-15");
    ADD_FAILURE() << "copied values the server rejects";
  } catch (const migrate::Failure& e) {
    const QStringList lines = e.text().split('\n');
    // One heading and one line per value. The count is asserted before the heading is read by
    // index.
    ASSERT_EQ(lines.size(), 3) << e.text().toStdString();
    EXPECT_EQ(lines[0], "目标数据库不接受下面 2 个值；迁移没有进行，请先改正这些值：");
    // Filtering instead of indexing leaves the order of the two lines open.
    EXPECT_TRUE(lines.filter("表 qmx_goods 中 id 为 41 的行，列 " + realColumn).size() == 1) << e.text().toStdString();
    EXPECT_TRUE(lines.filter("列 color_click 的值 0.5 不是整数").size() == 1) << e.text().toStdString();
  }
}

TEST_F(Migrate, AnOlderFileIsUpgradedOnACopyAndStaysByteForByte) {
  NEED_PG();
  {
    db::Database shop;
    shop.open(shopFile);
    // Takes the file back to an old layout first; the colour added afterwards must come through
    // the upgrade and the copy.
    olderdb::makeOldest(shop);
    shop.exec("INSERT INTO qmx_color (color_sn, color_name) VALUES ('77', '藏青')");
  }
  // Read after the block has closed the file, since SQLite may write its journal into the file on
  // closing and change the bytes.
  const QByteArray before = fileBytes(shopFile);
  const QStringList filesBefore = QDir(dir.path()).entryList(QDir::Files);
  ASSERT_FALSE(before.isEmpty());

  testsupport::PgDatabase target;  // an empty database made beforehand
  const migrate::Report report = migrate::toServer(shopFile, target.server(), "张三", "2026-12-15");
  EXPECT_GT(report.rows(), 0);

  EXPECT_EQ(fileBytes(shopFile), before);
  // Reading a file in WAL mode leaves its (empty) journal beside it, as
  // any program that reads it does; nothing else is written.
  EXPECT_EQ(QFileInfo(shopFile + "-wal").size(), 0);
  QStringList files = QDir(dir.path()).entryList(QDir::Files);
  // The two journal files may or may not be there, so they are taken out before the folder is
  // compared with its earlier list.
  files.removeAll("qmx.mdb-wal");
  files.removeAll("qmx.mdb-shm");
  EXPECT_EQ(files, filesBefore);
  db::Database& onServer = target.db();
  // The current version on the server shows that the upgrade did run, though the bytes of the
  // source file are unchanged.
  EXPECT_EQ(onServer.scalar("SELECT cs_employdate FROM qmx_xtcs").toString(), upgrade::currentVersion());
  EXPECT_EQ(onServer.scalar("SELECT color_name FROM qmx_color WHERE color_sn = '77'").toString(), "藏青");
  // The server holds the current layout: every table of the schema.
  for (const auto& entry : schema::catalogue()) EXPECT_TRUE(onServer.tableExists(entry.table)) << entry.table.toStdString();
}

TEST_F(Migrate, RefusesAFileWhoseLayoutIsNotTheSchemasNamingTheDifferences) {
  NEED_PG();
  {
    db::Database shop;
    shop.open(shopFile);
    // Three kinds of difference at once, an extra table, an extra column and a dropped one,
    // because the refusal has to list them together.
    shop.exec("CREATE TABLE notes_of_my_own (id INTEGER PRIMARY KEY, t TEXT)");
    shop.exec("ALTER TABLE qmx_color ADD COLUMN color_mine TEXT");
    olderdb::dropColumns(shop, "qmx_colorz", {"colorz_note"});
  }
  ServerName target;
  try {
    migrate::toServer(shopFile, server(target.name), "张三", "2026-12-15");
    ADD_FAILURE() << "copied a file with a table the schema lacks";
  } catch (const migrate::Failure& e) {
    EXPECT_EQ(e.text(), "源数据库的表结构与当前的表结构不同，迁移没有进行：\n"
                        "源数据库的表 qmx_color 多出列 color_mine\n"
                        "源数据库的表 qmx_colorz 缺少列 colorz_note\n"
                        "源数据库多出表 notes_of_my_own");
  }
  // The refusal must leave no database under the target name.
  EXPECT_FALSE(serverDatabaseExists(target.name));
}

TEST_F(Migrate, TillHeadersThatShareANumberMoveBothWaysAndTheUniqueIndexFollowsTheRows) {
  NEED_PG();
  // A file from before the unique index, with and without a shared number.
  for (const bool shared : {true, false}) {
    SCOPED_TRACE(shared ? "shared" : "distinct");
    // A folder for each round, as back.mdb of the first round would still exist and toFile would
    // meet a file already there.
    QTemporaryDir here;
    const QString file = here.filePath("qmx.mdb");
    testsupport::makeFreshDatabase(file);
    {
      db::Database shop;
      shop.open(file);
      // Dropped in both rounds: the shared number could not be inserted with it, and in the
      // distinct round its presence on the server shows that it is made from the rows and not
      // copied from the file.
      shop.exec("DROP INDEX ix_posxsd_number");
      for (const char* number : {"XS26120100001", shared ? "XS26120100001" : "XS26120100002"})
        shop.exec("INSERT INTO qmx_posxsd (gl_djh, a_name) VALUES (?, 'li')", {QString::fromLatin1(number)});
    }
    testsupport::PgDatabase target;
    migrate::toServer(file, target.server(), "张三", "2026-12-15");
    db::Database& onServer = target.db();
    EXPECT_EQ(onServer.scalar("SELECT count(*) FROM qmx_posxsd").toInt(), 2);
    // Two headers with one number rule out a unique index, so it is left off and both rows are
    // kept; with distinct numbers it must be there.
    EXPECT_EQ(onServer.indexes("qmx_posxsd").contains("ix_posxsd_number", Qt::CaseInsensitive), !shared);

    const QString back = here.filePath("back.mdb");
    // The way back decides by the rows again, so the new file has the index in the distinct round
    // and lacks it in the shared one.
    migrate::toFile(target.server(), back);
    db::Database copy;
    copy.open(back);
    EXPECT_EQ(copy.scalar("SELECT count(*) FROM qmx_posxsd").toInt(), 2);
    EXPECT_EQ(copy.indexes("qmx_posxsd").contains("ix_posxsd_number", Qt::CaseInsensitive), !shared);
  }
}

}  // namespace
