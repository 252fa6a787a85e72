#pragma once
#include "masterdata/import/importwizard.h"

class QTreeWidget;
class QTreeWidgetItem;

// "导入商品信息": products of one chosen leaf class from a workbook, in
// four panels: instructions, the class, the field mapping, the rows.
class TF_Spxxgl_Import : public ImportWizard {
  Q_OBJECT
 public:
  explicit TF_Spxxgl_Import(QWidget* parent = nullptr);

  void FormActivate() override;
  void btnStartClick();
  void DBTreeViewClick(QTreeWidgetItem* item);
  void btnNext2Click();

  QWidget* RzPanel1;
  QWidget* RzPanel2;
  QTreeWidget* DBTreeView;
  QLabel* leibie;
  QPushButton* btnStart;
  QPushButton* btnNext2;
  QCheckBox* chkAutoBH;
  QCheckBox* chkRepeat;

  // The chosen class.
  QString classCid() const { return gcCid_; }

 protected:
  importing::Options options() const override;

 private:
  void choose(QTreeWidgetItem* item);
  QString gcCid_;
  QString gcSn_;
};
