#pragma once
#include "coreui/stats/statsscreen.h"
#include "stock/rules/qmxtj_stats.h"

class QCheckBox;
class QPushButton;

// "进销存统计": the goods ledger of a period as lines by document type or
// as a summary per goods, with the document of a line viewed or cancelled
// and the outgoing-cost synchronisation.
class TF_Qmxtj : public stats::StatsScreen {
  Q_OBJECT
 public:
  enum ViewIndex { Detail = 0, Summary = 1 };
  explicit TF_Qmxtj(QWidget* parent = nullptr);

  void btnSearch1Click() { search(); }
  void rMxbClick() { switchView(Detail); }
  void rHzbClick() { switchView(Summary); }
  void chkBqClick();
  void btnChakan2Click();
  void btn_UnChkClick();
  void btn_JgtbClick();
  void btn_PrinClick();
  void btn_ExportClick();

  // The filters of the next run as the rules take them.
  kccx::MovementFilter movementFilter() const;
  // The current line's document number; empty when none (or not the detail).
  QString currentDocNo() const;

  QCheckBox* chkCbj = nullptr;   // 按成本价统计
  QCheckBox* chkBq = nullptr;    // 统计本期
  QCheckBox* chkJq = nullptr;    // 精确查询
  QCheckBox* chkQcjz = nullptr;  // 查看期初建账信息
  QCheckBox* chkZero = nullptr;  // 数量为0不显示
  QPushButton* btnChakan = nullptr;
  QPushButton* btnUnChk = nullptr;
  QPushButton* btnJgtb = nullptr;

  // How a viewed document reaches the operator (the preview unless a test
  // looks at it).
  std::function<void(report::Report&)> showDocument;

 protected:
  void prepare() override;

 private:
  void switchView(int index);
  db::Statement detailQuery(const stats::Filters& f) const;
  db::Statement summaryQuery(const stats::Filters& f) const;
  bool filling_ = false;
};

namespace kccx {
// The goods whose statistics the stock query opens ("查看明细"); taken
// and cleared by the statistics when they open.
extern QString statsGoodsSn;
}  // namespace kccx
