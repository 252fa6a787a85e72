#pragma once
#include <QKeySequence>
#include <QList>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "core/db/dataset.h"
#include "coreui/lists/rules/textindex.h"
#include "platform/grid/gridview.h"
#include "platform/report/listreport.h"
#include "platform/ui/basedialog.h"

class QAction;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
namespace lists {
class ListModel;
}

// The shared shape of a master-data list: a row of buttons, an optional
// quick search ("查询(F2)" or F2: a literal, case-insensitive substring
// filter over named columns of the loaded rows), an optional further filter
// (an advanced search), the read-only grid over a named dataset with its
// footer count, a right-click menu, double click, printing through the
// built-in list report and export of the grid.
//
// A screen is data: its columns, its actions, its delete rule, its query.
//
//   TF_Dept::TF_Dept() : ListScreen("TF_Dept", "部门管理", "Q_Dept") {
//     setColumns({{"de_sn", "部门编号"}, {"de_name", "部门名称"}});
//     addActions({{.button = "增加", .item = "增加(&T)", .run = [this] { btnAddClick(); }},
//                 {.button = "删除", .item = "删除(&V)", .run = [this] { deleteCurrent(); }}});
//     setDeleteRule({.keyField = "de_sn", .question = "您确定要删除该部门信息吗！",
//                    .check = employees::checkDeptDeletable, .remove = employees::deleteDept});
//     setDoubleClick([this] { btnModiClick(); });
//   }
//   void TF_Dept::FormActivate() { openList("select * from qmx_dept order by id"); }
//
// (setLayoutName("TF_Dept") would keep its column layout), and its dialog
// is an EditDialog (editdialog.h) whose save() checks and writes in one
// transaction. A picker hands its choice back through pick() and
// runPicker(). Handlers run guarded: a UserError is shown and the screen
// stays as it was.
namespace lists {

struct Column {
  QString field;
  QString caption;
  QString format = {};  // display pattern, e.g. "0.00%"
};

// One action of a list: its toolbar button, its popup item and its key run
// the one handler, guarded. An empty caption leaves that part out; the key
// does nothing while the action's button is hidden or disabled.
struct Action {
  QString button = {};  // e.g. "增加"
  QString item = {};    // e.g. "增加(&T)"
  std::function<void()> run = {};
  QKeySequence key = {};  // a key of the screen's own, e.g. F8
  bool separatorBefore = false;  // a line above the popup item
  QString subMenu = {};  // e.g. "会员续费(&W)": the item goes into that sub-menu of the popup
};

// The parts addAction made, for screens that change them later.
struct ActionParts {
  QPushButton* button = nullptr;
  QAction* item = nullptr;
};

// How a list deletes its focused row, in this order: the built-in row is
// refused, the check may refuse (throws UserError), the question is asked,
// the row is deleted and the list read again. The check and the delete get
// the focused row's keyField text.
struct DeleteRule {
  QString keyField = {};
  QString question = {};
  QString questionTitle = {};   // empty: the usual question title
  QString builtInCode = {};     // a keyField value that is never deleted
  QString builtInRefusal = {};  // the message that refuses it
  std::function<void(db::Database&, const QString& key)> check = {};
  std::function<void(db::Database&, const QString& key)> remove = {};
  std::function<void()> reload = {};  // empty: the list's query again
};

class ListScreen : public BaseDialog {
  Q_OBJECT
 public:
  ListScreen(const QString& objectName, const QString& title, const QString& datasetName, QWidget* parent = nullptr);

  // Set-up.
  void setColumns(const QList<Column>& columns);
  void setCountCaption(const QString& caption);  // footer text before the count
  // Keeps the grid's layout under that name: loaded at every activation,
  // saved through the popup's layout item (added at the popup's end).
  void setLayoutName(const QString& layoutName);
  // Shows or hides one of the columns (kept over reloads).
  void setColumnShown(const QString& field, bool shown);
  QPushButton* addButton(const QString& caption, std::function<void()> action, const QString& objectName = {});
  QAction* addMenuItem(const QString& caption, std::function<void()> action);
  // The popup's sub-menu of that title, made at the popup's end the first time.
  QMenu* subMenu(const QString& title);
  void addMenuSeparator();
  ActionParts addAction(const Action& action);
  void addActions(const QList<Action>& actions);
  void setDeleteRule(DeleteRule rule);
  // The delete rule on the focused row; nothing while the list is empty.
  void deleteCurrent();

