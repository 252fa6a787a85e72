/*
 * Runs the query screens: a filter row, a button row and a stack of views, each either a grid with
 * an optional lower grid or a page of its own. The constructor builds the frame, addView adds the
 * views, and FormActivate fills the warehouses, loads the layouts and runs the first search.
 * search() reads the filter row into Filters, hands them to the query of the view current_ names
 * and shows the rows; loadLower() then queries the lower grid for the current main row. While
 * searching_ is set, row changes and further searches are ignored.
 */
#include "coreui/stats/statsscreen.h"
#include "platform/grid/exportgrid.h"

#include <algorithm>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRunnable>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QThreadPool>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/services/text.h"
#include "core/state/settings.h"
#include "coreui/classtree.h"
#include "coreui/combofill.h"
#include "coreui/exportpath.h"
#include "coreui/formats.h"
#include "coreui/gridlayout.h"
#include "platform/base/messages.h"
#include "platform/base/usererror.h"
#include "platform/grid/gridview.h"
#include "platform/grid/resultmodel.h"
#include "platform/base/paths.h"
#include "platform/report/expression.h"
#include "platform/report/listreport.h"
#include "platform/ui/combobox.h"
#include "platform/ui/guard.h"
#include "platform/ui/periodmenu.h"
#include "core/state/dates.h"
#include "coreui/documents/partnerpanel.h"
#include "platform/ui/inputfilter.h"

namespace stats {

namespace {

const QString kAllWarehouses = QStringLiteral("所有仓库");
const QString kAllCode = QStringLiteral("-1");  // the code of a combo's "all" item
const QString kAllClasses = QStringLiteral("所有类别");

// A grid's rows with the screen's colour per cell.
class StatsModel : public grid::ResultModel {
 public:
  using grid::ResultModel::ResultModel;
  // Points at the result inside the slot, not at a copy. addView and addPage set it again whenever
  // views_ grows, because growing moves the slots.
  const db::ResultSet* rows = nullptr;
  std::function<QColor(const db::ResultSet&, int, const QString&)> cellColor;

