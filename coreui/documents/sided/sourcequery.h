#pragma once
#include <QWidget>
#include <functional>

#include "core/db/database.h"

class CodeCombo;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class SourceStockForm;
struct Follower;
namespace grid {
class GridView;
}

// The query of audited documents of a kind following a source: by document
// with its lines, by goods with the goods' lines, or line by line; the
// cancel of one or all listed documents, their print and export.
class SourceQueryTab : public QWidget {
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

  // Warehouses and dates as the window opens.
  void FormActivate();
  void btnSearch3Click();
  void setView(View v);
  View view() const { return view_; }
  void setRksp();
  void setRkspList();
  void btn_UnChkClick();
  void btn_UnChkAllClick();
  void btn_Chakan3Click();
  void btn_Export3Click();
  void btn_Prin3Click();
  void linkMx2Click();

  // The document number of the selected row, empty when none.
  QString selectedDocNo() const;

  std::function<QString()> askExportPath;

  QDateEdit *tdate1, *tdate2;
  CodeCombo* comCk3;
  QLineEdit *tKey, *tKey3;
  QLabel* goodsLabel;
  QRadioButton *rDjb, *rHzb, *rMxb;
  grid::GridView *docs, *docLines, *summary, *goodsLines, *detail;
  QLabel *docCaption, *goodsCaption;
  QPushButton *btnUnChk, *btnUnChkAll;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  grid::GridView* currentGrid() const;

  SourceStockForm& form_;
  View view_ = View::Documents;
  QStackedWidget* views_ = nullptr;
  db::ResultSet shown_;  // what the view's upper grid lists
};
