#pragma once
#include "coreui/stats/statsscreen.h"

// "POS销售流水账": the till's documents of a period (sales, till returns
// and held sales) with their tenders, and the till lines with their
// header's time and member.
class TF_Posxs_Lsz : public stats::StatsScreen {
  Q_OBJECT
 public:
  enum ViewIndex { Documents = 0, Lines };

  explicit TF_Posxs_Lsz(QWidget* parent = nullptr);

  QComboBox* cashierBox() const { return comAdmin_; }
  QComboBox* salespersonBox() const { return comUser_; }
  void showDocument();  // "查看单据"
  void printView();     // "打印"

 protected:
  void prepare() override;

 private:
  QComboBox* comAdmin_ = nullptr;
  QComboBox* comUser_ = nullptr;
};