  QVariant data(const QModelIndex& index, int role) const override {
    // The model row serves as the index into the result, so both must hold the same rows in the
    // same order. An invalid colour leaves the cell to the base model.
    if (role == Qt::ForegroundRole && cellColor && rows && index.isValid()) {
      const QColor c = cellColor(*rows, index.row(), columnName(index.column()));
      if (c.isValid()) return c;
    }
    return grid::ResultModel::data(index, role);
  }
};

// The cast is unchecked: it holds only for grids that went through setUpGrid, which installs a
// StatsModel.
StatsModel* modelOf(grid::GridView& g) { return static_cast<StatsModel*>(g.model()); }

// A missing right hides a cost or sale price column whatever its own shown test says. A column
// without such a test counts as shown.
bool columnShown(const Column& c) {
  if (c.cost && !settings::canSeeCost) return false;
  if (c.salePrice && !settings::canSeeSalePrice) return false;
  return !c.shown || c.shown();
}

// Trimmed again after sanitizing, in case a removed character leaves a blank at either end. A box
// the screen does not have reads as empty.
QString sanitized(const QLineEdit* box) { return box ? sanitizeText(box->text().trimmed()).trimmed() : QString(); }

}  // namespace

StatsScreen::StatsScreen(const QString& objectName, const QString& title, const FilterRow& row, QWidget* parent)
    : BaseDialog(parent), row_(row) {
  setObjectName(objectName);
  setWindowTitle(title);
  // The print and export methods below go through these two callbacks, so assigning another one
  // redirects their output.
  askExportPath = [this] { return coreui::askExportPath(this); };
  showReport = [this](report::Report& r) { r.showPreview(this); };

  auto* root = new QVBoxLayout(this);
  root_ = root;
  filterRow_ = new QHBoxLayout;
  if (row_.dates) {
    const QDate today = dates::currentDate();
    // From the first of last month to today: on 2024-03-15 that is 2024-02-01 to 2024-03-15.
    // Screens with row_.resets replace it by the current month in FormActivate.
    from_ = new QDateEdit(QDate(today.year(), today.month(), 1).addMonths(-1));
    to_ = new QDateEdit(today);
    for (QDateEdit* d : {from_, to_}) {
      d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
      d->setCalendarPopup(true);
    }
    periodButton_ = new QPushButton(QStringLiteral("…"));
    periodButton_->setFixedWidth(24);
    periodMenu_ = period::makeKeyedMenu(this, from_, to_, [this] { search(); });
    periodButton_->setMenu(periodMenu_);
    // The statistics screens' own caption; the document queries keep theirs.
    const QString dateLabel = row_.resets ? QStringLiteral("查询日期：") : QStringLiteral("日期：");
    filterRow_->addWidget(new QLabel(row_.dateLabel.isEmpty() ? dateLabel : row_.dateLabel));
    filterRow_->addWidget(from_);
    filterRow_->addWidget(new QLabel(QStringLiteral("至")));
    filterRow_->addWidget(to_);
    filterRow_->addWidget(periodButton_);
  }
  if (row_.warehouse) {
    warehouse_ = new QComboBox;
    filterRow_->addWidget(new QLabel(QStringLiteral("仓库：")));
    filterRow_->addWidget(warehouse_);
    // QComboBox emits activated only for a choice by the user, so filling the combo or setting it
    // from code starts no search.
    connect(warehouse_, &QComboBox::activated, this, [this] {
      if (!activating_) search();
    });
  }
  if (row_.goodsClass) {
    class_ = new QLineEdit;
    class_->setReadOnly(true);
    auto* pick = new QPushButton(QStringLiteral("…"));
    pick->setFixedWidth(24);
    filterRow_->addWidget(new QLabel(QStringLiteral("商品类别：")));
    filterRow_->addWidget(class_);
    filterRow_->addWidget(pick);
    connect(pick, &QPushButton::clicked, this, [this] { ui::guard(this, [this] { chooseClass(); }); });
  }
  if (!row_.partnerLabel.isEmpty()) {
    partner_ = new QLineEdit;
    partner_->setMaxLength(64);
    inputfilter::install(partner_);
    partnerLabel_ = new QLabel(row_.partnerLabel);
    partnerButton_ = new QPushButton(QStringLiteral("…"));
    partnerButton_->setFixedWidth(24);
    partnerButton_->hide();
    filterRow_->addWidget(partnerLabel_);
    filterRow_->addWidget(partner_, 1);
    filterRow_->addWidget(partnerButton_);
    connect(partner_, &QLineEdit::returnPressed, this, [this] {
      if (sideOf(current_) == Partners::None) search();
    });
    // Typing in a listed partner box filters the list; the pick searches.
    connect(partner_, &QLineEdit::textEdited, this, [this] {
      if (sideOf(current_) == Partners::None) return;
      // The typed text no longer stands for the earlier pick; a code left here would make
      // filters() go on asking for the old partner. textEdited fires for typing only, so setText
      // from code does not come this way.
      partnerSn_.clear();
      ui::guard(this, [this] { showPartnerPanel(true); });
    });
    connect(partnerButton_, &QPushButton::clicked, this, [this] { ui::guard(this, [this] { showPartnerPanel(false); }); });
  }
  if (!row_.keyLabel.isEmpty()) {
    key_ = new QLineEdit;
    key_->setMaxLength(64);
    inputfilter::install(key_);
    filterRow_->addWidget(new QLabel(row_.keyLabel));
    filterRow_->addWidget(key_, 1);
    connect(key_, &QLineEdit::returnPressed, this, [this] { search(); });
  }
  root->addLayout(filterRow_);

  buttons_ = new QHBoxLayout;
  btnPrint_ = new QPushButton(QStringLiteral("打印"));
  btnExport_ = new QPushButton(QStringLiteral("导出"));
  btnExit_ = new QPushButton(QStringLiteral("退出"));
  btnPrint_->setObjectName(QStringLiteral("btn_Print"));
  btnExport_->setObjectName(QStringLiteral("btn_Export"));
  btnExit_->setObjectName(QStringLiteral("btn_Exit"));
  connect(btnPrint_, &QPushButton::clicked, this, [this] {
    ui::guard(this, [this] {
      // onPrint replaces the default, which prints the main grid of the current view. A view with
      // its own page has no main grid, so without onPrint the button does nothing there; export
      // follows the same pattern.
      if (onPrint) {
        onPrint();
      } else if (current_ >= 0 && views_[current_].main) {
        printGrid(*views_[current_].main, views_[current_].spec.main.title);
      }
    });
  });
  connect(btnExport_, &QPushButton::clicked, this, [this] {
    ui::guard(this, [this] {
      if (onExport) {
        onExport();
      } else if (current_ >= 0 && views_[current_].main) {
        exportGridAsked(*views_[current_].main);
      }
    });
  });
  connect(btnExit_, &QPushButton::clicked, this, &QDialog::reject);
  root->addLayout(buttons_);

  // Just one of the two switches is made: addSwitch and showView test tabs_ to learn which,
  // viewButton tests radios_.
  if (row_.views == Switch::Tabs) {
    tabs_ = new QTabBar;
    root->addWidget(tabs_);
    connect(tabs_, &QTabBar::currentChanged, this, [this](int i) {
      if (i >= 0 && i != current_) setCurrentView(i);
    });
  } else {
    radios_ = new QButtonGroup(this);
    radioRow_ = new QHBoxLayout;
    radioRow_->addStretch(1);
    filterRow_->addLayout(radioRow_);
    connect(radios_, &QButtonGroup::idClicked, this, [this](int i) {
      if (i != current_) setCurrentView(i);
    });
  }
  pages_ = new QStackedWidget;
  root->addWidget(pages_, 1);
  busy_ = new QLabel;
  busy_->setObjectName(QStringLiteral("lbl_Busy"));
  root->addWidget(busy_);
}

QComboBox* StatsScreen::addChoice(const QString& label, const QStringList& items) {
  auto* box = new QComboBox;
  box->addItems(items);
  // Before the key box, so that the row reads dates, choices, key.
  const int at = key_ ? filterRow_->indexOf(key_) - 1 : filterRow_->count();
  filterRow_->insertWidget(at, box);
  if (!label.isEmpty()) filterRow_->insertWidget(at, new QLabel(label));
  connect(box, &QComboBox::activated, this, [this] { search(); });
  choices_ << box;
  return box;
}

QPushButton* StatsScreen::addButton(const QString& caption, std::function<void()> action, const QString& objectName) {
  auto* b = new QPushButton(caption);
  if (!objectName.isEmpty()) b->setObjectName(objectName);
  buttons_->addWidget(b);
  connect(b, &QPushButton::clicked, this, [this, action = std::move(action)] { ui::guard(this, action); });
  return b;
}

// To be called after the last addButton: buttons stand in the order they were added, so the
// screen's own come first and the stretch stays at the right end.
void StatsScreen::placeButtons() {
  buttons_->addWidget(btnPrint_);
  buttons_->addWidget(btnExport_);
  buttons_->addWidget(btnExit_);
  buttons_->addStretch(1);
}

void StatsScreen::setUpGrid(grid::GridView& g, const GridSpec& spec) {
  // The model's rows pointer is still null here; it is set once the slot has its place in views_.
  auto* model = new StatsModel(&g);
  model->cellColor = spec.cellColor;
  g.setModel(model);
  g.setFooterVisible(true);
  g.view()->setSelectionBehavior(QAbstractItemView::SelectRows);
  g.view()->setSelectionMode(QAbstractItemView::SingleSelection);
  g.view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g.view()->setContextMenuPolicy(Qt::CustomContextMenu);
  QStringList fields;
  for (const Column& c : spec.columns) {
    fields << c.field;
    g.setCaption(c.field, c.caption);
    switch (c.kind) {
      case Kind::Amount:
      case Kind::Price:
        formats::setAmountColumnFormat(g, c.field);
        break;
      case Kind::Qty:
        formats::setQtyColumnFormat(g, c.field);
        break;
      case Kind::Text:
      case Kind::Number:
        break;
    }
    // Comes after the switch so that a column's own format overrides the one its kind gave.
    if (!c.format.isEmpty()) g.setColumnFormat(c.field, c.format);
    if (c.sum) {
      g.setSummary(c.field, grid::Summary::Sum);
      // Whatever is summed and is not a quantity gets the amount footer, Kind::Number included.
      if (c.kind == Kind::Qty) {
        formats::setQtyFooterFormat(g, c.field);
      } else {
        formats::setAmountBandedFooter(g, c.field);
        formats::setTotalFooterFormat(g, c.field);
      }
    }
  }
  g.showColumns(fields);
  if (!spec.countCaption.isEmpty()) g.setCountCaption(spec.countCaption);
  // spec is captured by value because the slot's copy moves as views_ grows. The grid may be
  // captured by reference, since it is the context object and the connection ends with it.
  connect(g.view(), &QWidget::customContextMenuRequested, &g, [&g, spec](const QPoint& p) {
    QMenu menu;
    if (spec.popup) spec.popup(menu);
    if (!spec.layoutName.isEmpty()) {
      if (!menu.isEmpty()) menu.addSeparator();
      // Capturing by reference works because the action can fire only during menu.exec below,
      // while the handler is still running.
      menu.addAction(gridLayoutMenuCaption(), [&] { gridLayoutMenuClick(spec.layoutName, g); });
    }
    if (!menu.isEmpty()) menu.exec(g.view()->viewport()->mapToGlobal(p));
  });
}

// Views are numbered from 0 in the order they are added, and the same number finds the slot, the
// stacked page, the tab or radio button and the entry in groupOf_. Adding to any of these alone
// would shift them against each other.
int StatsScreen::addView(View view) {
  Slot s;
  s.spec = std::move(view);
  if (s.spec.page) return addPage(std::move(s));
  s.page = new QWidget;
  auto* v = new QVBoxLayout(s.page);
  v->setContentsMargins(0, 0, 0, 0);
  if (s.spec.bar) v->addWidget(s.spec.bar);
  s.main = new grid::GridView;
  setUpGrid(*s.main, s.spec.main);
  v->addWidget(s.main, 1);
  // The lower grid and its caption exist only with a lowerQuery; elsewhere a null lower pointer
  // means the view has none.
  if (s.spec.lowerQuery) {
    s.caption = new QLabel;
    s.caption->setStyleSheet(QStringLiteral("color:#0000c0;font-weight:bold"));
    v->addWidget(s.caption);
    s.lower = new grid::GridView;
    setUpGrid(*s.lower, s.spec.lower);
    v->addWidget(s.lower);
    s.lower->setFixedHeight(lowerGridHeight(height()));
  }
  const int index = int(views_.size());
  pages_->addWidget(s.page);
  // Runs before the slot is in views_, so addSwitch and showGroupOf have to work from groupOf_
  // alone.
  addSwitch(index, s.spec.caption, s.spec.group);
  grid::GridView* main = s.main;
  // Needs the model that setUpGrid has set, as the selection model comes with it. Filling the grid
  // in search() also moves the current row; the searching_ test skips those changes and search()
  // loads the lower grid once itself. The handlers capture the index, not the slot, which may
  // move.
  connect(main->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this, index] {
    if (!searching_ && index == current_) ui::guard(this, [this] { loadLower(); });
  });
  connect(main->view(), &QAbstractItemView::doubleClicked, this, [this, index] {
    const int r = currentMainRow(index);
    if (r >= 0 && views_[index].spec.drillDown) ui::guard(this, [this, index, r] { views_[index].spec.drillDown(r); });
  });
  if (s.lower) {
    grid::GridView* lower = s.lower;
    connect(lower->view(), &QAbstractItemView::doubleClicked, this, [this, index] {
      const int r = currentLowerRow(index);
      if (r >= 0 && views_[index].spec.lowerDrillDown)
        ui::guard(this, [this, index, r] { views_[index].spec.lowerDrillDown(r); });
    });
  }
  views_.push_back(std::move(s));
  // The slot moved: the models point at its rows again.
  for (Slot& slot : views_) {
    if (slot.main) modelOf(*slot.main)->rows = &slot.mainRows;
    if (slot.lower) modelOf(*slot.lower)->rows = &slot.lowerRows;
  }
  // The first view becomes current without a query; its rows are read when FormActivate searches.
  if (current_ < 0) current_ = 0;
  return index;
}

