#pragma once
#include <QString>

#include "platform/ui/basedialog.h"

class CodeCombo;
class QDateEdit;
class QLabel;
class QLineEdit;
namespace grid {
class GridView;
}

// The selected line of the loan query's line table, as the return and the
// sale dialogs show it.
struct LentLineView {
  qint64 lineId = 0;
  QString loanNo, goodsSn, goodsName, loanDate, customerSn, customerName, warehouseSn, warehouseName;
  double qty = 0, price = 0, salePrice = 0, retailPrice = 0;
};

// The fields both settling dialogs share: the date with its number, the
// handler, the remark, the lent line and the customer's open goods.
class LoanSettleDialog : public BaseDialog {
  Q_OBJECT
 public:
  LoanSettleDialog(const QString& caption, const QString& heading, QWidget* parent);

  void setLine(const LentLineView& line) { line_ = line; }
  void FormActivate() override;
  // A date later than today asks first; No puts today back.
  void tdateCloseUp();
  void confirmKey() override { btnOKClick(); }
  virtual void btnOKClick() = 0;

  QLabel *gldjh, *kh_name, *ck_name, *g_sn, *g_name, *jh_rq, *jh_sl, *gl_djh;
  QDateEdit* tdate;
  CodeCombo* comUser;
  QLineEdit* tnote;
  grid::GridView* grid;

 protected:
  // The number shown for the date.
  virtual QString numberFor(const QString& date) const = 0;
  virtual void loadGrid() = 0;
  QString date() const;
  LentLineView line_;
  QWidget* extra_;  // the dialog's own fields
};

// "新增还货": the lent line given back whole at the cost of the return date.
class TF_Khjhgl_Hh : public LoanSettleDialog {
  Q_OBJECT
 public:
  explicit TF_Khjhgl_Hh(QWidget* parent = nullptr);
  void FormActivate() override;
  void btnOKClick() override;
  QLineEdit* tsl;

 protected:
  QString numberFor(const QString& date) const override;
  void loadGrid() override;
};
