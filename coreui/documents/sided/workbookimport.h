#pragma once
#include <QString>
#include <functional>

#include "platform/ui/basedialog.h"
#include "posting/store/documentstore.h"
#include "coreui/documents/sided/rules/workbook_lines.h"

class QLabel;
class QPushButton;
class QStackedWidget;
class QTableWidget;

// A document's line import: the lines of a workbook of barcodes and
// quantities into the document being entered (the purchase receipt's, the
// sale's). Step 1 reads the workbook into check rows, step 2 shows them; the
// import writes the importable ones through the document store in one
// transaction. Each document's import is a configuration of it.
class WorkbookImportDialog : public BaseDialog {
  Q_OBJECT
 public:
  struct Config {
    QString title;
    cgjhimport::Target target;
    // How the store writes the lines, asked at each import (settings may
    // have changed): the warehouse and date of the document are handed in.
    std::function<posting::DocumentStore::CheckedImport(const QString& warehouseSn, const QString& date)> lines;
  };
  WorkbookImportDialog(Config config, QWidget* parent);

  // The document's number, date and warehouse, set before each showing.
  void setOpener(const QString& docNo, const QString& date, const QString& warehouseSn = {});
  // The number the lines went under; empty when nothing was imported.
  const QString& writtenDocNo() const { return writtenDocNo_; }
  const cgjhimport::Counts& counts() const { return counts_; }

  // Asks for the workbook; tests replace it. Empty: nothing chosen.
  std::function<QString(QWidget*)> pickFile;

  void FormActivate() override;
  void btnOpenClick();
  void btnNext3Click();
  void btnPrevClick();
  void btnImportClick();

  void confirmKey() override { btnImportClick(); }
  void searchKey() override { btnOpenClick(); }

  QStackedWidget* stack;
  QWidget* RzPanel1;
  QWidget* RzPanel2;
  QLabel* urlExcel;
  QPushButton* btnOpen;
  QPushButton* btnNext3;
  QPushButton* btnPrev;
  QPushButton* btnImport;
  QTableWidget* cxGrid;

 protected:
  void done(int r) override;

 private:
  void resetCounters();
  void loadGrid();
  void markColumn(int column);

  Config config_;
  QString docNo_;
  QString date_;
  QString warehouseSn_;
  QString writtenDocNo_;
  cgjhimport::Counts counts_;
};
