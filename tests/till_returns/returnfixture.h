#pragma once
#include <vector>

#include "tests/till_settle/settlefixture.h"
#include "till/rules/tillreturn.h"

// The settlement's shop with a till supervisor "zhao" (password a!'b,c):
// sales are paid through the real settlement, returns confirmed through
// the real return.
class ReturnTest : public SettleTest {
 protected:
  void SetUp() override;

  // Pays a sale of "li" in cash (or with the tenders given) and returns its number.
  QString paidSale(const QString& number, const std::vector<Line>& lines, const QString& total,
                   const QString& memberNo = {}, const QString& balance = "0");
  // Loads the sale into a new return of "li".
  till::LoadedSale load(const QString& saleNo);
  // Confirms the loaded return, refunded in cash unless tenders are given.
  QString confirm(const till::LoadedSale& l, const std::vector<std::pair<till::Tender, QString>>& tenders = {});
  till::ReturnInput input(const till::LoadedSale& l,
                          const std::vector<std::pair<till::Tender, QString>>& tenders = {});
  // The return line of a goods.
  qint64 lineOf(const QString& returnNo, const QString& goods);
  // The first row's columns as the grid shows them ("13" for 13.0), joined by '/'.
  QString row(const QString& sql, const db::Params& params = {});
  // A member's monthly stored-value gift due for release by the next sale.
  void monthlyGift(const QString& memberSn);
};
