/*
 * Checks the column layouts of the stock document, finance, member, till and work tables, first as
 * data and then in a real database. The first two tests only call layout functions and compare
 * names and declared types with lists kept here. The last test pairs each layout function with its
 * recreate function, builds the table twice on the engine under test and compares columns, row
 * count and ids. A new table in these groups is covered only once it has an entry in that list.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "core/db/database.h"
#include "core/schema/finance_tables.h"
#include "core/schema/ledger_tables.h"
#include "core/schema/loan_tables.h"
#include "core/schema/member_tables.h"
#include "core/schema/stockdoc_tables.h"
#include "core/schema/till_tables.h"
#include "core/schema/work_tables.h"
#include "tests/support/fixture.h"
#include "tests/support/pg.h"

using namespace schema;

namespace {

// Gives the names in layout order, joined the same way as the db.columns(...).join(",") used
// below, so a layout and a built table can be compared as two strings.
QString names(const Columns& columns) {
  QStringList out;
  for (const auto& c : columns) out << c.name;
  return out.join(",");
}

// Returns the declared type from the layout, such as varchar(8), and not what the engine stored.
// The first column with the name wins.
QString typeOf(const Columns& columns, const QString& name) {
  for (const auto& c : columns)
    if (c.name == name) return c.type;
  // No declared type is spelled like this, so a column that was dropped or renamed shows up as a
  // readable mismatch.
  return "(missing)";
}

// Expected by five tables below, so an edit here changes the check for each of them. Layouts with
// an extra column, such as ck_sn or t_oldsl, are written out separately.
const QString kSizeRows = "id,gl_djh,g_sn,cm_sn,color_sn,t_sl,a_name,tid";

// Layouts the schema gives as a change of another table's layout, written
// out here column by column.
TEST(DocumentLayouts, DerivedLayoutsExpandInOrder) {
  // The layouts are computed while this array is filled, before the first comparison. The entry
  // for qmx_posthd is the exception to the written-out lists: it takes its names from
  // layoutPosxsd(), so it proves that the two tables agree and not what their columns are.
  const struct {
    const char* table;
    Columns layout;
    QString expected;
  } cases[] = {
      {"qmx_khjhsptmp", layoutKhjhsptmp(),
       "id,gl_djh,g_sn,jh_dj,jh_zje,jh_sl,jh_hhsl,jh_xssl,jh_sl2,jh_yj,jh_yj2,jh_zj,jh_ts,jh_zzj,jh_thyj,"
       "gl_djh2,jh_flag,jh_kmmc,t_ph,t_mjph,t_scrq,t_yxq,g_xlh,id2,a_name,tid"},
      {"qmx_khjhspmx", layoutKhjhspmx(), kSizeRows},
      {"qmx_jhglmx", layoutJhglmx(), kSizeRows},
      {"qmx_dbspmx", layoutDbspmx(), kSizeRows},
      {"qmx_bsspmx", layoutBsspmx(), kSizeRows},
      {"qmx_byspmx", layoutByspmx(), kSizeRows},
      {"qmx_cfspmx", layoutCfspmx(), "id,gl_djh,g_sn,cm_sn,color_sn,t_sl,a_name,ck_sn,tid"},
      {"qmx_kbspmx", layoutKbspmx(), "id,gl_djh,g_sn,cm_sn,color_sn,t_sl,a_name,ck_sn,tid"},
      {"qmx_kcpdspmx", layoutKcpdspmx(), "id,gl_djh,g_sn,cm_sn,color_sn,t_sl,t_oldsl,a_name,tid"},
      {"qmx_bsd", layoutBsd(), "id,gl_djh,ck_sn,bs_bsrq,bs_status,bs_checker,bs_chkrq,u_sn,bs_note,a_name"},
      {"qmx_byd", layoutByd(), "id,gl_djh,ck_sn,by_byrq,by_status,by_checker,by_chkrq,u_sn,by_note,a_name"},
      {"qmx_bysp", layoutBysp(), "id,gl_djh,g_sn,by_sl,by_dj,by_zje,by_note,a_name,t_ph,t_scrq,g_xlh,tid"},
      {"qmx_cfd", layoutCfd(),
       "id,gl_djh,ck_sn,cf_cfrq,g_sn,cf_cbj,cf_sl,cf_status,cf_checker,cf_chkrq,u_sn,a_name,cf_note,t_ph,t_"
       "scrq"},
      {"qmx_kbd", layoutKbd(),
       "id,gl_djh,ck_sn,kb_kbrq,g_sn,kb_cbj,kb_sl,kb_status,kb_checker,kb_chkrq,u_sn,a_name,kb_note,t_ph,t_"
       "scrq"},
      {"qmx_kbsp", layoutKbsp(), "id,gl_djh,g_sn,kb_dj,kb_sl,kb_zje,ck_sn,a_name,t_ph,t_scrq,g_xlh,tid"},
      {"qmx_ysyfk_dj", layoutYsyfkDj(),
       "id,gl_djh,k_rq,k_fkfs,k_yfje,k_sfje,k_qcje,k_yhje,k_ljje,k_mlje,k_flag,k_type,k_djlx,k_djtxt,gl_djh2,"
       "k_note,k_check,k_checker,k_chkrq,u_sn,a_name,k_ghskh"},
      {"qmx_posthd", layoutPosthd(), names(layoutPosxsd())},
      {"qmx_posthsp", layoutPosthsp(),
       "id,gl_djh,g_sn,pos_dj,pos_xssl,pos_sl,pos_zje,a_name,pos_dzl,pos_cbj,pos_zcb,pos_lsj,pos_zhje,t_scrq,"
       "g_xlh,tid"},
      {"qmx_hycstmp", layoutHycstmp(), "id,hy_sn,g_sn,hc_rq,hc_cs,hc_sycs,hc_je,hc_note,a_name"},
  };
  for (const auto& c : cases) EXPECT_EQ(names(c.layout), c.expected) << c.table;
}

TEST(DocumentLayouts, InsertedAndRenamedColumnsKeepTheirTypes) {
  // The name lists above would still pass if an inserted or renamed column got the wrong type. The
  // type cannot be told from the ending of a name: by_status is an int, while pd_status is a bit.
  const struct {
    Columns layout;
    const char* column;
    const char* type;
  } cases[] = {
      {layoutKhjhsptmp(), "id2", "int"},
      {layoutCfspmx(), "ck_sn", "varchar(8)"},
      {layoutKcpdspmx(), "t_oldsl", "numeric(28,6)"},
      {layoutByd(), "by_status", "int"},
      {layoutByd(), "by_note", "nvarchar(200)"},
      {layoutKcpdtemp(), "pd_status", "bit"},
      {layoutYsyfkDj(), "k_mlje", "numeric(28,6)"},
      {layoutYsyfkDj(), "k_check", "bit"},
      {layoutPosthsp(), "pos_xssl", "numeric(28,6)"},
      {layoutKhjhsptmp(), "g_xlh", "text"},
  };
  for (const auto& c : cases) EXPECT_EQ(typeOf(c.layout, c.column), c.type) << c.column;
}

// Every table of these groups is built on a fresh file by its own recreate
// routine, with exactly its layout's columns and only its default rows,
// also when the table already held rows.
TEST(DocumentLayouts, EveryTableRecreatesWithItsLayoutAndDefaults) {
  // One table with the two functions that must agree on it. std::function lets plain functions sit
  // in the array, and the layout is computed only when the loop reaches its entry.
  struct Case {
    const char* table;
    std::function<Columns()> layout;
    std::function<void(db::Database&)> recreate;
    // Rows that recreate itself inserts. The number also serves as the highest id expected after a
    // rebuild.
    int defaultRows;
  };
  // Name, layout and recreate function must belong to the same table, since nothing but the
  // comparison in the loop ties them together. Eight tables bring default rows; the largest is
  // qmx_import with 56, whose contents the import catalogue test spells out.
  const Case cases[] = {
      {"qmx_khjh", layoutKhjh, recreateKhjh, 0},
      {"qmx_khjhsp", layoutKhjhsp, recreateKhjhsp, 0},
      {"qmx_khjhsptmp", layoutKhjhsptmp, recreateKhjhsptmp, 0},
      {"qmx_khjhspmx", layoutKhjhspmx, recreateKhjhspmx, 0},
      {"qmx_jhgl", layoutJhgl, recreateJhgl, 0},
      {"qmx_jhglmx", layoutJhglmx, recreateJhglmx, 0},
      {"qmx_kcdbd", layoutKcdbd, recreateKcdbd, 0},
      {"qmx_dbsp", layoutDbsp, recreateDbsp, 0},
      {"qmx_dbspmx", layoutDbspmx, recreateDbspmx, 0},
      {"qmx_bsd", layoutBsd, recreateBsd, 0},
      {"qmx_bssp", layoutBssp, recreateBssp, 0},
      {"qmx_bsspmx", layoutBsspmx, recreateBsspmx, 0},
      {"qmx_byd", layoutByd, recreateByd, 0},
      {"qmx_bysp", layoutBysp, recreateBysp, 0},
      {"qmx_byspmx", layoutByspmx, recreateByspmx, 0},
      {"qmx_cfd", layoutCfd, recreateCfd, 0},
      {"qmx_cfsp", layoutCfsp, recreateCfsp, 0},
      {"qmx_cfspmx", layoutCfspmx, recreateCfspmx, 0},
      {"qmx_kbd", layoutKbd, recreateKbd, 0},
      {"qmx_kbsp", layoutKbsp, recreateKbsp, 0},
      {"qmx_kbspmx", layoutKbspmx, recreateKbspmx, 0},
      {"qmx_kcpd", layoutKcpd, recreateKcpd, 0},
      {"qmx_kcpdsp", layoutKcpdsp, recreateKcpdsp, 0},
      {"qmx_kcpdspmx", layoutKcpdspmx, recreateKcpdspmx, 0},
      {"qmx_kcpdtemp", layoutKcpdtemp, recreateKcpdtemp, 0},
      {"qmx_goodslist", layoutGoodslist, recreateGoodslist, 0},
      {"qmx_goodslistmx", layoutGoodslistmx, recreateGoodslistmx, 0},
      {"qmx_ysyfk", layoutYsyfk, recreateYsyfk, 0},
      {"qmx_ysyfk_dj", layoutYsyfkDj, recreateYsyfkDj, 0},
      {"qmx_yhzh", layoutYhzh, recreateYhzh, 3},
      {"qmx_xjyh", layoutXjyh, recreateXjyh, 3},
      {"qmx_fpdjb", layoutFpdjb, recreateFpdjb, 0},
      {"qmx_yyfy", layoutYyfy, recreateYyfy, 0},
      {"qmx_fylx", layoutFylx, recreateFylx, 5},
      {"qmx_gdzc", layoutGdzc, recreateGdzc, 0},
      {"qmx_zcmx", layoutZcmx, recreateZcmx, 0},
      {"qmx_hyxx", layoutHyxx, recreateHyxx, 1},
      {"qmx_hyfl", layoutHyfl, recreateHyfl, 2},
      {"qmx_hyyh", layoutHyyh, recreateHyyh, 1},
      {"qmx_hyczzs", layoutHyczzs, recreateHyczzs, 0},
      {"qmx_hyzdy", layoutHyzdy, recreateHyzdy, 6},
      {"qmx_hyxf", layoutHyxf, recreateHyxf, 0},
      {"qmx_hycs", layoutHycs, recreateHycs, 0},
      {"qmx_hycstmp", layoutHycstmp, recreateHycstmp, 0},
      {"qmx_hycsjl", layoutHycsjl, recreateHycsjl, 0},
      {"qmx_dhd", layoutDhd, recreateDhd, 0},
      {"qmx_dhzp", layoutDhzp, recreateDhzp, 0},
      {"qmx_jfdh", layoutJfdh, recreateJfdh, 0},
      {"qmx_sms", layoutSms, recreateSms, 0},
      {"qmx_smshy", layoutSmshy, recreateSmshy, 0},
      {"qmx_hyjbxx", layoutHyjbxx, recreateHyjbxx, 0},
      {"qmx_hyxsd", layoutHyxsd, recreateHyxsd, 0},
      {"qmx_hyxssp", layoutHyxssp, recreateHyxssp, 0},
      {"qmx_zpxx", layoutZpxx, recreateZpxx, 0},
      {"qmx_zpjh", layoutZpjh, recreateZpjh, 0},
      {"qmx_zsd", layoutZsd, recreateZsd, 0},
      {"qmx_zszp", layoutZszp, recreateZszp, 0},
      {"qmx_hyzp", layoutHyzp, recreateHyzp, 0},
      {"qmx_czxf", layoutCzxf, recreateCzxf, 0},
      {"qmx_posxsd", layoutPosxsd, recreatePosxsd, 0},
      {"qmx_posxssp", layoutPosxssp, recreatePosxssp, 0},
      {"qmx_posxsspmx", layoutPosxsspmx, recreatePosxsspmx, 0},
      {"qmx_posthd", layoutPosthd, recreatePosthd, 0},
      {"qmx_posthsp", layoutPosthsp, recreatePosthsp, 0},
      {"qmx_crk", layoutCrk, recreateCrk, 0},
      {"qmx_jbgl", layoutJbgl, recreateJbgl, 0},
      {"qmx_poshb", layoutPoshb, recreatePoshb, 0},
      {"qmx_rjd", layoutRjd, recreateRjd, 0},
      {"qmx_rjsp", layoutRjsp, recreateRjsp, 0},
      {"qmx_postable", layoutPostable, recreatePostable, 0},
      {"qmx_tempspxf", layoutTempspxf, recreateTempspxf, 0},
      {"qmx_tempspxfmx", layoutTempspxfmx, recreateTempspxfmx, 0},
      {"qmx_tempspbd", layoutTempspbd, recreateTempspbd, 0},
      {"qmx_tempyyfx", layoutTempyyfx, recreateTempyyfx, 0},
      {"qmx_qmxhz", layoutQmxhz, recreateQmxhz, 0},
      {"qmx_cfsptmp", layoutCfsptmp, recreateCfsptmp, 0},
      {"qmx_sptjtmp", layoutSptjtmp, recreateSptjtmp, 0},
      {"qmx_ckjth", layoutCkjth, recreateCkjth, 0},
      {"qmx_import", layoutImport, recreateImport, 56},
      {"qmx_importchk", layoutImportchk, recreateImportchk, 0},
      {"qmx_importdata", layoutImportdata, recreateImportdata, 0},
  };
  // On the engine the tests run on.
  QTemporaryDir dir;
  // Opened only when the tests do not run on Postgres; otherwise it stays unopened and the
  // server's database is used. It is declared after dir and so destroyed before the directory is
  // removed.
  db::Database file;
  std::unique_ptr<testsupport::PgDatabase> server;
  // The lambda is called on the spot so that a reference can be bound in either case. Its return
  // type is spelled out because a deduced one would drop the reference and return a Database by
  // value. Both objects it may refer to are locals of the test and outlive the loop.
  db::Database& db = [&]() -> db::Database& {
    if (testsupport::testEngine() == db::Engine::Postgres) {
      server = std::make_unique<testsupport::PgDatabase>();
      return server->db();
    }
    file.open(dir.path() + "/layouts.mdb", true);
    return file;
  }();
  for (const auto& c : cases) {
    // Adds the table name to each failure reported inside this pass, including those from lines
    // that have no message of their own.
    SCOPED_TRACE(c.table);
    // On this first call the table does not exist yet, so recreate must also cope with having
    // nothing to replace.
    c.recreate(db);
    const Columns layout = c.layout();
    // ASSERT is used because front() on an empty list is undefined. A failure here ends the whole
    // test, so the tables after it are not checked in that run.
    ASSERT_FALSE(layout.empty());
    // Each table starts with a Counter column named id, which the stray insert and the max(id)
    // check below rely on.
    EXPECT_EQ(layout.front().name, "id");
    EXPECT_EQ(layout.front().type, "Counter");
    // Compares what the database reports after the build with the layout, order included.
    EXPECT_EQ(db.columns(c.table).join(","), names(layout));
    // a stray row and a gap in the ids must not survive a second recreate
    db.exec(QString("INSERT INTO ") + c.table + " (id) VALUES (?)", {1000});
    // The table now holds its defaults plus a row with id 1000, far above the highest default id
    // of 56, so the insert cannot clash with a default row.
    c.recreate(db);
    // A rebuild that kept old rows would count too many: qmx_fylx would have 5 + 1 + 5 = 11 rows
    // instead of 5.
    EXPECT_EQ(db.scalar(QString("SELECT count(*) FROM ") + c.table).toInt(), c.defaultRows);
    if (c.defaultRows > 0) {
      // With n rows, a highest id of n means the numbering started again at 1. Had it gone on from
      // the first build, the five rows of qmx_fylx would end at 10. Empty tables are left out
      // because max(id) is null there.
      EXPECT_EQ(db.scalar(QString("SELECT max(id) FROM ") + c.table).toInt(), c.defaultRows);
    }
  }
}

}  // namespace
