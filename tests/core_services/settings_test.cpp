/*
 * Checks the loader that copies the parameter tables into global settings and derives further
 * values from them, such as decimals, report templates, the member day and whether a mail is due.
 * Each test builds qmx_xtcs with the columns and values it needs, calls load() and then looks at
 * the globals. Because those globals survive from one load to the next, some tests plant an old
 * value first to see whether it is cleared or kept. The last test runs the loader on the program's
 * own schema instead of a rebuilt table.
 */
#include <gtest/gtest.h>

#include <map>

#include "services_fixture.h"

namespace {

// qmx_xtcs columns in the loader's order.
const QStringList kXtcsColumns = {
    "cs_cgdj",  "cs_xsdj",   "cs_xgdj",       "cs_kc",       "cs_ysdh",       "cs_spbh",  "cs_hcj",    "cs_ct",
    "cs_xt",    "cs_shdj",   "cs_xjyh",       "cs_posdj",    "cs_djrq",       "cs_dysx",  "cs_cs001",  "cs_cs002",
    "cs_hbfh",  "cs_cs004",  "cs_cs009",      "cs_cs010",    "cs_cs011",      "cs_cs013", "cs_cs014",  "cs_cs005",
    "cs_cs006", "cs_bcqdy",  "cs_cs016",      "cs_djzddy",   "cs_tmzdsc",     "cs_tmscff", "cs_tjcyjf", "cs_posfkws",
    "cs_poshooktoday", "cs_zjews", "cs_jews", "cs_xsws",     "cs_cbjs",       "cs_kp",    "cs_hs",     "cs_spck",
    "cs_sprk",  "cs_lsj",    "cs_sms",        "cs_tax",      "cs_dbdj",       "cs_jhzk",  "cs_zdzk",   "cs_possk",
    "cs_ht",    "cs_kddy",   "cs_cgje",       "cs_xsje",     "cs_djsh",       "cs_barunique", "cs_zerocost", "cs_shtc",
    "cs_cgyh",  "cs_xsyh",   "cs_xsjgts",     "cs_activatets", "cs_wxzf",     "cs_mchid", "cs_key",    "cs_cs018",
};

using Values = std::map<QString, QVariant>;

// Logs in lily with a role that holds every position of qtcz and xsgl, so a test only has to name
// the rights it takes away.
class SettingsTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    need("qmx_company");
    need("qmx_backup");
    need("qmx_smscs");
    need("qmx_email");
    need("qmx_role");
    need("qmx_ckxx");
    // qmx_jfsz is rebuilt from a fixed column list, so the tests do not depend on how the schema
    // declares it.
    db().exec("drop table if exists qmx_jfsz");
    const QStringList jfsz = QString("jf_jfgz jf_mfje jf_jsrjl jf_dbjf jf_dbrq1 jf_dbrq2 jf_yelj jf_srjflx jf_srjfbs "
                                     "jf_srjfts jf_hyrzk jf_hyr jf_hyr1 jf_hyr2 jf_hyrmy1 jf_hyrmy2")
                                 .split(' ');
    db().exec("create table qmx_jfsz (" + testsupport::idColumn(db()) + ", " +
              testsupport::untypedColumns(jfsz, db()) + ")");
    for (const char* t : {"qmx_company", "qmx_backup", "qmx_smscs", "qmx_email", "qmx_role"}) empty(t);
    db().exec("insert into qmx_role (r_sn,qtcz,xsgl) values ('100002',?,?)", {role(""), QString(60, '1')});
    login("lily", "100002", "100002");
  }

  // Takes positions counted from 1 and separated by commas: "7,9" gives sixty ones with zeros at
  // indexes 6 and 8. Positions must lie between 1 and 60.
  static QString role(const QString& qtczZeros) {
    QString r(60, '1');
    for (const QString& p : qtczZeros.split(',', Qt::SkipEmptyParts)) r[p.toInt() - 1] = '0';
    return r;
  }
  void setQtcz(const QString& zeros) { db().exec("update qmx_role set qtcz=?", {role(zeros)}); }

  // Rebuilds qmx_xtcs with the first `columnCount` columns and one row.
  void xtcs(const Values& values, int columnCount = -1) {
    // A count cuts the list from the end, which imitates a table from before the later columns
    // existed.
    const QStringList cols = columnCount < 0 ? kXtcsColumns : kXtcsColumns.mid(0, columnCount);
    db().exec("drop table if exists qmx_xtcs");
    db().exec("create table qmx_xtcs (" + testsupport::idColumn(db()) + ", " + testsupport::untypedColumns(cols, db()) + ")");
    QStringList names;
    db::Params params;
    // Name and value are added in the same step, so the placeholders match the columns. Values for
    // columns that were cut off are dropped.
    for (const auto& [k, v] : values)
      if (cols.contains(k)) names << k, params << v;
    // An insert with empty column and value lists is not portable SQL, so the row without values
    // needs its own form.
    if (names.isEmpty()) db().exec("insert into qmx_xtcs default values");
    else
      db().exec("insert into qmx_xtcs (" + names.join(',') + ") values (" + QStringList(names.size(), "?").join(',') +
                    ")",
                params);
  }
  // The fixed date keeps the member day and mail results independent of the day the tests run.
  void load(const QDate& today = QDate(2021, 5, 13)) { settings::loadSystemParams(db(), today); }
};

