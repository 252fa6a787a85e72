#pragma once
#include "finance/statements/partnerstatement.h"

class ConsumptionAnalysis;
class QComboBox;
class QRadioButton;

namespace stats {
class ChartPanel;
}

// "往来账务(客户)": the customer statement, the goods bought with their
// monthly chart, the analyses' page and the colour and size lines.
class TF_WlzwKh : public PartnerStatement {
  Q_OBJECT
 public:
  explicit TF_WlzwKh(QWidget* parent = nullptr);

  // "客户消费情况表".
  finance::statements::StatementPage* goodsPage() const { return goods_; }
  void goodsQuery();
  void advancedQuery();  // "高级查询"
  void goodsPrint();
  stats::ChartPanel* chart() const { return chart_; }
  QComboBox* measureBox() const { return measure_; }
  // The goods keyword of the advanced query, cleared at activation.
  QString goodsKey;

  // "客户消费分析".
  ConsumptionAnalysis* analysis() const { return analysis_; }

  // "单据销售明细".
  finance::statements::StatementPage* cellsPage() const { return cells_; }

 protected:
  void activateSide() override;

 private:
  void buildGoodsTab();
  void buildCellsTab();
  void drawChart(const stats::Filters& f);
  finance::statements::GoodsFilter goodsFilter(const stats::Filters& f) const;

  finance::statements::StatementPage* goods_ = nullptr;
  finance::statements::StatementPage* cells_ = nullptr;
  ConsumptionAnalysis* analysis_ = nullptr;
  stats::ChartPanel* chart_ = nullptr;
  QComboBox* measure_ = nullptr;
  QComboBox* goodsOrder_ = nullptr;
  QRadioButton* bars_ = nullptr;
  QComboBox* colour_ = nullptr;
  QComboBox* size_ = nullptr;
  QStringList colourCodes_;
  QStringList sizeCodes_;
};
