/*
 * Checks the reminder rules and the receivables list against a real database set up by the program
 * folder fixture. Reminders are stored through reminders::add and come back by two routes: search,
 * which lists them for a period, and dueAtStart or showAtStart, which decide about the start-up
 * window. Days are passed in as arguments, so the results do not depend on the clock. The second
 * fixture writes customers and ledger rows, then runs the statement built by receivablesStatement
 * and looks at which ledger row stands for which customer.
 */
#include <gtest/gtest.h>

#include "core/datamodule/datamodule.h"
#include "shell/rules/reminders.h"
#include "tests/support/fixture.h"

namespace {

using reminders::Reminder;

// Two neighbouring days, so that a weekly or one-day reminder due on the first is not due on the
// second.
const QDate kMonday(2024, 5, 6);
const QDate kTuesday(2024, 5, 7);

class RemindersTest : public testsupport::ProgramFolderTest {
 protected:
  // The base class comes first because the inserts below go through db(). Of the two products one
  // is under its floor (3 of 10) and the other well above it (20 of 10), which the stock alarm
  // case relies on.
  void SetUp() override {
    ProgramFolderTest::SetUp();
    db().exec("insert into qmx_admin (a_sn, a_name) values ('0002', '张三')");
    goods("000001", "羊毛衫", 3, 10);
    goods("000002", "衬衫", 20, 10);
  }
  // The short code g_jm becomes "PY" plus the number, so 000001 can also be searched as PY000001.
  void goods(const QString& sn, const QString& name, double stock, int floor, int disabled = 0) {
    db().exec("insert into qmx_goods (g_sn, g_name, g_jm, g_kc, g_zdkc, g_jy, dw_name) values (?, ?, ?, ?, ?, ?, '件')",
              {sn, name, "PY" + sn, stock, floor, disabled});
  }
  // Returns the new row's id. The added day is fixed at 30 days before kMonday, 2024-04-06, far
  // enough from the tested days to show that a later modify leaves it alone.
  int addFor(const QString& sn, int kind, const QList<int>& weekdays = {}, int day = 1, const QDate& date = {},
             const QString& target = reminders::kAllStaff) {
    Reminder r;
    r.goodsSn = sn;
    r.kind = kind;
    r.weekdays = weekdays;
    r.dayOfMonth = day;
    r.date = date;
    r.target = target;
    return reminders::add(db(), r, "admin", kMonday.addDays(-30));
  }
  // Gives the tx_sj texts in the order search returns them, so the comparisons below check the
  // order as well. The current day is separate from the period because the two may differ.
  QStringList listed(const QDate& from, const QDate& to, const QDate& today, const QString& keyword = {}) {
    const db::ResultSet rows = reminders::search(db(), keyword, from, to, today);
    QStringList out;
    for (int i = 0; i < rows.size(); ++i) out << rows.text(i, "tx_sj");
    return out;
  }
};

// Weekdays are sorted whatever order they come in, so 5, 1, 3 reads 1,3,5, and a day of the month
// is padded to two digits. Sunday counts as 7, not 0.
TEST(ReminderTexts, WhenTextPerKind) {
  EXPECT_EQ(reminders::whenText(reminders::Once, QDate(2024, 5, 6), {}, 1), "2024-05-06");
  EXPECT_EQ(reminders::whenText(reminders::Daily, {}, {}, 1), "程序启动时");
  EXPECT_EQ(reminders::whenText(reminders::Weekly, {}, {5, 1, 3}, 1), "每周1,3,5");
  EXPECT_EQ(reminders::whenText(reminders::Weekly, {}, {}, 1), "每周");
  EXPECT_EQ(reminders::whenText(reminders::Monthly, {}, {}, 5), "每月05日");
  EXPECT_EQ(reminders::weekdayNumber(QDate(2024, 5, 5)), 7);  // a Sunday
}

TEST_F(RemindersTest, WeeklyMondayReminderShowsAtStartOnMondayOnly) {
  // With the switch at its default '0' the window shows even when nothing is due, so it has to be
  // '1' before the Tuesday check can come out false.
  db().exec("update qmx_txdisp set t_sjtx = '1'");
  addFor("000001", reminders::Weekly, {1});
  EXPECT_TRUE(reminders::showAtStart(db(), "admin", kMonday));
  EXPECT_FALSE(reminders::showAtStart(db(), "admin", kTuesday));
  // The window's own list agrees with the start-up check.
  EXPECT_EQ(listed(kMonday, kMonday, kMonday), QStringList{"每周1"});
  EXPECT_TRUE(listed(kTuesday, kTuesday, kTuesday).isEmpty());
}

// A reminder for one person is due when the name passed in equals the stored target. The list
// takes no operator, so the same row appears there for whoever looks.
TEST_F(RemindersTest, StartUpMatchesTheStoredTargetName) {
  db().exec("update qmx_txdisp set t_sjtx = '1'");
  addFor("000001", reminders::Daily, {}, 1, {}, "张三");
  EXPECT_TRUE(reminders::dueAtStart(db(), "张三", kMonday));
  EXPECT_FALSE(reminders::dueAtStart(db(), "admin", kMonday));
  // Listed under the name it was stored with.
  const db::ResultSet rows = reminders::search(db(), {}, kMonday, kMonday, kMonday);
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows.text(0, "tx_dx"), "张三");
  EXPECT_EQ(rows.text(0, "g_name"), "羊毛衫");
}

