#pragma once
#include <array>
#include <tuple>
#include <vector>

#include "tests/till/tillfixture.h"

// The till shop with its supervisors: "zhao" (password a!'b,c), "qian"
// (disabled) and "sun" (hidden from the login list), besides the built-in
// administrator; the cashier "li" is none.
class TillCashTest : public TillTest {
 protected:
  void SetUp() override;

  void addOperator(const QString& sn, const QString& name, const QString& password, int pos, int jy, int jyt);
  QStringList logLines();
  // A stored till document as the settlement leaves it: one header and
  // lines of (goods, quantity, amount); tenders cash, stored value, bank
  // card, coupon, WeChat, Alipay.
  struct TillDoc {
    QString no, at, cashier = "li", note, member;
    double due = 0, change = 0, rounded = 0;
    std::array<double, 6> tenders{};
    std::vector<std::tuple<QString, double, double>> lines;
  };
  void addTillDoc(const TillDoc& d);
  // A sale of `cashier` paid through the settlement at `at` in the till's
  // warehouse "102": one line of quantity 1 per (goods, amount), paid with
  // the tenders (cash, stored value, bank card, coupon, WeChat, Alipay).
  QString paySale(const QString& no, const QString& at, const std::vector<std::pair<QString, double>>& lines,
                  const std::array<double, 6>& tenders, const QString& cashier = "li");
};
