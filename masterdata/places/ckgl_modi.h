#pragma once
#include "masterdata/places/ckgl_add.h"

// "修改仓库": the warehouse of code editSn.
class TF_Ckgl_Modi : public TF_Ckgl_Add {
  Q_OBJECT
 public:
  explicit TF_Ckgl_Modi(QWidget* parent = nullptr);
  void FormActivate() override;
  void save() override;

  QString editSn;
};
