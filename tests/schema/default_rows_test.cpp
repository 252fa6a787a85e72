/*
 * Checks the rows and column layouts that createAllTables gives a new database. The NewDatabase
 * fixture builds that database once for the whole suite, and its tests only query it, so they may
 * run in any order. Most checks turn chosen columns into one string with rows() and compare it
 * with a literal; typeOf() adds the stored type, which such a string hides. The settings-restore
 * test at the end changes data and therefore opens a database of its own.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "core/db/database.h"
#include "core/schema/catalogue.h"
#include "core/schema/sales_tables.h"
#include "core/schema/schema.h"
#include "core/schema/settings_tables.h"
#include "core/state/maker.h"
#include "schema_dump.h"
#include "tests/support/fixture.h"
#include "tests/support/pg.h"

namespace {

// One database made by createAllTables, shared by the read-only checks.
class NewDatabase : public ::testing::Test {
 protected:
  // Runs once, before the first test of the suite. The directory has to exist first because the
  // database path lies inside it, and the server holder must exist before openOnTestEngine
  // receives it by reference.
  static void SetUpTestSuite() {
    dir = new QTemporaryDir;
    db = new db::Database;
    server = new std::unique_ptr<testsupport::PgDatabase>;
    testsupport::openOnTestEngine(*db, dir->path() + "/qmx.mdb", *server);
    schema::createAllTables(*db);
  }
  static void TearDownTestSuite() {
    // The database goes first, while the server and the directory it was opened with still exist.
    // Deleting the outer pointer to server also destroys the PgDatabase that the unique_ptr may
    // own.
    delete db;
    delete server;
    delete dir;
  }

  // The chosen columns of every row in id order, rows joined by "|".
  static QString rows(const QString& table, const QString& columns) {
    // The column list is pasted into the SQL as it stands, so its order decides the order of the
    // values. Sorting by id makes the string repeatable, and the table must therefore have an id
    // column. Values are not quoted: a comma inside a text looks like a separator in the result.
    const auto rs = db->query("SELECT " + columns + " FROM " + table + " ORDER BY id");
    QStringList out;
    for (int r = 0; r < rs.size(); ++r) out << schematest::rowText(rs, r);
    return out.join("|");
  }
  // Needed because different types can print alike: g_zhxs and g_jy both appear as 1 in the goods
  // row, yet the first is real and the second integer.
  static QString typeOf(const QString& table, const QString& column) {
    return schematest::storedType(*db, table, column);
  }

  // Static, because SetUpTestSuite is static and gtest makes a new fixture object for each test.
  // They are pointers so that construction waits until the suite starts.
  static QTemporaryDir* dir;
  static db::Database* db;
  static std::unique_ptr<testsupport::PgDatabase>* server;
};
QTemporaryDir* NewDatabase::dir = nullptr;
db::Database* NewDatabase::db = nullptr;
std::unique_ptr<testsupport::PgDatabase>* NewDatabase::server = nullptr;

TEST_F(NewDatabase, RowCountsOfSettingsAndListTables) {
  // The zeros matter as much as the other counts: a default row added to a table that should start
  // empty, such as qmx_log, fails here.
  const struct {
    const char* table;
    int rows;
  } cases[] = {
      {"qmx_xtcs", 1},    {"qmx_company", 1}, {"qmx_email", 1},  {"qmx_poscs", 1},      {"qmx_posprint", 1},
      {"qmx_posfont", 1}, {"qmx_jfsz", 1},    {"qmx_txdisp", 1}, {"qmx_tmdy", 1},       {"qmx_fd", 1},
      {"qmx_skin", 1},    {"qmx_gnb", 12},    {"qmx_backup", 0}, {"qmx_smscs", 0},      {"qmx_ftpcs", 0},
      {"qmx_poskx", 0},   {"qmx_admin", 1},   {"qmx_role", 1},   {"qmx_user", 1},       {"qmx_dept", 1},
      {"qmx_mryt", 16},   {"qmx_log", 0},     {"qmx_goods", 1},  {"qmx_goodsclass", 2}, {"qmx_color", 9},
      {"qmx_cm", 9},      {"qmx_ppcs", 7},    {"qmx_dw", 2},     {"qmx_ckxx", 1},       {"qmx_kcsp", 0},
      {"qmx_tkc", 0},     {"qmx_khxx", 1},    {"qmx_khtype", 6}, {"qmx_ghsxx", 1},      {"qmx_ghstype", 3},
      {"qmx_zone", 3},    {"qmx_kdgs", 23},   {"qmx_fkfs", 2},   {"qmx_jhd", 0},        {"qmx_lsxsd", 0}};
  // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run reports each wrong
  // table by name.
  for (const auto& c : cases)
    EXPECT_EQ(db->scalar(QString("SELECT count(*) FROM ") + c.table).toInt(), c.rows) << c.table;
}

TEST_F(NewDatabase, OperatorRoleAndStaff) {
  // An empty text and a null look different in these strings: a_pwd is empty and leaves nothing
  // between two commas, while a_fdmc is null and prints as <null>.
  EXPECT_EQ(rows("qmx_admin", "a_sn,a_name,r_sn,a_pwd,a_zreoje,a_pos,a_jy,a_jyt,a_fdmc"),
            "100001,admin,100001,,0,1,0,0,<null>");
  // Each of the seven text columns after r_name holds sixty "1" characters. The role number 100001
  // is the one the admin row carries in r_sn.
  const QString all = QString(60, QChar('1'));
  EXPECT_EQ(rows("qmx_role", "r_sn,r_name,cggl,xsgl,kcgl,wlzk,tjgl,rcgl,qtcz"),
            QStringList({"100001", "系统管理员", all, all, all, all, all, all, all}).join(","));
  EXPECT_EQ(rows("qmx_user", "u_sn,u_name,u_jm,u_cg,u_xs,u_kc,u_jy,ck_sn,ck_name,u_tctxt,u_note"),
            "100001,默认员工,MRYG,1,1,1,0,-1,所有仓库,按销售额提成,<null>");
  EXPECT_EQ(rows("qmx_dept", "de_sn,de_name"), "100001,默认部门");
  // Tips keep their trailing blanks and straight quotes.
  EXPECT_EQ(rows("qmx_mryt", "mr_ts").split("|").at(13),
            "在\"进销存统计\"功能中，可以查询不同商品的在不同的仓库的发生变化的明细信息，可以准确看出该商品在"
            "各个仓库的"
            "变化及库存情况! ");
  // The pattern matches texts that end in a blank. Four tips do, the one at index 13 among them,
  // so trimming the texts on the way in would change this count.
  EXPECT_EQ(db->scalar("SELECT count(*) FROM qmx_mryt WHERE mr_ts LIKE '% '").toInt(), 4);
  EXPECT_EQ(db->scalar("SELECT count(*) FROM qmx_mryt WHERE mr_state='0' AND mr_rq='2011-1-1'").toInt(), 16);
}

TEST_F(NewDatabase, SystemParametersAreTypedValues) {
  EXPECT_EQ(rows("qmx_xtcs",
                 "cs_cgdj,cs_xgdj,cs_kc,cs_spbh,cs_cbjs,cs_xsws,cs_hbfh,cs_posfkws,cs_xsjgts,cs_employ,"
                 "cs_activate,cs_activatets,cs_tax,cs_zdzk,cs_cs004,cs_cs033,cs_posrq"),
            "0,1,1,1,2,2,￥,2,1,1,1,1,0,0,0,0,0");
  // The row text above cannot show whether a 0 is a number or a text, so the types are checked
  // column by column.
  const struct {
    const char* column;
    const char* type;
  } types[] = {{"cs_xgdj", "integer"},  {"cs_cbjs", "integer"},  {"cs_tax", "real"}, {"cs_zdzk", "real"},
               {"cs_ts", "text"},       {"cs_mchid", "text"},    {"cs_key", "text"}, {"cs_hbfh", "text"},
               {"cs_cs021", "integer"}, {"cs_tmscff", "integer"}};
  for (const auto& t : types) EXPECT_EQ(typeOf("qmx_xtcs", t.column), t.type) << t.column;
  // Three empty texts joined by two commas; a null among them would show up as <null>.
  EXPECT_EQ(rows("qmx_xtcs", "cs_ts,cs_mchid,cs_key"), ",,");
  // The sum is 99 columns, so a column added to or dropped from the settings table has to be
  // counted here too.
  EXPECT_EQ(db->columns("qmx_xtcs").size(), 1 + 59 + 33 + 6);
}

TEST_F(NewDatabase, OneRowSettingsFromTheMakerTexts) {
  // The names come from the maker constants and follow a change there. The shop titles and footers
  // further down are literals and must be edited by hand.
  EXPECT_EQ(rows("qmx_company", "c_sn,c_name,c_jc,c_lxr,c_address"),
            "100001," + maker::makerName + "," + maker::makerName2 + ",<null>,<null>");
  EXPECT_EQ(rows("qmx_posprint", "pp_zjdy,pp_dyfs,pp_kd,pp_bt1,pp_bt2,pp_jz1,pp_jz2,pp_khs,pp_fs,pp_bzxx"),
            "0,0,1,Velmaro旗舰店,欢迎惠顾,欢迎使用Velmaro进销存,管理软件 Velmaro是专家,2,1,1");
  EXPECT_EQ(rows("qmx_fd", "fd_sn,fd_name,fd_dcrq"), "100001,Velmaro旗舰店,");
  EXPECT_EQ(rows("qmx_tmdy", "tm_width,tm_title,tm_code,tm_codetype,tm_foot,tm_foottop"),
            "100,Velmaro软件标题,1234567890,14,Velmaro软件脚注,100");
  EXPECT_EQ(rows("qmx_poscs", "pos_qxjk,pos_dkqx,pos_jzqz,pos_jsqz,pos_jews,pos_zlws"), "0,1,24,25,2,2");
  EXPECT_EQ(rows("qmx_jfsz", "jf_jfgz,jf_mfje,jf_dbrq1,jf_hyrmy2,jf_hyrzk,jf_icktype"), "1,0,,,0,0");
  EXPECT_EQ(typeOf("qmx_jfsz", "jf_mfje"), "real");
  EXPECT_EQ(rows("qmx_email", "e_smtp,e_lx,e_fj1,e_fj9,e_send,e_date"), ",0,0,0,0,");
  EXPECT_EQ(rows("qmx_txdisp", "t_mryt,t_sjtx"), "1,0");
  EXPECT_EQ(rows("qmx_posfont", "font_size"), "14");
  EXPECT_EQ(rows("qmx_skin", "skin_name,a_name"), "iMaginary,admin");
  // Only the first, fourth and last of the twelve rows are compared, which still catches a list
  // that is shifted or cut short.
  const QStringList keys = rows("qmx_gnb", "gn_name,gn_jz").split("|");
  EXPECT_EQ(keys.front(), "付款结账,187");
  EXPECT_EQ(keys.at(3), "删除当前,46");
  EXPECT_EQ(keys.back(), "设为赠品,123");
}

TEST_F(NewDatabase, GoodsAndTheirDescriptions) {
  // The remark in g_bz contains a comma itself, so the fifteen columns give sixteen
  // comma-separated pieces.
  EXPECT_EQ(rows("qmx_goods",
                 "g_sn,g_name,g_jm,g_zhxs,g_jy,g_bz,ghs_sn,gc_cid,gc_sn,g_dzll,g_tmtype,g_kc,g_sptm,"
                 "g_tssp,colorz_sn"),
            "00000000,优惠商品,YHSP,1,1,在销售或进货有优惠时,平衡商品总额!,100001,2,,1,1,0,,0,<null>");
  EXPECT_EQ(typeOf("qmx_goods", "g_zhxs"), "real");
  EXPECT_EQ(typeOf("qmx_goods", "g_jy"), "integer");
  // The two rows form a small tree: the second has gc_pid 1, which is the gc_cid of the first. The
  // default goods row points at the second through its gc_cid 2.
  EXPECT_EQ(rows("qmx_goodsclass", "gc_name,gc_pid,gc_cid,gc_sn,gc_jm,gc_key"),
            "所有类别,0,1,,SYLB,1|默认类别,1,2,1000,MRLB,2");
  const QStringList colours =
      rows("qmx_color", "color_sn,color_name,color_jm,color_tm,color_click").split("|");
  EXPECT_EQ(colours.front(), "100001,统一,TY,00,0");
  EXPECT_EQ(colours.back(), "100009,深蓝色,SLS,18,0");
  const QStringList sizes = rows("qmx_cm", "cm_sn,cm_name,cm_jm,cm_tm").split("|");
  EXPECT_EQ(sizes.front(), "100001,均码,JM,00");
  EXPECT_EQ(sizes.back(), "100009,S,S,18");
  // Two tables are checked in one string: the group 100001 and, after the "|", the link from that
  // group to colour 100001, the first row of qmx_color.
  EXPECT_EQ(rows("qmx_colorz", "colorz_sn,colorz_name,colorz_note") + "|" +
                rows("qmx_colorz2", "colorz_sn,color_sn"),
            "100001,不关心颜色,|100001,100001");
  EXPECT_EQ(rows("qmx_cmz", "cmz_sn,cmz_name,cmz_note,cm_sn") + "|" + rows("qmx_cmz2", "cmz_sn,cm_sn"),
            "100001,不关心尺码,,<null>|100001,100001");
  EXPECT_EQ(rows("qmx_dw", "dw_sn,dw_name"), "100001,件|100002,套");
  EXPECT_EQ(rows("qmx_ggxh", "gg_sn,gg_name"), "100001,500ml|100002,100ml");
  EXPECT_EQ(rows("qmx_ppcs", "pp_sn").split("|"),
            QStringList({"100001", "100002", "100003", "100004", "100005", "100006", "100007"}));
  EXPECT_EQ(rows("qmx_ppcs", "pp_name,pp_jm").split("|").front(), "默认品牌,MRPP");
}

TEST_F(NewDatabase, WarehouseAndPartners) {
  // There are two more commas than ten columns need, because ck_aname and ck_asn hold "admin," and
  // "100001," with the comma as part of the value.
  EXPECT_EQ(rows("qmx_ckxx", "ck_sn,ck_name,ck_jm,ck_fzr,ck_aname,ck_asn,ck_default,ck_pos,ck_note,ck_tele"),
            "100001,主仓库,ZCK,仓管员,admin,,100001,,1,1,各种商品,<null>");
  // As in the warehouse row, kh_uname and kh_usn end in a comma of their own. Warehouse -1 with
  // its name is the same pair that the default qmx_user row holds.
  EXPECT_EQ(
      rows("qmx_khxx", "kh_sn,kh_name,kh_jm,kh_lwje,kh_default,kt_sn,kt_name,kh_uname,kh_usn,ck_sn,ck_name"),
      "100001,普通客户,PTKH,0,1,1000,零售客户,默认员工,,100001,,-1,所有仓库");
  EXPECT_EQ(rows("qmx_ghsxx", "ghs_sn,ghs_name,ghs_jm,ghs_lwje,ghs_default,gt_name,ck_sn"),
            "100001,普通供货商,PTGHS,0,1,,-1");
  // The first number, 1000, is the kt_sn stored in the default customer row, so the two must
  // change together.
  EXPECT_EQ(rows("qmx_khtype", "kt_sn,kt_name,kt_default"),
            "1000,零售客户,0|1001,一级,0|1002,二级,0|1003,三级,0|1004,四级,0|1005,五级,0");
  EXPECT_EQ(rows("qmx_ghstype", "gt_sn,gt_name"), "100001,A级供货商|100002,B级供货商|100003,C级供货商");
  EXPECT_EQ(rows("qmx_zone", "z_sn,z_name,z_jm,z_default"),
            "100001,省会地区,SHDQ,0|100002,地市区域,DSQY,0|100003,其他区域,QTQY,0");
  // The numbers follow the position: index 20 carries 1001 + 20 = 1021, and the last of the 23
  // rows carries 1001 + 22 = 1023.
  const QStringList express = rows("qmx_kdgs", "kg_sn,kg_name").split("|");
  EXPECT_EQ(express.front(), "1001,EMS");
  EXPECT_EQ(express.at(20), "1021,全速通国际快递");
  EXPECT_EQ(express.back(), "1023,联合快递");
  EXPECT_EQ(rows("qmx_fkfs", "fk_sn,fk_name"), "100001,现金|100002,银行转帐");
}

TEST_F(NewDatabase, RowsOfTheOtherGroups) {
  EXPECT_EQ(rows("qmx_hyxx", "hy_sn,hy_name"), "100001,无卡客户");
  EXPECT_EQ(rows("qmx_posprint", "pp_bt1"), "Velmaro旗舰店");
  EXPECT_EQ(db->scalar("SELECT count(*) FROM qmx_xjyh WHERE xj_dlx='期初金额'").toInt(), 3);
}

TEST_F(NewDatabase, DerivedLayoutsFollowTheirBase) {
  // Captures nothing, since db is a static member. The names are joined in table order, so a moved
  // column fails just as a missing one does.
  auto names = [](const QString& table) { return db->columns(table).join(","); };
  const QString colourAndSize = "id,gl_djh,g_sn,cm_sn,color_sn,t_sl,a_name,tid";
  for (const char* t : {"qmx_jhspmx", "qmx_thspmx", "qmx_rkspmx", "qmx_shspmx", "qmx_xsthspmx", "qmx_ckspmx"})
    EXPECT_EQ(names(t), colourAndSize) << t;
  EXPECT_EQ(names("qmx_lsxsspmx"), "id,gl_djh,g_sn,cm_sn,color_sn,t_sl,a_name,t_kc,tid");

  // Parked sales lines: the sales line up to ls_dhbz, then their own tail.
  QStringList line = db->columns("qmx_lsxssp");
  // Keeps the columns up to and including ls_dhbz. If that name were gone, indexOf would give -1,
  // the list would become empty and the comparison below would fail.
  line = line.mid(0, line.indexOf("ls_dhbz") + 1);
  EXPECT_EQ(names("qmx_lsxssptemp"), line.join(",") + ",ls_flag,ghs_sn,gl_djh2,ls_xsrq,t_ph,t_scrq,g_xlh");
  // Not implied by the line above: if tid moved ahead of ls_dhbz in qmx_lsxssp, the expected list
  // would contain it as well.
  EXPECT_FALSE(db->columns("qmx_lsxssptemp").contains("tid"));
  EXPECT_EQ(names("qmx_ghsbj"), "id,g_sn,gb_bj,ghs_sn,gb_bjrq,u_sn,a_name,gb_note");
  EXPECT_EQ(names("qmx_ghslx"), "id,lx_rq,lx_note,u_sn,ghs_sn");
  EXPECT_EQ(names("qmx_khlx"), "id,lx_rq,lx_note,u_sn,kh_sn");
}

TEST(SettingsRestore, RecreatingTheSettingsLeavesOneDefaultRow) {
  // Locals are destroyed in reverse order, so the database goes before the server and the
  // directory.
  QTemporaryDir dir;
  std::unique_ptr<testsupport::PgDatabase> server;
  db::Database db;
  testsupport::openOnTestEngine(db, dir.path() + "/qmx.mdb", server);
  // The first call meets a database without the table. The later ones meet a changed default row
  // plus a second row, then a table that was just rebuilt.
  schema::recreateXtcs(db);
  db.exec("UPDATE qmx_xtcs SET cs_xsws=4, cs_employdate='2021-05-13'");
  db.exec("INSERT INTO qmx_xtcs (cs_xsws) VALUES (3)");
  schema::recreateXtcs(db);
  schema::recreateXtcs(db);
  EXPECT_EQ(db.scalar("SELECT count(*) FROM qmx_xtcs").toInt(), 1);
  // The second line of the dump is compared over twelve characters, which is six one-digit values
  // with their commas.
  EXPECT_EQ(schematest::dumpTable(db, "qmx_xtcs").split("\n").at(1).left(12), "1,0,0,1,1,0,");
  // In SQL, joining a null with || gives null, so "2/" shows that cs_xsws is back to 2 and that
  // cs_employdate is an empty text rather than null.
  EXPECT_EQ(db.scalar("SELECT cs_xsws || '/' || cs_employdate FROM qmx_xtcs").toString(), "2/");
  db.close();
}

}  // namespace
