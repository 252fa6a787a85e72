/*
 * Checks the default rows of the member, finance and import catalogue tables value by value. Each
 * test gets a fresh database from the fixture and calls recreate only for the tables it reads, so
 * its changes cannot reach another test. As text hides the type of a value, rows() is backed up by
 * storedType() where a number, an empty text or a null must be told apart.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "core/db/database.h"
#include "core/schema/finance_tables.h"
#include "core/schema/member_tables.h"
#include "core/schema/work_tables.h"
#include "core/state/dates.h"
#include "schema_dump.h"
#include "tests/support/fixture.h"
#include "tests/support/pg.h"

namespace {

class MemberFinanceRows : public ::testing::Test {
 protected:
  void SetUp() override { testsupport::openOnTestEngine(db, dir.path() + "/rows.mdb", server); }
  void TearDown() override { db.close(); }

  // Every row of a table in id order, each value as text, rows joined by "|".
  QString rows(const QString& table, const QString& columns) {
    // The id order makes the string repeatable, and the inner loop follows the order of the
    // result's columns, which is the order asked for in the SELECT.
    const auto rs = db.query("SELECT " + columns + " FROM " + table + " ORDER BY id");
    QStringList out;
    for (int r = 0; r < rs.size(); ++r) {
      QStringList values;
      for (const auto& c : rs.columns) values << db::valueText(rs.value(r, c));
      out << values.join(",");
    }
    return out.join("|");
  }
  QString storedType(const QString& table, const QString& column) {
    return schematest::storedType(db, table, column);
  }

  // Members are destroyed in reverse order, so db goes before the server and the directory.
  // TearDown has closed it by then.
  QTemporaryDir dir;
  std::unique_ptr<testsupport::PgDatabase> server;
  db::Database db;
};

TEST_F(MemberFinanceRows, MemberWithoutCardLevelsDiscountAndFieldNames) {
  schema::recreateHyxx(db);
  schema::recreateHyfl(db);
  schema::recreateHyyh(db);
  schema::recreateHyzdy(db);

  EXPECT_EQ(rows("qmx_hyxx", "hy_sn,hy_bh,hy_name,hl_sn,hh_sn,hy_jrrq,hy_jf,hy_zjf,hy_zhje,hy_cs,hy_sj"),
            "100001,0000,无卡客户,100001,100001,2010-01-01,0,0,0,0,0");
  // Numbers go in as numbers and unnamed columns stay null, so sums and
  // "<>0" tests behave.
  const struct {
    // The answer describes the value in the row and not the declared column: a column left out of
    // the insert reports "null", whatever type it was declared with.
    const char* column;
    const char* type;
  } types[] = {{"hy_jf", "real"},    {"hy_zhje", "real"},    {"hy_xjsyje", "real"}, {"hy_sj", "integer"},
               {"hy_cg", "integer"}, {"hy_glnl", "integer"}, {"hy_mm", "null"},     {"hy_status", "null"},
               {"hy_chk", "null"},   {"hy_dqrq", "null"}};
  for (const auto& t : types) EXPECT_EQ(storedType("qmx_hyxx", t.column), t.type) << t.column;

  // Level 100001 is the one the default member carries in hl_sn; its hh_sn points in the same way
  // at the discount row checked below.
  EXPECT_EQ(rows("qmx_hyfl", "hl_sn,hl_name,hl_zk,hl_jfxx,hl_jfsx,hl_pfsp"),
            "100001,普通会员,1,0,0,0|100002,初级会员,1,1,999999,0");
  EXPECT_EQ(storedType("qmx_hyfl", "hl_zk"), "real");
  EXPECT_EQ(rows("qmx_hyyh", "hh_sn,hh_name,hh_zl,hh_yh1,hh_yh2,hh_yh3,hh_zlname,hh_note"),
            "100001,不优惠,0,1,0,0,存款优惠,实际款=所付存款*1");
  // Each of the six names ends in a blank that belongs to the stored text, so it must not be
  // trimmed here.
  EXPECT_EQ(rows("qmx_hyzdy", "hz_sn,hz_name"),
            "100001,电子邮件 |100002,证件类型 |100003,证件号码 |100004,单位职业 |100005,联系地址 "
            "|100006,其他信息 ");
}

TEST_F(MemberFinanceRows, AccountsJournalOpeningsAndExpenseTypes) {
  schema::recreateYhzh(db);
  schema::recreateXjyh(db);
  schema::recreateFylx(db);

  // The trailing blank is in yh_type only. yh_name has none, and the join further down depends on
  // it matching xj_kmmc exactly.
  EXPECT_EQ(rows("qmx_yhzh", "yh_sn,yh_type,yh_name,yh_zje,yh_note"),
            "100001,现金 ,现金,0,|100002,工行合计 ,工行帐号,0,|100003,建行合计 ,建行帐号,0,");

  const QString today = dates::today();
  // The eleven values that the three openings share, from the date to xj_chk. Only the account
  // name and the note differ, and they are appended for each row.
  const QString fixed = today + ",,期初金额,,,,,0,admin,0,1,";
  EXPECT_EQ(rows("qmx_xjyh",
                 "xj_rq,gl_djh,xj_dlx,u_name,ghs_sn,ghs_name,ck_name,xj_je,a_name,xj_ljje,xj_chk,"
                 "xj_kmmc,xj_note"),
            fixed + "现金,现金期初数|" + fixed + "工行帐号,工行期初数|" + fixed + "建行帐号,建行期初数");
  // Empty texts stay empty texts, not null.
  EXPECT_EQ(storedType("qmx_xjyh", "gl_djh"), "text");
  EXPECT_EQ(storedType("qmx_xjyh", "xj_ljje"), "real");
  // Each opening names an account that exists.
  EXPECT_EQ(db.scalar("SELECT count(*) FROM qmx_xjyh x JOIN qmx_yhzh y ON y.yh_name = x.xj_kmmc").toInt(), 3);

  // fy_fx is 1 for the income row and 0 for the four expense rows.
  EXPECT_EQ(rows("qmx_fylx", "fy_lx,fy_fx,fy_note"),
            "费用,0,费用支出|运费,0,运费支出|包装费,0,包装费支出|应付工资,0,人员工资支出|收入,1,收入类型");
  EXPECT_EQ(storedType("qmx_fylx", "fy_fx"), "integer");
}

TEST_F(MemberFinanceRows, RecreateOverDataLeavesOnlyTheDefaultRows) {
  // One default row is deleted and a foreign one added, so the rebuild has to restore the first,
  // drop the second and number the rows from 1 again.
  schema::recreateFylx(db);
  db.exec("INSERT INTO qmx_fylx (fy_lx, fy_fx) VALUES (?, ?)", {"房租", 0});
  db.exec("DELETE FROM qmx_fylx WHERE fy_lx = ?", {"费用"});
  schema::recreateFylx(db);
  EXPECT_EQ(rows("qmx_fylx", "id,fy_lx"), "1,费用|2,运费|3,包装费|4,应付工资|5,收入");
}

TEST_F(MemberFinanceRows, ImportCatalogue) {
  schema::recreateImport(db);
  // The groups hold 18, 8, 8, 16 and 6 fields, which makes the 56 rows checked at the end.
  const struct {
    const char* table;
    const char* fields;
  } groups[] = {
      {"qmx_goods",
       "g_sn=商品编号,g_name=商品名称,g_sptm=商品条码,dw_name=单位,gg_name=款型说明,g_jj=预设进价,"
       "g_sj=预设售价,g_sj1=一级价格,g_sj2=二级价格,g_sj3=三级价格,g_sj4=四级价格,g_sj5=五级价格,"
       "g_lsj=零售价,g_zdkc=最低库存,g_sccs=品牌厂商,color_name=颜色组,g_bz=备注,cmz_name=尺码组"},
      {"qmx_ghsxx",
       "ghs_name=供货商名称,ghs_lxr=联系人,ghs_tele=联系电话,ghs_lwje=期初应付,gt_name=供货商类型,"
       "z_name=所属地区,ghs_address=联系地址,ghs_note=备注"},
      {"qmx_khxx",
       "kh_name=客户名称,kh_lxr=联系人,kh_tele=联系电话,kh_lwje=期初应收,kt_name=客户类型,z_name=所属地区,"
       "kh_address=联系地址,kh_note=备注"},
      {"qmx_hyxx",
       "hy_bh=会员卡号,hy_name=会员姓名,hy_mm=会员密码,hy_sex=性别,hy_sr=出生日期,hy_jf=会员积分,"
       "hy_zhje=卡内金额,hy_zje=累计消费,hy_jrrq=加入日期,hy_dwzy=单位职业,hy_mobile=移动电话,"
       "hy_tele=固定电话,hy_email=电子邮件,hy_zjlx=证件类型,hy_zjhm=证件号码,hy_address=联系地址"},
      {"qmx_dbsp", "g_sn=商品编号,g_name=名称,dw_name=单位,gg_name=规格型号,color_name=颜色,db_sl=数量"},
  };
  // Read back in id order: the groups follow one another, each in its order.
  const auto rs = db.query("SELECT i_tablename, i_fieldid, i_fieldname FROM qmx_import ORDER BY id");
  // Kept outside the loop so that each group goes on where the one before it stopped. The inner
  // loop ends at the first row of another table, so rows out of place leave their group too short.
  int row = 0;
  for (const auto& g : groups) {
    QStringList fields;
    for (; row < rs.size() && rs.text(row, "i_tablename") == g.table; ++row)
      fields << rs.text(row, "i_fieldid") + "=" + rs.text(row, "i_fieldname");
    EXPECT_EQ(fields.join(","), QString(g.fields)) << g.table;
  }
  // Rows left over after the last group would pass the comparisons above; they are caught here
  // because row would stop before the end.
  EXPECT_EQ(row, rs.size());
  EXPECT_EQ(rs.size(), 56);
}

}  // namespace
