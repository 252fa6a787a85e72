/*
 * Brings a document into line with the sum paid for it. Both entry points go through balance(),
 * which settles the gap and, by ctx.settings.gapMode, has it booked as one placeholder line or
 * spread over the lines that may share it. Table and column names come from the document kind, so
 * the same SQL serves purchases and sales. The spread changes line totals first, derives prices
 * and tax from them, and writes the header last.
 */
#include "posting/store/totalgap.h"

#include <cmath>

#include "core/db/statement.h"
#include "core/documents/documents.h"
#include "core/services/lookups.h"
#include "platform/base/rounding.h"

namespace posting {

namespace {

// Sets a column of the row once; empty names are columns the kind lacks.
void setOnce(db::Row& row, const QString& column, const QVariant& value) {
  if (column.isEmpty()) return;
  // If two roles of a kind share a column, the value set first stands, so a later default of 0
  // cannot wipe out the gap.
  for (const auto& [name, _] : row)
    if (name == column) return;
  row.emplace_back(column, value);
}

// The gap is paid minus payable: 100 payable and 95 paid gives a line of -5. An existing
// placeholder line is overwritten, not added to, so a repeated run does not book the gap twice.
void placeholderLine(db::Database& db, const documents::TDocKind& k, const QString& docNo, double gap,
                     const PostingContext& ctx) {
  const documents::Lines& l = k.lines;
  const QString lines = db::checkedName(l.table), number = db::checkedName(l.number);
  const int changed = db.exec(QStringLiteral("UPDATE %1 SET %3=?, %4=? WHERE %2=? AND g_sn=?")
                                  .arg(lines, number, db::checkedName(l.total), db::checkedName(l.amount)),
                              {gap, gap, docNo, documents::kPlaceholderGoods});
  if (changed > 0) return;
  // Quantity 0 keeps this line out of the shares and the amount recalculation, which both require
  // a quantity above 0.
  db::Row row{{number, docNo}, {l.price, 0}, {l.quantity, 0}, {l.total, gap}, {l.goods, documents::kPlaceholderGoods},
              {l.operatorName, ctx.operatorName}, {"tid", 0}, {l.amount, gap}};
  for (const QString& zero : {l.tax, l.taxedPrice, l.taxAmount, l.received, l.cost, l.costTotal}) setOnce(row, zero, 0);
  setOnce(row, l.discount, 1);
  setOnce(row, l.giftMark, QString());
  setOnce(row, l.serial, QString());
  if (!l.supplier.isEmpty()) setOnce(row, l.supplier, defaultSupplierSn(db));
  for (const auto& [scratch, column] : l.fromScratch) setOnce(row, column, 0);
  db::insertRow(db, lines, row);
}

// The gap here is payable minus paid, the opposite sign of placeholderLine(), hence the -gap
// handed to it below.
void spreadGap(db::Database& db, const documents::TDocKind& k, const QString& docNo, double payable, double paid,
               const PostingContext& ctx) {
  const documents::Lines& l = k.lines;
  const QString lines = db::checkedName(l.table), number = db::checkedName(l.number);
  const QString qty = db::checkedName(l.quantity), total = db::checkedName(l.total), amount = db::checkedName(l.amount),
                price = db::checkedName(l.price), taxedPrice = db::checkedName(l.taxedPrice),
                tax = db::checkedName(l.tax), taxAmount = db::checkedName(l.taxAmount);
  // Gift lines take no share.
  const QString shareable =
      QStringLiteral("%1=? AND %2>0%3")
          .arg(number, qty,
               l.giftMark.isEmpty() ? QString()
                                    : QStringLiteral(" AND coalesce(%1,'')=''").arg(db::checkedName(l.giftMark)));
  const int n = db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(lines, shareable), {docNo}).toInt();
  // Without a line to share it the till's gap still has to go.
  if (n == 0 && !ctx.balanceFromLines) return;
  const int decimals = ctx.settings.amountDecimals;
  const QString divisor = l.gapIgnoresDiscount || l.discount.isEmpty()
                              ? qty
                              : QStringLiteral("(%1*%2)").arg(db::checkedName(l.discount), qty);
  const QString lower = QStringLiteral("UPDATE %1 SET %3=%3-? WHERE %2 AND %3>=?").arg(lines, shareable, total);
  // The prices of the lines `where` selects follow their totals; prices
  // are rounded in C++ with the shared rule, line by line.
  const auto reprice = [&](const QString& where, const db::Params& params) {
    // A divisor of 0 or null keeps the old taxed price instead of blanking it.
    db.exec(QStringLiteral("UPDATE %1 SET %3=coalesce(%4/nullif(%5,0),%3) WHERE %2")
                .arg(lines, where, taxedPrice, total, divisor),
            params);
    const QString roundPrices = QStringLiteral("SELECT id, %3, %4 FROM %1 WHERE %2").arg(lines, where, taxedPrice, price);
    for (const auto& r : db.query(roundPrices, params).rows)
      db::updateRow(db, lines, {{taxedPrice, roundTo(r[1].toDouble(), decimals)}}, "id", r[0]);
    // The net price starts from the taxed price already rounded, so this must follow the first
    // rounding; roundPrices is then run again to read the new values. Total 22.60, quantity 2 and
    // tax 13 give 11.30 taxed and 10.00 net without a discount.
    db.exec(QStringLiteral("UPDATE %1 SET %3=%4/(1+coalesce(%5,0)/100.0) WHERE %2")
                .arg(lines, where, price, taxedPrice, tax),
            params);
    for (const auto& r : db.query(roundPrices, params).rows)
      db::updateRow(db, lines, {{price, roundTo(r[2].toDouble(), decimals)}}, "id", r[0]);
  };
  // The tax amount repeats price times quantity because an UPDATE reads the old amount on its
  // right-hand side. Rounding differences in the price thus land in the tax, and the line total
  // holds.
  const QString amounts = QStringLiteral("UPDATE %1 SET %3=%4*%5, %6=%7-%4*%5 WHERE %2=? AND %5>0")
                              .arg(lines, number, amount, price, qty, taxAmount, total);
  const QString sum = QStringLiteral("SELECT coalesce(sum(%3),0) FROM %1 WHERE %2=?").arg(lines, number, total);