TEST_F(RemindersTest, OnceReminderShowsOnItsDayUntilMarked) {
  db().exec("update qmx_txdisp set t_sjtx = '1'");
  addFor("000001", reminders::Once, {}, 1, kMonday);
  EXPECT_FALSE(reminders::dueAtStart(db(), "admin", kTuesday));
  ASSERT_TRUE(reminders::dueAtStart(db(), "admin", kMonday));
  // Marking ends the start-up notice even for the same day, while the list below goes on showing
  // the row.
  reminders::markShown(db(), "admin", kMonday);
  EXPECT_FALSE(reminders::dueAtStart(db(), "admin", kMonday));
  // Still listed for its day, and for "yesterday" seen the day after.
  EXPECT_EQ(listed(kMonday, kMonday, kTuesday), QStringList{"2024-05-06"});
  EXPECT_TRUE(listed(kTuesday, kTuesday, kTuesday).isEmpty());
}

TEST_F(RemindersTest, PopUpSwitchShowsEvenWithNothingDue) {
  EXPECT_TRUE(reminders::showAtStart(db(), "admin", kTuesday));  // default '0'
  db().exec("update qmx_txdisp set t_sjtx = '1'");
  EXPECT_FALSE(reminders::showAtStart(db(), "admin", kTuesday));
}

// Monday is the 6th and Tuesday the 7th, so the single-day lists tell the weekly 2,4 rule from the
// monthly 6th. The ten-day period leaves out the 20th, which the widest period brings back.
TEST_F(RemindersTest, ListRulesForPeriodsAndKeywords) {
  addFor("000001", reminders::Weekly, {2, 4});
  addFor("000001", reminders::Monthly, {}, 6);
  addFor("000002", reminders::Monthly, {}, 20);
  addFor("000002", reminders::Daily);
  addFor("999999", reminders::Daily);  // no such product: never listed
  // A long period lists every weekly reminder, monthly ones only on their day.
  EXPECT_EQ(listed(QDate(2024, 5, 1), QDate(2024, 5, 10), kMonday),
            (QStringList{"每周2,4", "每月06日", "程序启动时"}));
  EXPECT_EQ(listed(kMonday, kMonday, kMonday), (QStringList{"每月06日", "程序启动时"}));
  EXPECT_EQ(listed(kTuesday, kTuesday, kTuesday), (QStringList{"每周2,4", "程序启动时"}));
  EXPECT_EQ(listed(QDate(2000, 1, 1), QDate(9999, 12, 31), kTuesday),
            (QStringList{"每周2,4", "每月06日", "每月20日", "程序启动时"}));
  // This product has a reminder on the 20th and a daily one, and on the 6th just the daily one is
  // left.
  EXPECT_EQ(listed(kMonday, kMonday, kMonday, "衬衫"), QStringList{"程序启动时"});
  EXPECT_EQ(listed(kMonday, kMonday, kMonday, "PY000001"), QStringList{"每月06日"});
  EXPECT_TRUE(listed(kMonday, kMonday, kMonday, "无此商品").isEmpty());
  // A percent sign is searched as a plain character. Taken as an SQL wildcard it would match both
  // products and list their reminders.
  EXPECT_EQ(listed(kMonday, kMonday, kMonday, "%").size(), 0);
}

