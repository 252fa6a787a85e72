#pragma once
#include <QString>
#include <functional>

#include "core/db/database.h"
#include "platform/ui/basedialog.h"

class QLabel;
namespace grid {
class NumberEdit;
}

// "库存核对-单品核对": one colour-and-size quantity set by hand.
class TF_Kccx_Dphd : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Kccx_Dphd(QWidget* parent = nullptr);

  struct Source {
    QString goodsSn, goodsName, styleName, unit, maker, colourName, sizeName;
    QString warehouseSn, colourSn, sizeSn;
    double current = 0, balance = 0, cell = 0;
    bool showBalance = true;
  };
  // From the check list (current stock kc_sl, balance gl_kc) or from the
  // stock query's colour-and-size list (current stock the cell, no balance).
  static Source fromCheckList(const db::ResultSet& list, int row);
  static Source fromCellList(const db::ResultSet& list, int row);
  void setSource(const Source& source, std::function<void()> reopen) {
    source_ = source;
    reopen_ = std::move(reopen);
  }
  void FormActivate() override;
  void btnOKClick();
  void btnCancelClick() { reject(); }
  void confirmKey() override { btnOKClick(); }

  QLabel *gsn = nullptr, *gname = nullptr, *ggname = nullptr, *dwname = nullptr, *gsccs = nullptr,
         *colorname = nullptr, *tcm = nullptr, *tkcsl = nullptr, *tglkc = nullptr, *lblGlkc = nullptr;
  grid::NumberEdit* tsl = nullptr;

 private:
  Source source_;
  std::function<void()> reopen_;
};
