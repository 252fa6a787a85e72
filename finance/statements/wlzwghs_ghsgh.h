#pragma once
#include "finance/statements/wlzwkh_cx.h"

// "供货商供货情况高级查询": the keyword dialog of the supplier statement.
class TF_WlzwGhs_GhsGh : public TF_WlzwKh_Cx {
  Q_OBJECT
 public:
  explicit TF_WlzwGhs_GhsGh(QWidget* parent = nullptr)
      : TF_WlzwKh_Cx(QStringLiteral("供货商供货情况高级查询"), QStringLiteral("供货商名称："), parent) {}
};
