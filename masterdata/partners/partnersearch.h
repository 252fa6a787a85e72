#pragma once
#include <QStringList>

#include "coreui/lists/editdialog.h"
#include "masterdata/partners/rules/partners.h"

class QComboBox;
class QLineEdit;

// The advanced search of a partner list: four texts and the type and
// region names; `criteria` holds the six trimmed texts when confirmed.
class PartnerSearch : public lists::EditDialog {
  Q_OBJECT
 public:
  PartnerSearch(partners::Side side, const QString& objectName, QWidget* parent);
  void FormActivate() override;
  void save() override;

  QLineEdit* edtName;
  QLineEdit* edtLxr;
  QLineEdit* edtTele;
  QLineEdit* edtAddress;
  QComboBox* comType;
  QComboBox* comZone;
  QStringList criteria;

 private:
  const partners::SideInfo& side_;
};

// "客户查找".
class TF_Khgl_Search : public PartnerSearch {
  Q_OBJECT
 public:
  explicit TF_Khgl_Search(QWidget* parent = nullptr);
};

// "供货商查找".
class TF_Ghsgl_Search : public PartnerSearch {
  Q_OBJECT
 public:
  explicit TF_Ghsgl_Search(QWidget* parent = nullptr);
};