// Only an empty text, "0" and "False" count as not set. The comparison is exact, so "false" and a
// single blank are set.
TEST_F(SettingsTest, FlagTests) {
  struct Case {
    const char* text;
    bool set;
  } cases[] = {{"", false}, {"0", false}, {"False", false}, {"True", true}, {"1", true}, {"false", true}, {" ", true}};
  for (const auto& c : cases) EXPECT_EQ(settings::isTrue(c.text), c.set) << '"' << c.text << '"';

  // "all" needs both rights, "cj" the cost right and "xs" the sale price right; another kind needs
  // neither. An unset flag stays false whatever the rights are.
  struct RightCase {
    bool cost, price;
    const char* kind;
    bool set;
  } rightCases[] = {{true, true, "all", true},  {true, false, "all", false}, {false, true, "cj", false},
                    {true, false, "cj", true},  {true, false, "xs", false},  {false, false, "other", true}};
  for (const auto& c : rightCases) {
    settings::canSeeCost = c.cost;
    settings::canSeeSalePrice = c.price;
    EXPECT_EQ(settings::isTrueWithRight("1", c.kind), c.set) << c.kind;
    EXPECT_FALSE(settings::isTrueWithRight("", c.kind));
  }
}

// Follows the decimals through their limits. 7 and -1 are out of range for cs_xsws and give 2. The
// total uses the amount's decimals while cs_zjews is 0 and cs_jews when it is 1, so 3 and 4 give
// "3" and then "4"; a cs_jews of 9 or NULL gives "2".
TEST_F(SettingsTest, DecimalsAndLoaderRules) {
  struct Case {
    QVariant xsws, jews, zjews;
    int amount;
    const char* total;
  } cases[] = {
      {7, 2, 0, 2, "2"}, {0, 2, 0, 0, "0"}, {3, 4, 0, 3, "3"}, {3, 4, 1, 3, "4"},
      {2, 9, 1, 2, "2"}, {2, QVariant(), 1, 2, "2"}, {-1, 5, 1, 2, "5"},
  };
  for (const auto& c : cases) {
    xtcs({{"cs_xsws", c.xsws}, {"cs_jews", c.jews}, {"cs_zjews", c.zjews}, {"cs_cbjs", 3}});
    load();
    EXPECT_EQ(settings::amountDecimals, c.amount) << c.xsws.toString().toStdString();
    EXPECT_EQ(settings::totalDecimals, c.total) << c.xsws.toString().toStdString();
    EXPECT_EQ(settings::qtyDecimals, 3);
  }
  struct Baud {
    QVariant cs004;
    // NULL and 0 are different here: a missing value means 9600, a stored 0 means 2400.
    const char* baud;
  } bauds[] = {{QVariant(), "9600"}, {0, "2400"}, {1, "9600"}};
  for (const auto& b : bauds) {
    // cs_zdzk and cs_djrq are left out of the row, so they are NULL and must still load as "0".
    xtcs({{"cs_cs004", b.cs004}, {"cs_hbfh", QString::fromUtf8("￥")}, {"cs_cgyh", 0}});
    load();
    EXPECT_EQ(settings::customerDisplayBaud, b.baud);
    EXPECT_EQ(settings::csZdzk, "0");
    EXPECT_EQ(settings::csDjrq, "0");
    EXPECT_EQ(settings::csHbfh, QString::fromUtf8("￥"));
    EXPECT_EQ(settings::csCgyh, "0");
  }
}

