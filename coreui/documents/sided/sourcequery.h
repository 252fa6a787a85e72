#pragma once
#include "coreui/stats/documentquery.h"

class QLabel;
class QLineEdit;
class QPushButton;
class SourceStockForm;
namespace posting {
struct StockInQuery;
}
struct Follower;

// The query tab of audited documents of a kind following a source, a page
// of its window: by document with its lines, by goods with the goods'
// lines, or line by line; the cancel of one or all listed documents, their
// print and export.
class SourceQueryTab : public stats::DocumentQuery {
  Q_OBJECT
 public:
  enum class View { Documents, Summary, Detail };
  // The kind's columns the lists show: the partner's name, the header's
  // date, quantity total, auditor, audit date and note, the line's and its
  // source line's quantity and the source number.
  struct Names {
    QString partner, date, total, checker, checkDate, note, qty, srcQty, srcNo;
  };
  static Names names(const Follower& f);
  explicit SourceQueryTab(SourceStockForm& form, QWidget* parent = nullptr);
  // The window's opening: this month, no keys, the warehouses and rights,
  // the document list queried.
  void FormActivate() override { DocumentQuery::FormActivate(); }

  void btnSearch3Click() { search(); }
  void setView(View v) { setCurrentView(int(v)); }
  View view() const { return View(currentView()); }
  void btn_UnChkClick();
  void btn_UnChkAllClick();
  void btn_Chakan3Click();
  void btn_Prin3Click();
  void linkMx2Click() { linkMxClick(); }
  // Esc and "退出" close the window.
  void closeKey() override;

  // The goods box of the summary and the detail.
  QLineEdit* tKey3 = nullptr;
  QPushButton *btnUnChk = nullptr, *btnUnChkAll = nullptr;

 protected:
  // The window's opening resets the filters; showing the tab again only
  // goes back to the document list.
  void prepare() override;
  void showEvent(QShowEvent* e) override;

 private:
  posting::StockInQuery stockQuery(const stats::Filters& f, bool withGoods) const;

  SourceStockForm& form_;
};
