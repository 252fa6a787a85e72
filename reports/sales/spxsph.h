#pragma once
#include "coreui/stats/statsscreen.h"

class GoodsListPanel;
class QLabel;

namespace stats {
class ChartPanel;
}

// "商品销售排行": goods ranked by what they sold in a period, the goods of
// a class, one goods' buyers by customer type, area and name, every goods
// and customer pair, and the slow sellers by turnover.
class TF_Spxsph : public stats::StatsScreen {
  Q_OBJECT
 public:
  enum ViewIndex { Basic = 0, BasicChart, ByClass, BuyerTypes, BuyerAreas, BuyerNames, GoodsCustomers, GoodsCustomersChart, Slow };

  explicit TF_Spxsph(QWidget* parent = nullptr);

  // "显示内容：" and the style of the charts.
  QComboBox* contentBox() const { return content_; }
  QComboBox* styleBox() const { return style_; }
  stats::ChartPanel* chart(int view) const { return view == BasicChart ? basicChart_ : customerChart_; }
  // The value column of the chosen content: xsje, xssl or xslr.
  QString valueColumn() const;
  void printView();
  // The goods list panel below the goods box, filtered by its text or as
  // last filtered.
  GoodsListPanel* goodsList() const { return goods_; }
  void showGoodsList(bool filtered);
  // F5 takes the shown goods list's row, Esc hides the list first.
  void confirmKey() override;
  void closeKey() override;
  QLabel* goodsInfo() const { return goodsInfo_; }

 protected:
  void prepare() override;

 private:
  void draw(int view, const stats::Filters& f);
  // The goods list's current goods into the goods box and "商品信息".
  void useCurrentGoods();
  bool ofGoodsBuyers(int view) const { return view >= BuyerTypes && view <= BuyerNames; }

  QComboBox* content_ = nullptr;
  QComboBox* style_ = nullptr;
  stats::ChartPanel* basicChart_ = nullptr;
  stats::ChartPanel* customerChart_ = nullptr;
  GoodsListPanel* goods_ = nullptr;
  QLabel* goodsInfo_ = nullptr;
  int shown_ = -1;
};
