#pragma once
#include "coreui/documents/sided/documentcheck.h"

// "单据审核确认" of a pending customer return: the paid-back amount replaces
// the saved one, the due amount stays; the dialog closes in every case.
class TF_Xsth_Check : public DocumentCheckDialog {
  Q_OBJECT
 public:
  explicit TF_Xsth_Check(QWidget* parent = nullptr);
  static Side returns();
};
