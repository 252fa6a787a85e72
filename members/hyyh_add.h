#pragma once
#include "coreui/lists/editdialog.h"
#include "members/rules/cardsettings.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;
namespace grid {
class NumberEdit;
}

// "优惠方式设置" for a new discount method. A kind-2 method hands over
// "zs" so that the settings window opens the bonus rules next.
class TF_Hyyh_Add : public lists::EditDialog {
  Q_OBJECT
 public:
  explicit TF_Hyyh_Add(QWidget* parent = nullptr);
  void FormActivate() override;
  void save() override;
  void kindChosen(int kind);
  void btnBonusClick();  // "充值赠送金额设置"

  QLineEdit* edtName;
  QComboBox* cbKind;
  QStackedWidget* panels;
  grid::NumberEdit* edtMultiplier;
  grid::NumberEdit* edtSpend;
  grid::NumberEdit* edtCash;
  QPushButton* btnBonus;

 protected:
  TF_Hyyh_Add(const QString& objectName, QWidget* parent);
  members::MethodInput input() const;
};