TEST_F(SettingsTest, MissingRowAndMissingColumn) {
  db().exec("drop table if exists qmx_xtcs");
  db().exec("create table qmx_xtcs (" + testsupport::idColumn(db()) + ", " + testsupport::untypedColumns(kXtcsColumns, db()) + ")");
  // A table without a row overwrites old values, so "stale" has to go. A missing column, tested
  // further down, leaves them alone.
  settings::csKp = "stale";
  load();
  EXPECT_EQ(settings::csKp, "");
  EXPECT_EQ(settings::amountDecimals, 0);
  EXPECT_EQ(settings::totalDecimals, "0");

  // An older table without cs_kp and later: reading stops there.
  settings::csKp = "1";
  settings::csCs018 = "1";
  // The table ends just before cs_kp. cs_xsws comes earlier and is still read as 4, while cs_kp
  // and cs_cs018 keep the "1" set above; the 0 passed for cs_kp never reaches the table.
  xtcs({{"cs_cgdj", 2}, {"cs_xsws", 4}, {"cs_kp", 0}}, int(kXtcsColumns.indexOf("cs_kp")));
  load();
  EXPECT_EQ(settings::csCgdj, "2");
  EXPECT_EQ(settings::amountDecimals, 4);
  EXPECT_EQ(settings::csKp, "1");
  EXPECT_EQ(settings::csCs018, "1");
}

// Positions 7 and 9 of qtcz and three flags choose the templates. Without position 9 sales use
// spxs4, but cs_cs018 takes precedence and gives spxs3; the return template has no such variant
// and stays xsth4. cs_dbdj selects kcdbd2 only at 1, not at 2.
TEST_F(SettingsTest, ReportTemplatesFollowRightsAndFlags) {
  struct Case {
    const char* qtczZeros;
    int lsj, cs018, dbdj;
    const char *sales, *ret, *transfer, *purchase, *purchaseReturn;
  } cases[] = {
      {"", 0, 0, 0, "spxs.fr3", "xsth.fr3", "kcdbd.fr3", "cgjh.fr3", "cgth.fr3"},
      {"", 1, 0, 1, "spxs2.fr3", "xsth2.fr3", "kcdbd2.fr3", "cgjh.fr3", "cgth.fr3"},
      {"9", 1, 0, 2, "spxs4.fr3", "xsth4.fr3", "kcdbd.fr3", "cgjh.fr3", "cgth.fr3"},
      {"7", 0, 0, 0, "spxs.fr3", "xsth.fr3", "kcdbd.fr3", "cgjh2.fr3", "cgth2.fr3"},
      {"7,9", 0, 1, 0, "spxs3.fr3", "xsth4.fr3", "kcdbd.fr3", "cgjh3.fr3", "cgth2.fr3"},
  };
  for (const auto& c : cases) {
    setQtcz(c.qtczZeros);
    xtcs({{"cs_lsj", c.lsj}, {"cs_cs018", c.cs018}, {"cs_dbdj", c.dbdj}});
    load();
    EXPECT_EQ(settings::salesReportFile, c.sales) << c.qtczZeros;
    EXPECT_EQ(settings::returnReportFile, c.ret) << c.qtczZeros;
    EXPECT_EQ(settings::transferReportFile, c.transfer) << c.qtczZeros;
    EXPECT_EQ(settings::purchaseReportFile, c.purchase) << c.qtczZeros;
    EXPECT_EQ(settings::purchaseReturnReportFile, c.purchaseReturn) << c.qtczZeros;
  }
  // Only position 8 is cleared, so the right to change the document date goes while both cost
  // rights stay.
  setQtcz("8");
  load();
  EXPECT_TRUE(settings::canSeeCost);
  EXPECT_FALSE(settings::canChangeDocDate);
  EXPECT_TRUE(settings::canEditSaleCost);
}

