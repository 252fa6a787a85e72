/*
 * Works out the price and discount factor of a sale line, with money calculated in scaled 128-bit
 * integers. loadGoodsPricing gathers what the goods brings and pricingContext what the member and
 * the settings bring; priceLine combines the two without touching the database. The money
 * functions scale to six decimals, calculate, and go back to double through decimal text.
 */
#include "till/rules/pricing.h"

#include <cmath>

#include "core/db/database.h"
#include "core/db/prepared.h"
#include "core/services/lookups.h"
#include "core/state/settings.h"

namespace till {

namespace money {
namespace {

using Wide = __int128;
constexpr qint64 kScale = 1000000;  // six decimals

// llround gives 64 bits, so amounts must stay below about 9.2e12.
Wide scaled(double v) { return Wide(std::llround(v * double(kScale))); }

Wide pow10(int n) {
  Wide p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

// n / d rounded half away from zero (d > 0).
Wide divRound(Wide n, Wide d) {
  const bool negative = n < 0;
  const Wide a = negative ? -n : n;
  // Adds half of d before the truncating division: 2.675 at two decimals is 267.5 units and
  // becomes 268. With the sign set aside, -267.5 becomes -268.
  const Wide q = (2 * a + d) / (2 * d);
  return negative ? -q : q;
}

double toDouble(Wide units, int decimals) {
  // Exact decimal text to double: the nearest double of the decimal.
  const bool negative = units < 0;
  Wide a = negative ? -units : units;
  const Wide p = pow10(decimals);
  const qint64 whole = qint64(a / p), frac = qint64(a % p);
  QString text = QString::number(whole);
  // The padding keeps zeros after the point: 1605 at two decimals splits into 16 and 5, which
  // would otherwise read 16.5 instead of 16.05.
  if (decimals > 0) text += '.' + QString::number(frac).rightJustified(decimals, '0');
  const double v = text.toDouble();
  return negative ? -v : v;
}

}  // namespace

double product(double a, double b, int decimals) {
  const Wide n = scaled(a) * scaled(b);  // 12 decimals
  return toDouble(divRound(n, pow10(12 - decimals)), decimals);
}

double product(double a, double b, double c, int decimals) {
  const Wide n = scaled(a) * scaled(b) * scaled(c);  // 18 decimals
  return toDouble(divRound(n, pow10(18 - decimals)), decimals);
}

double quotient(double a, double b, int decimals) {
  Wide n = scaled(a) * pow10(decimals), d = scaled(b);
  // divRound needs a positive divisor, so the sign moves to the numerator. A b smaller than half a
  // millionth scales to 0 and must not be passed.
  if (d < 0) {
    n = -n;
    d = -d;
  }
  return toDouble(divRound(n, d), decimals);
}

double sum(double a, double b) { return toDouble(scaled(a) + scaled(b), 6); }

}  // namespace money

namespace {

std::optional<QDateTime> limitTime(const QString& text) {
  const QString t = text.trimmed();
  for (const char* f : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
    const QDateTime d = QDateTime::fromString(t, QString::fromLatin1(f));
    if (d.isValid()) return d;
  }
  return std::nullopt;
}

}  // namespace

bool promotionActive(const GoodsPricing& g, const QDateTime& now) {
  if (!g.tjsp) return false;
  if (!g.tjqx) return true;
  const auto start = limitTime(g.ks), end = limitTime(g.js);
  return start && end && *start <= now && now <= *end;
}

// Later steps replace earlier ones, so their order is the rule: the member level's factor, the
// goods' own discount if that left 1, the per-level discount, and a promotion only when no
// per-level one was found. With level 0.9 and dzll 0.8 the factor is 0.9; without a member it is
// 0.8.
LinePrice priceLine(const GoodsPricing& g, const PricingContext& c) {
  LinePrice r;
  const bool newLine = c.mode == PricingFor::NewLine;
  if (c.memberDay) {
    // On a member day the member-day discount is all there is.
    r.q = newLine ? g.customerPrice.value_or(g.sj) : c.currentPrice;
    r.p = c.memberShown ? c.memberDayZk : 1;
    if (newLine && r.p <= 0) r.p = 1;
    return r;
  }
  r.q = newLine ? g.customerPrice.value_or(g.sj) : g.sj;
  r.p = c.memberShown ? c.levelZk : 1;
  if (g.dzll != 1 && r.p == 1) r.p = g.dzll;
  // An empty level text arrives as 0 and counts as no discount.
  if (!newLine && r.p == 0) r.p = 1;
  const bool promotion = promotionActive(g, c.now);
  const bool lookD = newLine || g.dxdz;
  const bool found = lookD && g.levelDiscount.has_value();
  if (found) r.p = *g.levelDiscount;
  if (promotion && !found) {
    // A promotion sets a fixed price with factor 1; a promotion price of 0 means there is none,
    // and the line keeps what was worked out above.
    if (c.memberShown && g.hyj != 0) r = {g.hyj, 1};
    if (!c.memberShown && g.tj != 0) r = {g.tj, 1};
  }
  if (newLine && r.p <= 0) r.p = 1;
  return r;
}

GoodsPricing loadGoodsPricing(db::Database& db, const QString& goodsSn, const QString& levelSn, PricingFor mode) {
  GoodsPricing g;
  g.g_sn = goodsSn;
  // Run once per scan: kept prepared.
  const db::ResultSet r = db::Prepared(db, QStringLiteral("select g_sj, g_dzll, g_dxdz, g_tjsp, g_tjqx, g_ks, g_js, "
                                                          "g_tj, g_hyj, g_lsj from qmx_goods "
                                                          "where g_sn=? order by id limit 1"))
                              .query({goodsSn});
  if (r.size() == 0) return g;
  g.sj = r.value(0, "g_sj").toDouble();
  g.dzll = r.value(0, "g_dzll").isNull() ? 1 : r.value(0, "g_dzll").toDouble();
  g.dxdz = r.value(0, "g_dxdz").toInt() != 0;
  g.tjsp = r.value(0, "g_tjsp").toInt() != 0;
  g.tjqx = r.value(0, "g_tjqx").toInt() != 0;
  g.ks = r.text(0, "g_ks");
  g.js = r.text(0, "g_js");
  g.tj = r.value(0, "g_tj").toDouble();
  g.hyj = r.value(0, "g_hyj").toDouble();
  g.lsj = r.value(0, "g_lsj").toDouble();
  if (mode == PricingFor::NewLine && settings::csXsdj == QLatin1String("1"))
    g.customerPrice = customerPriceFor(db, QStringLiteral("100001"), goodsSn).toDouble();
  if (mode == PricingFor::NewLine || g.dxdz) {
    const QVariant d =
        db::Prepared(db, QStringLiteral("select hl_dxzk from qmx_dxdz where g_sn=? and coalesce(hl_sn,'')=? "
                                        "order by id limit 1"))
            .scalar({goodsSn, levelSn});
    // Left unset without a value, because a 0 would count as found in priceLine and shut out the
    // promotion.
    if (!d.isNull()) g.levelDiscount = d.toDouble();
  }
  return g;
}

// currentPrice stays 0 here. For re-pricing on a member day the caller must set it, since
// priceLine then returns it as the price.
PricingContext pricingContext(PricingFor mode, const QString& memberNo, const QString& levelZk, const QDateTime& now) {
  PricingContext c;
  c.mode = mode;
  c.memberShown = !memberNo.isEmpty();
  c.levelZk = levelZk.toDouble();
  c.memberDay = settings::memberDayToday == QLatin1String("1");
  c.memberDayZk = settings::jfHyrzk.toDouble();
  c.now = now;
  return c;
}

}  // namespace till
