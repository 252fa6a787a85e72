#pragma once
#include "coreui/stats/statsscreen.h"

class QRadioButton;

namespace stats {
class ChartPanel;
}

// "POS 销售排行": the till's net sales ranked by goods, by cashier and by
// goods class, each as a table and as a chart of one of four measures.
class TF_Posxs_Ph : public stats::StatsScreen {
  Q_OBJECT
 public:
  enum ViewIndex { Goods = 0, GoodsChart, Cashiers, CashiersChart, Classes, ClassesChart };
  // The main tabs: each a table and its chart.
  enum Tab { GoodsTab = 0, CashiersTab, ClassesTab };

  explicit TF_Posxs_Ph(QWidget* parent = nullptr);

  QComboBox* cashierBox() const { return comAdmin_; }
  // The chart of a tab, its "显示内容：" and its "柱状显示" button.
  stats::ChartPanel* chart(Tab tab) const { return charts_[tab].chart; }
  QComboBox* contentBox(Tab tab) const { return charts_[tab].content; }
  QRadioButton* barsButton(Tab tab) const { return charts_[tab].bars; }
  QRadioButton* pieButton(Tab tab) const { return charts_[tab].pie; }
  // The measure column of a content item: zje, sl, lr or lrl.
  static QString measureColumn(int item);
  void printView();

 protected:
  void prepare() override;

 private:
  struct ChartSet {
    stats::ChartPanel* chart = nullptr;
    QComboBox* content = nullptr;
    QRadioButton* bars = nullptr;
    QRadioButton* pie = nullptr;
  };
  QWidget* chartPage(Tab tab);
  void draw(Tab tab, const stats::Filters& f);
  db::Statement ranking(Tab tab, const stats::Filters& f) const;
  void resetChart(Tab tab);

  QComboBox* comAdmin_ = nullptr;
  ChartSet charts_[3];
  int lastTab_ = -1;
};
