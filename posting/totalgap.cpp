/*
 * Settles the gap between a document's payable and paid sums, using a fixed table of column names
 * for each side. balance() skips a negligible gap, looks up the document kind and, inside a
 * transaction, books one placeholder line or lowers the real lines in repeated passes. Each pass
 * moves from totals to taxed prices, net prices and amounts, because each of these is computed
 * from the one before. Only the spread rewrites the header.
 */
#include "posting/totalgap.h"

#include <cmath>

#include "core/db/statement.h"
#include "core/documents/documents.h"
#include "core/services/lookups.h"
#include "platform/base/rounding.h"

namespace posting {

namespace {

// The columns of one side's lines and header.
struct GapTables {
  // Looks up the document kind, which supplies the table names, number columns and header; the
  // remaining fields name columns directly.
  const char* prefix;
  const char* qty;
  const char* total;   // the line total
  const char* amount;  // before tax
  const char* price;
  const char* taxedPrice;
  const char* tax;
  const char* taxAmount;
  const char* discount;  // empty: the taxed price divides by the quantity alone
  const char* payable;   // header
  const char* paid;
  bool gifts;  // lines with t_zp set take no share
};

// Values are matched to the fields by position and nearly all are plain strings, so a swapped pair
// would still compile and write to the wrong column.
const GapTables kPurchase{"CJ",       "jh_sl",    "jh_zje", "jh_je",  "jh_dj",  "jh_taxdj",
                          "jh_tax",   "jh_taxje", "",       "j_yfje", "j_sfje", false};
const GapTables kSales{"XS",       "ls_sl",    "ls_zje",   "ls_je",  "ls_dj",  "ls_taxdj",
                       "ls_tax",   "ls_taxje", "ls_dzl",   "ls_yfje", "ls_sfje", true};

QString c(const char* name) { return QString::fromLatin1(name); }

// Takes paid minus payable, so an underpayment gives a negative line. A placeholder line already
// in the document has its total replaced, which keeps it to one such line on a repeated run.
void placeholderLine(db::Database& db, const documents::TDocKind& k, const GapTables& t, const QString& docNo,
                     double gap, const PostingContext& ctx) {
  const QString lines = db::checkedName(k.lines.table), number = db::checkedName(k.lines.number);
  const int changed = db.exec(QStringLiteral("UPDATE %1 SET %3=?, %4=? WHERE %2=? AND g_sn=?")
                                  .arg(lines, number, c(t.total), c(t.amount)),
                              {gap, gap, docNo, documents::kPlaceholderGoods});
  if (changed > 0) return;
  db::Row row{{number, docNo},
              {c(t.price), 0},
              {c(t.qty), 0},
              {c(t.total), gap},
              {"g_sn", documents::kPlaceholderGoods},
              {"a_name", ctx.operatorName},
              {"tid", 0},
              {c(t.amount), gap},
              {c(t.tax), 0},
              {c(t.taxedPrice), 0},
              {c(t.taxAmount), 0}};
  // The gifts flag also tells the two sides apart here: these columns belong to sales lines, those
  // in the other branch to purchase lines.
  if (t.gifts) {
    row.insert(row.end(), {{"ls_dzl", 1},
                           {"ls_zhje", 0},
                           {"t_zp", QString()},
                           {"ghs_sn", defaultSupplierSn(db)},
                           {"ls_cksl", 0},
                           {"ls_lsj", 0},
                           {"ls_cbj", 0},
                           {"ls_zcb", 0},
                           {"ls_cbj2", 0}});
  } else {
    row.insert(row.end(), {{"g_xlh", QString()}, {"jh_rksl", 0}, {"jh_dzl", 1}});
  }
  db::insertRow(db, lines, row);
}

// Works with payable minus paid, so only an underpayment lowers lines; when more was paid, no pass
// runs and the header gets payable in both columns.
void spreadGap(db::Database& db, const documents::TDocKind& k, const GapTables& t, const QString& docNo,
               double payable, double paid, const PostingContext& ctx) {
  const QString lines = db::checkedName(k.lines.table), number = db::checkedName(k.lines.number);
  const QString shareable = QStringLiteral("%1=? AND %2>0%3")
                                .arg(number, c(t.qty), t.gifts ? QStringLiteral(" AND coalesce(t_zp,'')=''") : "");
  const int n = db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(lines, shareable), {docNo}).toInt();
  // Returns before the header update too, so a document with no line to share the gap keeps its
  // figures.
  if (n == 0) return;
  const int decimals = ctx.settings.amountDecimals;
  // An empty discount name means the quantity alone divides. For sales, a total of 38 at discount
  // 0.8 and quantity 5 gives a taxed price of 38/(0.8*5) = 9.5.
  const QString divisor = *t.discount ? QStringLiteral("(%1*%2)").arg(c(t.discount), c(t.qty)) : c(t.qty);
  // The share is bound twice, before and after the document number: once to subtract, once to pass
  // over lines whose total is smaller and would turn negative.
  const QString lower = QStringLiteral("UPDATE %1 SET %3=%3-? WHERE %2 AND %3>=?").arg(lines, shareable, c(t.total));
  const QString reprice = QStringLiteral("UPDATE %1 SET %3=coalesce(%4/nullif(%5,0),%3) WHERE %2")
                              .arg(lines, shareable, c(t.taxedPrice), c(t.total), divisor);
  // Dividing by 100.0 forces a fractional result even if the tax column holds whole numbers; a
  // missing tax counts as 0.
  const QString untax = QStringLiteral("UPDATE %1 SET %3=%4/(1+coalesce(%5,0)/100.0) WHERE %2")
                            .arg(lines, shareable, c(t.price), c(t.taxedPrice), c(t.tax));
  // Covers gift lines as well, since it filters by document and quantity only. Tax is what remains
  // of the total after price times quantity, so the two parts add up to it.
  const QString amounts = QStringLiteral("UPDATE %1 SET %3=%4*%5, %6=%7-%4*%5 WHERE %2=? AND %5>0")
                              .arg(lines, number, c(t.amount), c(t.price), c(t.qty), c(t.taxAmount), c(t.total));
  const QString sum = QStringLiteral("SELECT coalesce(sum(%3),0) FROM %1 WHERE %2=?").arg(lines, number, c(t.total));
  // Prices are rounded in C++ with the shared rule, line by line.
  const QString roundPrices =
      QStringLiteral("SELECT id, %3, %4 FROM %1 WHERE %2").arg(lines, shareable, c(t.taxedPrice), c(t.price));

