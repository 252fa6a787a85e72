#pragma once
#include "tests/till_settle/settlefixture.h"

// One till day of a shop, made through the till itself: the cashiers "li",
// "王" and "王芳" (a name holding "王"), a held sale of li's with member M1
// (card 8001), three paid sales and a till return of one piece, G1 in the
// class 0101 and G2 in 0102 under 01. Goods sell at 100 and cost 50.
//
//   number           cashier at         member  lines            tenders
//   XS26121790001    li      09:30:00   M1      G1 2             cash 200
//   XS26121790002    王      10:15:00   -       G2 1             cash 100
//   XS26121790003    王芳    11:59:59   -       G1 1, G2 1       bank card 200
//   XT… (xt)         li      12:00:01   M1      G1 -1 of xs1     cash -100
//   held             li      09:45:00   M1      G2 3             none (due 300)
//
// The salesperson of XS…02, "100002", has been deleted since. The paid
// sales keep the numbers the till gave them (xs1, xs2, xs3).
class TillDay : public SettleTest {
 protected:
  void SetUp() override;

  QString held;  // the held sale's number
  QString xs1, xs2, xs3;
  QString xt;  // the till return's number
  const QDate day{2026, 12, 17};

 private:
  QString paidSale(const QString& no, const QString& cashier, const QTime& at, const std::vector<Line>& lines,
                till::Tender tender, const QString& memberNo, const QString& salesperson);
};