// A view that brings its own widget: main and lower stay null, which is how the other methods
// recognise it, and search() calls its refresh instead of a query. The earlier slots move here too
// when views_ grows, so their models are pointed at the rows again.
int StatsScreen::addPage(Slot s) {
  s.page = s.spec.page;
  const int index = int(views_.size());
  pages_->addWidget(s.page);
  addSwitch(index, s.spec.caption, s.spec.group);
  views_.push_back(std::move(s));
  for (Slot& slot : views_) {
    if (slot.main) modelOf(*slot.main)->rows = &slot.mainRows;
    if (slot.lower) modelOf(*slot.lower)->rows = &slot.lowerRows;
  }
  if (current_ < 0) current_ = 0;
  return index;
}

void StatsScreen::addSwitch(int index, const QString& caption, const QString& group) {
  if (!tabs_) {
    auto* r = new QRadioButton(caption);
    radios_->addButton(r, index);
    radioRow_->addWidget(r);
    // setChecked does not emit idClicked, so marking the first button starts no search.
    if (index == 0) r->setChecked(true);
    // -1 means no main tab. One entry is added per view, so that groupOf_ stays in step with
    // views_.
    groupOf_.push_back(-1);
    return;
  }
  {
    // The first tab added becomes current and would emit currentChanged while its view is not yet
    // in views_.
    const QSignalBlocker block(tabs_);
    tabs_->addTab(caption);
  }
  if (group.isEmpty()) {
    groupOf_.push_back(-1);
  } else {
    if (!groups_) {
      // The main tabs head the screen; each has its filter row and
      // buttons, and its views' tabs below them.
      groups_ = new QTabBar;
      groups_->setObjectName(QStringLiteral("tabs_Main"));
      root_->insertWidget(0, groups_);
      connect(groups_, &QTabBar::currentChanged, this, [this](int g) {
        // Nothing to do when the current view already belongs to the chosen main tab. Otherwise
        // its first view is shown; which of its views was open before is not remembered.
        if (g < 0 || (current_ >= 0 && groupOf_[current_] == g)) return;
        const auto first = std::find(groupOf_.begin(), groupOf_.end(), g);
        if (first != groupOf_.end()) setCurrentView(int(first - groupOf_.begin()));
      });
    }
    // Only the last name is compared, so the views of one group must be added one after another:
    // the groups A, B, A would make three main tabs.
    if (groupNames_.isEmpty() || groupNames_.back() != group) {
      groupNames_ << group;
      const QSignalBlocker block(groups_);
      groups_->addTab(group);
    }
    groupOf_.push_back(int(groupNames_.size()) - 1);
  }
  const QSignalBlocker block(tabs_);
  showGroupOf(current_ < 0 ? 0 : current_);
}

