#pragma once
#include "coreui/stats/statsscreen.h"

class QComboBox;
class QLabel;

// "POS 商品销售统计": what the till sold per product over a period.
class TF_Posxs_Tj : public stats::StatsScreen {
  Q_OBJECT
 public:
  explicit TF_Posxs_Tj(QWidget* parent = nullptr);

  // "查看明细": the current product's lines in TF_Posxs_Tjmx.
  void btnMxClick();
  void printView();  // "打印": report/postj.fr3 over the totals

 protected:
  void prepare() override;
};

// "商品销售明细": the till lines of the product handed over in curGoodsSn.
class TF_Posxs_Tjmx : public stats::StatsScreen {
  Q_OBJECT
 public:
  explicit TF_Posxs_Tjmx(QWidget* parent = nullptr);

  QComboBox* comAdmin = nullptr;
  QLabel* g_name = nullptr;
  // "查看单据": the current line's sale through the till's document print.
  void btnChakanClick();
  QString cashier() const;
  const QString& goodsSn() const { return goodsSn_; }

 protected:
  void prepare() override;

 private:
  QString goodsSn_;
};
