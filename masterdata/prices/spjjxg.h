#pragma once
#include <QDateTime>
#include <functional>

#include "coreui/lists/listscreen.h"
#include "platform/report/report.h"
#include "core/state/dates.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

// "商品均价修改": the stock rows of each product and warehouse with their
// cost, and the correction of one of them.
class TF_Spjjxg : public lists::ListScreen {
  Q_OBJECT
 public:
  explicit TF_Spjjxg(QWidget* parent = nullptr);
  void FormActivate() override;
  void search();
  // "修改均价": the correction dialog for the row under the cursor.
  void btnModiClick();
  void btnExportClick();
  report::Report costReport(const QDateTime& printed = dates::currentDateTime()) const;
  void btnPrintClick();
  std::function<void(report::Report&)> showReport;
  void searchKey() override { search(); }

  QComboBox* comCk = nullptr;
  QLineEdit* edtSearch = nullptr;
  QCheckBox* chkZero = nullptr;

 private:
  bool loading_ = false;
};
