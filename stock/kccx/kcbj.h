#pragma once
#include <functional>

#include "core/db/database.h"
#include "platform/ui/basedialog.h"

class CodeCombo;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QSpinBox;
namespace grid {
class GridView;
}
namespace report {
class Report;
}

// "库存报警查询": colour-and-size rows below their goods' floor.
class TF_Kcbj : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Kcbj(QWidget* parent = nullptr);
  void FormActivate() override;
  void btnCxClick();
  void btnModi1Click();
  void btn_ExportClick();
  void btn_PrinClick();  // the alarm list "库存报警商品"
  void btnSearch1Click();
  // How a print reaches the operator: the preview unless a test looks at it.
  std::function<void(report::Report&)> showReport;
  void searchKey() override { btnCxClick(); }
  const db::ResultSet& movements() const { return moves_; }
  const db::ResultSet& list() const { return list_; }

  CodeCombo* comCk = nullptr;
  QLineEdit* tkey = nullptr;
  grid::GridView* grid = nullptr;
  QDateEdit* tdate1 = nullptr;
  QDateEdit* tdate2 = nullptr;
  QLabel* lblGoods = nullptr;
  grid::GridView* moveGrid = nullptr;
  QMenu* periodMenu = nullptr;  // the movements' date ranges

 private:
  db::ResultSet list_, moves_;
  bool activating_ = false;
};

// "修改商品库存下限": a new floor for one goods, starting at 1.
class TF_Kcbj_Modi : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Kcbj_Modi(QWidget* parent = nullptr);
  void setGoods(const QString& goodsSn) { goods_ = goodsSn; }
  void FormActivate() override;
  void btnOKClick();
  void confirmKey() override { btnOKClick(); }

  QSpinBox* tzdkc = nullptr;

 private:
  QString goods_;
};
