/*
 * Exercises the data module against real database files in a scratch program folder: single
 * values, named datasets, switching files, the error handler and start-up. The fixture tests work
 * on a module and folder that ProgramFolderTest has ready. The DataModuleStart tests build their
 * own messages and folder instead, because what lies in data/ must be in place before
 * DataModuleCreate runs. Probe tables are made through db() and read through dm(), so both must
 * speak to the same connection.
 */
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "core/datamodule/datamodule.h"
#include "platform/base/paths.h"
#include "core/datamodule/datasets.h"
#include "core/schema/schema.h"
#include "tests/support/fixture.h"

using testsupport::ProgramFolderTest;

namespace {
}

class DataModuleTest : public ProgramFolderTest {};

TEST_F(DataModuleTest, GetValueOfNoRowIsEmptyText) {
  db().exec("CREATE TABLE qmx_probe (" + testsupport::idColumn(db()) + ", v REAL)");
  // The table is still empty, so this is the case of no row. The null value below gives the same
  // empty text, so a caller cannot tell the two apart by getValue.
  EXPECT_EQ(dm().getValue("select v from qmx_probe where id=?", {42}), "");
  dm().execSQL("insert into qmx_probe (v) values (?)", {QVariant()});
  EXPECT_EQ(dm().getValue("select v from qmx_probe"), "");
  dm().execSQL("update qmx_probe set v=?", {12.5});
  EXPECT_EQ(dm().getValue("select v from qmx_probe"), "12.5");
}

TEST_F(DataModuleTest, DropTableIfExistsIsSilent) {
  dm().dropTableIfExists("qmx_never_there");
  db().exec("CREATE TABLE qmx_probe (" + testsupport::idColumn(db()) + ")");
  // The same call now has a table to drop. The message check at the end covers both calls, the one
  // for the missing table included.
  dm().dropTableIfExists("qmx_probe");
  EXPECT_FALSE(db().tableExists("qmx_probe"));
  EXPECT_TRUE(messages->entries().isEmpty());
}

TEST_F(DataModuleTest, OpenExcelPicksReaderByLowerCasedExtension) {
  using R = TF_DataModule::ExcelReader;
  // The second path shows that case does not matter. The last has no dot, so its file name merely
  // being "xls" must not select the legacy reader.
  struct Case {
    const char* path;
    R reader;
  } cases[] = {{"a/b.xls", R::LegacyXls}, {"a/B.XLS", R::LegacyXls}, {"a/b.xlsx", R::OpenXml},
               {"a/b.ods", R::OpenXml}, {"a/xls", R::OpenXml}};
  for (const auto& c : cases) {
    dm().openExcel(QString::fromUtf8(c.path));
    EXPECT_EQ(dm().excelReader(), c.reader) << c.path;
    // Choosing the reader is separate from being connected: the test puts no workbook at these
    // paths, and the flag must stay false.
    EXPECT_FALSE(dm().excelConnected());
  }
}

TEST_F(DataModuleTest, ConnectDbToAnotherFileAndBack) {
  testsupport::makeFreshDatabase(folder->file("data/qmx_100002.mdb"));
  dm().connectDB("qmx_100002.mdb");
  // This table marks the second file. If the switch back left db() on that file, the table would
  // still be found below.
  dm().execSQL("create table qmx_only_here (" + testsupport::idColumn(db()) + ")");
  dm().connectDB("qmx.mdb");
  EXPECT_EQ(dm().currentDbFile(), "qmx.mdb");
  EXPECT_TRUE(QFile::exists(folder->file("data/qmx.mdb")));
  EXPECT_FALSE(db().tableExists("qmx_only_here"));
  EXPECT_TRUE(db().path().endsWith("data/qmx.mdb"));
}

TEST_F(DataModuleTest, NamedDatasetKeepsItsLastStatement) {
  // dataset() throws for a name that is not registered, so this has to come first. The default
  // statement is left empty because openQuery brings its own.
  TF_DataModule::registerDefault("Q_Probe", {});
  db::Dataset& ds = dm().dataset("Q_Probe");
  db().exec("CREATE TABLE qmx_probe (" + testsupport::idColumn(db()) + ", s TEXT)");
  db().exec("INSERT INTO qmx_probe (s) VALUES ('a'), ('b'), ('c')");
  dm().openQuery(ds, "select * from qmx_probe where s<>? order by id", {QString("b")});
  EXPECT_EQ(ds.recordCount(), 2);
  // Inserted past the dataset, which sees it only on refresh. Rerunning the statement with the
  // kept value "b" gives a, c and d, so the count goes from 2 to 3 and row 2, counted from zero,
  // is d.
  db().exec("INSERT INTO qmx_probe (s) VALUES ('d')");
  ds.refresh();
  EXPECT_EQ(ds.recordCount(), 3);
  EXPECT_EQ(ds.text(2, "s"), "d");
  // Addresses are compared: asking again by name must give the same object, or references held by
  // callers would drift apart from it.
  EXPECT_EQ(&dm().dataset("Q_Probe"), &ds);
  EXPECT_EQ(dm().dataset("Q_Goods").defaultSql(),
            "select a.*,b.gc_name from qmx_goods a,qmx_goodsclass b where a.gc_sn=b.gc_sn and a.g_jy=0 "
            "order by a.id");
}

TEST_F(DataModuleTest, UnknownDatasetNameIsAProgrammingError) {
  EXPECT_THROW(dm().dataset("Q_Goodz"), std::logic_error);
  // Differs from the registered name in case alone, so the lookup is case-sensitive.
  EXPECT_THROW(dm().dataset("q_goods"), std::logic_error);
  EXPECT_NO_THROW(dm().dataset("Q_Kccbtj"));
  EXPECT_NO_THROW(dm().dataset("QueryTmpZT"));
}

