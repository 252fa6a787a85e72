/*
 * Drives a list window from one named dataset: the dataset's changed signal runs rebuild(), which
 * renews the ids and the model's rows and then applies the filters. Searches and setRowFilter() go
 * through refilter(), which narrows the same loaded rows without a new query. Both take their rows
 * from matchingRows(). Row numbers come in two kinds, dataset rows (used by filters, ids_ and
 * currentRow()) and model rows (positions among the shown ones, used by the grid), and the model
 * translates between them. Buttons, menu items, keys and double click run inside ui::guard(), so a
 * handler may throw UserError.
 */
#include "coreui/lists/listscreen.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/state/state.h"
#include "coreui/datasetmodel.h"
#include "coreui/gridlayout.h"
#include "coreui/exportpath.h"
#include "platform/base/messages.h"
#include "platform/base/usererror.h"
#include "platform/ui/windowing.h"
#include "platform/ui/guard.h"
#include "platform/ui/inputfilter.h"

namespace lists {

bool rowContains(const db::ResultSet& rows, int row, const QStringList& fields, const QString& text) {
  // An empty text restricts nothing, even when no fields are given.
  if (text.isEmpty()) return true;
  for (const QString& f : fields)
    if (rows.text(row, f).contains(text, Qt::CaseInsensitive)) return true;
  return false;
}

// The dataset belongs to the data module; the screen only keeps a pointer, so the dataset must
// outlive it.
ListScreen::ListScreen(const QString& objectName, const QString& title, const QString& datasetName, QWidget* parent)
    : BaseDialog(parent), dataset_(&dm().dataset(datasetName)) {
  setObjectName(objectName);
  setWindowTitle(title);
  resize(900, 560);
  auto* layout = new QVBoxLayout(this);
  toolbar_ = new QHBoxLayout;
  layout->addLayout(toolbar_);
  grid_ = new grid::GridView(this);
  grid_->setObjectName("cxGrid1");
  grid_->setFooterVisible(true);
  model_ = new ListModel(this);
  grid_->setModel(model_);
  grid_->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->view()->setSelectionMode(QAbstractItemView::SingleSelection);
  layout->addWidget(grid_, 1);
  popup_ = new QMenu(this);
  grid_->view()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grid_->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // Captions and enabled states are brought up to date before the menu shows. The position is
    // relative to the viewport, hence the mapping through it.
    preparePopup();
    popup_->popup(grid_->view()->viewport()->mapToGlobal(at));
  });
  connect(grid_->view(), &QAbstractItemView::doubleClicked, this, [this] {
    if (doubleClick_) ui::guard(this, doubleClick_);
  });
  // openList(), reopen() and closeList() touch only the dataset; this signal is what brings the
  // grid up to date.
  connect(dataset_, &db::Dataset::changed, this, &ListScreen::rebuild);
}

void ListScreen::setColumns(const QList<Column>& columns) {
  columns_ = columns;
  for (const Column& c : columns) {
    grid_->setCaption(c.field, c.caption);
    if (!c.format.isEmpty()) grid_->setColumnFormat(c.field, c.format);
  }
  // Gives the model its field names before showColumns() below refers to them.
  rebuild();
  // The grid keeps order and visibility by name over later reloads.
  QStringList shownNames;
  for (const Column& c : columns) shownNames << c.field;
  for (const QString& f : hiddenFields_) shownNames.removeAll(f);
  grid_->showColumns(shownNames);
}

void ListScreen::setColumnShown(const QString& field, bool shown) {
  // Removing first keeps the field in the list at most once, however often it is hidden.
  hiddenFields_.removeAll(field);
  if (!shown) hiddenFields_ << field;
  grid_->setColumnVisible(field, shown);
}

void ListScreen::setLayoutName(const QString& layoutName) {
  layoutName_ = layoutName;
  // The item is made once. Its handler reads layoutName_ when clicked, so a later name takes
  // effect without a new item.
  if (!layoutItem_) {
    popup_->addSeparator();
    layoutItem_ = addMenuItem(gridLayoutMenuCaption(), [this] { gridLayoutMenuClick(layoutName_, *grid_); });
  }
}

void ListScreen::setCountCaption(const QString& caption) { grid_->setCountCaption(caption); }

