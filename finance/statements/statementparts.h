#pragma once
#include <QFrame>
#include <QString>
#include <functional>

#include "coreui/stats/statsscreen.h"
#include "finance/statements/rules/statements.h"
#include "platform/base/table.h"

class QCheckBox;
class QLineEdit;
class QMenu;
class QWidget;

namespace grid {
class GridView;
}

namespace finance::statements {

// "收款"/"付款" against one document: the settlement dialog, handed in by
// the main window (customerSide, the document number); true when it saved.
// Unset, the action does nothing.
extern std::function<bool(QWidget* parent, bool customerSide, const QString& djh)> settleDocument;

// One tab of a statement window: a statistics screen shown inside the
// window, whose keys reach the window (Esc closes it, F5 confirms the
// picker when it shows).
class StatementPage : public stats::StatsScreen {
  Q_OBJECT
 public:
  StatementPage(const QString& objectName, const stats::FilterRow& row);
  std::function<void()> onPrepare;
  std::function<void()> onClose;
  std::function<bool()> onConfirm;  // true when it took the key
  std::function<void()> onSearch;   // F2; unset: the page's query
  void closeKey() override;
  void searchKey() override;
  void confirmKey() override;

 protected:
  void prepare() override;
};

// The partner list shown under a partner box as it is typed in: active
// customers or suppliers filtered on code, name and short code.
class PartnerList : public QFrame {
  Q_OBJECT
 public:
  PartnerList(Side side, QWidget* parent);
  // Shows it under the box, filtered by the box's text (unfiltered when
  // `unfiltered`), for a choice that goes to `chosen`.
  void showFor(QLineEdit* box, bool unfiltered, std::function<void(const QString& code, const QString& name)> chosen);
  void filter(const QString& text);
  // "确定(F5)", F5 or a double click: only with rows.
  void confirm();
  grid::GridView* grid() const { return grid_; }
  // "查询全部客户": shown on the customer side.
  QCheckBox* allBox() const { return all_; }
  std::function<void()> onAll;

 private:
  Side side_;
  grid::GridView* grid_ = nullptr;
  QCheckBox* all_ = nullptr;
  std::function<void(const QString&, const QString&)> chosen_;
};

// The goods grids' right-click item "导出为Excel(&E)": the page's export.
std::function<void(QMenu&)> exportItem(stats::StatsScreen* page);

// A grid's rows as shown, in on-screen order, for a print.
DataTable shownRows(grid::GridView& grid);

// The statement's print: the rows as shown under `dataset`, the title and
// the closing balance at the period's end (values handed as data).
void printStatement(stats::StatsScreen& page, Side side, const QString& templateFile, const QString& dataset,
                    const QString& namePart, const QString& partnerSn);

// "查看单据" of a purchase receipt or return through its print template.
bool showPurchaseDocument(const QString& docNo, const std::function<void(report::Report&)>& show);

}  // namespace finance::statements
