#pragma once
#include <QString>
#include <functional>

#include "platform/ui/basedialog.h"
#include "stock/rules/stocktake_import.h"

class QLabel;
class QPushButton;
class QStackedWidget;
namespace grid {
class GridView;
}

// The count import of a stocktake (盘点数据导入): a workbook of quantities
// and SKU barcodes read into the operator's staged rows with a mark and a
// note, shown, and imported as the count's lines and cells.
class TF_Kcpd_Import : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Kcpd_Import(QWidget* parent = nullptr);

  // The count being entered: its number, date and warehouse.
  void setTarget(const QString& docNo, const QString& date, const QString& warehouseSn, const QString& warehouseName);
  void FormActivate() override;
  void btnOpenClick();
  void btnNext3Click();
  void btnImportClick();
  void urlExcelClick();
  // The number the lines went under; empty before an import.
  const QString& writtenDocNo() const { return written_; }

  void confirmKey() override { btnImportClick(); }
  void searchKey() override { btnOpenClick(); }

  // The file chooser and the template opener; tests put their own in.
  std::function<QString(QWidget*)> pickFile;
  std::function<void(const QString& path)> openTemplate;

  QLabel* ckname;
  QPushButton *btnNext3, *btnImport;
  QStackedWidget* pages;
  grid::GridView* staged;

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  QString docNo_, date_, warehouseSn_, written_;
  stock::CountRead read_;
};