// Default statements run as they stand on a new database.
TEST_F(DataModuleTest, EveryDefaultStatementRunsOnANewDatabase) {
  {
    // The scope destroys this connection before the data module opens the same file. The file is a
    // database in spite of its extension.
    db::Database catalogue;
    catalogue.open(folder->file("data/codeinfo.dll"), true);
    schema::createCodeInfo(catalogue);
  }
  dm().connectCodeInfo();
  int withStatement = 0;
  // The work datasets are appended to each group, so they run once per group and withStatement
  // counts runs, not distinct names.
  for (const auto& group : datasets::namedGroups())
    for (const QString& name : group.names + datasets::workDatasets()) {
      db::Dataset& ds = dm().dataset(name);
      if (ds.defaultSql().isEmpty()) continue;
      ++withStatement;
      EXPECT_NO_THROW(ds.open()) << name.toStdString();
      ds.close();
    }
  dm().closeCodeInfo();
  // Keeps the test from passing on an empty list or on datasets that have all lost their
  // statements.
  EXPECT_GE(withStatement, 10);
}

// Names are strings; a typo at a call site would only show when its form
// is opened, so every dataset name written in the program must be known.
TEST(DatasetNames, EveryNameInTheProgramIsRegistered) {
  // The closing quote must follow the name directly, so "Q_Goods" is captured while a sentence
  // such as "Query failed" is not.
  const QRegularExpression literal(QStringLiteral("\"((?:Q_|Query|ADOQuery)[A-Za-z0-9_]*)\""));
  const QDir root(testsupport::sourceDir());
  int seen = 0;
  for (const QString& top : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    // Tests use unregistered names on purpose, such as Q_Goodz above, and would fail the check.
    if (top == "tests" || top == "build" || top.startsWith(".")) continue;
    QDirIterator it(root.filePath(top), {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      QFile f(it.next());
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      const QString text = QString::fromUtf8(f.readAll());
      for (auto m = literal.globalMatch(text); m.hasNext();) {
        const QString name = m.next().captured(1);
        ++seen;
        EXPECT_TRUE(TF_DataModule::isRegistered(name)) << name.toStdString() << " in " << f.fileName().toStdString();
      }
    }
  }
  EXPECT_GT(seen, 0);
}

TEST_F(DataModuleTest, ErrorHandlerEndsOnlyForTheDatabaseFile) {
  TF_DataModule& m = dm();
  m.ApplicationEvents1Exception("Disk I/O Error in Some Table");
  EXPECT_EQ(messages->last(), "disk i/o error in some table");
  EXPECT_EQ(messages->entries().back().title, "系统提示");
  EXPECT_FALSE(m.terminateRequested());
  // Names the database file in capitals and is still recognised. Unlike the first message, it is
  // replaced by a fixed text and asks the program to end.
  m.ApplicationEvents1Exception("Cannot open C:\\SHOP\\DATA\\QMX.MDB");
  EXPECT_EQ(messages->last(), testsupport::kUnrecognisedDatabase);
  EXPECT_TRUE(m.terminateRequested());
}

// Each case gets its own data module state through a fresh process-wide
// instance check: the handler's decision is what matters here.
TEST(DataModuleStart, GarbledOrForeignDatabaseGivesTheDatabaseMessage) {
  // SQLite's header string is 16 bytes with its closing zero, so the second content stops one byte
  // short of it.
  struct Case {
    const char* name;
    QByteArray content;
  } cases[] = {{"garbled", QByteArray(8192, 'z')}, {"truncated header", QByteArray("SQLite format 3", 15)}};
  for (const auto& c : cases) {
    msg::ScriptedMessages messages;
    testsupport::ProgramFolder folder;
    QFile f(folder.file("data/qmx.mdb"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(c.content);
    f.close();
    bool failed = false;
    try {
      dm().DataModuleCreate();
    } catch (const std::exception& e) {
      failed = true;
      // The test hands the exception to the handler itself, then checks which message that text
      // leads to.
      dm().ApplicationEvents1Exception(QString::fromUtf8(e.what()));
    }
    EXPECT_TRUE(failed) << c.name;
    EXPECT_EQ(messages.last(), testsupport::kUnrecognisedDatabase) << c.name;
  }
}

TEST(DataModuleStart, DatabaseWithoutSettingsTableIsRefused) {
  msg::ScriptedMessages messages;
  testsupport::ProgramFolder folder;
  {
    db::Database other;
    other.open(folder.file("data/qmx.mdb"), true);
    other.exec("CREATE TABLE something (id INTEGER)");
  }
  try {
    dm().DataModuleCreate();
    FAIL() << "accepted a database without qmx_xtcs";
  } catch (const std::exception& e) {
    // The text has to name the database file, since that is the kind of text the handler test
    // above ends the program on.
    EXPECT_TRUE(QString::fromUtf8(e.what()).toLower().contains("qmx.mdb"));
  }
}

TEST(DataModuleStart, FirstStartCreatesDatabaseAndCatalogue) {
  msg::ScriptedMessages messages;
  testsupport::ProgramFolder folder;
  dm().DataModuleCreate();
  EXPECT_TRUE(QFile::exists(folder.file("data/qmx.mdb")));
  EXPECT_TRUE(QFile::exists(folder.file("data/codeinfo.dll")));
  EXPECT_TRUE(dm().ADOConn.tableExists("qmx_xtcs"));
  // The catalogue has a connection of its own, ADOConnZT, so it is opened before its table is
  // looked up and closed again afterwards.
  dm().connectCodeInfo();
  EXPECT_TRUE(dm().ADOConnZT.tableExists("qmx_xtzt"));
  dm().closeCodeInfo();
  EXPECT_TRUE(messages.entries().isEmpty());
}
