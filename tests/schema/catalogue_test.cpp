/*
 * Builds the full set of tables in temporary databases and checks their structure, their default
 * rows and what survives a rebuild, a failure or a clearing of business data. Most comparisons
 * work on text dumps: one is taken before an operation, or from a second untouched database, and
 * set against the state afterwards. The structure tests read SQLite's own tables and so use file
 * databases, while the clearing tests follow the engine the run is set to. Counts such as 172
 * tables are fixed here, so a change to the catalogue has to be made in both places.
 */
#include "core/schema/catalogue.h"

#include <gtest/gtest.h>

#include <QSet>
#include <memory>
#include <QTemporaryDir>

#include "core/db/database.h"
#include "core/schema/schema.h"
#include "schema_dump.h"
#include "tests/support/fixture.h"
#include "tests/support/pg.h"

using schematest::dumpTable;
using schematest::userTables;

namespace {

// The database is opened empty; the tables are made by the test itself or by a derived SetUp. db
// stands after dir, so it closes before the folder is removed.
class WholeSchema : public ::testing::Test {
 protected:
  void SetUp() override { db.open(dir.path() + "/qmx.mdb", true); }

  // Pairs each table's stored CREATE text with its rows, so two dumps differ when either the
  // structure or the data does. It reads sqlite_master and therefore needs a SQLite database.
  QString dumpAll() {
    QStringList out;
    for (const auto& t : userTables(db))
      out << t + ":" + db.scalar("SELECT sql FROM sqlite_master WHERE name=?", {t}).toString() + "\n" +
                 dumpTable(db, t);
    return out.join("\n\n");
  }
  int count(const QString& table) { return db.scalar("SELECT count(*) FROM " + table).toInt(); }