// Callers block the signals of tabs_ first: hiding the current tab can make the bar choose
// another, and its signal would switch the view. groups_ is blocked here. On a screen without main
// tabs groups_ is null and nothing changes.
void StatsScreen::showGroupOf(int index) {
  if (!groups_ || index < 0 || index >= int(groupOf_.size())) return;
  const int g = groupOf_[index];
  int shown = 0;
  for (int i = 0; i < int(groupOf_.size()); ++i) {
    const bool mine = groupOf_[i] == g;
    tabs_->setTabVisible(i, mine);
    shown += mine ? 1 : 0;
  }
  // A main tab of one view needs no tab of its own below.
  tabs_->setVisible(shown > 1);
  const QSignalBlocker block(groups_);
  if (g >= 0) groups_->setCurrentIndex(g);
}

// Shows the view and reads its rows with the present filters. showView alone leaves the old rows
// in place, for callers that search afterwards.
void StatsScreen::setCurrentView(int index) {
  if (index < 0 || index >= viewCount()) return;
  showView(index);
  search();
}

void StatsScreen::showView(int index) {
  if (index < 0 || index >= viewCount()) return;
  // Compared while current_ still names the view being left. Moving between two views of the same
  // partner side keeps the filters; moving to another side lets enterSide start afresh.
  const bool otherSide = current_ >= 0 && index != current_ && sideOf(index) != sideOf(current_);
  current_ = index;
  if (otherSide) enterSide(index);
  pages_->setCurrentIndex(index);
  if (tabs_) {
    const QSignalBlocker block(tabs_);
    showGroupOf(index);
    tabs_->setCurrentIndex(index);
  } else if (QAbstractButton* b = radios_->button(index)) {
    const QSignalBlocker block(radios_);
    b->setChecked(true);
  }
  emit viewShown(index);
}

// Relies on how the constructor lays out the row: the label directly before a field and its "…"
// button directly after it go with the field. A widget that is not in the filter row is left
// alone.
void StatsScreen::setFilterShown(QWidget* field, bool shown) {
  const int at = field ? filterRow_->indexOf(field) : -1;
  if (at < 0) return;
  field->setVisible(shown);
  if (QLayoutItem* before = at > 0 ? filterRow_->itemAt(at - 1) : nullptr)
    if (auto* label = qobject_cast<QLabel*>(before->widget())) label->setVisible(shown);
  if (QLayoutItem* after = filterRow_->itemAt(at + 1))
    if (auto* button = qobject_cast<QPushButton*>(after->widget()); button && button->text() == QStringLiteral("…"))
      button->setVisible(shown);
}

