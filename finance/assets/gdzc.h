#pragma once
#include "coreui/lists/editdialog.h"
#include "coreui/lists/listscreen.h"
#include "finance/rules/assets.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
namespace grid {
class NumberEdit;
}

// "固定资产台帐": the asset movements of a period, increases, decreases or
// both, with a keyword; add, modify and delete through "资产信息".
class TF_Gdzc : public lists::ListScreen {
  Q_OBJECT
 public:
  explicit TF_Gdzc(QWidget* parent = nullptr);
  void FormActivate() override;
  void searchKey() override { btnSearchClick(); }

  void btnSearchClick();
  void btnAddClick();
  void btnModiClick();
  void btnDeleClick();
  void btnPrinClick();
  void btnExportClick();
  // Sets the kind choice and queries again.
  void showMoves(int index);
  report::Report listReport() const;
  // A row just added: shown at the end of the list until the next query.
  void showAdded(qint64 id);

  QDateEdit* tdate1;
  QDateEdit* tdate2;
  QComboBox* comLx;
  QLineEdit* tkey;
  std::function<QString()> askExportPath;

 private:
  finance::AssetFilter filter() const;
};

// "资产信息": one movement, added (editMode "add") or the list's current
// row changed ("modi"). Leaving the number box copies a known asset's
// fields with the amount 0.
class TF_Gdzc_Zj : public lists::EditDialog {
  Q_OBJECT
 public:
  explicit TF_Gdzc_Zj(QWidget* parent = nullptr);
  void FormActivate() override;
  void save() override;
  void tbhExit();

  QLineEdit* tbh;
  QLineEdit* tmc;
  QDateEdit* trq;
  QLineEdit* tlx;
  QLineEdit* tdw;
  grid::NumberEdit* tje;
  QLineEdit* tbm;
  QLineEdit* tzjys;
  QLineEdit* tghs;
  QLineEdit* tnbfl;
  QLineEdit* tggxh;
  QLineEdit* tnote;
  QComboBox* comUser;

 private:
  void fill(const finance::AssetInput& a);
  finance::AssetInput input() const;
  qint64 id_ = 0;
};
