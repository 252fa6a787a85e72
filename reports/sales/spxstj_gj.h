#pragma once
#include "platform/ui/basedialog.h"

class QComboBox;

// "高级查询" of the goods sales statistics' partner tabs: the partner's
// area and type. Both buttons only close it; the screen reads the combos
// afterwards either way.
class PartnerAreaTypeDialog : public BaseDialog {
  Q_OBJECT
 public:
  void FormActivate() override;
  void confirmKey() override { accept(); }

  // Empty for "所有地区".
  QString area() const;
  // The supplier dialog's type is its name, the customer dialog's its code;
  // empty for "所有类型".
  virtual QString type() const = 0;

  QComboBox* comDq = nullptr;
  QComboBox* comLx = nullptr;

 protected:
  PartnerAreaTypeDialog(const QString& objectName, QWidget* parent);
  virtual void fillTypes() = 0;
};

// Tab 2: supplier area and supplier type (by name).
class TF_Spxstj_Ghs : public PartnerAreaTypeDialog {
  Q_OBJECT
 public:
  explicit TF_Spxstj_Ghs(QWidget* parent = nullptr);
  QString type() const override;

 protected:
  void fillTypes() override;
};

// Tab 3: customer area and customer type (by code).
class TF_Spxstj_Kh : public PartnerAreaTypeDialog {
  Q_OBJECT
 public:
  explicit TF_Spxstj_Kh(QWidget* parent = nullptr);
  QString type() const override;

 protected:
  void fillTypes() override;
};
