/*
 * Prepares paid sales and takes them through a return using the till's own rules. A sale is laid
 * out and paid, loaded into a newly started return, turned into an input with its refund split,
 * and confirmed; the remaining helpers find return lines, add a gift and read rows back as text.
 */
#include "tests/till_returns/returnfixture.h"

#include "core/db/statement.h"
#include "core/services/password.h"
#include "core/state/settings.h"
#include "tests/till_settle/returnsteps.h"

void ReturnTest::SetUp() {
  SettleTest::SetUp();
  db().exec("insert into qmx_admin (a_sn,a_name,r_sn,a_pwd,a_pos,a_jy,a_jyt) values ('02','zhao','100002',?,1,0,0)",
            {passwords::hash(passwords::normalize("a!'b,c"))});
}

QString ReturnTest::paidSale(const QString& number, const std::vector<Line>& lines, const QString& total,
                             const QString& memberNo, const QString& balance) {
  workingSale(number, lines);
  return pay(payment(number, total, memberNo, balance)).number;
}

// Every call starts another return, so loading twice leaves two return numbers.
till::LoadedSale ReturnTest::load(const QString& saleNo) {
  return till::loadSale(db(), "li", till::startReturn(db(), "li"), saleNo);
}

till::ReturnInput ReturnTest::input(const till::LoadedSale& l,
                                    const std::vector<std::pair<till::Tender, QString>>& tenders) {
  till::ReturnInput in = return_steps::openedInput(db(), "li", l, settings::csPosfkws, "zhao", now);
  if (!tenders.empty()) {
    // Clears the proposed split first, so the tenders given are the whole refund; without this a
    // proposed cash amount would be added to them.
    in.refund.tenders = {};
    for (const auto& [t, v] : tenders) in.refund.tenders[t] = till::parseMicros(v);
  }
  return in;
}

QString ReturnTest::confirm(const till::LoadedSale& l, const std::vector<std::pair<till::Tender, QString>>& tenders) {
  return till::confirmReturn(db(), input(l, tenders), ctx());
}

qint64 ReturnTest::lineOf(const QString& returnNo, const QString& goods) {
  return db().scalar("select id from qmx_xsthsp where gl_djh=? and g_sn=? order by id", {returnNo, goods}).toLongLong();
}

void ReturnTest::monthlyGift(const QString& memberSn) {
  db::insertRow(db(), "qmx_hyxf",
                {{"gl_djh", "XF26110110001"}, {"hy_sn", memberSn}, {"xf_rq", "2026-11-01"}, {"xf_je", 300},
                 {"xf_yhje", 0}, {"xf_zt", "储值卡续费"}, {"xf_zsrq", "2026-11-01"}, {"hs_zsfs", 2},
                 {"hs_myje", 100}, {"hs_zsje", 300}, {"a_name", "li"}});
}

// Reads only the first row, for example "-30/-10"; no row gives an empty string, so a comparison
// fails instead of reading past the result.
QString ReturnTest::row(const QString& sql, const db::Params& params) {
  const db::ResultSet r = db().query(sql, params);
  QStringList cells;
  if (!r.empty())
    for (const QString& c : r.columns) cells << r.text(0, c);
  return cells.join('/');
}