QPushButton* ListScreen::addButton(const QString& caption, std::function<void()> action, const QString& name) {
  auto* b = new QPushButton(caption, this);
  b->setAutoDefault(false);
  if (!name.isEmpty()) b->setObjectName(name);
  toolbar_->addWidget(b);
  connect(b, &QPushButton::clicked, this, [this, action] { ui::guard(this, action); });
  return b;
}

QAction* ListScreen::addMenuItem(const QString& caption, std::function<void()> action) {
  QAction* a = popup_->addAction(caption);
  connect(a, &QAction::triggered, this, [this, action] { ui::guard(this, action); });
  return a;
}

void ListScreen::addMenuSeparator() { popup_->addSeparator(); }

// Titles are compared exactly, the "&" mark included, so actions that share a sub-menu must spell
// its title alike.
QMenu* ListScreen::subMenu(const QString& title) {
  for (QAction* a : popup_->actions())
    if (a->menu() && a->text() == title) return a->menu();
  return popup_->addMenu(title);
}

// Parts with an empty caption stay null in the result, so callers must test before using them.
ActionParts ListScreen::addAction(const Action& action) {
  ActionParts parts;
  if (!action.button.isEmpty()) parts.button = addButton(action.button, action.run);
  if (!action.item.isEmpty()) {
    if (action.separatorBefore) addMenuSeparator();
    if (action.subMenu.isEmpty()) {
      parts.item = addMenuItem(action.item, action.run);
    } else {
      parts.item = subMenu(action.subMenu)->addAction(action.item);
      connect(parts.item, &QAction::triggered, this, [this, run = action.run] { ui::guard(this, run); });
    }
  }
  if (!action.key.isEmpty()) {
    auto* key = new QShortcut(action.key, this);
    QPushButton* button = parts.button;
    connect(key, &QShortcut::activated, this, [this, button, run = action.run] {
      // isVisibleTo() asks whether the button would show with the screen, so only hiding the
      // button itself or a parent below the screen counts. An action without a button has no such
      // condition.
      if (button && !(button->isVisibleTo(this) && button->isEnabled())) return;
      ui::guard(this, run);
    });
  }
  return parts;
}

void ListScreen::addActions(const QList<Action>& actions) {
  for (const Action& a : actions) addAction(a);
}

void ListScreen::setDeleteRule(DeleteRule rule) { deleteRule_ = std::move(rule); }

// Throws UserError for the built-in row or out of the check, so call it from a guarded handler.
// Nothing is deleted before the question is answered with yes.
void ListScreen::deleteCurrent() {
  if (!deleteRule_ || !hasRows()) return;
  const DeleteRule& rule = *deleteRule_;
  const QString key = currentText(rule.keyField);
  // An empty code means there is no built-in row; without that test a row with an empty key would
  // be refused.
  if (!rule.builtInCode.isEmpty() && key == rule.builtInCode) throw UserError(rule.builtInRefusal);
  db::Database& db = dm().db();
  if (rule.check) rule.check(db, key);
  if (!(rule.questionTitle.isEmpty() ? msg::ask(rule.question) : msg::ask(rule.question, rule.questionTitle))) return;
  rule.remove(db, key);
  if (rule.reload) rule.reload();
  else reopen();
}

void ListScreen::pick(const QString& value) {
  // Stored before accept(), because closing the screen also closes the dataset the value usually
  // comes from.
  picked_ = value;
  accept();
}

void ListScreen::runEditor(QDialog& dialog, const QString& editMode) {
  if (editMode == QLatin1String("modi") && !hasRows()) return;
  // The named local keeps the hand-over alive until the modal dialog has returned.
  state::HandOver mode{{state::editMode, editMode}};
  windowing::runModal(dialog);
}

bool ListScreen::runAccepted(QDialog& dialog) {
  // A dialog object may be shown more than once, and a result left from an earlier showing must
  // not count as accepted.
  dialog.setResult(QDialog::Rejected);
  windowing::runModal(dialog);
  return dialog.result() == QDialog::Accepted;
}

std::optional<QString> ListScreen::runPicker() {
  // Forgets the choice of an earlier showing, so closing without a pick returns nothing.
  picked_.reset();
  windowing::runModal(*this);
  return picked_;
}