  // A picker's choice: pick() keeps it and closes the screen; runPicker()
  // shows the screen modally and hands back what was picked, nothing when
  // it was closed otherwise.
  void pick(const QString& value);
  std::optional<QString> runPicker();
  const std::optional<QString>& picked() const { return picked_; }

  // Shows the record dialog with the edit mode handed over: "add", or
  // "modi" for the focused row (nothing while the list is empty).
  void runEditor(QDialog& dialog, const QString& editMode);
  // Shows a dialog modally; true when it was accepted (a search's 确定).
  static bool runAccepted(QDialog& dialog);
  // The quick search box with its label and the columns it searches;
  // normalize is applied to the trimmed text before it is searched.
  void setQuickSearch(const QString& label, const QStringList& fields,
                      std::function<QString(const QString&)> normalize = {}, bool onEveryChange = false);
  void setDoubleClick(std::function<void()> action);
  // Runs right before the popup opens (to set checks and enabled states).
  void setBeforePopup(std::function<void()> action) { beforePopup_ = std::move(action); }

  // Data.
  db::Dataset& dataset() const { return *dataset_; }
  void openList(const QString& sql, const db::Params& params = {});
  void reopen();
  void closeList();
  // A further filter over the loaded rows (an advanced search); empty: none.
  using RowFilter = std::function<bool(const db::ResultSet& rows, int row)>;
  void setRowFilter(RowFilter filter);
  // Quick search over the loaded rows with the box's text.
  void quickSearch();
  void setSearchText(const QString& text);

  // Rows shown (after the filters) as dataset rows, in grid order.
  std::vector<int> shownRows() const;
  bool hasRows() const;
  // Focused dataset row, -1 when none.
  int currentRow() const;
  QVariant currentValue(const QString& field) const;
  QString currentText(const QString& field) const;
  // Focuses the shown row whose field holds the value; false when none.
  bool focusRow(const QString& field, const QVariant& value);
  // The shown rows as a table, for the printout.
  db::ResultSet shownTable() const;

  // "打印": the built-in list report of the shown rows, in the preview.
  void printList(const QString& title, const QList<report::ListColumn>& columns);
  // "导出": the grid as a workbook.
  void exportList(const QString& path);

  grid::GridView* grid() const { return grid_; }
  ListModel* listModel() const { return model_; }
  QLineEdit* searchBox() const { return searchBox_; }
  QPushButton* searchButton() const { return searchButton_; }
  QMenu* popup() const { return popup_; }
  QPushButton* button(const QString& caption) const;
  // The popup item of that caption, also inside its sub-menus.
  QAction* menuItem(const QString& caption) const;
  // The popup as it would open (before-popup step run), for keys and tests.
  void preparePopup();

  void searchKey() override { quickSearch(); }
  void confirmKey() override {}

 protected:
  void beforeActivate() override;
  void closeEvent(QCloseEvent* e) override;
  void done(int r) override;
  QHBoxLayout* toolbar() const { return toolbar_; }

 private:
  // New rows from the dataset: the grid starts over, the focused record
  // found again by id.
  void rebuild();
  // The filters again over the same rows, in place.
  void refilter();
  std::vector<int> matchingRows();

  db::Dataset* dataset_;
  grid::GridView* grid_;
  ListModel* model_;
  QHBoxLayout* toolbar_;
  QLabel* searchLabel_ = nullptr;
  QLineEdit* searchBox_ = nullptr;
  QPushButton* searchButton_ = nullptr;
  QMenu* popup_;
  QList<Column> columns_;
  QStringList searchFields_;
  QStringList hiddenFields_;
  QString layoutName_;
  QAction* layoutItem_ = nullptr;
  QString searchText_;
  std::function<QString(const QString&)> normalize_;
  RowFilter rowFilter_;
  std::function<void()> doubleClick_;
  std::function<void()> beforePopup_;
  std::optional<DeleteRule> deleteRule_;
  std::optional<QString> picked_;
  std::optional<TextIndex> index_;  // of the search fields, built at the first search over these rows
  std::vector<QVariant> ids_;  // id of each loaded row, to keep the focus over a reload
};

// Case-insensitive "contains" of a literal text in any of the fields.
bool rowContains(const db::ResultSet& rows, int row, const QStringList& fields, const QString& text);

}  // namespace lists