  double sumNow = payable, gap = payable - paid;
  // Each pass shares out what the last one left. With a gap of 3 and totals 0.5, 10 and 10, a
  // share of 1 skips the first line; the remaining 1 then takes 0.33 off all three and leaves
  // 0.01.
  while (n > 0 && gap > 0.4) {
    const double share = roundTo(gap / n, decimals);
    // With 0 decimals, a gap of 0.5 over three lines rounds to a share of 0 and no pass could make
    // progress.
    if (share <= 0) break;
    const int lowered = db.exec(lower, {share, docNo, share});
    reprice(shareable, {docNo});
    db.exec(amounts, {docNo});
    sumNow = db.scalar(sum, {docNo}).toDouble();
    const double next = sumNow - paid;
    // A pass that lowered nothing (every total below the share) would
    // repeat for ever: stop there.
    if (lowered == 0 || !(next < gap)) {
      gap = next;
      break;
    }
    gap = next;
  }
  // The gap may be negative here, after an overpayment or a share rounded up; subtracting it then
  // raises the largest line.
  if (ctx.balanceFromLines && std::fabs(gap) >= 0.000001) {
    // What the shares leave (a gap of 0.4 or less, a share rounded up or to
    // 0) comes off the largest line that can take it, else a discount line.
    // Six decimals, as the columns keep them: no binary noise in the line.
    const db::ResultSet largest = db.query(
        QStringLiteral("SELECT id, %3 FROM %1 WHERE %2 AND %3>=? ORDER BY %3 DESC, id LIMIT 1")
            .arg(lines, shareable, total),
        {docNo, gap});
    // Reached when no line may share or none is as large as the gap, since a line total must not
    // drop below 0.
    if (largest.empty()) {
      placeholderLine(db, k, docNo, roundTo(-gap, 6), ctx);
    } else {
      const QVariant id = largest.rows[0][0];
      db::updateRow(db, lines, {{total, roundTo(largest.rows[0][1].toDouble() - gap, 6)}}, "id", id);
      reprice(QStringLiteral("id=?"), {id});
      db.exec(QStringLiteral("UPDATE %1 SET %2=%3*%4, %5=%6-%3*%4 WHERE id=?")
                  .arg(lines, amount, price, qty, taxAmount, total),
              {id});
    }
    sumNow = paid;
  }
  // Both header columns get the same figure: the paid sum after balancing from lines, otherwise
  // the total the passes reached, which can still be up to 0.4 above it.
  db.exec(QStringLiteral("UPDATE %1 SET %3=?, %4=? WHERE %2=?")
              .arg(db::checkedName(k.header.table), db::checkedName(k.header.number),
                   db::checkedName(k.header.payable), db::checkedName(k.header.paid)),
          {sumNow, sumNow, docNo});
}

// The lines' own total, the discount line left out.
double realLinesTotal(db::Database& db, const documents::TDocKind& k, const QString& docNo) {
  // Counting the placeholder line would hide a gap booked earlier, and a second run would
  // overwrite that line with a wrong remainder.
  const documents::Lines& l = k.lines;
  return db
      .scalar(QStringLiteral("SELECT coalesce(sum(%3),0) FROM %1 WHERE %2=? AND %4<>?")
                  .arg(db::checkedName(l.table), db::checkedName(l.number), db::checkedName(l.total),
                       db::checkedName(l.goods)),
              {docNo, documents::kPlaceholderGoods})
      .toDouble();
}

void balance(db::Database& db, const char* prefix, const QString& docNo, double payable, double paid,
             const PostingContext& ctx) {
  const documents::TDocKind& k = *documents::kindByPrefix(QString::fromLatin1(prefix));
  // The caller's payable is replaced before the comparison, so the early return judges the lines
  // themselves.
  if (ctx.balanceFromLines) payable = realLinesTotal(db, k, docNo);
  if (std::fabs(paid - payable) < 0.000001) return;
  db::inTransaction(db, [&] {
    // A gapMode other than "0" or "1" leaves the document unchanged. Mode "1" touches only the
    // lines, not the header.
    if (ctx.settings.gapMode == QLatin1String("1"))
      placeholderLine(db, k, docNo, ctx.balanceFromLines ? roundTo(paid - payable, 6) : paid - payable, ctx);
    else if (ctx.settings.gapMode == QLatin1String("0"))
      spreadGap(db, k, docNo, payable, paid, ctx);
  });
}

}  // namespace

void balancePurchaseTotal(db::Database& db, const QString& docNo, double payable, double paid,
                          const PostingContext& ctx) {
  balance(db, "CJ", docNo, payable, paid, ctx);
}

void balanceSalesTotal(db::Database& db, const QString& docNo, double payable, double paid,
                       const PostingContext& ctx) {
  balance(db, "XS", docNo, payable, paid, ctx);
}

}  // namespace posting
