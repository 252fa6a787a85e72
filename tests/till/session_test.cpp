#include "core/state/settings.h"
#include "core/state/state.h"
#include "tests/till/tillfixture.h"
#include "till/rules/session.h"

namespace {

QStringList warehouseCodes(const till::TillSession& s) {
  QStringList out;
  for (const auto& item : s.warehouses) out << item.obj.comboS;
  return out;
}

}  // namespace

TEST_F(TillTest, StartUpWithoutTheTillRightStopsBeforeAnyWork) {
  setRights("1111111111111111011111");  // position 17 off
  till::TillSession s(db());
  EXPECT_EQ(s.startUp(now), till::TillSession::Startup::NoRight);
  EXPECT_TRUE(s.number.isEmpty());
  EXPECT_EQ(count("select count(*) from qmx_kcjs"), 0);  // no month rows made
}

TEST_F(TillTest, StartUpOpensAnEmptySaleOnTheTillsWarehouse) {
  till::TillSession s(db());
  QStringList steps;
  till::TillSession::StartupHooks hooks{[&] { steps << "legend"; }, [&] { steps << "title:" + s.shiftStart(); }};
  ASSERT_EQ(s.startUp(now, hooks), till::TillSession::Startup::Ready);
  EXPECT_EQ(steps, (QStringList{"legend", "title:2026-12-17 09:30:00"}));
  EXPECT_TRUE(s.number.startsWith("XS"));
  EXPECT_EQ(s.status, "待销售状态");
  EXPECT_EQ(s.hjje, "0");
  EXPECT_EQ(s.warehouseSn, "102");  // ck_pos set
  EXPECT_EQ(s.fontSize, 14);
  EXPECT_FALSE(s.hasLines());
  EXPECT_TRUE(messages->texts().isEmpty());
}

// The legend shows the names of the default keys, in legend order.
TEST_F(TillTest, LegendNamesTheDefaultKeys) {
  QStringList names;
  for (const auto& e : till::legendEntries()) names << till::functionKeyCaption(db(), till::functionName(e.function));
  EXPECT_EQ(names, (QStringList{"=", "F7", "F4", "Delete", "Page Down", "F2", "F6", "F8", "F9", "F11", "F10", "F12"}));
  db().exec("delete from qmx_gnb where gn_name='挂单'");
  EXPECT_EQ(till::functionKeyCaption(db(), "挂单"), "");
}

// A warehouse lists the operators bound to it as whole items: "01" is not
// in "101,", and "10" is in neither.
TEST_F(TillTest, WarehouseListMatchesWholeOperatorCodes) {
  struct Case {
    int cgyh;
    QString operatorSn, roleSn;
    QStringList codes;
  } cases[] = {
      {0, "01", "100002", {"101", "102"}},
      {1, "01", "100002", {"102"}},
      {1, "101", "100002", {"101"}},
      {1, "10", "100002", {}},
      {1, "10", state::kAdminRole, {"101", "102"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.operatorSn + " " + QString::number(c.cgyh)).toStdString());
    messages->clear();
    db().exec("update qmx_xtcs set cs_cgyh=?", {c.cgyh});
    loginAs("li", c.operatorSn, c.roleSn);
    till::TillSession s(db());
    const auto result = s.startUp(now);
    EXPECT_EQ(warehouseCodes(s), c.codes);
    if (c.codes.isEmpty()) {
      // Named by no warehouse list as a whole item, he has no rights at all.
      EXPECT_EQ(result, till::TillSession::Startup::NoRight);
      EXPECT_FALSE(s.ready());
    } else {
      EXPECT_EQ(result, till::TillSession::Startup::Ready);
      EXPECT_EQ(s.warehouseSn, c.codes.contains("102") ? "102" : c.codes.front());
    }
  }
  // Without any warehouse the till says so.
  db().exec("update qmx_xtcs set cs_cgyh=0");
  settings::csCgyh = "0";
  db().exec("delete from qmx_ckxx");
  loginAs("li", "01", "100002");
  messages->clear();
  till::TillSession s(db());
  EXPECT_EQ(s.startUp(now), till::TillSession::Startup::NoWarehouse);
  EXPECT_EQ(messages->texts(), QStringList{"请添加仓库信息！"});
  EXPECT_FALSE(s.ready());
}

