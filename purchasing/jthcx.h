#pragma once
#include <QStringList>

#include "coreui/stats/documentquery.h"

class QAction;
class QMenu;
class QRadioButton;
class DocumentPrinter;

// "进退货查询": the audited purchase receipts and returns by document,
// goods, ledger line and colour x size; their audits are cancelled here,
// a receipt is returned whole, documents are viewed, printed and exported.
class TF_Jthcx : public stats::DocumentQuery {
  Q_OBJECT
 public:
  explicit TF_Jthcx(QWidget* parent = nullptr);

  // The kind filter is "", "cj", "ct" or "qk", cleared at every activation.

  // Commands.
  void btn_QxshClick();     // "取消审核"
  void btn_QbqxClick();     // "全部取消"
  void wholeReturnClick();  // "整单退货(&X)", "退货(&Z)"
  void viewContractClick(); // "查看合同(&Z)"
  void btn_ChakanClick();   // "查看单据"
  void btn_LxdyClick();     // "连续打印"
  void btn_PrintClick();    // "打印"
  void btn_SearchClick();   // "高级查询"

  QPushButton* cancelButton() const { return btnQxsh_; }
  QPushButton* cancelAllButton() const { return btnQbqx_; }
  QPushButton* payButton() const { return btnFk_; }
  // "采购付款" / "单据付款(&Y)": the guards, then the payment dialog; true
  // when it saved.
  bool btnFkClick();
  QPushButton* wholeReturnButton() const { return btnZdth_; }
  QMenu* filterMenu() const { return filterMenu_; }
  QComboBox* dateColumnBox() const { return dateKindBox(); }
  // The document list's and the lines' right-click items, with their
  // enabled states as the menus show them.
  QMenu* documentMenu();
  QMenu* lineMenu();

  // How a document reaches the operator: the kind's own printer.
  DocumentPrinter* printerFor(const QString& docNo) const;

 protected:
  void prepare() override;
  void reject() override;

 private:
  db::Statement documentsQuery(const stats::Filters& f) const;
  db::Statement linesQuery(const QString& docNo) const;
  db::Statement ledgerQuery(const stats::Filters& f, const QString& goodsSn, bool summary) const;
  db::Statement cellsQuery(const stats::Filters& f) const;
  void ledgerFilters(db::Statement& s, const stats::Filters& f, const QString& dateColumn, bool pinyin) const;
  void applyRights();

  bool directPrint_ = false;

  QPushButton *btnChakan_ = nullptr, *btnFilter_ = nullptr, *btnQxsh_ = nullptr, *btnQbqx_ = nullptr,
              *btnFk_ = nullptr, *btnSearch_ = nullptr, *btnLxdy_ = nullptr, *btnZdth_ = nullptr;
  QMenu* filterMenu_ = nullptr;
  QMenu* exportMenu_ = nullptr;
  QMenu* docMenu_ = nullptr;
  QMenu* linesMenu_ = nullptr;
  QAction *miCancel_ = nullptr, *miReturn_ = nullptr, *miPay_ = nullptr, *miContract_ = nullptr,
          *miLineReturn_ = nullptr;
};
