#pragma once
#include "stock/stocksearch.h"

// The advanced search of the split and the bundle query: warehouse (the
// caller captions it "拆分仓库：" or "捆绑仓库：") and handler. Its callers
// take the shown choice whether it was confirmed or left with Esc, so OK
// only closes.
class TF_Cfkb_Cx : public StockSearchDialog {
  Q_OBJECT
 public:
  explicit TF_Cfkb_Cx(QWidget* parent = nullptr)
      : StockSearchDialog(QStringLiteral("拆分/捆绑查询"), QStringLiteral("拆分仓库："), parent) {}
};
