#pragma once
#include <QHash>
#include <functional>
#include <optional>

#include "core/db/database.h"
#include "platform/ui/basedialog.h"
#include "sales/express/kdd_store.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
namespace grid {
class GridView;
}
namespace report {
class Report;
}

// "快递单信息设置": one waybill entered or changed, its recipient taken
// from the sale, a customer or an earlier waybill, printed through its
// company's layout. The mode is the opener's editMode ("kdddy_add" or
// "kdddy_modi"); opened for a document (handoverText) that already has a
// waybill, that waybill is changed instead of a second one added.
class TF_Kdddy_Sele : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Kdddy_Sele(QWidget* parent = nullptr);

  void FormActivate() override;
  void confirmKey() override;
  void closeKey() override;
  void searchKey() override;

  void btnSaveClick();   // "保存(F5)"
  void btnPrintClick();  // "打印"
  void btnCustomerClick();  // "选择客户作为收件人"
  void btnRecentClick();    // the recent recipients beside the recipient
  void takeRecent();
  void takeCustomer();
  void filterRecent(const QString& typed);
  void filterCustomers(const QString& typed);

  // The field of a column name (kd_dh … kd_note).
  QLineEdit* field(const QString& column) const { return fields_.value(column); }
  QComboBox* companyBox() const { return company_; }
  QDateEdit* dateBox() const { return date_; }
  QDoubleSpinBox* weightBox() const { return weight_; }
  QDoubleSpinBox* freightBox() const { return freight_; }
  QCheckBox* printSetupBox() const { return printSetup_; }
  QWidget* recentPanel() const { return recentPanel_; }
  QWidget* customerPanel() const { return customerPanel_; }
  grid::GridView* recentGrid() const { return recentGrid_; }
  grid::GridView* customerGrid() const { return customerGrid_; }
  QLineEdit* customerSearchBox() const { return customerSearch_; }
  // The waybill shown; empty for a new one.
  std::optional<qint64> shownId() const { return id_; }
  // The editor as filled, for saving.
  kdd::Waybill waybill() const;

  // How the waybill reaches the printer: with the printer dialog (false
  // when cancelled) or at once. Tests write a PDF instead.
  std::function<bool(report::Report&, bool withDialog)> printWaybill;

 private:
  void fill(const kdd::Waybill& w);
  void fillRecipient(const kdd::Recipient& r);
  void fillCompanies();
  void companyChanged(int index);
  // Saves as the mode says; the id of the row written.
  qint64 save();
  void showRows(grid::GridView* g, const db::ResultSet& rows, const std::vector<int>& shown);

  QHash<QString, QLineEdit*> fields_;
  QComboBox* company_ = nullptr;
  QDateEdit* date_ = nullptr;
  QDoubleSpinBox *weight_ = nullptr, *freight_ = nullptr;
  QCheckBox* printSetup_ = nullptr;
  QWidget *recentPanel_ = nullptr, *customerPanel_ = nullptr;
  grid::GridView *recentGrid_ = nullptr, *customerGrid_ = nullptr;
  QLineEdit* customerSearch_ = nullptr;
  db::ResultSet recent_, customers_;
  std::vector<int> recentShown_, customersShown_;
  bool loading_ = false;
  bool printing_ = false;
  std::optional<qint64> id_;
};