  QTemporaryDir dir;
  db::Database db;
};

TEST_F(WholeSchema, CatalogueCreatesEveryTableWithItsCounterFirst) {
  const auto& entries = schema::catalogue();
  ASSERT_EQ(entries.size(), 172u);
  QSet<QString> names;
  for (const auto& e : entries) {
    EXPECT_TRUE(e.table.startsWith("qmx_")) << e.table.toStdString();
    EXPECT_NE(e.recreate, nullptr) << e.table.toStdString();
    names.insert(e.table);
  }
  // A name listed twice would pass the size check above but shrink this set.
  EXPECT_EQ(names.size(), 172);
  EXPECT_EQ(entries.front().table, "qmx_skin");
  EXPECT_EQ(entries.back().table, "qmx_khjhspmx");

  schema::createAllTables(db);
  const QStringList created = userTables(db);
  EXPECT_EQ(QSet<QString>(created.begin(), created.end()), names);
  for (const auto& t : created) {
    SCOPED_TRACE(t.toStdString());
    const auto info = db.query("SELECT name, type, pk FROM pragma_table_info(?) ORDER BY cid", {t});
    ASSERT_FALSE(info.empty());
    EXPECT_EQ(info.text(0, "name"), "id");
    EXPECT_EQ(info.text(0, "type"), "INTEGER");
    EXPECT_EQ(info.text(0, "pk"), "1");
    // The key is the only constraint: no other key column, no unique index
    // but the till header's number.
    for (int r = 1; r < info.size(); ++r) EXPECT_EQ(info.text(r, "pk"), "0");
    // In SQLite an INTEGER PRIMARY KEY is the row id itself and brings no index, so the other
    // tables must show 0. The column is quoted because unique is a keyword.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM pragma_index_list(?) WHERE \"unique\"<>0", {t}).toInt(),
              t == "qmx_posxsd" ? 1 : 0);
  }
  // The only other indexes are the ledger routines' own, column for column.
  const auto made = db.query(
      "SELECT m.name, m.tbl_name, group_concat(c.name, ',') FROM sqlite_master m, pragma_index_info(m.name) c "
      "WHERE m.type='index' AND m.sql IS NOT NULL GROUP BY m.name ORDER BY m.name");
  // The query left out automatic indexes, which have no sql. Each remaining one becomes name,
  // table and columns, the form of the expected entries.
  QStringList got;
  for (const auto& r : made.rows) got << r[0].toString() + " " + r[1].toString() + " " + r[2].toString();
  QStringList expected = {
      "ix_fpdjb_number qmx_fpdjb gl_djh",
      "ix_fpdjb_partner qmx_fpdjb fp_ghskh,fp_type,fp_check,fp_rq,id",
      "ix_goods_listed qmx_goods g_sn,g_name,dw_name,gg_name",
      "ix_goods_name qmx_goods g_name",
      "ix_goodslist_history qmx_goodslist g_sn,ck_sn,gl_kdrq,id",
      "ix_goodslist_number qmx_goodslist gl_djh",
      "ix_goodslist_date qmx_goodslist gl_flag,gl_kdrq",
      "ix_goodslistmx_number qmx_goodslistmx gl_djh",
      "ix_goodslistmx_line qmx_goodslistmx tid,gl_djh",
      "ix_jhsp_number qmx_jhsp j_sn",
      "ix_khbj_quote qmx_khbj kh_sn,g_sn,id",
      "ix_lsxsd_number qmx_lsxsd gl_djh",
      "ix_lsxssp_goods qmx_lsxssp g_sn,id",
      "ix_kcsp_goods qmx_kcsp g_sn,ck_sn",
      "ix_kcsp_warehouse qmx_kcsp ck_sn,kc_sl,kc_cbj",
      "ix_lsxssp_number qmx_lsxssp gl_djh",
      "ix_tkc_cell qmx_tkc g_sn,ck_sn,cm_sn,color_sn",
      "ix_tm_code qmx_tm tm_tm",
      "ix_dxdz_goods qmx_dxdz g_sn,hl_sn",
      "ix_ysyfk_number qmx_ysyfk gl_djh",
      "ix_xjyh_account qmx_xjyh xj_kmmc,xj_chk,xj_rq,id",
      "ix_xjyh_number qmx_xjyh gl_djh",
      "ix_xsthsp_number qmx_xsthsp gl_djh",
      "ix_xsthd_number qmx_xsthd gl_djh",
      "ix_jhd_number qmx_jhd j_sn",
      "ix_thd_number qmx_thd gl_djh",
      "ix_ysyfk_balance qmx_ysyfk k_ghskh,k_type,k_rq,id,k_ljje",
      "ix_lsxsd_date qmx_lsxsd ls_xsrq",
      "ix_xsthd_date qmx_xsthd th_xsrq",
      "ix_jhd_date qmx_jhd j_jhrq",
      "ix_thd_date qmx_thd th_thrq",
      "ix_lsxssp_link qmx_lsxssp id2",
      "ix_lsxsspmx_line qmx_lsxsspmx tid",
      "ix_jhsp_link qmx_jhsp id2",
      "ix_jhspmx_line qmx_jhspmx tid",
      "ix_posxsd_cashier qmx_posxsd a_name,pos_xsrq",
      "ix_posxsd_time qmx_posxsd pos_xsrq,id",
      "ix_posxssp_number qmx_posxssp gl_djh",
      "ix_hyxx_code qmx_hyxx hy_sn",
      "ix_hyxx_card qmx_hyxx hy_bh",
      "ix_posxsd_number qmx_posxsd gl_djh",
  };
  // arg fills both %1 at once: jhspmx gives "ix_jhspmx_number qmx_jhspmx gl_djh".
  for (const char* t : {"jhspmx", "thspmx", "rkspmx", "lsxsspmx", "xsthspmx", "ckspmx", "dbspmx", "kcpdspmx",
                        "bsspmx", "byspmx", "cfspmx", "kbspmx", "khjhspmx", "posxsspmx"})
    expected << QString("ix_%1_number qmx_%1 gl_djh").arg(t);
  // The query sorts by name, this by the whole line. The orders agree because names are unique and
  // the space after a name sorts before the letters and underscores of a longer one.
  expected.sort();
  EXPECT_EQ(got.join("\n").toStdString(), expected.join("\n").toStdString());
  // Ids are never reused after a delete.
  EXPECT_TRUE(
      db.scalar("SELECT sql FROM sqlite_master WHERE name='qmx_jhsp'").toString().contains("AUTOINCREMENT"));
}

