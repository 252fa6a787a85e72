#pragma once
#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "core/db/database.h"
#include "core/db/statement.h"
#include "coreui/stats/rules/conditions.h"
#include "platform/report/report.h"
#include "platform/ui/basedialog.h"

class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QVBoxLayout;
class QAbstractButton;
class QButtonGroup;
class PartnerPanel;

namespace grid {
class GridView;
}

// The shape of every statistics and query screen: a filter row (dates with
// the period menu, warehouse, class, partner, key and choices of the
// screen's own), views chosen by tabs or radio buttons, each a grid over
// its own statement with footer sums and, optionally, a lower grid of the
// current row's details; drill-down, print, export and a stored column
// layout per grid. Cost and sale-price columns show only with their right.
//
//   auto* s = new stats::StatsScreen("TF_Xxx", "标题", {.keyLabel = "关键字："});
//   s->addView({.caption = "单据表",
//               .main = {.columns = {{"djh", "单据号"}, {"je", "金额", stats::Kind::Amount, true}}},
//               .query = [](const stats::Filters& f) { return db::Statement{...}; }});
//
// Queries get the filter values and return a statement; values typed by
// the operator reach it only as bound parameters.
namespace stats {

enum class Kind { Text, Amount, Qty, Price, Number };

// Whose list the partner box of a view picks from; None: the box is free
// text (or the view has none).
enum class Partners { None, Suppliers, Customers };

struct Column {
  QString field;
  QString caption;
  Kind kind = Kind::Text;
  bool sum = false;        // footer sum (amounts and quantities)
  bool cost = false;       // shown only with the cost right
  bool salePrice = false;  // shown only with the sale-price right
  // A setting that shows the column; empty: always shown.
  std::function<bool()> shown = {};
  // Display pattern in place of the kind's; empty: the kind's.
  QString format = {};
};

// Percentages show their two decimals.
inline const QString kRateFormat = QStringLiteral("0.00;-0.00");

// One grid of a view.
struct GridSpec {
  QList<Column> columns;
  // Kept under Layout/ by this name; empty: not kept.
  QString layoutName = {};
  // Title of its list print and sheet name of its export.
  QString title = {};
  // Colour of a cell's text; invalid: the grid's own.
  std::function<QColor(const db::ResultSet& rows, int row, const QString& column)> cellColor = {};
  // Items of the right-click menu, added each time it opens; the layout
  // item follows them.
  std::function<void(QMenu& menu)> popup = {};
  // What the footer's row count says it counts ("合计：", "品种合计：" …);
  // empty: "记录数：".
  QString countCaption = {};
};

struct View {
  QString caption;
  GridSpec main = {};
  std::function<db::Statement(const Filters&)> query = {};
  // The lower grid: the current main row's details.
  GridSpec lower = {};
  std::function<db::Statement(const Filters&, const db::ResultSet& rows, int row)> lowerQuery = {};
  // Caption above the lower grid for the current main row.
  std::function<QString(const db::ResultSet& rows, int row)> lowerCaption = {};
  // Double click on a row (drill-down); row is a row of the result.
  std::function<void(int row)> drillDown = {};
  std::function<void(int row)> lowerDrillDown = {};
  // A view of its own (a chart) in place of the grids: shown as it is,
  // `refresh` runs where a grid view would search.
  QWidget* page = nullptr;
  std::function<void(const Filters&)> refresh = {};
  // The partner list of the view's partner box ("全部供货商"/"全部客户"
  // until one is picked); entering a view of another side starts it afresh.
  Partners partners = Partners::None;
  // The main tab the view is a sub-tab of (Switch::Tabs); views of one
  // group follow each other. Empty: a tab of its own.
  QString group = {};
  // The view's own filter and button rows, above its grids: for a screen
  // whose tabs each filter differently (its FilterRow then holds nothing).
  // Its query reads them; the frame only places them.
  QWidget* bar = nullptr;
};

enum class Switch { Tabs, Radios };

struct FilterRow {
  bool dates = true;
  bool warehouse = false;
  bool goodsClass = false;
  QString partnerLabel = {};  // empty: no partner box
  QString keyLabel = {};      // empty: no key box
  Switch views = Switch::Tabs;
  // Each opening starts afresh: "本月", every class, empty key and partner,
  // the first warehouse and the first view (the statistics screens).
  bool resets = false;
  // The partner list matches a typed text in the name and short code, and
  // with this also in the partner's code.
  bool partnerMatchesCode = false;
  // The dates' caption; empty: the frame's own.
  QString dateLabel = {};
};

class StatsScreen : public BaseDialog {
  Q_OBJECT
 public:
  StatsScreen(const QString& objectName, const QString& title, const FilterRow& row, QWidget* parent = nullptr);