Filters StatsScreen::filters() const {
  Filters f;
  if (from_) f.from = from_->date();
  if (to_) f.to = to_->date();
  if (warehouse_) {
    f.warehouse = comboCode(warehouse_);
    // The code -1 exists only in the combo and must not reach a query, which would look for a
    // warehouse of that code.
    if (f.warehouse == kAllCode) f.warehouse.clear();
  }
  f.classPrefix = classSn_;
  f.partner = sanitized(partner_);
  const Partners side = sideOf(current_);
  if (side != Partners::None) {
    // The "all" text in the box is a caption, not a name to search for.
    if (f.partner == allPartnersText(side)) f.partner.clear();
    f.partnerSn = partnerSn_;
    // Typed but not picked: the list's current row, as the list shows it.
    const PartnerPanel* p = panels_[side == Partners::Suppliers ? 0 : 1];
    if (f.partnerSn.isEmpty() && !f.partner.isEmpty() && p) f.partnerSn = p->currentSn();
  }
  f.key = sanitized(key_);
  for (const QComboBox* c : choices_) f.choices << c->currentIndex();
  return f;
}

void StatsScreen::setWarehouse(const QString& code) {
  if (warehouse_) {
    selectComboCode(warehouse_, code);
  }
}

// classSn_ is what filters() uses; the box only displays the name that belongs to it. No search is
// started here, that is left to the caller.
void StatsScreen::setClassPrefix(const QString& classSn) {
  classSn_ = classSn;
  if (class_) {
    const auto r = dm().db().query("select gc_name from qmx_goodsclass where gc_sn=?", {classSn});
    const QString none = row_.resets ? kAllClasses : QString();
    class_->setText(classSn.isEmpty() || r.empty() ? none : r.text(0, "gc_name"));
  }
}

void StatsScreen::setDates(const QDate& from, const QDate& to) {
  if (from_) from_->setDate(from);
  if (to_) to_->setDate(to);
}

void StatsScreen::chooseClass() {
  QDialog dialog(this);
  dialog.setWindowTitle(QStringLiteral("商品类别"));
  auto* v = new QVBoxLayout(&dialog);
  auto* tree = new QTreeWidget;
  tree->setHeaderHidden(true);
  fillGoodsClassTree(tree);
  v->addWidget(tree);
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  v->addWidget(box);
  connect(box, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  connect(tree, &QTreeWidget::itemDoubleClicked, &dialog, &QDialog::accept);
  if (dialog.exec() != QDialog::Accepted) return;
  // The dialog is on the stack and still holds the tree after exec, so the chosen node can be read
  // now. The tree gives a key, while the filter needs the class code, whose prefix also covers the
  // sub-classes.
  const auto r = dm().db().query("select gc_sn, gc_pid from qmx_goodsclass where gc_key=?", {classKeyOf(tree)});
  // The root stands for every class.
  setClassPrefix(r.empty() || r.value(0, "gc_pid").toInt() == 0 ? QString() : r.text(0, "gc_sn"));
  search();
}

void StatsScreen::fill(grid::GridView& g, const GridSpec& spec, const db::ResultSet& rows) {
  Q_UNUSED(spec);
  // The rows go in unsorted and unfiltered, so that a model row is also an index into the slot's
  // result.
  g.model()->setTable(rows.columns, rows.rows);
}

namespace {

// A query of a few seconds over a large ledger should not look like a hang.
class BusyNote {
 public:
  explicit BusyNote(QLabel* note) : note_(note) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    note_->setText(QStringLiteral("正在查询，请稍候……"));
    // setText only schedules a paint, and the query blocks the GUI thread before the event loop
    // could carry it out; repaint draws the note at once.
    note_->repaint();
  }
  // As a destructor it also runs when a query throws, so the wait cursor does not stay behind.
  ~BusyNote() {
    note_->clear();
    QApplication::restoreOverrideCursor();
  }
  // A copy would restore the override cursor a second time.
  BusyNote(const BusyNote&) = delete;
  BusyNote& operator=(const BusyNote&) = delete;

 private:
  QLabel* note_;
};

// Frees a result's cells on a worker: freed on the GUI thread, the cells of
// fifty thousand rows cost the next search some fifty milliseconds, while on
// a worker they go as the next statement runs. The cells hold only values
// and implicitly shared texts, whose counts are atomic.
class RowsRelease : public QRunnable {
 public:
  explicit RowsRelease(std::vector<QVariantList> rows) : rows_(std::move(rows)) {}
  // The swap frees the cells here, on the worker thread. The pool deletes the runnable afterwards,
  // as QRunnable does by default.
  void run() override { std::vector<QVariantList>().swap(rows_); }

 private:
  std::vector<QVariantList> rows_;
};

// Empties a grid and lets its rows go; the grid keeps its columns. The grid
// shares its rows with the result: once the grid is empty, the rows taken
// from the result are (unless a screen kept a copy) the last holders of the
// cells, and the worker frees them.
void dropRows(grid::GridView& g, db::ResultSet& rows) {
  std::vector<QVariantList> old = std::move(rows.rows);
  // A moved-from vector has no guaranteed content, so the result is assigned anew. With its size
  // at 0, currentMainRow and currentLowerRow answer -1 until new rows arrive.
  rows = {};
  g.model()->setTable(g.model()->columnNames(), {});
  if (!old.empty()) QThreadPool::globalInstance()->start(new RowsRelease(std::move(old)));
}

}  // namespace

