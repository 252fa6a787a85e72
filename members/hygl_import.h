#pragma once
#include "masterdata/import/importwizard.h"

class QComboBox;

// "导入会员信息": members from a workbook, in three panels: the level and
// discount method of all imported members, the field mapping, the rows.
class TF_Hygl_Import : public ImportWizard {
  Q_OBJECT
 public:
  explicit TF_Hygl_Import(QWidget* parent = nullptr);

  void FormActivate() override;
  void btnNext1Click();

  QWidget* RzPanel1;
  QComboBox* comHyfl;
  QComboBox* comHyyh;
  QPushButton* btnNext1;
  QCheckBox* chkAutoBH;
  QCheckBox* chkName;

 protected:
  importing::Options options() const override;
};
