/*
 * Sets up one member, three goods and a posting context in the ledger database, then gives tests a
 * short path through the member posting: tillCopy writes a sale's header and lines, post runs the
 * posting on that document number, and member reads the member's row back. The posting works from
 * the stored copy, so tillCopy comes before post. Both post and the tests share ctx, which is read
 * at the time of the call, so a changed date or points rule must be set before posting.
 */
#pragma once
#include <vector>

#include "core/db/statement.h"
#include "posting/kinds/member_posting.h"
#include "posting/kinds/recharge_gifts.h"
#include "tests/posting/ledger_fixture.h"

// A member M1 with 95 points (level 100002 of three: 0, 1..99, 100 and
// more), 200 of stored value, and goods N1 (ordinary), S1 (special, 5 points
// a piece) and P1 (special price); the till's copies of its sales are
// written as the till leaves them before the member posting.
class MemberTest : public LedgerTest {
 protected:
  struct TillLine {
    QString goods;
    double qty, amount;
  };

  void SetUp() override {
    LedgerTest::SetUp();
    ctx = {"小王", "2026-03-08", settings};
    // Level 100002 is closed at 99 so that it does not overlap 100003, which starts at 100: a
    // total of 99 finds the middle level and 100 the top one.
    db().exec("UPDATE qmx_hyfl SET hl_jfsx=99 WHERE hl_sn='100002'");
    db::insertRow(db(), "qmx_hyfl", {{"hl_sn", "100003"}, {"hl_name", "高级会员"}, {"hl_jfxx", 100}, {"hl_jfsx", 999999}});
    // From 95 points a gain of 4 stops at 99 and keeps the level, while 5 reaches 100 and raises
    // it.
    db::insertRow(db(), "qmx_hyxx",
                  {{"hy_sn", "M1"}, {"hl_sn", "100002"}, {"hh_sn", "100001"}, {"hy_jf", 95}, {"hy_zjf", 95},
                   {"hy_zhje", 200}, {"hy_ye", 0}, {"hy_zje", 0}, {"hy_cs", 0}, {"hy_sj", 1},
                   {"hy_sr", "1990-06-01"}});
    for (const auto& [sn, special, points, specialPrice] :
         {std::tuple{"N1", 0, 0, 0}, std::tuple{"S1", 1, 5, 0}, std::tuple{"P1", 0, 0, 1}})
      db::insertRow(db(), "qmx_goods",
                    {{"g_sn", sn}, {"g_name", sn}, {"g_tssp", special}, {"g_tsjf", points}, {"g_tjsp", specialPrice}});
  }

  // Leave points and givenBack at 0 for a sale still to be posted, since the posting fills them
  // in; a cancel takes back what the header holds, so its test must supply them.
  void tillCopy(const QString& docNo, const QString& date, double due, double storedValue,
                const std::vector<TillLine>& lines, double points = 0, double givenBack = 0) {
    db::insertRow(db(), "qmx_posxsd",
                  {{"gl_djh", docNo}, {"hy_sn", "M1"}, {"pos_xsrq", date}, {"pos_yfje", due}, {"pos_sfje", due},
                   {"pos_czk", storedValue}, {"pos_bcjf", points}, {"pos_jfye", givenBack}, {"pos_zjf", 0},
                   {"pos_zftype", ""}, {"a_name", "小王"}});
    for (const TillLine& l : lines)
      db::insertRow(db(), "qmx_posxssp",
                    {{"gl_djh", docNo}, {"g_sn", l.goods}, {"pos_sl", l.qty}, {"pos_zje", l.amount}, {"a_name", "小王"}});
  }

  void post(const QString& docNo, const QString& mode) { posting::postMemberSale(db(), docNo, "M1", mode, ctx); }

  struct MemberRow {
    double points, total, storedValue, consumed, carried, visits;
    QString level;
  };
  MemberRow member() {
    const auto r = db().query("SELECT * FROM qmx_hyxx WHERE hy_sn='M1'");
    return {r.number(0, "hy_jf"), r.number(0, "hy_zjf"), r.number(0, "hy_zhje"), r.number(0, "hy_zje"),
            r.number(0, "hy_ye"), r.number(0, "hy_cs"), r.text(0, "hl_sn")};
  }
  QString text(const QString& sql, const db::Params& params = {}) { return db().scalar(sql, params).toString(); }
  int count(const QString& sql, const db::Params& params = {}) { return db().scalar(sql, params).toInt(); }

  posting::PostingContext ctx;
};