void StatsScreen::search() {
  if (current_ < 0 || searching_) return;
  Slot& s = views_[current_];
  const Filters f = filters();
  const BusyNote busy(busy_);
  // A page view has no grid to fill: its refresh gets the filters and does the work itself.
  if (!s.main) {
    if (s.spec.refresh) s.spec.refresh(f);
    emit searched(current_);
    return;
  }
  {
    searching_ = true;
    // Clears the flag when a query throws as well; if it stayed set, every later search would
    // return at the first line.
    struct Reset {
      bool& flag;
      ~Reset() { flag = false; }
    } reset{searching_};
    // The previous rows go before the new ones are read (freed on a worker
    // meanwhile): a large result is then held once, not twice.
    dropRows(*s.main, s.mainRows);
    if (s.lower) {
      dropRows(*s.lower, s.lowerRows);
      s.caption->clear();
    }
    // If the query throws, the view stays empty instead of showing rows of the previous filters
    // under the new ones.
    s.mainRows = dm().db().query(s.spec.query(f));
    fill(*s.main, s.spec.main, s.mainRows);
    // The first row as the grid displays it, which need not be row 0 of the result when the grid
    // is sorted.
    if (!s.mainRows.empty()) s.main->setCurrentRow(s.main->rowsInViewOrder().front());
  }
  // Outside the block, so searching_ is clear again. The row changes made while filling were
  // skipped, so this is the one load of the lower grid; without main rows it empties it.
  loadLower();
  s.main->view()->setFocus();
  emit searched(current_);
}

void StatsScreen::loadLower() {
  if (current_ < 0) return;
  Slot& s = views_[current_];
  if (!s.lower || !s.main) return;
  const int r = currentMainRow(current_);
  // No current row, as after a search without results: the grid, its result and the caption are
  // emptied together, so that no details of an earlier row remain.
  if (r < 0) {
    s.lowerRows = {};
    s.lower->model()->clear();
    s.caption->clear();
  } else {
    dropRows(*s.lower, s.lowerRows);
    // The filters are read again at each row change. The query gets the whole main result and the
    // row number, so it can take its key from any column, hidden ones included.
    s.lowerRows = dm().db().query(s.spec.lowerQuery(filters(), s.mainRows, r));
    fill(*s.lower, s.spec.lower, s.lowerRows);
    s.caption->setText(s.spec.lowerCaption ? s.spec.lowerCaption(s.mainRows, r) : QString());
  }
  emit lowerLoaded(current_);
}

QAbstractButton* StatsScreen::viewButton(int index) const { return radios_ ? radios_->button(index) : nullptr; }

// Gives an index into mainRows, or -1 for a page view, for no current row, or for a row the result
// does not hold. Callers must test for -1 before reading a cell.
int StatsScreen::currentMainRow(int index) const {
  if (!views_[index].main) return -1;
  const int r = views_[index].main->currentRow();
  return r >= 0 && r < views_[index].mainRows.size() ? r : -1;
}

int StatsScreen::currentLowerRow(int index) const {
  if (!views_[index].lower) return -1;
  const int r = views_[index].lower->currentRow();
  return r >= 0 && r < views_[index].lowerRows.size() ? r : -1;
}

std::vector<int> StatsScreen::mainRowsInViewOrder(int index) const {
  if (!views_[index].main) return {};
  const QList<int> rows = views_[index].main->rowsInViewOrder();
  return {rows.begin(), rows.end()};
}

QString StatsScreen::mainText(int index, int row, const QString& column) const {
  return views_[index].mainRows.text(row, column);
}

void StatsScreen::applyColumns() {
  for (Slot& s : views_) {
    if (!s.main) continue;
    for (const Column& c : s.spec.main.columns) s.main->setColumnVisible(c.field, columnShown(c));
    if (s.lower)
      for (const Column& c : s.spec.lower.columns) s.lower->setColumnVisible(c.field, columnShown(c));
  }
}

int StatsScreen::lowerGridHeight(int formHeight) {
  // The lower panel: 245 pixels on small screens, else half of what the
  // filter and button rows leave; its grid 36 pixels less.
  const int panel = formHeight <= 650 ? 245 : (formHeight - 260) / 2;
  return panel - 36;
}

void StatsScreen::resizeEvent(QResizeEvent* e) {
  BaseDialog::resizeEvent(e);
  for (Slot& s : views_)
    if (s.lower) s.lower->setFixedHeight(lowerGridHeight(height()));
}

// Puts the filters back and returns to the first view without searching. The extra combos in
// choices_ keep their current item.
void StatsScreen::resetFilters() {
  if (from_ && to_) {
    const period::Range month = period::rangeOf(period::Period::ThisMonth, wallclock::today());
    setDates(month.from, month.to);
  }
  setClassPrefix({});
  if (key_) key_->clear();
  if (partner_) partner_->clear();
  partnerSn_.clear();
  hidePartnerPanels();
  // Item 0 is "所有仓库", or for a bound operator the first of his own warehouses.
  if (warehouse_ && warehouse_->count() > 0) warehouse_->setCurrentIndex(0);
  if (viewCount() > 0) showView(0);
  // showView enters a side only when the side changes. Called here as well, so that the partner
  // box and its list are also reset when view 0, or a view of the same side, was already current.
  if (viewCount() > 0) enterSide(0);
}