void ListScreen::setQuickSearch(const QString& label, const QStringList& fields,
                                std::function<QString(const QString&)> normalize, bool onEveryChange) {
  searchFields_ = fields;
  // The index covers the previous fields, so it is dropped and built again at the next search.
  index_.reset();
  normalize_ = std::move(normalize);
  // The box and its button are made once; a later call only changes the label, fields and
  // normalizer.
  if (!searchBox_) {
    auto* row = new QHBoxLayout;
    searchLabel_ = new QLabel(this);
    searchBox_ = new QLineEdit(this);
    searchBox_->setObjectName("edtSearch");
    inputfilter::install(searchBox_);
    searchButton_ = new QPushButton(QStringLiteral("查询(F2)"), this);
    searchButton_->setAutoDefault(false);
    row->addWidget(searchLabel_);
    row->addWidget(searchBox_, 1);
    row->addWidget(searchButton_);
    // Position 1 lies between the toolbar at 0 and the grid.
    static_cast<QVBoxLayout*>(this->layout())->insertLayout(1, row);
    connect(searchButton_, &QPushButton::clicked, this, [this] { ui::guard(this, [this] { quickSearch(); }); });
    connect(searchBox_, &QLineEdit::returnPressed, this, [this] { ui::guard(this, [this] { quickSearch(); }); });
  }
  searchLabel_->setText(label);
  if (onEveryChange)
    connect(searchBox_, &QLineEdit::textChanged, this, [this] { ui::guard(this, [this] { quickSearch(); }); });
}

void ListScreen::setDoubleClick(std::function<void()> action) { doubleClick_ = std::move(action); }

void ListScreen::openList(const QString& sql, const db::Params& params) {
  dataset_->setSQL(sql, params);
  dataset_->open();
}

void ListScreen::reopen() { dataset_->refresh(); }

void ListScreen::closeList() { dataset_->close(); }

void ListScreen::setRowFilter(RowFilter filter) {
  rowFilter_ = std::move(filter);
  refilter();
}

void ListScreen::setSearchText(const QString& text) {
  if (searchBox_) searchBox_->setText(text);
  // setText() alone filters only where the search runs on every change.
  quickSearch();
}

void ListScreen::quickSearch() {
  QString text = searchBox_ ? searchBox_->text().trimmed() : QString();
  if (normalize_) text = normalize_(text);
  // Kept apart from the box, so a reload filters by the last search that ran and not by half-typed
  // text.
  searchText_ = text;
  refilter();
}

// Returns dataset row numbers. With three loaded rows and no search the start is 0, 1, 2; a row
// filter that rejects row 1 leaves 0, 2.
std::vector<int> ListScreen::matchingRows() {
  std::vector<int> rows;
  if (!dataset_->isActive()) return rows;
  const db::ResultSet& result = dataset_->result();
  if (searchText_.isEmpty()) {
    rows.resize(size_t(result.size()));
    for (int r = 0; r < result.size(); ++r) rows[size_t(r)] = r;
  } else {
    // Built on first use and reused by later searches until the rows or the search fields change.
    if (!index_) index_.emplace(result, searchFields_, &TextIndex::foldCase);
    rows = index_->rowsMatching(searchText_);
  }
  // Runs on what the search left, so a row must pass both.
  if (rowFilter_) std::erase_if(rows, [&](int r) { return !rowFilter_(result, r); });
  return rows;
}

void ListScreen::rebuild() {
  // The focused record stays focused when its rows are read again; the
  // dataset holds the new rows already, so its id comes from before.
  const int was = currentRow();
  // No focus, or a row beyond the remembered ids, gives an empty text, and the first row is
  // focused below.
  const QString focused = was >= 0 && size_t(was) < ids_.size() ? db::valueText(ids_[size_t(was)]) : QString();
  // The index and the ids describe the old rows and must go before anything filters the new ones.
  index_.reset();
  ids_.clear();
  if (dataset_->isActive()) {
    const db::ResultSet& result = dataset_->result();
    const int id = result.columnIndex("id");
    ids_.reserve(size_t(result.size()));
    for (int r = 0; r < result.size(); ++r) ids_.push_back(result.value(r, id));
  }
  QStringList names;
  for (const Column& c : columns_) names << c.field;
  model_->setRows(dataset_->isActive() ? &dataset_->result() : nullptr, names);
  const std::vector<int> rows = matchingRows();
  // The matches are a subset of the loaded rows, so an equal count means nothing was filtered out.
  // With five loaded and three matching, the model is narrowed.
  if (rows.size() != size_t(model_->rowCount())) model_->setShownRows(rows);
  if (!hasRows()) return;
  // Falls back to the first row when the record is gone or filtered out.
  if (focused.isEmpty() || !focusRow("id", focused)) grid_->setCurrentRow(0);
}

