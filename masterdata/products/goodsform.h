#pragma once
#include <QString>

#include "masterdata/products/rules/goods.h"
#include "platform/ui/basedialog.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QWidget;

// The layout the add and modify dialogs share: class picker, code, name,
// barcode and its format, unit, groups, brand, style, prices, commission,
// flags, remark and photo. The subclasses fill it and save it.
class GoodsForm : public BaseDialog {
  Q_OBJECT
 public:
  explicit GoodsForm(QWidget* parent = nullptr);

  // The picker's class taken as the product's class (with a code proposal
  // when numbering is automatic); the root changes nothing.
  void chooseClass(int key);
  // Fills the lists from their tables (units, colour and size groups, brands).
  void fillLists();
  // The controls as the save steps take them.
  goods::Fields fields() const;
  void btnOKClick();
  void confirmKey() override { btnOKClick(); }
  void browsePhoto(const QString& path);
  // "操作": "拍照(&X)", "清除(&Z)" ("浏览(&Y)" is browsePhoto after the file dialog).
  virtual void takePhoto() = 0;
  virtual void clearPhoto() = 0;
  // The retail and level prices by csLsj / csCs013; the commission controls
  // only with right qtcz 20. Run after the controls are filled.
  void applyFieldRules();
  // "增加新单位...": the unit screen, then the list again with the chosen
  // unit (the first one when none was chosen).
  void newUnitClick();
  // The group and brand buttons: their screen, then the list again with its
  // first item.
  void colorzClick();
  void cmzClick();
  void brandClick();

  QLineEdit *edtClass, *edtCode, *edtName, *edtBarcode, *edtStyle, *edtRemark, *edtPhoto;
  QComboBox *cbTmtype, *cbUnit, *cbColorz, *cbCmz, *cbBrand, *cbTclb;
  QDoubleSpinBox *edtZdkc, *edtJj, *edtSj, *edtSj1, *edtSj2, *edtSj3, *edtSj4, *edtSj5, *edtLsj, *edtTc;
  QCheckBox *chkIszp, *chkGdcbj, *chkNameReminder;
  QPushButton *btnColorz, *btnCmz, *btnBrand;
  QLabel* imgPhoto;
  QWidget* classPanel;
  QTreeWidget* classTree;

 protected:
  virtual void save() = 0;
  QFormLayout* fields_ = nullptr;  // the rows, in a scroll area that fits a small screen
  class QScrollArea* scroll_ = nullptr;
  void showEvent(QShowEvent* e) override;
  virtual void FormActivateImpl() = 0;
  void loadClassTree();
  void selectPickerNode(int index);
  void selectCombo(QComboBox* box, const QString& text);

  QString gcSn_;
  int gcCid_ = 0;
  QString proposedCode_;  // the last code automatic numbering put into the code field
  void fillUnits();
  QWidget* commissionBox_ = nullptr;  // what the right qtcz 20 enables besides type and value
  bool offerNewUnit_ = false;         // the add dialog opens the unit screen from its list
  bool canCommission_ = false;
  QString pendingPhoto_;  // a photo taken here, in picture/, not yet under the code
};