Partners StatsScreen::sideOf(int view) const {
  return view >= 0 && view < viewCount() ? views_[view].spec.partners : Partners::None;
}

// Also serves as a marker: filters() and showPartnerPanel compare the box with this text to
// recognise "every partner", so whatever fills the box for that case must take it from here.
QString StatsScreen::allPartnersText(Partners side) {
  switch (side) {
    case Partners::Suppliers: return QStringLiteral("全部供货商");
    case Partners::Customers: return QStringLiteral("全部客户");
    case Partners::None: break;
  }
  return {};
}

bool StatsScreen::bothSides() const {
  const auto has = [this](Partners p) {
    return std::any_of(views_.begin(), views_.end(), [p](const Slot& s) { return s.spec.partners == p; });
  };
  return has(Partners::Suppliers) && has(Partners::Customers);
}

void StatsScreen::enterSide(int view) {
  // A tab of another partner starts afresh: its period, every class, no
  // key, every partner and its list with the tick cleared.
  const Partners side = sideOf(view);
  const bool screenHasSides =
      std::any_of(views_.begin(), views_.end(), [](const Slot& s) { return s.spec.partners != Partners::None; });
  // A screen on which no view lists partners leaves here: its filters survive a change of tab, and
  // entered() is not called.
  if (!screenHasSides) return;
  if (row_.resets && from_ && to_) {
    const period::Range month = period::rangeOf(period::Period::ThisMonth, wallclock::today());
    setDates(month.from, month.to);
  }
  if (row_.resets) setClassPrefix({});
  if (row_.resets && key_) key_->clear();
  partnerSn_.clear();
  hidePartnerPanels();
  if (partner_) {
    // Views without a list have no partner box on such a screen.
    partner_->setText(allPartnersText(side));
    // A screen of both sides names the side's list; one of one side keeps
    // the caption it was given.
    if (bothSides())
      partnerLabel_->setText(side == Partners::Suppliers ? QStringLiteral("供货商：") : QStringLiteral("客户："));
    for (QWidget* w : {static_cast<QWidget*>(partnerLabel_), static_cast<QWidget*>(partner_),
                       static_cast<QWidget*>(partnerButton_)})
      w->setVisible(side != Partners::None);
  }
  if (side != Partners::None) {
    if (PartnerPanel* p = partnerPanel(side)) {
      if (QCheckBox* tick = p->allTick()) {
        // Blocked, so that clearing the tick is not taken for a click by the user.
        const QSignalBlocker block(tick);
        tick->setChecked(false);
      }
      p->reload();
    }
  }
  // Called last, so that a screen reacting to it finds the filters already reset.
  entered(view);
}

PartnerPanel* StatsScreen::partnerPanel(Partners side) {
  if (side == Partners::None || !partner_) return nullptr;
  // A reference into panels_, so the assignment below stores the panel. Each side's panel is made
  // on first use and kept, hidden, as a child of the screen.
  PartnerPanel*& p = panels_[side == Partners::Suppliers ? 0 : 1];
  if (p) return p;
  PartnerPanel::Side s = side == Partners::Suppliers ? PartnerPanel::suppliers() : PartnerPanel::customers();
  s.allCaption = side == Partners::Suppliers ? QStringLiteral("查询全部供货商") : QStringLiteral("查询全部客户");
  s.allText = allPartnersText(side);
  s.matched = {QStringLiteral("_name"), QStringLiteral("_jm")};
  if (row_.partnerMatchesCode) s.matched << QStringLiteral("_sn");
  p = new PartnerPanel(s, this);
  p->setObjectName(side == Partners::Suppliers ? QStringLiteral("pnl_Suppliers") : QStringLiteral("pnl_Customers"));
  p->hidePanel();
  connect(p, &PartnerPanel::picked, this, [this, side](const QString& sn, const QString& name) {
    // The partner is set before the signal and the search, because search() reads it through
    // filters(). Whoever handles partnerChosen can still change other filters before the query
    // runs.
    setPartner(sn, name);
    emit partnerChosen(side, sn);
    search();
  });
  connect(p, &PartnerPanel::allPicked, this, [this, side] {
    setPartner({}, allPartnersText(side));
    emit partnerChosen(side, {});
    search();
  });
  return p;
}

void StatsScreen::setPartner(const QString& sn, const QString& text) {
  hidePartnerPanels();
  partnerSn_ = sn;
  // setText does not emit textEdited, so the code stored just above is not cleared again.
  if (partner_) partner_->setText(text);
}

void StatsScreen::showPartnerPanel(bool filtered) {
  PartnerPanel* p = partnerPanel(sideOf(current_));
  if (!p) return;
  if (QCheckBox* tick = p->allTick()) {
    const QSignalBlocker block(tick);
    tick->setChecked(false);
  }
  // The panel is a child of the screen, so the lower left corner of the box is mapped to the
  // screen's coordinates and the panel opens 4 pixels below it. On a screen of 1000 by 700 it
  // measures 984 by 350; it never gets smaller than 560 by 220.
  const QPoint at = partner_->mapTo(this, QPoint(0, partner_->height()));
  p->setGeometry(8, at.y() + 4, qMax(560, width() - 16), qMax(220, height() / 2));
  p->raise();
  const QString text = partner_->text().trimmed();
  // Only typing filters the list. The button shows the whole list, and so does a box that still
  // holds the "all" text.
  filtered && text != allPartnersText(sideOf(current_)) ? p->showFiltered(text) : p->showAll();
}

