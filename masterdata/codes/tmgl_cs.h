#pragma once
#include <QHash>

#include "platform/ui/basedialog.h"

class QLabel;
class QLineEdit;

// "条码测试": looks a typed or scanned barcode up among the SKUs.
class TF_Tmgl_Cs : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Tmgl_Cs(QWidget* parent = nullptr);
  void FormActivate() override;
  void btnOKClick();
  void confirmKey() override { btnOKClick(); }
  bool enterKey(QWidget* field) override;

  QLineEdit* edtTm;
  // The result labels by field: g_sn, g_name, gg_name, dw_name, color_name,
  // cm_name, color_tm, cm_tm.
  QHash<QString, QLabel*> values;
};
