#pragma once
#include "purchasing/cgjh_import.h"

// "销售单数据导入": the sale's lines from a workbook, the purchase import
// configured for the sale (sale prices, the sale's costs and retail price,
// issued at once unless stock leaves by stock-out documents).
class TF_Spxs_Import : public TF_Cgjh_Import {
  Q_OBJECT
 public:
  explicit TF_Spxs_Import(QWidget* parent = nullptr) : TF_Cgjh_Import(sale(), parent) {}
  static Config sale();
};
