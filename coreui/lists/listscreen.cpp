#include "coreui/lists/listscreen.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "coreui/gridlayout.h"
#include "coreui/exportpath.h"
#include "platform/ui/guard.h"
#include "platform/ui/inputfilter.h"

namespace lists {

bool rowContains(const db::ResultSet& rows, int row, const QStringList& fields, const QString& text) {
  if (text.isEmpty()) return true;
  for (const QString& f : fields)
    if (rows.text(row, f).contains(text, Qt::CaseInsensitive)) return true;
  return false;
}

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
  grid_->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->view()->setSelectionMode(QAbstractItemView::SingleSelection);
  layout->addWidget(grid_, 1);
  popup_ = new QMenu(this);
  grid_->view()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grid_->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    preparePopup();
    popup_->popup(grid_->view()->viewport()->mapToGlobal(at));
  });
  connect(grid_->view(), &QAbstractItemView::doubleClicked, this, [this] {
    if (doubleClick_) ui::guard(this, doubleClick_);
  });
  connect(dataset_, &db::Dataset::changed, this, &ListScreen::rebuild);
}

void ListScreen::setColumns(const QList<Column>& columns) {
  columns_ = columns;
  for (const Column& c : columns) {
    grid_->setCaption(c.field, c.caption);
    if (!c.format.isEmpty()) grid_->setColumnFormat(c.field, c.format);
  }
  rebuild();
  // The grid keeps order and visibility by name over later reloads.
  QStringList shownNames;
  for (const Column& c : columns) shownNames << c.field;
  for (const QString& f : hiddenFields_) shownNames.removeAll(f);
  grid_->showColumns(shownNames);
}

void ListScreen::setColumnShown(const QString& field, bool shown) {
  hiddenFields_.removeAll(field);
  if (!shown) hiddenFields_ << field;
  grid_->setColumnVisible(field, shown);
}

void ListScreen::setLayoutName(const QString& layoutName) {
  layoutName_ = layoutName;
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

void ListScreen::setQuickSearch(const QString& label, const QStringList& fields,
                                std::function<QString(const QString&)> normalize, bool onEveryChange) {
  searchFields_ = fields;
  normalize_ = std::move(normalize);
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
  rebuild();
}

void ListScreen::setSearchText(const QString& text) {
  if (searchBox_) searchBox_->setText(text);
  quickSearch();
}

void ListScreen::quickSearch() {
  QString text = searchBox_ ? searchBox_->text().trimmed() : QString();
  if (normalize_) text = normalize_(text);
  searchText_ = text;
  rebuild();
}

void ListScreen::rebuild() {
  // The focused record stays focused when its rows are read again.
  const int was = grid_->currentRow();
  const QString focused = was >= 0 && size_t(was) < shownIds_.size() ? shownIds_[size_t(was)] : QString();
  shown_.clear();
  shownIds_.clear();
  QStringList names;
  for (const Column& c : columns_) names << c.field;
  std::vector<QVariantList> cells;
  if (dataset_->isActive()) {
    const db::ResultSet& rows = dataset_->result();
    for (int r = 0; r < rows.size(); ++r) {
      if (!rowContains(rows, r, searchFields_, searchText_)) continue;
      if (rowFilter_ && !rowFilter_(rows, r)) continue;
      shown_.push_back(r);
      shownIds_.push_back(rows.text(r, "id"));
      QVariantList line;
      for (const QString& f : names) line << rows.value(r, f);
      cells.push_back(line);
    }
  }
  grid_->model()->setTable(names, std::move(cells));
  if (shown_.empty()) return;
  if (focused.isEmpty() || !focusRow("id", focused)) grid_->setCurrentRow(0);
}

std::vector<int> ListScreen::shownRows() const {
  std::vector<int> out;
  for (int modelRow : grid_->rowsInViewOrder()) out.push_back(shown_[size_t(modelRow)]);
  return out;
}

int ListScreen::currentRow() const {
  const int r = grid_->currentRow();
  return r >= 0 && size_t(r) < shown_.size() ? shown_[size_t(r)] : -1;
}

QVariant ListScreen::currentValue(const QString& field) const {
  const int r = currentRow();
  return r < 0 ? QVariant() : dataset_->value(r, field);
}

QString ListScreen::currentText(const QString& field) const {
  const int r = currentRow();
  return r < 0 ? QString() : dataset_->text(r, field);
}

bool ListScreen::focusRow(const QString& field, const QVariant& value) {
  for (size_t i = 0; i < shown_.size(); ++i)
    if (db::valueText(dataset_->value(shown_[i], field)) == db::valueText(value)) {
      grid_->setCurrentRow(int(i));
      return true;
    }
  return false;
}

db::ResultSet ListScreen::shownTable() const {
  db::ResultSet out;
  const db::ResultSet& rows = dataset_->result();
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

QAction* ListScreen::menuItem(const QString& caption) const {
  for (QAction* a : popup_->actions())
    if (a->text() == caption) return a;
  return nullptr;
}

void ListScreen::preparePopup() {
  if (layoutItem_) layoutItem_->setText(gridLayoutMenuCaption());
  if (beforePopup_) ui::guard(this, beforePopup_);
}

void ListScreen::showEvent(QShowEvent* e) {
  BaseDialog::showEvent(e);
  ui::guard(this, [this] {
    if (!layoutName_.isEmpty()) loadGridLayout(layoutName_, *grid_);
    FormActivate();
  });
}

void ListScreen::closeEvent(QCloseEvent* e) {
  closeList();
  BaseDialog::closeEvent(e);
}

void ListScreen::done(int r) {
  closeList();
  BaseDialog::done(r);
}

}  // namespace lists