// The shift starts after the last till row of another cashier today.
TEST_F(TillTest, ShiftStartFollowsTheOtherCashiersLastRow) {
  struct Row {
    const char* who;
    const char* at;
    const char* note;
  };
  struct Case {
    const char* name;
    std::vector<Row> rows;
    QString start;
  } cases[] = {
      {"other cashier in between",
       {{"li", "2026-12-17 08:00:00", ""}, {"wang", "2026-12-17 08:30:00", ""},
        {"li", "2026-12-17 09:00:00", "gd"}, {"li", "2026-12-17 09:10:00", ""}},
       "2026-12-17 09:00:00"},
      {"no other cashier today",
       {{"wang", "2026-12-16 20:00:00", ""}, {"li", "2026-12-17 08:00:00", ""}, {"li", "2026-12-17 09:00:00", ""}},
       "2026-12-17 08:00:00"},
      {"nothing of this cashier after the other's",
       {{"li", "2026-12-17 08:00:00", ""}, {"wang", "2026-12-17 09:00:00", ""}},
       "2026-12-17 09:30:00"},
      {"no row at all", {}, "2026-12-17 09:30:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db().exec("delete from qmx_posxsd");
    int n = 0;
    for (const Row& r : c.rows)
      db().exec("insert into qmx_posxsd (gl_djh,a_name,pos_xsrq,pos_note) values (?,?,?,?)",
                {QString("XS%1").arg(++n), QString::fromUtf8(r.who), r.at, r.note});
    EXPECT_EQ(till::TillSession::shiftStartFor(db(), "li", now), c.start);
  }
}

// A new sale deletes only this operator's working rows of its number, and
// never the lines of a number a paid sale holds.
TEST_F(TillTest, WorkingRowsGoOnlyForThisOperatorAndAnUnpaidNumber) {
  till::TillSession s(db());
  ASSERT_EQ(s.startUp(now), till::TillSession::Startup::Ready);
  const QString n = s.number;
  addWorkingLine(n, "li");
  addWorkingLine(n, "wang");
  s.openGridViewData(n);
  ASSERT_EQ(s.rows.size(), 1);
  EXPECT_EQ(s.rows.text(0, "g_name"), "衬衫");
  EXPECT_EQ(s.rows.text(0, "t_kc"), "5");
  EXPECT_TRUE(s.hasLines());

  s.deleteWorkingRows(n);
  EXPECT_EQ(workingRows(n, "li"), 0);
  EXPECT_EQ(workingRows(n, "wang"), 2);

  // A payment that failed after the sale was written: those lines are the sale's.
  addWorkingLine(n, "li");
  db().exec("insert into qmx_lsxsd (gl_djh,a_name) values (?, 'li')", {n});
  s.deleteWorkingRows(n);
  EXPECT_EQ(workingRows(n, "li"), 2);
  // A held sale of the number is no paid sale.
  const QString held = "XS2612170099";
  addWorkingLine(held, "li");
  db().exec("insert into qmx_posxsd (gl_djh,a_name,pos_note) values (?, 'li', 'gd')", {held});
  ASSERT_TRUE(s.setInitValue(held));
  EXPECT_EQ(workingRows(held, "li"), 0);
  EXPECT_EQ(s.number, held);
}

TEST_F(TillTest, ClosingLogsAndClearsTheOpenSale) {
  till::TillSession s(db());
  ASSERT_EQ(s.startUp(now), till::TillSession::Startup::Ready);
  addWorkingLine(s.number, "li");
  s.closeTill();
  EXPECT_EQ(workingRows(s.number, "li"), 0);
  EXPECT_EQ(count("select count(*) from qmx_log where log_note='退出POS系统'"), 1);
}
