#pragma once
#include "stock/kcdb_query.h"

class CodeCombo;
class QLabel;

// The query tab of audited stocktakes (库存盘点查询): the stock query tab
// with a warehouse and three views (单据表 with the lines beneath, 明细表,
// 颜色尺码), no summary and no advanced search; beside the cancel of an
// audit, the cancel of every document after the last stocktake of the
// selected count's warehouse.
class StocktakeQueryTab : public StockQueryTab {
  Q_OBJECT
 public:
  explicit StocktakeQueryTab(QWidget* parent = nullptr);

  // Arriving: this month, 单据表, the key emptied, the query run.
  void arrive() override;
  void btnSearch3Click() { btnSearch2Click(); }
  void setDjbList() { loadLower(); }
  void btnUnChkAllClick();

  QDateEdit *tdate31, *tdate32;
  CodeCombo* comCk3;
  QPushButton* btnUnChkAll;

 protected:
  db::Statement query(stock::QueryMode m, const stock::QueryFilter& f) const override;
  db::Statement linesOf(const QString& docNo) const override;
  db::Statement documentsOfGoods(const QString& goodsSn, const stock::QueryFilter& f) const override;
  Columns columns(List l) const override;
  QString listTitle(stock::QueryMode m) const override;
  void modeChanged() override;
  bool advancedSearch() override { return false; }
  void cancelAudit(const QString& docNo) override;
  stock::QueryFilter filter() const override;

 private:
  QLabel* keyLabel_ = nullptr;
};
