#pragma once
#include <QStringList>

#include "coreui/stats/statsscreen.h"

class QAction;
class QMenu;
class QRadioButton;
class DocumentPrinter;

// "进退货查询": the audited purchase receipts and returns by document,
// goods, ledger line and colour x size; their audits are cancelled here,
// a receipt is returned whole, documents are viewed, printed and exported.
class TF_Jthcx : public stats::StatsScreen {
  Q_OBJECT
 public:
  enum ViewIndex { Documents = 0, Summary = 1, Detail = 2, Cells = 3 };

  explicit TF_Jthcx(QWidget* parent = nullptr);

  // Kind filter: "", "cj", "ct" or "qk".
  void setKindFilter(const QString& kind);
  const QString& kindFilter() const { return kind_; }
  // The advanced search's filters (warehouse code, operator name, class code).
  void setSearchFilters(const QString& warehouseSn, const QString& operatorName, const QString& classSn);

  // Commands.
  void btn_QxshClick();     // "取消审核"
  void btn_QbqxClick();     // "全部取消"
  void wholeReturnClick();  // "整单退货(&X)", "退货(&Z)"
  void viewContractClick(); // "查看合同(&Z)"
  void btn_ChakanClick();   // "查看单据"
  void btn_LxdyClick();     // "连续打印"
  void btn_PrintClick();    // "打印"
  void btn_SearchClick();   // "高级查询"
  void linkMxClick();       // "查看详细数量"
  // Export of the current view; `lower` picks the grid below (the menus'
  // second item).
  void exportView(bool lower);

  QPushButton* cancelButton() const { return btnQxsh_; }
  QPushButton* cancelAllButton() const { return btnQbqx_; }
  QPushButton* payButton() const { return btnFk_; }
  QPushButton* wholeReturnButton() const { return btnZdth_; }
  QMenu* filterMenu() const { return filterMenu_; }
  QComboBox* dateColumnBox() const { return dateColumn_; }
  QComboBox* orderBox() const { return order_; }
  // The document list's and the lines' right-click items, with their
  // enabled states as the menus show them.
  QMenu* documentMenu();
  QMenu* lineMenu();

  // The number a command works on in the current view; empty when none.
  QString currentDocNo() const;
  // How a document reaches the operator: the kind's own printer.
  DocumentPrinter* printerFor(const QString& docNo) const;
  bool continuousRun() const { return continuous_; }

 protected:
  void prepare() override;
  void FormActivate() override;
  void reject() override;

 private:
  db::Statement documentsQuery(const stats::Filters& f) const;
  db::Statement linesQuery(const QString& docNo) const;
  db::Statement ledgerQuery(const stats::Filters& f, const QString& goodsSn, bool summary) const;
  db::Statement cellsQuery(const stats::Filters& f) const;
  void ledgerFilters(db::Statement& s, const stats::Filters& f, const QString& dateColumn, bool pinyin) const;
  QString ledgerKinds() const;
  bool descending() const;
  bool onDocuments(const QString& refusal) const;
  void applyRights();

  QString kind_;
  QString warehouseFilter_, operatorFilter_, classFilter_;
  bool continuous_ = false;
  bool directPrint_ = false;

  QComboBox* dateColumn_ = nullptr;
  QComboBox* order_ = nullptr;
  QPushButton *btnChakan_ = nullptr, *btnFilter_ = nullptr, *btnQxsh_ = nullptr, *btnQbqx_ = nullptr,
              *btnFk_ = nullptr, *btnSearch_ = nullptr, *btnLxdy_ = nullptr, *btnZdth_ = nullptr;
  QMenu* filterMenu_ = nullptr;
  QMenu* exportMenu_ = nullptr;
  QMenu* docMenu_ = nullptr;
  QMenu* linesMenu_ = nullptr;
  QAction *miCancel_ = nullptr, *miReturn_ = nullptr, *miPay_ = nullptr, *miContract_ = nullptr,
          *miLineReturn_ = nullptr;
};
