#pragma once
#include "coreui/stats/statsscreen.h"
#include "reports/rules/commission.h"

class QComboBox;

// "POS销售提成": the salespeople's commission by the till's rules, as a
// summary only.
class TF_Posxs_Tc : public stats::StatsScreen {
  Q_OBJECT
 public:
  explicit TF_Posxs_Tc(QWidget* parent = nullptr);

  void btnSearch2Click() { search(); }
  reports::commission::Options commissionOptions() const;

  QComboBox* comUser1 = nullptr;
  QComboBox* comTcfs = nullptr;

 protected:
  void prepare() override;
};
