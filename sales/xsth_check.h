#pragma once
#include "purchasing/cgth_check.h"

// "单据审核确认" of a pending customer return: the purchase return's audit
// dialog on the customer side; the paid-back amount replaces the saved one,
// the due amount stays.
class TF_Xsth_Check : public TF_Cgth_Check {
  Q_OBJECT
 public:
  explicit TF_Xsth_Check(QWidget* parent = nullptr);
};
