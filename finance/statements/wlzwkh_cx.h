#pragma once
#include "platform/ui/basedialog.h"

class QLabel;
class QLineEdit;

// "客户消费情况高级查询": the goods keyword of the goods-bought tab. OK
// leaves formParam "1"; the caller reads the keyword box afterwards.
class TF_WlzwKh_Cx : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_WlzwKh_Cx(QWidget* parent = nullptr) : TF_WlzwKh_Cx(QStringLiteral("客户消费情况高级查询"), QStringLiteral("客户名称："), parent) {}
  void FormActivate() override;
  void confirmKey() override;
  void setQuery(const QString& period, const QString& partner);

  QLineEdit* tkey = nullptr;
  QLabel* periodLabel = nullptr;
  QLabel* partnerLabel = nullptr;

 protected:
  TF_WlzwKh_Cx(const QString& title, const QString& partnerCaption, QWidget* parent);
};
