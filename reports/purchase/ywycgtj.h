#pragma once
#include "coreui/stats/statsscreen.h"
#include "reports/rules/purchasestats.h"

// "业务员采购统计": what each buyer bought and returned in a period: the
// audited receipts and returns with their lines beneath, the ledger lines
// and the totals per goods.
class TF_Ywycgtj : public stats::StatsScreen {
  Q_OBJECT
 public:
  enum ViewIndex { Documents = 0, Lines, Goods };

  explicit TF_Ywycgtj(QWidget* parent = nullptr);

  // "查找": its buyer, kind and warehouse stay in force until it is used
  // again (also over openings); its supplier until the view changes.
  void searchClick();
  void showDocument();  // "查看单据"
  void linkMxClick();   // "查看详细数量"
  void printView();     // "打印"
  QComboBox* buyerBox() const { return comUser_; }
  static reports::PurchaseRowFilter& dialogFilter();

 protected:
  void prepare() override;

 private:
  QString buyer() const;
  QComboBox* comUser_ = nullptr;
};
