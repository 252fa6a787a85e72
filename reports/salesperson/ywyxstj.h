#pragma once
#include "coreui/stats/statsscreen.h"
#include "reports/rules/commission.h"
#include "reports/rules/salespersonstats.h"

class QCheckBox;
class QComboBox;
class QRadioButton;

// "业务员销售统计": what each salesperson sold (documents with their lines,
// totals per goods with their lines, the ledger lines) and, on the second
// page, the salespeople's commission as a summary or a detail table.
class TF_Ywyxstj : public stats::StatsScreen {
  Q_OBJECT
 public:
  enum ViewIndex { Documents = 0, Goods, Lines, Summary, Detail };

  explicit TF_Ywyxstj(QWidget* parent = nullptr);

  void btnSearch1Click();   // page 1's statistic
  void btnSearch2Click();   // the commission
  void btn_Search1Click();  // "查询": its filters stay in force over openings
  void btn_ChaKanClick();   // "查看单据"
  void btn_Chakan2Click();  // "查看单据" of page 2: back to the documents
  void printView();         // "打印"
  void rBgClick();
  void rLrClick();

  // What the commission of the current filters asks of the rule.
  reports::commission::Options commissionOptions() const;
  static reports::SalespersonFilter& dialogFilter();

  QComboBox* comUser = nullptr;
  QComboBox* comTcfs = nullptr;
  QCheckBox* chkZp = nullptr;
  QRadioButton* rBg = nullptr;
  QRadioButton* rLr = nullptr;

 protected:
  void prepare() override;

 private:
  QString salespersonName() const;
  bool onPageTwo(int view) const { return view == Summary || view == Detail; }
  void shown(int view);
  int last_ = -1;
  QPushButton* btnChaKan_ = nullptr;
  QPushButton* btnSearch_ = nullptr;
};
