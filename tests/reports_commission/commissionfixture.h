#pragma once
#include <string>
#include <vector>

#include "reports/rules/commission.h"
#include "tests/till_settle/settlefixture.h"

// One shop day of 2026-12-17 for the commission: salespeople of every
// method, goods of every commission class bought at 50, the till's sales
// paid through the till session and one back-office sale audited with
// part of it owed.
class CommissionTest : public SettleTest {
 protected:
  void SetUp() override;

  void staff(const QString& sn, const QString& name, int method, double rate, double threshold);
  // The day's sales (see the .cpp).
  void shopDay();
  // A till sale of the salesperson paid by cash, all or all but `waived`.
  void tillSale(const QString& no, const QString& salesperson, const std::vector<Line>& lines,
                double firstDiscount = 1, double waived = 0);
  // A back-office sale of the salesperson, audited: due the lines' total,
  // `paid` received.
  void officeSale(const QString& no, const QString& salesperson, const std::vector<Line>& lines, double paid);

  reports::commission::Options options(const QString& salesperson,
                                       reports::commission::Variant v = reports::commission::Variant::BackOffice) const;

  // The summary rows as "code kind kc kczje rksl rkzje cksl ckzje", one a line.
  std::string rowsOf(const reports::commission::Options& o);
};