TEST_F(RemindersTest, ModifyRewritesButKeepsProductAndAddedDay) {
  const int id = addFor("000001", reminders::Weekly, {1});
  // The state is set to '1' by hand so that the '0' found after modify proves a reset.
  db().exec("update qmx_tx set tx_zt = '1' where id = ?", {id});
  Reminder r = reminders::load(db(), id);
  EXPECT_EQ(r.goodsSn, "000001");
  EXPECT_EQ(r.weekdays, QList<int>{1});
  EXPECT_FALSE(r.stockAlarm);
  EXPECT_EQ(r.days, 10);
  // An emptied product number must not reach the row: modify keeps the stored g_sn, as the check
  // for 000001 below shows.
  r.goodsSn.clear();
  r.weekdays = {2, 4};
  r.stockAlarm = true;
  r.target = "张三";
  reminders::modify(db(), id, r, "张三");
  const db::ResultSet row = db().query("select * from qmx_tx where id = ?", {id});
  EXPECT_EQ(row.text(0, "g_sn"), "000001");
  EXPECT_EQ(row.text(0, "tx_sj"), "每周2,4");
  EXPECT_EQ(row.text(0, "tx_note"), "库存报警提醒");
  EXPECT_EQ(row.text(0, "tx_flag"), "1");
  // Turning on the stock alarm also blanks the day count, which was 10 when the row was loaded.
  EXPECT_EQ(row.text(0, "tx_ts"), "");
  EXPECT_EQ(row.text(0, "tx_zt"), "0");
  EXPECT_EQ(row.text(0, "tx_dx"), "张三");
  EXPECT_EQ(row.text(0, "tx_tjsj"), kMonday.addDays(-30).toString("yyyy-MM-dd"));
  EXPECT_EQ(reminders::load(db(), id).weekdays, (QList<int>{2, 4}));
  const int monthly = addFor("000002", reminders::Monthly, {}, 5);
  EXPECT_EQ(reminders::load(db(), monthly).dayOfMonth, 5);
  reminders::remove(db(), monthly);
  // The row left over is the modified weekly one, so remove took out just the id it was given.
  EXPECT_EQ(db().scalar("select count(*) from qmx_tx").toInt(), 1);
}

TEST_F(RemindersTest, StockAlarmListsProductsBelowTheirFloor) {
  // Both extra products are below their floor and still must not be listed: one is disabled, the
  // other has the number 00000000.
  goods("000003", "停用裤", 1, 10, 1);
  goods("00000000", "占位", 0, 10);
  db::ResultSet rows = reminders::stockAlarm(db(), reminders::kAllWarehouses, {});
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows.text(0, "g_sn"), "000001");
  EXPECT_DOUBLE_EQ(rows.number(0, "kc"), 3);
  EXPECT_DOUBLE_EQ(rows.number(0, "g_zdkc"), 10);
  EXPECT_TRUE(reminders::stockAlarm(db(), reminders::kAllWarehouses, "衬衫").empty());

  // One warehouse compares its own stock with the floor.
  db().exec("insert into qmx_kcsp (g_sn, ck_sn, kc_sl) values ('000001', '01', 12), ('000002', '01', 4)");
  // The result turns round here. In warehouse 01 the first product has 12 against a floor of 10
  // although its overall stock is 3, and the second has 4 although its overall stock is 20.
  rows = reminders::stockAlarm(db(), "01", {});
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows.text(0, "g_sn"), "000002");
  EXPECT_DOUBLE_EQ(rows.number(0, "kc"), 4);
  // Warehouse 02 has no stock rows, and a missing row is not taken as a stock of zero.
  EXPECT_TRUE(reminders::stockAlarm(db(), "02", {}).empty());
}

}  // namespace