  // Set-up.
  int addView(View view);
  // A combo of the screen's own in the filter row; changing it searches.
  QComboBox* addChoice(const QString& label, const QStringList& items);
  // A command button in the button row, before the stretch.
  QPushButton* addButton(const QString& caption, std::function<void()> action, const QString& objectName = {});
  // The button row's built-in "打印", "导出" and "退出" (created hidden
  // until placeButtons): screens add their own first.
  QPushButton* printButton() const { return btnPrint_; }
  QPushButton* exportButton() const { return btnExport_; }
  QPushButton* exitButton() const { return btnExit_; }
  void placeButtons();

  // Searching.
  Filters filters() const;
  // Filters a screen sets from elsewhere (an advanced search).
  void setWarehouse(const QString& code);
  void setClassPrefix(const QString& classSn);
  void setDates(const QDate& from, const QDate& to);
  // Runs the current view's query and reloads its grids.
  void search();
  void searchKey() override { search(); }
  // F5 takes the shown partner list's row; Esc hides the list first.
  void confirmKey() override;
  void closeKey() override;
  // Reloads the lower grid from the current main row.
  void loadLower();

  // Views; a page view (a chart) has no grids (mainGrid null).
  int viewCount() const { return int(views_.size()); }
  int currentView() const { return current_; }
  void setCurrentView(int index);  // searches
  void showView(int index);        // without a search
  const View& view(int index) const { return views_[index].spec; }
  grid::GridView* mainGrid(int index) const { return views_[index].main; }
  grid::GridView* lowerGrid(int index) const { return views_[index].lower; }
  // The view's page (its grids' or its own), for a screen's widgets beside them.
  QWidget* viewPage(int index) const { return views_[index].page; }
  const db::ResultSet& mainRows(int index) const { return views_[index].mainRows; }
  const db::ResultSet& lowerRows(int index) const { return views_[index].lowerRows; }
  // The current row of a grid as a result row, -1 when none.
  int currentMainRow(int index) const;
  int currentLowerRow(int index) const;
  // Result rows of the main grid in on-screen order.
  std::vector<int> mainRowsInViewOrder(int index) const;
  QString mainText(int index, int row, const QString& column) const;
  QLabel* lowerCaptionLabel(int index) const { return views_[index].caption; }
  // The main tabs of grouped views (null without groups) and the views'
  // own tabs, of which those of the current group show.
  QTabBar* mainTabs() const { return groups_; }
  QTabBar* viewTabs() const { return tabs_; }
  // A view's radio button (Switch::Radios), null otherwise.
  QAbstractButton* viewButton(int index) const;

  // Rights and settings are read again: which columns show.
  void applyColumns();

  // Printing and export of a grid: the list print of its shown columns
  // and rows, and a workbook (nothing for an empty grid).
  void printGrid(grid::GridView& grid, const QString& title);
  // The list print of a grid under "统计日期：" with the period as its
  // date1 and date2 (quoted texts); nothing for an empty grid.
  void printGridOfPeriod(grid::GridView& grid, const QString& title);
  // A template of report/ over rows under a data set's name, with the
  // period as date1 and date2; nothing without rows.
  void printTemplateOfPeriod(const QString& file, const QString& dataSet, const db::ResultSet& rows);
  // The list print of a grid's shown columns and rows, empty or not.
  report::Report gridReport(grid::GridView& grid, const QString& title) const;
  void exportGridAsked(grid::GridView& grid);
  // A view's grid for a period, written to `path` with every column and
  // the filters of a fresh opening, without showing the screen (the daily
  // report mail); the columns shown are put back by the rights after.
  void exportViewOf(int view, const QDate& from, const QDate& to, const QString& path);
  // Whether an empty grid is exported too (a workbook of the captions).
  bool exportsEmpty = false;
  // The name a statistics export is written under: its extension replaced
  // by ".xls" (which the workbook writer keeps as ".xlsx").
  static QString statisticsExportName(const QString& path);
  // How a report is shown: the preview unless a test looks at it instead.
  std::function<void(report::Report&)> showReport;
  // Where an export goes; the save dialog unless a test sets its own.
  std::function<QString()> askExportPath;
  // The view's own print and export; defaults print or export its main grid.
  std::function<void()> onPrint;
  std::function<void()> onExport;

