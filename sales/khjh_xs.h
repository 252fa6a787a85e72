#pragma once
#include "sales/khjh_hh.h"

class QFrame;

// "新增借货转销售": the lent line back at its loan price and sold whole,
// audited at once.
class TF_Khjhgl_Xs : public LoanSettleDialog {
  Q_OBJECT
 public:
  explicit TF_Khjhgl_Xs(QWidget* parent = nullptr);
  void FormActivate() override;
  // The price drives payable and paid.
  void tdjChange();
  void btnOKClick() override;

  QLineEdit *tdj, *tyfje, *tsfje, *tlsj;
  CodeCombo *comJsfs, *comYhzh;
  QFrame* RzPanel_Yhzh;
  QLabel* LLsj;

 protected:
  QString numberFor(const QString& date) const override;
  void loadGrid() override;
};
