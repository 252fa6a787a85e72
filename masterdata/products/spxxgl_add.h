#pragma once
#include "masterdata/products/goodsform.h"

// "增加商品": from the list it stays open for the next product after each
// save; from a purchase receipt ("cgjh") the first save hands the new code
// back in curGoodsSn and closes.
class TF_Spxxgl_Add : public GoodsForm {
  Q_OBJECT
 public:
  explicit TF_Spxxgl_Add(QWidget* parent = nullptr);
  void FormActivate() { FormActivateImpl(); }
  // Reset of the dialog after activation and each save; the class stays.
  void setValue();
  // "商品二维码": name, style and brand from a text of five parts.
  void qrEntered(const QString& text);

  QLineEdit* edtQr;
  // While the QR field has the focus, the scanner's keys are the field's:
  // Enter takes the text, F5 and Esc do nothing.
  bool enterKey(QWidget* field) override;
  void confirmKey() override;
  void closeKey() override;
  void takePhoto() override;
  void clearPhoto() override;

 protected:
  void FormActivateImpl() override;
  void save() override;
};
