#pragma once
#include "coreui/lists/editdialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;

// "条码设置": the colour and size codes of one product's SKU barcodes,
// typed per colour and per size. The product record stays as it is.
class TF_Tmgl_Set : public lists::EditDialog {
  Q_OBJECT
 public:
  explicit TF_Tmgl_Set(QWidget* parent = nullptr);
  // The product to edit; set before showing.
  void setGoods(const QString& goodsSn) { goodsSn_ = goodsSn; }
  void FormActivate() override;
  void save() override;

  QComboBox* comType;
  QLabel* lblSn;
  QLabel* lblName;
  QLineEdit* edtSptm;
  QTableWidget* gridColor;  // row 0 names, row 1 codes; one column per colour
  QTableWidget* gridCm;

 private:
  QString goodsSn_;
  QStringList colorSns_, cmSns_;
};
