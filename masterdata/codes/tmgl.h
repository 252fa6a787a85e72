#pragma once
#include <QList>
#include <functional>

#include "core/db/database.h"
#include "platform/ui/basedialog.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;

namespace grid {
class GridView;
}
namespace report {
class Designer;
class Report;
}  // namespace report

// "商品条码管理": the SKU barcodes of the products (regenerate, inspect,
// override one product's codes, test a code) and the label runs over the
// stocked SKUs through report/txm.fr3.
class TF_Tmgl : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Tmgl(QWidget* parent = nullptr);

  // Every showing: first page, empty search, its search, print quantities 0.
  void FormActivate() override;

  // Page "商品条码设置".
  void searchGoods();
  void setSku();  // the SKU grid of the selected product
  void btnScClick();
  void btnSetClick();
  void btnCsClick();
  // Page "商品条码信息".
  void searchSkus();
  void btnModiSlClick();
  void printAll();
  void printSelected();
  void printSetup();
  void exportInfo(const QString& path = {});
  // What the last "条码生成" reported: each refused product's collision.
  const QStringList& lastCollisions() const { return collisions_; }

  void searchKey() override;
  void confirmKey() override {}

  // The label report, ready; by default the preview (tests replace it).
  std::function<void(report::Report&)> showReport;
  std::function<void(report::Designer&)> showDesigner;

  QTabWidget* pages;
  QLineEdit* edtSearch1;
  QLineEdit* edtSearch2;
  QCheckBox* chkKc;
  grid::GridView* gridGoods;
  grid::GridView* gridSku;
  grid::GridView* gridInfo;
  QGroupBox* boxSku;
  QMenu* popup;
  QPushButton* button(const QString& caption) const;
  QAction* menuItem(const QString& caption) const;
  // Model rows of page 2 that are selected, in grid order.
  QList<int> selectedInfoRows() const;
  void selectInfoRows(const QList<int>& modelRows);

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void labelRun(const QList<int>& rows);
  void showInfoTable(const db::ResultSet& rows);
  QList<QPushButton*> buttons_;
  QStringList collisions_;
};