TEST_F(WholeSchema, NewDatabaseCarriesTheCurrentSchemaVersion) {
  schema::createAllTables(db);
  EXPECT_EQ(db.scalar("SELECT cs_employdate FROM qmx_xtcs").toString(), "2026-12-19");
  EXPECT_EQ(schema::kSchemaVersion, "2026-12-19");
  // The table's own default row still leaves it empty, for the restore of
  // the default settings.
  db.exec("DELETE FROM qmx_xtcs");
  // Recreates this one table by itself, so the version that createAllTables leaves in it is not
  // filled in.
  for (const auto& e : schema::catalogue())
    if (e.table == "qmx_xtcs") e.recreate(db);
  EXPECT_EQ(db.scalar("SELECT cs_employdate FROM qmx_xtcs").toString(), "");
  // toString gives the same empty text for null, so the type is what tells a stored empty string
  // from it.
  EXPECT_EQ(db.scalar("SELECT typeof(cs_employdate) FROM qmx_xtcs").toString(), "text");
}

TEST_F(WholeSchema, RunningAgainOverDataGivesTheSameDatabase) {
  schema::createAllTables(db);
  const QString once = dumpAll();
  // The changes cover added rows, a deleted default row, a changed setting, a table outside the
  // catalogue and a missing one.
  db.exec("INSERT INTO qmx_goods (g_sn, g_name) VALUES (?, ?)", {"10000001", "衬衫"});
  db.exec("INSERT INTO qmx_admin (a_name, r_sn) VALUES (?, ?)", {"张三", "100002"});
  db.exec("DELETE FROM qmx_kdgs WHERE kg_sn=?", {"1001"});
  db.exec("UPDATE qmx_xtcs SET cs_employdate=?", {"2015-01-01"});
  db.exec("CREATE TABLE qmx_extra (id INTEGER PRIMARY KEY AUTOINCREMENT)");
  db.exec("DROP TABLE qmx_jhd");
  schema::createAllTables(db);
  // The rerun leaves a table outside the catalogue alone, so it has to be dropped before the dumps
  // can match.
  db.exec("DROP TABLE qmx_extra");
  EXPECT_EQ(dumpAll(), once);
  EXPECT_EQ(count("qmx_goods"), 1);
  // Counters start again at 1.
  EXPECT_EQ(db.scalar("SELECT id FROM qmx_kdgs WHERE kg_sn='1001'").toInt(), 1);
}

TEST_F(WholeSchema, FailureLeavesTheDatabaseAsItWas) {
  schema::createAllTables(db);
  db.exec("INSERT INTO qmx_skin (skin_name, a_name) VALUES (?, ?)", {"Black", "张三"});
  // A view of a table's name cannot be dropped as a table, so its create fails
  // half-way through the catalogue.
  db.exec("DROP TABLE qmx_kdgs");
  db.exec("CREATE VIEW qmx_kdgs AS SELECT 1 AS id");
  EXPECT_THROW(schema::createAllTables(db), db::DbError);
  EXPECT_FALSE(db.inTransaction());
  // qmx_skin is the catalogue's first entry, so it was already rebuilt when the view stopped the
  // run. Finding the default row and the inserted one shows that the rebuild was rolled back.
  EXPECT_EQ(count("qmx_skin"), 2);

  // Inside a caller's transaction it is a savepoint: the caller decides.
  db.exec("DROP VIEW qmx_kdgs");
  {
    db::ScopedTransaction outer(db);
    schema::createAllTables(db);
    // Here the rerun has taken effect. The scope then ends without a commit, so the count returns
    // to 2 and qmx_kdgs, dropped before the transaction, is absent again.
    EXPECT_EQ(count("qmx_skin"), 1);
  }
  EXPECT_EQ(count("qmx_skin"), 2);
  EXPECT_FALSE(db.tableExists("qmx_kdgs"));
}

