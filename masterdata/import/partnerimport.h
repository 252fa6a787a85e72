#pragma once
#include "masterdata/import/importwizard.h"

// The customer and supplier wizards: the field step and the row step only.
class PartnerImportWizard : public ImportWizard {
  Q_OBJECT
 public:
  void FormActivate() override;

 protected:
  PartnerImportWizard(importing::Target target, const Texts& texts, QWidget* parent);
};

// "导入客户数据".
class TF_Khgl_Import : public PartnerImportWizard {
  Q_OBJECT
 public:
  explicit TF_Khgl_Import(QWidget* parent = nullptr);
};

// "导入供货商信息".
class TF_Ghsgl_Import : public PartnerImportWizard {
  Q_OBJECT
 public:
  explicit TF_Ghsgl_Import(QWidget* parent = nullptr);
};