void ListScreen::refilter() {
  // A dataset row number, which stays valid here because the loaded rows do not change, only which
  // of them show.
  const int focused = currentRow();
  model_->setShownRows(matchingRows());
  if (!hasRows()) return;
  // The focused record keeps the focus while it shows.
  if (grid_->currentRow() >= 0 && currentRow() == focused) return;
  // With rows 0, 2, 5 shown and 5 focused, a filter that leaves 0, 2 finds no model row for 5, so
  // row 0 takes the focus.
  const int row = focused < 0 ? -1 : model_->modelRow(focused);
  grid_->setCurrentRow(row >= 0 ? row : 0);
}

bool ListScreen::hasRows() const { return model_->rowCount() > 0; }

// With dataset rows 2, 5, 7 in the model and a view order of 1, 0, 2, the result is 5, 2, 7.
std::vector<int> ListScreen::shownRows() const {
  std::vector<int> out;
  for (int modelRow : grid_->rowsInViewOrder()) out.push_back(model_->sourceRow(modelRow));
  return out;
}

// Callers test for a negative number, so sourceRow() has to pass "no current row" through as one.
int ListScreen::currentRow() const { return model_->sourceRow(grid_->currentRow()); }

QVariant ListScreen::currentValue(const QString& field) const {
  const int r = currentRow();
  return r < 0 ? QVariant() : dataset_->value(r, field);
}

QString ListScreen::currentText(const QString& field) const {
  const int r = currentRow();
  return r < 0 ? QString() : dataset_->text(r, field);
}

bool ListScreen::focusRow(const QString& field, const QVariant& value) {
  // Both sides are compared as text, since rebuild() hands over the id as text. The first match in
  // model order wins, and filtered-out rows are not found.
  const QString wanted = db::valueText(value);
  const std::vector<int>& shown = model_->shownRows();
  for (size_t i = 0; i < shown.size(); ++i)
    if (db::valueText(dataset_->value(shown[i], field)) == wanted) {
      grid_->setCurrentRow(int(i));
      return true;
    }
  return false;
}

db::ResultSet ListScreen::shownTable() const {
  db::ResultSet out;
  const db::ResultSet& rows = dataset_->result();
  // Takes all of the dataset's columns, also those the grid hides; only the rows follow the grid.
  out.columns = rows.columns;
  for (int r : shownRows()) out.rows.push_back(rows.rows[size_t(r)]);
  return out;
}

void ListScreen::printList(const QString& title, const QList<report::ListColumn>& columns) {
  report::previewList(title, columns, shownTable(), this);
}

void ListScreen::exportList(const QString& path) { coreui::exportGridTo(*grid_, path); }

QPushButton* ListScreen::button(const QString& caption) const {
  for (QPushButton* b : findChildren<QPushButton*>())
    if (b->text() == caption) return b;
  return nullptr;
}

// Searches level by level, so an item of the popup itself is found before one of the same caption
// in a sub-menu. Entries that open a sub-menu are never returned.
QAction* ListScreen::menuItem(const QString& caption) const {
  QList<QMenu*> menus{popup_};
  while (!menus.isEmpty()) {
    for (QAction* a : menus.takeFirst()->actions()) {
      if (a->menu()) menus << a->menu();
      else if (a->text() == caption) return a;
    }
  }
  return nullptr;
}

void ListScreen::preparePopup() {
  if (layoutItem_) layoutItem_->setText(gridLayoutMenuCaption());
  if (beforePopup_) ui::guard(this, beforePopup_);
}

void ListScreen::beforeActivate() {
  // Without a layout name the columns stay as setColumns() arranged them.
  if (!layoutName_.isEmpty()) loadGridLayout(layoutName_, *grid_);
}

// A window close arrives here, while accept() and reject() go to done() without a close event, so
// both close the list. One closing can pass through both, so closeList() must bear a second call.
void ListScreen::closeEvent(QCloseEvent* e) {
  closeList();
  BaseDialog::closeEvent(e);
}

void ListScreen::done(int r) {
  // The list is closed before the dialog finishes, so after a modal run the focused row can no
  // longer be read; a choice has to be stored first, as pick() does.
  closeList();
  BaseDialog::done(r);
}

}  // namespace lists
