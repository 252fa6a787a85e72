/*
 * Declares the price dialog for one product: FormActivate fills the widgets, entered() reads them
 * back, and btnSaveClick, which confirmKey also calls, saves them and closes the dialog.
 */
#pragma once
#include "masterdata/prices/rules/pricing.h"
#include "platform/ui/basedialog.h"

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QTimeEdit;
namespace grid {
class NumberEdit;
}

// "调价管理": the prices and promotion of the product named by curGoodsSn.
class TF_Spxxgl_Tj : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Spxxgl_Tj(QWidget* parent = nullptr);
  void FormActivate();
  // What the fields hold now.
  pricing::Prices entered() const;
  void btnSaveClick();
  void confirmKey() override { btnSaveClick(); }

  QLineEdit* edtName = nullptr;
  QLineEdit* edtCode = nullptr;
  grid::NumberEdit* edtJj = nullptr;
  grid::NumberEdit* edtSj = nullptr;
  grid::NumberEdit* edtDzll = nullptr;
  QCheckBox* chkJy = nullptr;
  QGroupBox* grpTj = nullptr;
  grid::NumberEdit* edtTj = nullptr;
  grid::NumberEdit* edtHyj = nullptr;
  QCheckBox* chkTjqx = nullptr;
  QDateEdit* dateKs = nullptr;
  QTimeEdit* timeKs = nullptr;
  QDateEdit* dateJs = nullptr;
  QTimeEdit* timeJs = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void promotionToggled(bool on);
  void periodToggled(bool on);
  // Set by FormActivate and used by the save; the shared product number is not read again in
  // between.
  QString goodsSn_;
};
