/*
 * Declares a two-tab settings dialog whose input widgets and handlers are public, so other code
 * can fill a field and call a handler directly. Values travel between the widgets and the database
 * through PointsSettings.
 */
#pragma once
#include "platform/ui/basedialog.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QSpinBox;
class QTabWidget;
class QTreeWidget;
namespace grid {
class NumberEdit;
}
namespace members {
class QueryGrid;
// Enough for declaring typedSettings; code that calls it needs the full definition.
struct PointsSettings;
}

// "会员卡设置": discount methods, levels, the points and member-day row,
// and the special-product points.
class TF_Hyksz : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Hyksz(QWidget* parent = nullptr);
  void FormActivate() override;

  void methodAddClick();
  void methodModiClick();
  void methodDeleClick();
  void levelAddClick();
  void levelModiClick();
  void levelDeleClick();
  // Returns what ui::guard reports for the save.
  bool btnSaveClick();
  void showSpecialTab();
  void classChosen();
  void specialAddClick();
  void specialModiClick();
  void specialDeleClick();
  members::PointsSettings typedSettings() const;

  QTabWidget* tabs;
  members::QueryGrid* gridMethods;
  members::QueryGrid* gridLevels;
  QComboBox* cbJfgz;
  grid::NumberEdit* edtMfje;
  QDateEdit* dtDb1;
  QDateEdit* dtDb2;
  QSpinBox* edtDbjf;
  QComboBox* cbSrlx;
  QSpinBox* edtSrts;
  QSpinBox* edtSrbs;
  QCheckBox* chkYelj;
  QComboBox* cbHyr;
  QComboBox* cbMy1;
  QComboBox* cbMy2;
  QDateEdit* dtHyr1;
  QDateEdit* dtHyr2;
  grid::NumberEdit* edtHyrzk;

  QTreeWidget* treeClass;
  QLineEdit* edtClass;
  members::QueryGrid* gridGoods;
  members::QueryGrid* gridSpecial;

 private:
  void loadGoods();
  // Class code that filters the ordinary products; empty means no filter.
  QString classSn_;
};
