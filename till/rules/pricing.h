#pragma once
#include <QDateTime>
#include <QString>
#include <optional>

namespace db {
class Database;
}

// The till's prices: exact decimal money and the one pricing of a line, for
// a goods added to the sale and for the lines re-priced when a member is
// chosen.
namespace till {

// Money in exact decimals. Stored values are read at six decimals (more
// than any price, factor or quantity keeps), multiplied and divided as
// integers and rounded half away from zero once, at the end.
namespace money {
// a x b, rounded to `decimals`.
double product(double a, double b, int decimals = 2);
// a x b x c, rounded to `decimals`.
double product(double a, double b, double c, int decimals = 2);
// a / b rounded to `decimals`; b must not be 0.
double quotient(double a, double b, int decimals);
// a + b, exactly at six decimals.
double sum(double a, double b);
}  // namespace money

// What a goods brings to its price.
struct GoodsPricing {
  QString g_sn;
  double sj = 0;                        // g_sj
  std::optional<double> customerPrice;  // the shop customer's price (cs_xsdj "1")
  double dzll = 1;                      // g_dzll, the goods' own discount
  bool dxdz = false;                    // g_dxdz: per-level discounts
  bool tjsp = false, tjqx = false;      // promotion, time-limited
  QString ks, js;                       // its start and end
  double tj = 0, hyj = 0;               // promotion price, for members
  double lsj = 0;                       // g_lsj, kept on a new line
  // hl_dxzk of the goods' qmx_dxdz row for the level ('' without member).
  std::optional<double> levelDiscount;
};

// Why the line is priced: a goods added to the sale, or a line re-priced
// after a member was chosen (or removed).
enum class PricingFor { NewLine, MemberChosen };

struct PricingContext {
  PricingFor mode = PricingFor::NewLine;
  bool memberShown = false;
  double levelZk = 0;  // the member level's discount shown (0 when empty)
  bool memberDay = false;
  double memberDayZk = 1;  // jf_hyrzk
  QDateTime now;
  double currentPrice = 0;  // the line's price, kept on a member day when re-priced
};

struct LinePrice {
  double q = 0;  // price before discount
  double p = 1;  // discount factor
  bool operator==(const LinePrice&) const = default;
};

// Whether the goods' promotion runs at `now`: the flag, and with the time
// limit its start and end read as date-times (a date alone is its
// midnight). An unreadable limit runs no promotion.
bool promotionActive(const GoodsPricing& g, const QDateTime& now);

LinePrice priceLine(const GoodsPricing& g, const PricingContext& c);

// The goods' pricing from the database: `levelSn` of the member shown
// ('' without member); the shop customer's price when cs_xsdj is "1" and
// the line is new. The level discount is looked up only where the mode
// uses it.
GoodsPricing loadGoodsPricing(db::Database& db, const QString& goodsSn, const QString& levelSn, PricingFor mode);

// The context of the sale screen now: member shown, level discount, member day.
PricingContext pricingContext(PricingFor mode, const QString& memberNo, const QString& levelZk, const QDateTime& now);

}  // namespace till
