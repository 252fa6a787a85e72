/*
 * Pays out recharge gifts in instalments, either by the calendar or when the member buys
 * something. Each top-up row in qmx_hyxf holds its instalment, the gift still left and the date of
 * the last release, and that date decides whether a month is due. A release writes a gift row,
 * moves the top-up's date and remainder on, and credits the member's balance; these three changes
 * belong together. Consumption gifts can be reversed when the sale is cancelled, using the source
 * noted in the gift row.
 */
#include "posting/kinds/recharge_gifts.h"

#include <QDate>
#include <algorithm>
#include <cmath>
#include <exception>
#include <map>

#include "core/datamodule/datamodule.h"
#include "core/db/statement.h"
#include "core/services/codes.h"
#include "core/state/dates.h"
#include "core/state/state.h"
#include "platform/base/errorlog.h"

namespace posting {

// Counts calendar months and ignores days, so 31 January to 1 February is 1. An unreadable date
// gives 0, which the callers treat as nothing due.
int monthsBetween(const QString& from, const QString& to) {
  const QDate a = dates::parseDate(from), b = dates::parseDate(to);
  if (!a.isValid() || !b.isValid()) return 0;
  return (b.year() - a.year()) * 12 + b.month() - a.month();
}

namespace {

double num(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

// How many instalments what is left of a gift still covers; a remainder
// equal to the instalments due pays them.
int instalmentsLeft(double left, double instalment) {
  // The small addend offsets floating-point loss: 0.3 / 0.1 comes out just below 3 and would
  // otherwise floor to 2. An instalment of zero or less yields 0 rather than a division.
  return instalment > 0 ? int(std::floor(left / instalment + 1e-9)) : 0;
}

struct TopUp {
  QVariant id;
  QString docNo, memberSn, lastDate;
  double instalment = 0, left = 0;
};

// Lists top-ups of one release mode that can still pay a full instalment. With 250 left and
// instalments of 100, two are paid and the last 50 no longer qualifies. An empty memberSn means
// all members.
std::vector<TopUp> topUps(db::Database& db, int mode, const QString& memberSn = {}) {
  QString sql = QStringLiteral(
      "SELECT id, gl_djh, hy_sn, xf_zsrq, hs_myje, hs_zsje FROM qmx_hyxf WHERE hs_zsfs=? AND hs_myje>0 "
      "AND hs_zsje>=hs_myje");
  db::Params params{mode};
  if (!memberSn.isEmpty()) {
    sql += QStringLiteral(" AND hy_sn=?");
    params << memberSn;
  }
  std::vector<TopUp> out;
  for (const auto& r : db.query(sql + QStringLiteral(" ORDER BY id"), params).rows)
    out.push_back({r[0], db::valueText(r[1]), db::valueText(r[2]), db::valueText(r[3]), num(r[4]), num(r[5])});
  return out;
}

struct GiftRow {
  QString docNo, memberSn, date, note, kind, source;
  double amount = 0;
};

// hs_zsfs, hs_myje and hs_zsje are written as 0, so topUps does not take a gift row for a top-up,
// although both live in the same table.
void writeGiftRow(db::Database& db, const GiftRow& g, const QString& operatorName) {
  db::insertRow(db, "qmx_hyxf",
                {{"gl_djh", g.docNo},  {"hy_sn", g.memberSn}, {"xf_rq", g.date},      {"xf_je", g.amount},
                 {"xf_yhje", 0},       {"xf_xj", 0},          {"xf_czk", 0},          {"xf_xyk", 0},
                 {"xf_djq", 0},        {"xf_wxje", 0},        {"xf_zfbje", 0},        {"xf_zlje", 0},
                 {"xf_note", g.note},  {"xf_zt", g.kind},     {"xf_zsrq", g.date},    {"hs_zsfs", 0},
                 {"hs_myje", 0},       {"hs_zsje", 0},        {"xf_id", g.source},    {"a_name", operatorName}});
}

constexpr auto kTopUpPaid = "UPDATE qmx_hyxf SET xf_zsrq=?, hs_zsje=? WHERE id=?";
constexpr auto kCredit = "UPDATE qmx_hyxx SET hy_zhje=coalesce(hy_zhje,0)+? WHERE hy_sn=?";

// Holds the sale's number, and takeBackConsumptionGifts searches for exactly this text. A change
// of wording would cut it off from rows already stored.
QString consumptionKind(const QString& docNo) { return docNo + QStringLiteral("本月消费到账"); }

}  // namespace

void releaseRechargeGifts(db::Database& db, const QString& today, const QString& operatorName) {
  db::inTransaction(db, [&] {
    // Mode 1 gifts are paid from the 10th of the month on. The forfeiting further down runs on any
    // day.
    if (dates::parseDate(today).day() > 9) {
      const QString docNo = newDocNoForDate(db, "qmx_hyxf", "gl_djh", "XF", today);
      std::map<QString, double> credits;
      for (const TopUp& t : topUps(db, 1)) {
        // From 15 January to 12 April 3 months are due, but 200 left at 100 each covers 2, so 200
        // is paid. Setting the date to today then makes a second run in the same month find 0
        // months.
        const int n = std::min(monthsBetween(t.lastDate, today), instalmentsLeft(t.left, t.instalment));
        if (n < 1) continue;
        const double amount = n * t.instalment;
        writeGiftRow(db,
                     {docNo, t.memberSn, today,
                      t.docNo + QStringLiteral("该单据充值按月赠送，本次赠送：") + QString::number(n) +
                          QStringLiteral("个月"),
                      QStringLiteral("按月到账"), QString(), amount},
                     operatorName);
        db.exec(kTopUpPaid, {today, t.left - amount, t.id});
        // Summed per member, so several top-ups lead to a single balance update.
        credits[t.memberSn] += amount;
      }
      for (const auto& [member, amount] : credits) db.exec(kCredit, {amount, member});
    }
    // Months that passed without a sale forfeit their instalment; the
    // current month's waits for one.
    const QString lastMonth = dates::dateText(dates::parseDate(today).addMonths(-1));
    // With a last release in January and today in April, lastMonth falls in March: 2 instalments
    // lapse and the date moves to March, which leaves April's open for a sale.
    for (const TopUp& t : topUps(db, 2)) {
      const int months = monthsBetween(t.lastDate, lastMonth);
      if (months < 1) continue;
      db.exec(kTopUpPaid, {lastMonth, std::max(0.0, t.left - months * t.instalment), t.id});
    }
  });
}

// Pays one instalment per top-up, however many months have passed. It opens no transaction, so the
// caller's must hold the gift rows, top-ups and balance together.
double releaseConsumptionGifts(db::Database& db, const QString& docNo, const QString& memberSn,
                               const QString& today, const QString& operatorName) {
  double credited = 0;
  for (const TopUp& t : topUps(db, 2, memberSn)) {
    // A later sale in the same month finds the date already moved and pays nothing more.
    if (monthsBetween(t.lastDate, today) < 1) continue;
    // The gift row remembers its top-up and that top-up's date before the
    // release, so that a cancel of the sale can put both back.
    writeGiftRow(db,
                 {docNo, memberSn, today, t.docNo + QStringLiteral("该单据充值按月消费赠送，本次消费赠送：1个月"),
                  consumptionKind(docNo), t.id.toString() + ':' + t.lastDate, t.instalment},
                 operatorName);
    db.exec(kTopUpPaid, {today, t.left - t.instalment, t.id});
    credited += t.instalment;
  }
  if (credited != 0) db.exec(kCredit, {credited, memberSn});
  return credited;
}

// Reverses the gifts of one sale and returns the sum taken back. The gift rows are deleted on the
// way, so a repeated call finds none and returns 0.
double takeBackConsumptionGifts(db::Database& db, const QString& docNo, const QString& memberSn) {
  const auto gifts = db.query("SELECT id, xf_je, xf_id FROM qmx_hyxf WHERE gl_djh=? AND hy_sn=? AND xf_zt=? ORDER BY id",
                              {docNo, memberSn, consumptionKind(docNo)});
  double taken = 0;
  for (const auto& r : gifts.rows) {
    const double amount = num(r[1]);
    const QString source = db::valueText(r[2]);
    // The source has the form "17:2024-03-05", top-up id before the first colon and the earlier
    // date after it. Restoring that date makes the month due again. A row without a source is
    // still deleted and deducted.
    const int colon = source.indexOf(':');
    if (colon > 0)
      db.exec("UPDATE qmx_hyxf SET hs_zsje=coalesce(hs_zsje,0)+?, xf_zsrq=? WHERE id=?",
              {amount, source.mid(colon + 1), source.left(colon).toLongLong()});
    db.exec("DELETE FROM qmx_hyxf WHERE id=?", {r[0]});
    taken += amount;
  }
  if (taken != 0) db.exec(kCredit, {-taken, memberSn});
  return taken;
}

// Failures go to the error log and are not passed on, so the caller carries on even when the gifts
// could not be released.
void postMonthlyRechargeGifts() {
  try {
    releaseRechargeGifts(dm().ADOConn, dates::today(), state::curOperatorName);
  } catch (const std::exception& e) {
    errorlog::append(QStringLiteral("按月赠送未能到账"), QString::fromUtf8(e.what()));
  } catch (...) {
    errorlog::append(QStringLiteral("按月赠送未能到账"), QString());
  }
}

}  // namespace posting