  // Filter widgets, for screens and tests.
  QDateEdit* fromBox() const { return from_; }
  QDateEdit* toBox() const { return to_; }
  QPushButton* periodButton() const { return periodButton_; }
  QMenu* periodMenu() const { return periodMenu_; }
  QComboBox* warehouseBox() const { return warehouse_; }
  QLineEdit* classBox() const { return class_; }
  QLineEdit* partnerBox() const { return partner_; }
  // The partner list panel of a side (created on first use), the code of
  // the partner picked in it (empty: all) and the box's text for "all".
  PartnerPanel* partnerPanel(Partners side);
  const QString& partnerSn() const { return partnerSn_; }
  // The partner as a pick sets it (empty sn: all, shown as `text`), the
  // lists hidden, without a search.
  void setPartner(const QString& sn, const QString& text);
  static QString allPartnersText(Partners side);
  // Shows the current view's partner list below the box, filtered by the
  // box's text or with the whole list; nothing for a view without one.
  void showPartnerPanel(bool filtered);
  void hidePartnerPanels();
  QLineEdit* keyBox() const { return key_; }
  QHBoxLayout* filterLayout() const { return filterRow_; }
  // Shows or hides a field of the filter row with its caption before it
  // and its list button after it: the views that do not use it.
  void setFilterShown(QWidget* field, bool shown);
  QHBoxLayout* buttonLayout() const { return buttons_; }

  // The opening's defaults (see FilterRow::resets), without a search.
  void resetFilters();
  // True while the screen resets itself: changes start no search.
  bool activating() const { return activating_; }
  // The note shown in the status line while a query runs.
  QLabel* busyNote() const { return busy_; }

  // Height of a lower grid in a form of that height.
  static int lowerGridHeight(int formHeight);

 protected:
  void FormActivate() override;
  void resizeEvent(QResizeEvent* e) override;
  // Runs before the first search of an activation (defaults, rights).
  virtual void prepare() {}
  // Runs when a view of another partner side is entered, after the frame's
  // reset of it and before its search (a screen's own filters of the tab).
  virtual void entered(int view) { Q_UNUSED(view); }

 signals:
  void searched(int view);
  void lowerLoaded(int view);
  // A partner was picked in a list panel (empty sn: "all").
  void partnerChosen(stats::Partners side, const QString& sn);
  // A view came into sight (before its search, if any).
  void viewShown(int view);

 private:
  struct Slot {
    View spec;
    QWidget* page = nullptr;
    grid::GridView* main = nullptr;
    grid::GridView* lower = nullptr;
    QLabel* caption = nullptr;
    db::ResultSet mainRows;
    db::ResultSet lowerRows;
  };
  int addPage(Slot s);
  void setUpGrid(grid::GridView& g, const GridSpec& spec);
  void fill(grid::GridView& g, const GridSpec& spec, const db::ResultSet& rows);
  void chooseClass();
  Partners sideOf(int view) const;
  // Views of both partner sides (suppliers and customers) on one screen.
  bool bothSides() const;
  void enterSide(int view);
  void addSwitch(int index, const QString& caption, const QString& group);
  void showGroupOf(int index);

  FilterRow row_;
  std::vector<Slot> views_;
  int current_ = -1;
  QString classSn_;
  bool searching_ = false;
  bool activating_ = false;

  QHBoxLayout* filterRow_ = nullptr;
  QHBoxLayout* buttons_ = nullptr;
  QDateEdit* from_ = nullptr;
  QDateEdit* to_ = nullptr;
  QPushButton* periodButton_ = nullptr;
  QMenu* periodMenu_ = nullptr;
  QComboBox* warehouse_ = nullptr;
  QLineEdit* class_ = nullptr;
  QLineEdit* partner_ = nullptr;
  QLabel* partnerLabel_ = nullptr;
  QPushButton* partnerButton_ = nullptr;
  PartnerPanel* panels_[2] = {nullptr, nullptr};
  QString partnerSn_;
  QLineEdit* key_ = nullptr;
  QList<QComboBox*> choices_;
  QTabBar* tabs_ = nullptr;
  QTabBar* groups_ = nullptr;
  QStringList groupNames_;
  std::vector<int> groupOf_;  // per view, -1 when it has none
  QVBoxLayout* root_ = nullptr;
  QButtonGroup* radios_ = nullptr;
  QHBoxLayout* radioRow_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  QPushButton* btnPrint_ = nullptr;
  QPushButton* btnExport_ = nullptr;
  QPushButton* btnExit_ = nullptr;
  QLabel* busy_ = nullptr;
};

}  // namespace stats
