#pragma once
#include "platform/ui/basedialog.h"
#include "reports/rules/salesstats.h"

class QComboBox;

// "过滤" of the goods sales statistics: warehouse, document kind and
// salesperson of tab 1's rows.
class TF_Spxstj_Cx : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Spxstj_Cx(QWidget* parent = nullptr);
  void FormActivate() override;
  void confirmKey() override;

  bool confirmed() const { return confirmed_; }
  reports::SaleRowFilter chosen() const;

  QComboBox* comCk = nullptr;
  QComboBox* comDj = nullptr;
  QComboBox* comUser = nullptr;

 private:
  bool confirmed_ = false;
};
