#pragma once
#include "platform/ui/basedialog.h"
#include "reports/rules/salesstats.h"

class PartnerPanel;
class QComboBox;
class QLineEdit;

// "过滤" of the goods sales statistics: warehouse, document kind,
// salesperson and customer of tab 1's rows. Typing in the customer box
// shows the customer list filtered; its pick is the customer.
class TF_Spxstj_Cx : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Spxstj_Cx(QWidget* parent = nullptr);
  void FormActivate() override;
  void confirmKey() override;
  // Esc hides the customer list before it closes the dialog.
  void closeKey() override;

  bool confirmed() const { return confirmed_; }
  reports::SaleRowFilter chosen() const;

  QComboBox* comCk = nullptr;
  QComboBox* comDj = nullptr;
  QComboBox* comUser = nullptr;
  QLineEdit* tKh = nullptr;
  PartnerPanel* customers = nullptr;

 private:
  bool confirmed_ = false;
  QString customerSn_;
};
