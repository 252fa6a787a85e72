#pragma once
#include <QDate>
#include <functional>

#include "coreui/lists/listscreen.h"
#include "core/state/dates.h"

class QComboBox;
class QDateEdit;

// "微信支付宝业务查询": the wallet payments recorded by the payment dialog
// of the back office and the till, by time, number or operator and kind.
class TF_Wxcx : public lists::ListScreen {
  Q_OBJECT
 public:
  explicit TF_Wxcx(QWidget* parent = nullptr);
  void FormActivate() override;

  void btnSearch1Click();
  void btnPrintClick();
  void btnExportClick();
  void searchKey() override { btnSearch1Click(); }

  QDateEdit *tdate11, *tdate12;
  QLineEdit* tKey1;
  QComboBox* comZffs;
  std::function<QDate()> today = [] { return dates::currentDate(); };
  std::function<QString()> askExportPath;
};