// On the engine the tests run on: files, or two databases on the cluster.
class ClearingData : public WholeSchema {
 protected:
  // On the cluster both databases arrive with their tables; on files they are built here, so the
  // base SetUp, which opens a file, is called in that branch alone. db is then filled, while fresh
  // stays as new for comparison. The snapshot comes last so that it holds the rows just written.
  void SetUp() override {
    if (testsupport::testEngine() == db::Engine::Postgres) {
      atWork = std::make_unique<testsupport::PgDatabase>(testsupport::PgDatabase::Contents::Schema);
      db.openServer(atWork->server());
      asNew = std::make_unique<testsupport::PgDatabase>(testsupport::PgDatabase::Contents::Schema);
      fresh.openServer(asNew->server());
    } else {
      WholeSchema::SetUp();
      schema::createAllTables(db);
      fresh.open(dir.path() + "/fresh.mdb", true);
      schema::createAllTables(fresh);
    }

    // Master data and settings of a shop at work...
    db.exec("INSERT INTO qmx_goods (g_sn, g_name, g_kc, ghs_sn) VALUES ('10000001', '衬衫', 5, '100002')");
    db.exec("INSERT INTO qmx_ghsxx (ghs_sn, ghs_name, ghs_lwje) VALUES ('100002', '华美', 300)");
    db.exec("UPDATE qmx_khxx SET kh_lwje=120");
    db.exec("INSERT INTO qmx_kcsp (g_sn, ck_sn, kc_sl, kc_cbj) VALUES ('10000001', '100001', 5, 20)");
    db.exec("INSERT INTO qmx_hyxx (hy_sn, hy_name) VALUES ('100002', '王五')");
    db.exec("UPDATE qmx_xtcs SET cs_xsws=4");
    db.exec("INSERT INTO qmx_admin (a_sn, a_name, r_sn) VALUES ('100002', '张三', '100002')");
    db.exec("INSERT INTO qmx_tm (g_sn, tm_tm) VALUES ('10000001', '100000010011')");
    // ...and its business records.
    db.exec("INSERT INTO qmx_jhd (j_sn) VALUES ('CJ21051310001')");
    db.exec("INSERT INTO qmx_ysyfk (gl_djh, k_type) VALUES ('CJ21051310001', 'ghs')");
    db.exec("INSERT INTO qmx_log (a_name, log_note) VALUES ('admin', '登录系统')");
    db.exec("INSERT INTO qmx_kdgs (kg_sn, kg_name) VALUES ('1024', '本地快递')");
    // A default table is emptied here and qmx_kdgs got an extra row above, so the clearing has to
    // restore default rows and not merely delete.
    db.exec("DELETE FROM qmx_dept");
    db.exec("INSERT INTO qmx_tkc (g_sn, ck_sn, t_sl) VALUES ('10000001', '100001', 5)");

    for (const auto& t : userTables(db)) before[t] = dumpTable(db, t);
  }