void StatsScreen::hidePartnerPanels() {
  for (PartnerPanel* p : panels_)
    if (p) p->hidePanel();
}

// Passes the confirmation to the panel that is open; with none open nothing happens.
void StatsScreen::confirmKey() {
  for (PartnerPanel* p : panels_)
    if (p && p->shown()) return p->btnGhsOKClick();
}

// An open panel is closed first and the screen stays; only a call with no panel open closes the
// screen.
void StatsScreen::closeKey() {
  for (PartnerPanel* p : panels_)
    if (p && p->shown()) return p->hidePanel();
  reject();
}

// The order matters: the warehouses are filled before resetFilters picks the first one, and
// prepare() runs before the first query so that a screen can still adjust its filters.
void StatsScreen::FormActivate() {
  if (warehouse_) {
    // A bound operator gets only his warehouses and no "all" item.
    fillCombo(warehouse_, warehouseItems(dm().db(), kAllWarehouses));
  }
  activating_ = true;
  // Clears the flag on leaving, also when a step below throws; otherwise choosing a warehouse
  // would no longer search.
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{activating_};
  if (row_.resets) resetFilters();
  for (Slot& s : views_) {
    if (!s.main) continue;
    if (!s.spec.main.layoutName.isEmpty()) loadGridLayout(s.spec.main.layoutName, *s.main);
    if (s.lower && !s.spec.lower.layoutName.isEmpty()) loadGridLayout(s.spec.lower.layoutName, *s.lower);
  }
  prepare();
  // After the layouts, so that the rights decide which columns show, whatever a stored layout
  // holds.
  applyColumns();
  search();
}

// Only the visible columns are printed, but the data set carries every column of the model, with
// names and values in the same order. Rows follow the grid's display order, so the print is sorted
// as the screen is. A column with a format is aligned right, the others left.
report::Report StatsScreen::gridReport(grid::GridView& g, const QString& title) const {
  QList<report::ListColumn> columns;
  DataTable rows;
  const QStringList shown = g.visibleColumns();
  for (const QString& field : shown) {
    const int c = g.model()->columnIndex(field);
    const QString fmt = g.model()->format(field);
    columns << report::ListColumn(g.model()->caption(c), field, 1,
                                  fmt.isEmpty() ? report::HAlign::Left : report::HAlign::Right, fmt);
  }
  rows.columns = g.model()->columnNames();
  for (int r : g.rowsInViewOrder()) {
    QVariantList row;
    for (int c = 0; c < rows.columns.size(); ++c) row << g.model()->value(r, c);
    rows.rows.push_back(std::move(row));
  }
  return report::makeListReport(title.isEmpty() ? windowTitle() : title, columns, std::move(rows));
}

void StatsScreen::printGrid(grid::GridView& g, const QString& title) {
  if (g.recordCount() == 0) return;
  report::Report r = gridReport(g, title);
  // The report lives on this stack frame, so showReport must be finished with it when it returns.
  showReport(r);
}

void StatsScreen::printGridOfPeriod(grid::GridView& g, const QString& title) {
  if (g.recordCount() == 0) return;
  report::Report r = gridReport(g, title);
  const Filters f = filters();
  report::addPeriod(r, f.fromText(), f.toText());
  showReport(r);
}

void StatsScreen::printTemplateOfPeriod(const QString& file, const QString& dataSet, const db::ResultSet& rows) {
  if (rows.empty()) return;
  report::Report r;
  r.load(paths::inProgram(QStringLiteral("report/") + file));
  const Filters f = filters();
  r.setVariable(QStringLiteral("date1"), report::quoted(f.fromText()));
  r.setVariable(QStringLiteral("date2"), report::quoted(f.toText()));
  // The caller's result is const and stays with the screen; the report gets a copy of its own.
  DataTable copy = rows;
  r.setDataSet(dataSet, std::move(copy));
  showReport(r);
}

// The view must be one with a main grid. The reset comes first because it sets its own period and
// goes back to view 0, which would undo the two calls after it.
void StatsScreen::exportViewOf(int view, const QDate& from, const QDate& to, const QString& path) {
  resetFilters();
  setDates(from, to);
  showView(view);
  search();
  grid::GridView& g = *views_[view].main;
  for (const Column& c : views_[view].spec.main.columns) g.setColumnVisible(c.field, true);
  grid::exportGrid(g, path);
  // Sets the visibility by the rules of columnShown again, after the export had switched every
  // column on.
  applyColumns();
}

// Replaces whatever follows the last dot: "stats.xlsx" loses 5 characters and becomes "stats.xls",
// and "stats" gets the ending added. An empty path, a cancelled choice, stays empty so that the
// caller can still recognise it.
QString StatsScreen::statisticsExportName(const QString& path) {
  if (path.isEmpty()) return path;
  const QFileInfo info(path);
  const QString base = info.suffix().isEmpty() ? path : path.left(path.size() - info.suffix().size() - 1);
  return base + QStringLiteral(".xls");
}

void StatsScreen::exportGridAsked(grid::GridView& g) {
  if (g.recordCount() == 0 && !exportsEmpty) return;
  const QString path = askExportPath ? askExportPath() : QString();
  if (path.isEmpty()) return;
  // Screens with row_.resets write under the .xls name whatever ending was chosen; the others keep
  // the path as given.
  coreui::exportGridTo(g, row_.resets ? statisticsExportName(path) : path);
}

}  // namespace stats