TEST_F(SettingsTest, OneRowTablesWithoutTheirRowReadEmpty) {
  xtcs({});
  // The old value shows that an empty qmx_backup clears the setting instead of leaving it from an
  // earlier load.
  settings::backAuto = "old";
  load();  // qmx_company and qmx_backup are empty: no error
  EXPECT_EQ(settings::cName, "");
  EXPECT_EQ(settings::backAuto, "");
  EXPECT_EQ(settings::backSj, 0);

  db().exec("insert into qmx_company (c_name,c_jc) values ('Acme','AC')");
  // Old files keep the flag as the text "True"; the server's column holds numbers only.
  const QVariant on = db().engine() == db::Engine::Sqlite ? QVariant("True") : QVariant(1);
  db().exec("insert into qmx_backup (back_auto,back_sj,back_exit) values (?,4,'0')", {on});
  db().exec("insert into qmx_smscs (sms_sign) values ('sig')");
  load();
  EXPECT_EQ(settings::cName, "Acme");
  EXPECT_EQ(settings::cJc, "AC");
  // The text "True" and the number 1 must both arrive as "1", so code that reads the setting sees
  // one form on either engine.
  EXPECT_EQ(settings::backAuto, "1");
  EXPECT_EQ(settings::backExit, "0");
  EXPECT_EQ(settings::backSj, 4);
  EXPECT_EQ(settings::smsSign, "sig");

  // An empty table is tolerated, but a missing one must raise an error.
  db().exec("drop table qmx_backup");
  EXPECT_THROW(load(), db::DbError);
}

TEST_F(SettingsTest, MemberDayAndMailDue) {
  xtcs({});
  // jf_hyr=1 compares the day of the month with jf_hyrmy1 and jf_hyrmy2, 2 compares the full date
  // with jf_hyr1 and jf_hyr2, and 0 turns the member day off. Both ends are included. As text,
  // "07" sorts before "5", so a start without its leading zero misses the 7th.
  struct Case {
    QVariant hyr, from, to, date1, date2;
    QDate today;
    const char* memberDay;
  } cases[] = {
      {1, "05", "10", {}, {}, QDate(2021, 5, 5), "1"},
      {1, "05", "10", {}, {}, QDate(2021, 5, 10), "1"},
      {1, "05", "10", {}, {}, QDate(2021, 5, 11), ""},
      {1, "5", "10", {}, {}, QDate(2021, 5, 7), ""},  // compared as text
      {2, {}, {}, "2021-05-01", "2021-05-13", QDate(2021, 5, 13), "1"},
      {2, {}, {}, "2021-05-01", "2021-05-13", QDate(2021, 5, 14), ""},
      {0, "01", "31", {}, {}, QDate(2021, 5, 13), ""},
  };
  for (const auto& c : cases) {
    empty("qmx_jfsz");
    db().exec("insert into qmx_jfsz (jf_jfgz,jf_hyr,jf_hyrmy1,jf_hyrmy2,jf_hyr1,jf_hyr2) values (1,?,?,?,?,?)",
              {c.hyr, c.from, c.to, c.date1, c.date2});
    load(c.today);
    EXPECT_EQ(settings::memberDayToday, c.memberDay) << c.today.toString().toStdString();
    EXPECT_EQ(settings::jfJfgz, "1");
  }

  // A mail is due when sending is on and the last date is missing or before the loading day, here
  // 2021-05-13; a mail already dated that day is not repeated.
  struct Mail {
    QVariant send, date;
    const char* due;
  } mails[] = {{1, QVariant(), "1"}, {1, "2021-05-12", "1"}, {1, "2021-05-13", "0"}, {0, "2021-05-01", "0"}};
  for (const auto& m : mails) {
    empty("qmx_email");
    db().exec("insert into qmx_email (e_send,e_date) values (?,?)", {m.send, m.date});
    load();
    EXPECT_EQ(settings::mailDue, m.due) << m.date.toString().toStdString();
  }
}

using NewDatabaseTest = ServicesTest;

// Uses the plain service fixture, so qmx_xtcs keeps the columns and defaults that a new database
// really has.
TEST_F(NewDatabaseTest, LoaderReadsTheDefaults) {
  login("admin", "100001", "100001");
  EXPECT_NO_THROW(settings::loadSystemParams(db()));
  EXPECT_EQ(settings::amountDecimals, 2);
  EXPECT_EQ(settings::purchaseReportFile, "cgjh.fr3");
  EXPECT_TRUE(settings::canSeeCost);
  // The reading reaches the last column of the real table.
  db().exec("update qmx_xtcs set cs_cs018=1");
  settings::loadSystemParams(db());
  EXPECT_EQ(settings::purchaseReportFile, "cgjh3.fr3");
}

}  // namespace
