#pragma once
#include "coreui/lists/checktree.h"
#include "coreui/lists/editdialog.h"
#include "masterdata/partners/rules/partners.h"

class CodeCombo;
class QCheckBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace grid {
class GridView;
class ResultModel;
}  // namespace grid

// The add and modify dialogs of both sides. Other screens open them too:
// set editSn before showing the modify dialog; after the add dialog,
// newSn holds the code saved (empty when cancelled).
class PartnerDialog : public lists::EditDialog {
  Q_OBJECT
 public:
  PartnerDialog(partners::Side side, bool modify, const QString& objectName, QWidget* parent);
  const partners::SideInfo& side() const { return side_; }

  void FormActivate() override;
  void save() override { trySave(); }
  // "确定(F5)": false when a check or the duplicate question stopped it.
  bool okClick();
  void confirmKey() override;
  void closeKey() override;

  void btnTypeClick();
  void btnZoneClick();     // shows the region panel
  void btnZoneAddClick();  // "添加(F8)"
  void btnZoneOKClick();   // the focused region into the region box
  void btnZoneExitClick();
  bool zonePanelShown() const;

  QString editSn;
  QString newSn;

  QLineEdit* edtName;
  CodeCombo* comType;
  QPushButton* btnType;
  QLineEdit* tZone;
  QPushButton* btnZone;
  QLineEdit* edtLxr;
  QLineEdit* edtTele;
  QDoubleSpinBox* edtAmount;
  QLineEdit* edtAddress;
  QLineEdit* edtNote;
  QCheckBox* chkDefault;
  QCheckBox* chkForbid;
  lists::CheckTree* tree = nullptr;  // customers only
  QLabel* lblCk;
  CodeCombo* comCk;
  QGroupBox* zonePanel;
  grid::GridView* zoneGrid;

 private:
  bool trySave();
  void fillTypes();
  void fillWarehouses();
  void buildTree();
  void loadPartner();
  void filterZones();
  partners::PartnerInput input() const;

  const partners::SideInfo& side_;
  bool modify_;
  qint64 editId_ = -1;
  QStringList treeNames_;
  grid::ResultModel* zoneModel_;
  std::vector<int> zoneRows_;
};

class TF_Khgl_Add : public PartnerDialog {
  Q_OBJECT
 public:
  explicit TF_Khgl_Add(QWidget* parent = nullptr);
};

class TF_Khgl_Modi : public PartnerDialog {
  Q_OBJECT
 public:
  explicit TF_Khgl_Modi(QWidget* parent = nullptr);
};

class TF_Ghsgl_Add : public PartnerDialog {
  Q_OBJECT
 public:
  explicit TF_Ghsgl_Add(QWidget* parent = nullptr);
};

class TF_Ghsgl_Modi : public PartnerDialog {
  Q_OBJECT
 public:
  explicit TF_Ghsgl_Modi(QWidget* parent = nullptr);
};
