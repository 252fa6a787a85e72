#pragma once
#include "coreui/documents/sided/workbookimport.h"

// "销售单数据导入": the sale's lines from a workbook (sale prices, the
// sale's costs and retail price, issued at once unless stock leaves by
// stock-out documents).
class TF_Spxs_Import : public WorkbookImportDialog {
  Q_OBJECT
 public:
  explicit TF_Spxs_Import(QWidget* parent = nullptr) : WorkbookImportDialog(sale(), parent) {}
  static Config sale();
};