namespace {

class ReceivablesTest : public testsupport::ProgramFolderTest {
 protected:
  // A warehouse of "-1" stands for a customer bound to none.
  void customer(const QString& sn, const QString& name, const QString& warehouse = "-1", int disabled = 0) {
    db().exec("insert into qmx_khxx (kh_sn, kh_name, kh_jm, ck_sn, kh_forbid) values (?, ?, ?, ?, ?)",
              {sn, name, "PY" + sn, warehouse, disabled});
  }
  // No id is given, so among rows of the same day the order of the calls decides which one is the
  // latest.
  void ledger(const QString& sn, const QString& day, double balance, const QString& doc,
              const QString& type = "kh") {
    db().exec("insert into qmx_ysyfk (k_ghskh, k_rq, k_ljje, gl_djh, k_type, u_sn) values (?, ?, ?, ?, ?, '100001')",
              {sn, day, balance, doc, type});
  }
  // The last argument has three states: absent for no filter, a code for that customer, and a null
  // string for a name that matched nobody, which lists nothing.
  QStringList listed(bool bound = false, const QString& operatorSn = {},
                     const std::optional<QString>& only = std::nullopt) {
    const db::Statement s = reminders::receivablesStatement(db(), bound, operatorSn, only);
    const db::ResultSet rows = db().query(s.sql, s.params);
    QStringList out;
    for (int i = 0; i < rows.size(); ++i) out << rows.text(i, "kh_name") + ":" + rows.text(i, "gl_djh");
    return out;
  }
};

TEST_F(ReceivablesTest, EachCustomerShowsItsLatestLedgerRowWhenItOwes) {
  db().exec("insert into qmx_ckxx (ck_sn, ck_name, ck_asn) values ('01', '总仓', 'A01,'), ('02', '分店', 'A02,')");
  customer("K1", "甲", "01");
  customer("K2", "乙", "02");
  customer("K3", "丙");
  customer("K4", "丁", "-1", 1);  // disabled
  // 甲: the latest day wins over a later id; on that day the highest id.
  ledger("K1", "2024-05-03", 50, "D1b");
  ledger("K1", "2024-05-01", 0, "D1a");
  ledger("K1", "2024-05-03", 80, "D1c");
  // 乙 paid off: earlier debt does not show.
  ledger("K2", "2024-05-01", 100, "D2a");
  ledger("K2", "2024-05-02", 0, "D2b");
  // 丙 owes; a supplier row with the same code is not a customer's.
  ledger("K3", "2024-05-02", -20, "D3a");
  ledger("K3", "2024-06-01", 0, "G3", "gys");
  ledger("K4", "2024-05-02", 30, "D4a");
  // The balance of -20 is listed just like the 80, so a debt of either sign counts and zero alone
  // drops a customer. The disabled customer stays out despite its 30.
  EXPECT_EQ(listed(), (QStringList{"甲:D1c", "丙:D3a"}));
  // Bound: the operator's warehouses and customers of none.
  EXPECT_EQ(listed(true, "A02"), QStringList{"丙:D3a"});
  EXPECT_EQ(listed(true, "A01"), (QStringList{"甲:D1c", "丙:D3a"}));
  EXPECT_EQ(listed(false, {}, QString("K1")), QStringList{"甲:D1c"});
  EXPECT_TRUE(listed(false, {}, QString()).isEmpty());  // a name typed but not picked
}

}  // namespace
