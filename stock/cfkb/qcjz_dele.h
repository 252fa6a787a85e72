#pragma once
#include <QStringList>

#include "platform/ui/basedialog.h"

class QLabel;
class QPlainTextEdit;

// "批量删除期初建账商品": the entries of the goods selected in the opening
// window's right list, each deleted unless it has business.
class TF_Qcjz_Dele : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Qcjz_Dele(QWidget* parent = nullptr);

  void prepare(const QStringList& goods, const QString& warehouseSn);
  void btnDeleClick();
  void confirmKey() override { btnDeleClick(); }

  QLabel* lcount;
  QPlainTextEdit* result;
  int deleted = 0;

 private:
  QStringList goods_;
  QString warehouseSn_;
};
