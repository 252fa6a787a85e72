/*
 * Moves a member's points, level, consumption total, visits and stored value for a sale or return
 * at the till, and reverses them for a cancel. postMemberSale reads the till header, handles the
 * consumption gifts of a sale, then goes either to the posting or to the undo. The posting writes
 * the points and the money given back into the till header, and the undo works from those stored
 * figures instead of calculating them anew. Both paths finish a changed member by refreshing the
 * carried remainder, which is derived from the updated consumption total.
 */
#include "posting/kinds/member_posting.h"

#include <QDate>
#include <cmath>

#include "core/db/statement.h"
#include "core/services/lookups.h"
#include "core/state/dates.h"
#include "posting/kinds/recharge_gifts.h"

namespace posting {

namespace {

// Cuts towards zero, so 21.8 becomes 21 and -21.8 becomes -21; a return therefore loses no more
// than a sale gains.
double whole(double v) { return std::trunc(v); }
double num(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }
bool isFalseText(const QString& t) {
  return t == QLatin1String("0") || t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0;
}

struct TillHeader {
  double storedValue = 0;  // pos_czk
  double due = 0;          // pos_yfje
  QString date;            // pos_xsrq
  double givenBack = 0;    // pos_jfye
  double points = 0;       // pos_bcjf
};

// The lowest id is taken when the number occurs more than once. Without a header the zeros of the
// struct stand in, and the caller carries on.
TillHeader readTillHeader(db::Database& db, const QString& docNo) {
  const auto rs = db.query(
      "SELECT pos_czk, pos_yfje, pos_xsrq, pos_jfye, pos_bcjf FROM qmx_posxsd WHERE gl_djh=? ORDER BY id LIMIT 1",
      {docNo});
  if (rs.empty()) return {};
  const auto& r = rs.rows[0];
  return {num(r[0]), num(r[1]), db::valueText(r[2]), num(r[3]), num(r[4])};
}

struct Member {
  double points = 0, totalPoints = 0, carried = 0;
  QString followsPoints, level, birthday, discountMethod;
};

// An unknown member comes back as zeros and empty texts; the later updates by hy_sn then match no
// row.
Member readMember(db::Database& db, const QString& memberSn) {
  const auto rs = db.query(
      "SELECT hy_jf, hy_zjf, hy_ye, hy_sj, hl_sn, hy_sr, hh_sn FROM qmx_hyxx WHERE hy_sn=? ORDER BY id LIMIT 1",
      {memberSn});
  if (rs.empty()) return {};
  const auto& r = rs.rows[0];
  return {whole(num(r[0])), whole(num(r[1])), num(r[2]),          db::valueText(r[3]),
          db::valueText(r[4]), db::valueText(r[5]), db::valueText(r[6])};
}

// The birthday rule matches the sale's date against the birthday of the
// year before, the sale's year and the year after, so that a window
// around the new year still finds it.
bool birthdayMatches(const LedgerSettings::MemberPoints& p, const QString& date, const QString& birthday) {
  const QDate day = dates::parseDate(date);
  // Takes MM-dd out of a yyyy-MM-dd text; a shorter birthday fails the length test and never
  // matches.
  const QString monthDay = birthday.mid(5, 5);
  if (!day.isValid() || monthDay.size() != 5) return false;
  // Rule 0 wants the very day: the sale's own year is put in front of the birthday's month and day
  // and compared as text.
  if (p.birthdayRule == 0) return date.left(5) + monthDay == date;
  if (p.birthdayRule != 1) return false;
  const QString from = dates::dateText(day.addDays(-p.birthdayDays));
  const QString to = dates::dateText(day.addDays(p.birthdayDays));
  // With 5 days around 2024-12-30 the window runs from 2024-12-25 to 2025-01-04, and a 01-02
  // birthday is found only through the candidate of the following year. The comparison is on text,
  // which sorts like the date because year, month and day are zero-padded in that order.
  for (int year = day.year() - 1; year <= day.year() + 1; ++year) {
    const QString candidate = QString::number(year) + '-' + monthDay;
    if (from <= candidate && candidate <= to) return true;
  }
  return false;
}

// Sums over the sale's lines by the goods' flags, signed as the mode reads them.
struct LineSums {
  double specialPoints = 0;  // sum of pos_sl x g_tsjf over special goods
  double specialAmount = 0;
  double ordinaryAmount = 0;  // neither special nor special-price goods
  int ordinaryLines = 0;
};

// The inner join leaves out lines whose goods no longer exists. Return lines are stored negative,
// so the sign -1 makes their sums positive and lets the posting calculate sales and returns alike.
LineSums readLineSums(db::Database& db, const QString& docNo, double sign) {
  const auto rs = db.query(
      "SELECT coalesce(g.g_tssp,0), coalesce(g.g_tjsp,0), coalesce(p.pos_sl,0), coalesce(p.pos_zje,0), "
      "coalesce(g.g_tsjf,0) FROM qmx_posxssp p JOIN qmx_goods g ON g.g_sn=p.g_sn WHERE p.gl_djh=? ORDER BY p.id",
      {docNo});
  LineSums s;
  for (const auto& r : rs.rows) {
    // Special goods are tested first, so goods with both flags count as special only.
    // Special-price goods enter none of the sums.
    const bool special = r[0].toDouble() != 0, specialPrice = r[1].toDouble() != 0;
    if (special) {
      s.specialPoints += r[2].toDouble() * r[4].toDouble();
      s.specialAmount += r[3].toDouble();
    } else if (!specialPrice) {
      s.ordinaryAmount += r[3].toDouble();
      ++s.ordinaryLines;
    }
  }
  s.specialPoints = whole(s.specialPoints) * sign;
  s.specialAmount *= sign;
  s.ordinaryAmount *= sign;
  return s;
}

// Subtracts the signed figures kept in the till header: a sale that gave 20 points loses 20, and a
// return that stored -20 gets them back. The member is read again after the update, because the
// level must follow the reduced total.
void undoMemberSale(db::Database& db, const QString& memberSn, const TillHeader& t, bool sale,
                    const PostingContext& ctx) {
  const double points = whole(t.points);
  db.exec("UPDATE qmx_hyxx SET hy_zjf=coalesce(hy_zjf,0)-?, hy_jf=coalesce(hy_jf,0)-?, hy_zje=coalesce(hy_zje,0)-?, "
          "hy_cs=coalesce(hy_cs,0)+?, hy_zhje=coalesce(hy_zhje,0)+? WHERE hy_sn=?",
          {points, points, t.due, sale ? -1 : 1, t.storedValue - t.givenBack, memberSn});
  const Member m = readMember(db, memberSn);
  // The level follows the points left, whatever the member's setting says;
  // none left is the lowest level.
  db.exec("UPDATE qmx_hyxx SET hl_sn=? WHERE hy_sn=?",
          {memberLevelForPoints(db, QString::number(m.totalPoints, 'f', 0)), memberSn});
  refreshMemberBalance(db, memberSn, ctx.settings);
}

// Calculates on positive amounts for sales and returns alike, and puts the sign back only when
// writing. Here m is the amount that earns and b the points it gives.
void postSaleOrReturn(db::Database& db, const QString& docNo, const QString& memberSn, const TillHeader& t,
                      bool sale, const PostingContext& ctx) {
  const LedgerSettings::MemberPoints& p = ctx.settings.points;
  const double sign = sale ? 1 : -1;
  const Member member = readMember(db, memberSn);
  const QString date = t.date.left(10);
  double b = 0;
  double m = t.due * sign;
  const LineSums lines = readLineSums(db, docNo, sign);
  m -= lines.specialAmount;
  bool birthday = false;
  if (p.yuanPerPoint != 0) {
    // Under this setting the points were given when the money was loaded, so the part paid from
    // stored value must not earn again.
    if (p.pointsAtTopUp) m -= std::fabs(t.storedValue);
    if (!p.specialPriceEarns) {
      if (lines.ordinaryLines == 0)
        m = 0;
      else if (m > lines.ordinaryAmount && lines.ordinaryAmount != 0)
        m = lines.ordinaryAmount;
    }
    // A sale adds the remainder carried from earlier ones: 107 with 2 carried, at 5 per point,
    // makes 109 and gives 21 points.
    m = sale ? whole(m + (p.carryRemainder ? member.carried : 0)) : whole(m);
    if (m == 0) {
      // Nothing earns points: only a stored-value payment is a visit.
      if (t.storedValue != 0) {
        if (sale)
          db.exec("UPDATE qmx_hyxx SET hy_cs=coalesce(hy_cs,0)+1, hy_zje=coalesce(hy_zje,0)+?, "
                  "hy_zhje=coalesce(hy_zhje,0)-? WHERE hy_sn=?",
                  {t.storedValue, t.storedValue, memberSn});
        else
          db.exec("UPDATE qmx_hyxx SET hy_cs=coalesce(hy_cs,0)-1, hy_zje=coalesce(hy_zje,0)+? WHERE hy_sn=?",
                  {t.storedValue, memberSn});
      }
      return;
    }
    b = whole(m / p.yuanPerPoint);
    if (p.birthdayMultiple != 0 && birthdayMatches(p, date, member.birthday)) {
      birthday = true;
      b *= p.birthdayMultiple;
    }
  }

  double givenBack = 0;
  const auto method = db.query("SELECT hh_yh2, hh_yh3 FROM qmx_hyyh WHERE hh_sn=? ORDER BY id LIMIT 1",
                               {member.discountMethod});
  if (!method.empty()) {
    const double per = num(method.rows[0][0]), back = num(method.rows[0][1]);
    // Counts full steps only: m of 250 with 100 per step and 5 back gives 2 x 5 = 10.
    if (per != 0 && back != 0) givenBack = whole(whole(m / per) * back);
  }
  // The birthday and the date-range multiples do not stack; the birthday wins. Special goods'
  // points are added afterwards and are never multiplied.
  if (p.rangeMultiple != 0 && !birthday && p.rangeFrom <= date && date <= p.rangeTo) b *= p.rangeMultiple;
  b = whole(b) + lines.specialPoints;

  const double newTotal = member.totalPoints + b * sign;
  QString level = member.level;
  // A member whose level is pinned keeps it, and so does one whose new total lies in no level's
  // range. An empty setting counts as following the points.
  if (!isFalseText(member.followsPoints)) {
    const QString holding = memberLevelHolding(db, qlonglong(newTotal));
    if (!holding.isEmpty()) level = holding;
  }
  // t.due goes in without the sign because a return's amount is already negative, whereas b and
  // givenBack are positive here and need it.
  db.exec("UPDATE qmx_hyxx SET hy_zjf=coalesce(hy_zjf,0)+?, hy_jf=coalesce(hy_jf,0)+?, hl_sn=?, "
          "hy_zje=coalesce(hy_zje,0)+?, hy_cs=coalesce(hy_cs,0)+?, hy_zhje=coalesce(hy_zhje,0)+? WHERE hy_sn=?",
          {b * sign, b * sign, level, t.due, sale ? 1 : -1, sale ? givenBack - t.storedValue : -givenBack, memberSn});
  // The till header keeps what was given, for the cancel to take back.
  db.exec("UPDATE qmx_posxsd SET pos_bcjf=?, pos_zjf=?, pos_jfye=? WHERE gl_djh=?",
          {b * sign, member.points + b * sign, givenBack * sign, docNo});
  refreshMemberBalance(db, memberSn, ctx.settings);
}

}  // namespace

void postMemberSale(db::Database& db, const QString& docNo, const QString& memberSn, const QString& mode,
                    const PostingContext& ctx) {
  // An unknown mode is refused before the transaction starts, since further down anything that is
  // not a sale would pass as a return.
  if (mode != QLatin1String("XS") && mode != QLatin1String("XT") && mode != QLatin1String("unXS") &&
      mode != QLatin1String("unXT"))
    throw std::invalid_argument("postMemberSale: no such mode " + mode.toStdString());
  db::inTransaction(db, [&] {
    // Read once, before any update, and handed to both paths.
    const TillHeader t = readTillHeader(db, docNo);
    if (docNo.startsWith(QLatin1String("XS"))) {
      // The cancel of a sale takes back what the sale released rather than
      // releasing once more.
      if (mode == QLatin1String("XS")) {
        if (releaseConsumptionGifts(db, docNo, memberSn, ctx.date, ctx.operatorName) > 0)
          db.exec("UPDATE qmx_posxsd SET pos_zftype='1' WHERE gl_djh=?", {docNo});
      } else if (mode == QLatin1String("unXS")) {
        takeBackConsumptionGifts(db, docNo, memberSn);
      }
    }
    if (mode.startsWith(QLatin1String("un")))
      undoMemberSale(db, memberSn, t, mode == QLatin1String("unXS"), ctx);
    else
      postSaleOrReturn(db, docNo, memberSn, t, mode == QLatin1String("XS"), ctx);
  });
}

// Must run after hy_zje has been changed, since the remainder is worked out from the whole total:
// 107 at 5 per point leaves 2.
void refreshMemberBalance(db::Database& db, const QString& memberSn, const LedgerSettings& settings) {
  const double per = settings.points.yuanPerPoint;
  if (!settings.points.carryRemainder || per == 0) return;
  // A fractional rate keeps the remainder it leaves (7 at 2.5 leaves 2).
  const double total = whole(num(db.scalar("SELECT hy_zje FROM qmx_hyxx WHERE hy_sn=?", {memberSn})));
  db.exec("UPDATE qmx_hyxx SET hy_ye=? WHERE hy_sn=?", {std::fmod(total, per), memberSn});
}

QString memberLevelForPoints(db::Database& db, const QString& points) {
  const QString level = memberLevelHolding(db, qlonglong(whole(points.toDouble())));
  return level.isEmpty() ? QStringLiteral("100001") : level;
}

}  // namespace posting
