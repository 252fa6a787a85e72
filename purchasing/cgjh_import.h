#pragma once
#include "coreui/documents/sided/workbookimport.h"

// "采购单据导入": the receipt's lines from a workbook, received at once
// unless goods arrive by stock-in documents.
class TF_Cgjh_Import : public WorkbookImportDialog {
  Q_OBJECT
 public:
  explicit TF_Cgjh_Import(QWidget* parent = nullptr) : WorkbookImportDialog(receipt(), parent) {}
  static Config receipt();
};
