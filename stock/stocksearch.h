#pragma once
#include "platform/ui/basedialog.h"

class CodeCombo;
class QFormLayout;
class QLabel;

// The small advanced-search dialogs of the stock documents' queries: a
// warehouse and a handler list, rebuilt at every showing (the warehouses
// the operator is bound to, else all after "所有仓库"; the stock staff
// after "所有经办人"), and what each kind adds. The caller reads the codes
// after the dialog closed; "-1" means no condition.
class StockSearchDialog : public BaseDialog {
  Q_OBJECT
 public:
  StockSearchDialog(const QString& caption, const QString& warehouseLabel, QWidget* parent = nullptr);

  void FormActivate() override;
  virtual void btnOkClick();
  void btnExitClick();
  void confirmKey() override { btnOkClick(); }
  void closeKey() override { btnExitClick(); }

  QLabel* ckname;
  CodeCombo *comCk, *comUser;

 protected:
  QFormLayout* fields() const { return form_; }

 private:
  QFormLayout* form_;
};