  // The tables that keep their rows, and how the three partner and goods
  // tables are expected to change.
  void expectKeptAndCleared(bool stockKept) {
    // These are compared with the snapshot; a table not named here must equal its counterpart in
    // the fresh database, default rows included.
    const QSet<QString> kept = {
        "qmx_skin", "qmx_goodsclass", "qmx_goods",   "qmx_color",   "qmx_dw",   "qmx_ggxh",   "qmx_ckxx",
        "qmx_kcsp", "qmx_ghsxx",      "qmx_import",  "qmx_ghstype", "qmx_zone", "qmx_khxx",   "qmx_khtype",
        "qmx_user", "qmx_admin",      "qmx_company", "qmx_hyfl",    "qmx_hyxx", "qmx_hyjbxx", "qmx_posprint",
        "qmx_gnb",  "qmx_posfont",    "qmx_backup",  "qmx_role",    "qmx_mryt", "qmx_xtcs",   "qmx_colorz",
        "qmx_cm",   "qmx_cmz",        "qmx_ppcs",    "qmx_colorz2", "qmx_cmz2"};
    ASSERT_EQ(kept.size(), 33);
    // These keep their rows but have balances or links reset, so their dumps would differ; the
    // checks after the loop cover them.
    const QSet<QString> reset = {"qmx_goods", "qmx_ghsxx", "qmx_khxx"};
    for (const auto& t : userTables(db)) {
      SCOPED_TRACE(t.toStdString());
      if (t == "qmx_kcsp" && !stockKept) {
        EXPECT_EQ(count(t), 0);
      } else if (kept.contains(t)) {
        if (!reset.contains(t)) {
          EXPECT_EQ(dumpTable(db, t), before[t]);
        }
      } else {
        EXPECT_EQ(dumpTable(db, t), dumpTable(fresh, t));
      }
    }
    // Two goods: the default one and the inserted shirt, whose stock went from 5 to 0 and whose
    // supplier went from 100002 back to 100001.
    EXPECT_EQ(db.query("SELECT g_sn FROM qmx_goods WHERE g_kc=0 AND ghs_sn='100001' ORDER BY id").size(), 2);
    EXPECT_EQ(db.scalar("SELECT g_name FROM qmx_goods WHERE g_sn='10000001'").toString(), "衬衫");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM qmx_ghsxx WHERE ghs_lwje=0").toInt(), 2);
    EXPECT_EQ(db.scalar("SELECT kh_lwje FROM qmx_khxx").toDouble(), 0.0);
    EXPECT_EQ(db.scalar("SELECT cs_xsws FROM qmx_xtcs").toInt(), 4);
    EXPECT_EQ(count("qmx_tm"), 0);
    EXPECT_EQ(count("qmx_kdgs"), 23);
  }

  // db belongs to the base class and would outlive the two cluster databases, which are destroyed
  // with this class's members, so both connections are closed first.
  void TearDown() override {
    db.close();
    fresh.close();
  }

  std::unique_ptr<testsupport::PgDatabase> atWork, asNew;
  db::Database fresh;
  std::map<QString, QString> before;
};

TEST_F(ClearingData, KeepsMasterDataAndEmptiesTheRest) {
  schema::clearBusinessData(db);
  expectKeptAndCleared(true);
  // The stock per warehouse stays at 5 even though g_kc of the goods was set to 0.
  EXPECT_EQ(db.scalar("SELECT kc_sl FROM qmx_kcsp").toDouble(), 5.0);
}

TEST_F(ClearingData, WithStockAlsoEmptiesTheStockPerWarehouse) {
  schema::clearBusinessDataAndStock(db);
  expectKeptAndCleared(false);
}

TEST(CodeInfo, CatalogueHoldsTheBuiltInSet) {
  QTemporaryDir dir;
  db::Database db;
  db.open(dir.path() + "/codeinfo.dll", true);
  schema::createCodeInfo(db);
  // Run a second time on purpose: the single row expected below shows that it does not add
  // another.
  schema::createCodeInfo(db);
  EXPECT_EQ(schematest::userTables(db), QStringList{"qmx_xtzt"});
  EXPECT_EQ(dumpTable(db, "qmx_xtzt"),
            "id,zt_sn,zt_name,zt_default,zt_forbid,zt_note,zt_dbname,zt_dbpwd\n"
            "1,100001,默认帐套,1,0,,qmx.mdb,<null>");
}

}  // namespace
