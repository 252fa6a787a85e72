#pragma once
#include "finance/statements/partnerstatement.h"

// "往来账务(供货商)": the supplier statement, the goods bought from the
// supplier and the sales of the goods it supplies.
class TF_WlzwGhs : public PartnerStatement {
  Q_OBJECT
 public:
  explicit TF_WlzwGhs(QWidget* parent = nullptr);

  finance::statements::StatementPage* goodsPage() const { return goods_; }
  finance::statements::StatementPage* salesPage() const { return sales_; }
  // "高级查询" of either goods tab.
  void advancedQuery(finance::statements::StatementPage* page);
  // The goods keyword: kept for the program's life, also after the window
  // closes, until the sales tab is entered.
  static QString& goodsKey();

 protected:
  void activateSide() override;

 private:
  void buildGoodsTab();
  void buildSalesTab();
  bool supplierGiven(finance::statements::StatementPage* page) const;
  finance::statements::GoodsFilter goodsFilter(const stats::Filters& f) const;

  finance::statements::StatementPage* goods_ = nullptr;
  finance::statements::StatementPage* sales_ = nullptr;
};
