#pragma once
#include "stock/kcdb_query.h"

class QComboBox;
class QLabel;

// The query tab of audited losses and overflows (报损/报溢查询): the
// stock query tab over the kind chosen in comType, with the warehouse,
// handler and stocktake-loss choices of its advanced search.
class LossQueryTab : public StockQueryTab {
  Q_OBJECT
 public:
  explicit LossQueryTab(QWidget* parent = nullptr);

  // Arriving: loss, 单据表, this month, no advanced choice.
  void arrive() override;
  // "BS" or "BY" as comType says.
  QString prefix() const;

  QComboBox* comType;
  QLabel* keyLabel = nullptr;
  // The advanced search's codes (empty: any) and "1" for only the
  // stocktake's losses in the summary.
  QString filterWarehouse, filterHandler, filterStocktakeLoss = QStringLiteral("0");

 protected:
  db::Statement query(stock::QueryMode m, const stock::QueryFilter& f) const override;
  db::Statement linesOf(const QString& docNo) const override;
  db::Statement documentsOfGoods(const QString& goodsSn, const stock::QueryFilter& f) const override;
  Columns columns(List l) const override;
  QString listTitle(stock::QueryMode m) const override;
  void modeChanged() override;
  bool advancedSearch() override;
  void cancelAudit(const QString& docNo) override;
  stock::QueryFilter filter() const override;

 private:
  bool arriving_ = false;
};