  // The total starts as payable because the loop may not run at all: 50.30 payable and 50 paid
  // leaves the lines alone and writes 50.30 to both header columns.
  double total = payable, gap = payable - paid;
  while (gap > 0.4) {
    // With totals 30 and 20 and 48 paid, the gap of 2 gives a share of 1, the lines become 29 and
    // 19, and one pass closes it.
    const double share = roundTo(gap / n, decimals);
    if (share <= 0) break;
    const int lowered = db.exec(lower, {share, docNo, share});
    // The order matters: the taxed price is rounded before the net price is taken from it, and the
    // amounts need the rounded net price.
    db.exec(reprice, {docNo});
    for (const auto& r : db.query(roundPrices, {docNo}).rows)
      db::updateRow(db, lines, {{c(t.taxedPrice), roundTo(r[1].toDouble(), decimals)}}, "id", r[0]);
    db.exec(untax, {docNo});
    for (const auto& r : db.query(roundPrices, {docNo}).rows)
      db::updateRow(db, lines, {{c(t.price), roundTo(r[2].toDouble(), decimals)}}, "id", r[0]);
    db.exec(amounts, {docNo});
    // Read back from the lines because some may have been passed over, so share times n is not a
    // reliable measure of what was taken off.
    total = db.scalar(sum, {docNo}).toDouble();
    const double next = total - paid;
    // A pass that lowered nothing (every total below the share) would
    // repeat for ever: stop there.
    if (lowered == 0 || !(next < gap)) {
      gap = next;
      break;
    }
    gap = next;
  }
  // Payable and paid both take the lines' new total, so a remainder the passes could not share
  // also shows up in the paid column.
  db.exec(QStringLiteral("UPDATE %1 SET %3=?, %4=? WHERE %2=?")
              .arg(db::checkedName(k.header.table), db::checkedName(k.header.number), c(t.payable), c(t.paid)),
          {total, total, docNo});
}

void balance(db::Database& db, const GapTables& t, const QString& docNo, double payable, double paid,
             const PostingContext& ctx) {
  // The tolerance absorbs floating-point noise; within it neither lines nor header are touched.
  if (std::fabs(paid - payable) < 0.000001) return;
  const documents::TDocKind& k = *documents::kindByPrefix(c(t.prefix));
  db::inTransaction(db, [&] {
    // The placeholder receives the gap as paid minus payable, while spreadGap() works out its own
    // with the opposite sign. With another gapMode nothing is written.
    if (ctx.settings.gapMode == QLatin1String("1"))
      placeholderLine(db, k, t, docNo, paid - payable, ctx);
    else if (ctx.settings.gapMode == QLatin1String("0"))
      spreadGap(db, k, t, docNo, payable, paid, ctx);
  });
}

}  // namespace

void balancePurchaseTotal(db::Database& db, const QString& docNo, double payable, double paid,
                          const PostingContext& ctx) {
  balance(db, kPurchase, docNo, payable, paid, ctx);
}

void balanceSalesTotal(db::Database& db, const QString& docNo, double payable, double paid,
                       const PostingContext& ctx) {
  balance(db, kSales, docNo, payable, paid, ctx);
}

}  // namespace posting
