/*
 * Lists pending documents of one or several kinds, as headers with their lines or as single cells,
 * and runs the commands on them. The search boxes fill a PendingFilter, listed passes it to the
 * stores, and the result goes into the grid; setShspList then loads the current header's lines. A
 * change to the current document starts from a snapshot by selected, goes through the store of
 * that row's kind or a callback in config_, and ends in a new search, since row positions do not
 * survive a reload. Widgets are built once, while configure may run again.
 */
#include "coreui/documents/pendingtab.h"

#include <QScopedValueRollback>

#include <algorithm>
#include <functional>
#include <utility>

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QShortcut>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "core/services/rights.h"
#include "core/services/text.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/detail.h"
#include "coreui/documents/documentform.h"
#include "coreui/exportpath.h"
#include "coreui/formats.h"
#include "platform/base/messages.h"
#include "platform/base/usererror.h"
#include "platform/grid/editablemodel.h"
#include "platform/grid/gridview.h"
#include "platform/grid/resultmodel.h"
#include "platform/ui/guard.h"

namespace {

const QString kDocumentsOnly = QStringLiteral("该操作只能在“单据表”进行。");

// A grid whose configured cells take typed values, which go to the store
// instead of the model; the grid reloads after the editor has let go.
grid::GridView* editableGrid(QObject* owner, std::function<void(int, const QString&, const QString&)> edited,
                             grid::EditableModel** model) {
  auto* grid = new grid::GridView;
  auto* m = new grid::EditableModel(owner, grid::EditableModel::Start::Text, grid::EditableModel::Report::Queued,
                                    grid::EditableModel::Accept::Any);
  m->setEdited([edited = std::move(edited)](int row, const QString& column, int, const QString& typed) {
    edited(row, column, typed);
  });
  *model = m;
  grid->setModel(m);
  // Double click is not among the triggers, because on the line grid it also serves to open the
  // modify dialog.
  grid->view()->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                                QAbstractItemView::AnyKeyPressed);
  return grid;
}

// What a generic kind shows until its window configures the tab.
PendingTab::Config defaultConfig(const documents::TDocKind& k) {
  // Column names come from the kind's own description, so one default fits different tables. No
  // callback is set here, and commands that need one stay without effect until the window supplies
  // it.
  PendingTab::Config c;
  const documents::Header& h = k.header;
  c.headers = {{"单据号", h.number},    {"开单日期", h.date}, {"供货商", "ghs_name"}, {"仓库名称", "ck_name"},
               {"应付金额", h.payable}, {"实付金额", h.paid}, {"经办人", "u_name"},   {"操作员", h.operatorName}};
  const documents::Lines& l = k.lines;
  c.lines = {
      {"单据号", l.number}, {"商品编号", l.goods}, {"商品名称", "g_name"}, {"数量", l.quantity}, {"总金额", l.total}};
  c.cells = {{"单据号", k.sizes.number},
             {"商品编号", "g_sn"},
             {"颜色", "color_name"},
             {"尺码", "cm_name"},
             {"数量", k.sizes.quantity}};
  c.detailTable = k.sizes.table;
  c.deleteQuestion = QStringLiteral("您确定要删除“待审核”单据吗！");
  c.deleteLineQuestion = QStringLiteral("您确定要删除当前选中的商品吗！");
  return c;
}

// A kind's rows with its prefix in `kind`, its caption in `djlx` and its
// columns under the shared names.
db::ResultSet withShared(db::ResultSet rs, const QString& prefix, const QString& caption,
                         const std::vector<std::pair<QString, QString>>& shared) {
  std::vector<int> from;
  for (const auto& [name, column] : shared) {
    rs.columns << name;
    // -1 marks a shared name for which this kind has no column. The name is still added, with an
    // empty value in each row, so that the grid finds the same columns whichever kind a row comes
    // from.
    from.push_back(column.isEmpty() ? -1 : rs.columnIndex(column));
  }
  rs.columns << QStringLiteral("kind") << QStringLiteral("djlx");
  for (QVariantList& row : rs.rows) {
    const QVariantList own = row;
    for (const int i : from) row << (i >= 0 ? own.value(i) : QVariant());
    row << prefix << caption;
  }
  return rs;
}

// The rows of several kinds under the union of their columns.
db::ResultSet united(const std::vector<db::ResultSet>& parts) {
  // The first pass collects the column names in order of first appearance, the second moves each
  // value to its place. Parts with columns (id, a) and (id, b) give (id, a, b), and a row (7, 5)
  // of the second part becomes (7, empty, 5).
  db::ResultSet out;
  for (const db::ResultSet& p : parts)
    for (const QString& c : p.columns)
      if (out.columnIndex(c) < 0) out.columns << c;
  for (const db::ResultSet& p : parts) {
    std::vector<int> at;
    for (const QString& c : p.columns) at.push_back(out.columnIndex(c));
    for (const QVariantList& row : p.rows) {
      QVariantList r(out.columns.size());
      for (int i = 0; i < row.size(); ++i) r[at[size_t(i)]] = row[i];
      out.rows.push_back(r);
    }
  }
  return out;
}

// Rows ordered by the columns given (numbers as numbers), then kind and id.
void sortRows(db::ResultSet& rs, QStringList by, bool descending) {
  by << QStringLiteral("kind") << QStringLiteral("id");
  // Kind and id settle ties, so rows with equal keys keep the same order from one search to the
  // next. The direction applies to them as well: in a descending list, equal numbers show the
  // higher id first.
  std::vector<int> at;
  for (const QString& c : by) at.push_back(rs.columnIndex(c));
  std::stable_sort(rs.rows.begin(), rs.rows.end(), [&](const QVariantList& a, const QVariantList& b) {
    for (const int i : at) {
      // A column that the result lacks is skipped, and values that cannot be ordered against each
      // other leave the decision to the next column.
      if (i < 0) continue;
      const QPartialOrdering o = QVariant::compare(a[i], b[i]);
      if (o == QPartialOrdering::Less) return !descending;
      if (o == QPartialOrdering::Greater) return descending;
    }
    return false;
  });
}

QStringList columnNames(const std::vector<PendingTab::Column>& cols) {
  QStringList out;
  for (const auto& c : cols) out << c.column;
  return out;
}

}  // namespace

PartnerPanel::Side PendingTab::pendingSuppliers() {
  PartnerPanel::Side s = PartnerPanel::suppliers();
  // The caption is what makes PartnerPanel create its "all" tick, which PartnerPanel::suppliers
  // leaves out.
  s.allCaption = QStringLiteral("查询全部供货商");
  return s;
}

PendingTab::PendingTab(DocumentForm& form, QWidget* parent) : QWidget(parent), form_(form) {
  askExportPath = [this] { return coreui::askExportPath(this); };
  // build has to come first, because configure writes into the widgets and ends with a search. The
  // constructor therefore already reads from the store.
  build();
  configure(defaultConfig(form_.store().kind()));
}

void PendingTab::build() {
  auto* root = new QVBoxLayout(this);

  auto* search = new QHBoxLayout;
  partnerLabel_ = new QLabel;
  partnerKey_ = new QLineEdit;
  partnerKey_->setMaxLength(32);
  btnPartner_ = new QPushButton(QStringLiteral("…"));
  btnPartner_->setFixedWidth(28);
  order_ = new QComboBox;
  order_->addItems({QStringLiteral("顺序"), QStringLiteral("倒序")});
  docKey_ = new QLineEdit;
  goodsLabel_ = new QLabel(QStringLiteral("商品名称编号："));
  goodsKey_ = new QLineEdit;
  auto* btnSearch = new QPushButton(QStringLiteral("查询(F2)"));
  viewDocs_ = new QRadioButton(QStringLiteral("单据表"));
  viewCells_ = new QRadioButton(QStringLiteral("颜色尺码"));
  viewDocs_->setChecked(true);
  search->addWidget(partnerLabel_);
  search->addWidget(partnerKey_, 2);
  search->addWidget(btnPartner_);
  search->addWidget(new QLabel(QStringLiteral("日期排列：")));
  search->addWidget(order_);
  search->addWidget(new QLabel(QStringLiteral("单据信息：")));
  search->addWidget(docKey_, 2);
  search->addWidget(goodsLabel_);
  search->addWidget(goodsKey_, 2);
  search->addWidget(btnSearch);
  search->addWidget(viewDocs_);
  search->addWidget(viewCells_);
  unequal_ = new QCheckBox;
  unequal_->hide();
  search->addWidget(unequal_);
  root->addLayout(search);

  auto* commands = new QHBoxLayout;
  btnChaKan_ = new QPushButton(QStringLiteral("查看单据"));
  btnDele_ = new QPushButton(QStringLiteral("删除单据"));
  btnCheck_ = new QPushButton(QStringLiteral("审核全部"));
  btnDate_ = new QPushButton(QStringLiteral("修改"));
  btnCkHt_ = new QPushButton(QStringLiteral("查看合同"));
  btnExport_ = new QPushButton(QStringLiteral("导出"));
  btnPrin_ = new QPushButton(QStringLiteral("打印"));
  btnLxdy_ = new QPushButton(QStringLiteral("连续打印"));
  auto* btnExit = new QPushButton(QStringLiteral("退出"));
  for (QPushButton* b : {btnChaKan_, btnDele_, btnCheck_, btnDate_, btnCkHt_, btnExport_, btnPrin_, btnLxdy_, btnExit})
    commands->addWidget(b);
  explain_ = new QLabel;
  explain_->setStyleSheet(QStringLiteral("color:#0000c0"));
  commands->addSpacing(12);
  commands->addWidget(explain_, 1);
  root->addLayout(commands);

  views_ = new QStackedWidget;
  auto* docs = new QWidget;
  auto* dv = new QVBoxLayout(docs);
  dv->setContentsMargins(0, 0, 0, 0);
  headerGrid_ = new grid::GridView;
  dv->addWidget(headerGrid_, 1);
  linesPanel_ = new QWidget;
  auto* lv = new QVBoxLayout(linesPanel_);
  lv->setContentsMargins(0, 0, 0, 0);
  auto* lineBar = new QHBoxLayout;
  linesCaption_ = new QLabel;
  linesPartner_ = new QLabel;
  linesPartner_->setStyleSheet(QStringLiteral("color:red;font-weight:bold"));
  auto* linkMx = new QLabel(QStringLiteral("<a href=\"mx\">查看详细数量</a>"));
  btnAdd_ = new QPushButton(QStringLiteral("新增商品"));
  btnModi_ = new QPushButton(QStringLiteral("修改商品"));
  btnDeleLine_ = new QPushButton(QStringLiteral("删除商品"));
  lineBar->addWidget(linesCaption_);
  lineBar->addWidget(linesPartner_, 1);
  lineBar->addWidget(linkMx);
  lineBar->addWidget(btnAdd_);
  btnAddOther_ = new QPushButton;
  btnAddOther_->hide();
  lineBar->addWidget(btnAddOther_);
  lineBar->addWidget(btnModi_);
  lineBar->addWidget(btnDeleLine_);
  lv->addLayout(lineBar);
  lineGrid_ = editableGrid(
      this, [this](int row, const QString& column, const QString& typed) { lineEdited(row, column, typed); },
      &lineModel_);
  lv->addWidget(lineGrid_, 1);
  dv->addWidget(linesPanel_);
  views_->addWidget(docs);
  auto* cells = new QWidget;
  auto* cv = new QVBoxLayout(cells);
  cv->setContentsMargins(0, 0, 0, 0);
  cellsHint_ = new QLabel;
  cellsHint_->setStyleSheet(QStringLiteral("color:#0000c0"));
  cellsHint_->hide();
  cv->addWidget(cellsHint_);
  // The column name is ignored since applySettings makes no cell column but the quantity editable.
  cellGrid_ = editableGrid(
      this, [this](int row, const QString&, const QString& typed) { setCellChange(row, typed); }, &cellModel_);
  cv->addWidget(cellGrid_, 1);
  views_->addWidget(cells);
  root->addWidget(views_, 1);
  for (grid::GridView* g : {headerGrid_, lineGrid_, cellGrid_}) {
    g->setFooterVisible(true);
    g->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->view()->setSelectionMode(QAbstractItemView::SingleSelection);
    g->view()->setContextMenuPolicy(Qt::CustomContextMenu);
  }

  // headerMenu, lineMenu and cellMenu enable these entries by position, so inserting or moving an
  // action here means adjusting the indexes there.
  headerMenu_ = new QMenu(this);
  headerMenu_->addAction(QStringLiteral("单据审核(&W)"), this, &PendingTab::btnRChkClick);
  headerMenu_->addAction(QStringLiteral("查看单据(&X)"), this, &PendingTab::btn_ChaKanClick);
  headerMenu_->addAction(QStringLiteral("删除单据(&Y)"), this, &PendingTab::btn_DeleClick);
  headerMenu_->addAction(QStringLiteral("更改日期(&Z)"), this, &PendingTab::btn_DateClick);
  headerMenu_->addAction(QStringLiteral("导出Excel表(&E)"), this, &PendingTab::btn_ExportClick);
  lineMenu_ = new QMenu(this);
  lineMenu_->addAction(QStringLiteral("增加商品(&X)"), this, &PendingTab::btnAddClick);
  lineMenu_->addAction(QStringLiteral("修改商品(&Y)"), this, &PendingTab::btnTab2ModiClick);
  lineMenu_->addAction(QStringLiteral("删除商品 (&Z)"), this, &PendingTab::btnDeleClick);
  cellMenu_ = new QMenu(this);
  cellMenu_->addAction(QStringLiteral("删除(&D)"), this, &PendingTab::deleteCellsClick);

  // Signals are connected after the controls have got their starting values. Adding the first item
  // to a combo box changes its index, and with the connection in place that would start a search
  // before any configuration exists.
  connect(btnSearch, &QPushButton::clicked, this, &PendingTab::btnSearch2Click);
  connect(order_, &QComboBox::currentIndexChanged, this, &PendingTab::btnSearch2Click);
  // One connection serves both radio buttons: they share a parent and exclude each other, so
  // choosing either one toggles viewDocs_.
  connect(viewDocs_, &QRadioButton::toggled, this, [this](bool on) { setView(on ? View::Documents : View::Cells); });
  connect(unequal_, &QCheckBox::toggled, this, &PendingTab::btnSearch2Click);
  connect(partnerKey_, &QLineEdit::returnPressed, this, &PendingTab::btnSearch2Click);
  connect(partnerKey_, &QLineEdit::textEdited, this, &PendingTab::partnerTyped);
  connect(btnPartner_, &QPushButton::clicked, this, &PendingTab::btnPartnerClick);
  connect(btnChaKan_, &QPushButton::clicked, this, &PendingTab::btn_ChaKanClick);
  connect(btnDele_, &QPushButton::clicked, this, &PendingTab::btn_DeleClick);
  connect(btnCheck_, &QPushButton::clicked, this, &PendingTab::btn_CheckClick);
  connect(btnDate_, &QPushButton::clicked, this, &PendingTab::btn_DateClick);
  connect(btnCkHt_, &QPushButton::clicked, this, &PendingTab::btnCkHtClick);
  connect(btnExport_, &QPushButton::clicked, this, &PendingTab::btn_ExportClick);
  connect(btnPrin_, &QPushButton::clicked, this, &PendingTab::btn_PrinClick);
  connect(btnLxdy_, &QPushButton::clicked, this, &PendingTab::btn_LxdyClick);
  connect(btnExit, &QPushButton::clicked, &form_, &DocumentForm::closeKey);
  connect(btnAdd_, &QPushButton::clicked, this, &PendingTab::btnAddClick);
  connect(btnAddOther_, &QPushButton::clicked, this, [this] {
    const Selected s = selected();
    // The same conditions that enable the button are checked again here against the current
    // selection and rights.
    if (s.headerId == 0 || !config_.addOtherLines || !rightOf(config_.addLineRight)) return;
    config_.addOtherLines(s);
    reloadKeeping(s, 0);
  });
  connect(btnModi_, &QPushButton::clicked, this, &PendingTab::btnTab2ModiClick);
  connect(btnDeleLine_, &QPushButton::clicked, this, &PendingTab::btnDeleClick);
  connect(linkMx, &QLabel::linkActivated, this, &PendingTab::linkMxClick);
  connect(headerGrid_->view(), &QTableView::doubleClicked, this, &PendingTab::btn_ChaKanClick);
  connect(lineGrid_->view(), &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
    // A double click on an editable cell is left to typing; the dialog opens from the other cells
    // of the line.
    if (!(i.flags() & Qt::ItemIsEditable)) btnTab2ModiClick();
  });
  connect(headerGrid_->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
    if (headerGrid_->recordCount() > 0) headerMenu()->popup(headerGrid_->view()->viewport()->mapToGlobal(p));
  });
  connect(lineGrid_->view(), &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { lineMenu()->popup(lineGrid_->view()->viewport()->mapToGlobal(p)); });
  connect(cellGrid_->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
    // An empty question means that the window offers no deletion of cells, so the text also works
    // as the switch for this menu.
    if (!config_.deleteCellsQuestion.isEmpty() && cellGrid_->recordCount() > 0)
      cellMenu()->popup(cellGrid_->view()->viewport()->mapToGlobal(p));
  });
  // Any move to another header (click, arrows, page keys) shows its lines.
  connect(headerGrid_->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
    // Skipped while a search refills the grid, as btnSearch2Click loads the lines itself once the
    // rows are in place. The connection belongs to the present selection model; giving the view
    // another model would replace that object and silence this slot.
    if (!loading_) setShspList();
  });
}

// config_ must be in place before makePanel, which builds the picker from partnerSide, and before
// applyConfig, which finishes with a new search. Calling this again replaces the whole
// configuration and does not merge it with the previous one.
void PendingTab::configure(Config c) {
  config_ = std::move(c);
  btnAddOther_->setText(config_.addOtherCaption);
  btnAddOther_->setVisible(bool(config_.addOtherLines));
  makePanel();
  applyConfig();
}

// Brings buttons and editable columns in line with the current settings and rights. It runs from
// applyConfig and again each time the tab is shown, so a change made in between takes effect
// without a new configuration.
void PendingTab::applySettings() {
  btnCkHt_->setVisible(config_.contractShown && config_.contractShown());
  // The date dialog is offered once the kind has one.
  btnDate_->setEnabled(bool(config_.changeDate) && settings::canChangeDocDate);
  QStringList editable;
  // A negative field marks a column that is for display only. When the window gives no
  // lineFieldEditable, each column with a field can be typed into; otherwise that callback decides
  // field by field.
  for (const Column& col : config_.lines)
    if (col.field >= 0 && (!config_.lineFieldEditable || config_.lineFieldEditable(posting::LineField(col.field))))
      editable << col.column;
  lineModel_->setEditable(editable);
  // Typing a cell quantity needs the same right as adding lines, and setCellChange checks it once
  // more before writing.
  const bool cellsEditable = config_.cellQtyEditable && rightOf(config_.addLineRight);
  cellModel_->setEditable(cellsEditable ? QStringList{form_.store().kind().sizes.quantity} : QStringList{});
}

void PendingTab::makePanel() {
  // Deleting the old panel also removes its connections and its two shortcuts, so a repeated
  // configure does not leave F5 or Esc bound twice.
  delete panel_;
  panel_ = new PartnerPanel(config_.partnerSide, this);
  connect(panel_, &PartnerPanel::picked, this, [this](const QString&, const QString& name) { takePartner(name); });
  connect(panel_, &PartnerPanel::allPicked, this, &PendingTab::takeAllPartners);
  // F5 and Esc belong to the panel while the focus is in it.
  auto* ok = new QShortcut(QKeySequence(Qt::Key_F5), panel_, panel_, &PartnerPanel::btnGhsOKClick);
  ok->setContext(Qt::WidgetWithChildrenShortcut);
  auto* exit = new QShortcut(QKeySequence(Qt::Key_Escape), panel_, panel_, &PartnerPanel::hidePanel);
  exit->setContext(Qt::WidgetWithChildrenShortcut);
}

void PendingTab::applyConfig() {
  partnerLabel_->setText(config_.partnerSearchLabel);
  linesCaption_->setText(config_.partnerLabel);
  explain_->setText(config_.explanation.isEmpty() ? QString()
                                                  : QStringLiteral("说明：") + config_.explanation.join('\n'));
  applySettings();
  auto apply = [this](grid::GridView* g, const std::vector<Column>& cols, const QStringList& sums) {
    for (const Column& col : cols) g->setCaption(col.column, col.caption);
    g->showColumns(columnNames(cols));
    for (const QString& a : config_.amountColumns) formats::setAmountColumnFormat(*g, a);
    for (const QString& q : config_.qtyColumns) formats::setQtyColumnFormat(*g, q);
    for (const QString& s : sums) {
      g->setSummary(s, grid::Summary::Sum);
      // A summed column listed among the quantities gets the quantity footer format, and the other
      // sums are shown as amounts.
      if (config_.qtyColumns.contains(s))
        formats::setQtyFooterFormat(*g, s);
      else
        formats::setTotalFooterFormat(*g, s);
    }
  };
  apply(headerGrid_, config_.headers, config_.headerSums);
  apply(lineGrid_, config_.lines, config_.lineSums);
  apply(cellGrid_, config_.cells, config_.cellSums);
  unequal_->setText(config_.unequalCellsCaption);
  cellsHint_->setText(config_.cellsHint);
  // Several rows can be selected only where deleting cells is offered, because deleteCellsClick
  // acts on the whole selection.
  cellGrid_->view()->setSelectionMode(config_.deleteCellsQuestion.isEmpty() ? QAbstractItemView::SingleSelection
                                                                            : QAbstractItemView::ExtendedSelection);
  // Setting the same view again is intended: it refreshes the controls whose visibility depends on
  // the new texts, and it runs the search for the new columns.
  setView(view_);
}

bool PendingTab::rightOf(int position) const {
  // A window without a rights module, or a position of 0 or less, means that no right is required
  // and the answer is true. With a module set and position 3, hasRight is asked for that module
  // and 3.
  return config_.rightModule.isEmpty() || position <= 0 || hasRight(config_.rightModule, position);
}

void PendingTab::fillGrid(grid::GridView* g, const db::ResultSet& rs, const std::vector<Column>& cols) {
  g->model()->setTable(rs.columns, rs.rows);
  g->showColumns(columnNames(cols));
  // Cost columns are hidden after showColumns, so that a column listed in the configuration stays
  // out of sight for users who may not see costs.
  if (!settings::canSeeCost)
    for (const QString& c : config_.costColumns) g->setColumnVisible(c, false);
}

// ---------------------------------------------------------------- search

void PendingTab::setView(View v) {
  view_ = v;
  {
    // setChecked would emit toggled, which calls setView again and would search a second time.
    const QSignalBlocker b1(viewDocs_), b2(viewCells_);
    viewDocs_->setChecked(v == View::Documents);
    viewCells_->setChecked(v == View::Cells);
  }
  views_->setCurrentIndex(v == View::Documents ? 0 : 1);
  goodsLabel_->setVisible(v == View::Cells);
  goodsKey_->setVisible(v == View::Cells);
  unequal_->setVisible(v == View::Cells && !config_.unequalCellsCaption.isEmpty());
  cellsHint_->setVisible(v == View::Cells && !config_.cellsHint.isEmpty());
  btnSearch2Click();
}

void PendingTab::btnSearch2Click() {
  posting::PendingFilter f;
  f.partnerKey = sanitizeText(partnerKey_->text().trimmed());
  // The box may hold one of the texts that stand for all partners. Searching for it literally
  // would look for a partner of that name, so it counts as an empty key.
  if (config_.allPartners.contains(f.partnerKey)) f.partnerKey.clear();
  f.docKey = sanitizeText(docKey_->text().trimmed());
  f.goodsKey = sanitizeText(goodsKey_->text().trimmed());
  f.descending = order_->currentIndex() == 1;
  // With this setting at "1", users outside the admin role get a filter bound to their own
  // operator code. Both views take it, as it is set before they part.
  if (settings::csCgyh == QLatin1String("1") && !state::isAdminRole()) f.boundOperatorSn = state::curOperatorSn;
  if (view_ == View::Cells) {
    // The partner box stays filled in the cell view but has no influence there; the goods key and
    // the unequal tick narrow that list.
    f.partnerKey.clear();
    f.unequalLinesOnly = !config_.unequalCellsCaption.isEmpty() && unequal_->isChecked();
    fillGrid(cellGrid_, listed(Rows::Cells, f), config_.cells);
    return;
  }
  // loading_ covers the refill and the selection of the first row. The lines are then read once by
  // the explicit setShspList, which also runs for an empty result and clears the lines of the
  // previous one.
  loading_ = true;
  headers_ = listed(Rows::Headers, f);
  fillGrid(headerGrid_, headers_, config_.headers);
  if (headers_.size() > 0) headerGrid_->setCurrentRow(0);
  loading_ = false;
  setShspList();
  // Focus moves to the list only when the tab is on screen; a search during construction or
  // configuration leaves it where it was.
  if (isVisible() && headers_.size() > 0) headerGrid_->view()->setFocus();
}

db::ResultSet PendingTab::listed(Rows which, const posting::PendingFilter& f) {
  // With no kinds configured the form's own store answers directly and its row order is kept.
  if (config_.kinds.empty())
    return which == Rows::Cells ? form_.store().pendingCells(f) : form_.store().pendingHeaders(f);
  std::vector<db::ResultSet> parts;
  // Each kind is queried in its own store with the same filter. Its date, and its price or note,
  // are repeated under shared names, so one grid column can show them although the kinds name them
  // differently.
  for (const auto& [prefix, caption] : config_.kinds) {
    posting::DocumentStore& st = storeOf(prefix);
    const documents::TDocKind& k = st.kind();
    if (which == Rows::Cells)
      parts.push_back(withShared(st.pendingCells(f), prefix, caption,
                                 {{QStringLiteral("doc_date"), k.header.date}, {QStringLiteral("line_dj"), k.lines.price}}));
    else
      parts.push_back(withShared(st.pendingHeaders(f), prefix, caption,
                                 {{QStringLiteral("doc_date"), k.header.date}, {QStringLiteral("doc_note"), k.header.note}}));
  }
  // Each store orders only its own rows, so the joined list is sorted anew. The sort columns carry
  // the names used by the form's kind; a row lacking such a column has an empty value there.
  db::ResultSet all = united(parts);
  const documents::TDocKind& k = form_.store().kind();
  if (which == Rows::Cells)
    sortRows(all, {k.sizes.number, QStringLiteral("g_sn"), QStringLiteral("cm_sn"), QStringLiteral("color_sn"), k.sizes.quantity},
             false);
  else
    sortRows(all, {k.header.number}, f.descending);
  return all;
}

posting::DocumentStore& PendingTab::storeOf(const QString& prefix) const {
  // An empty prefix, as in the result of selected when no row is chosen, leads to the form's own
  // store, so callers need no separate check.
  if (prefix.isEmpty() || prefix == form_.store().kind().prefix) return form_.store();
  auto& st = stores_[prefix];
  // Stores of other kinds are created on first use and kept, on the same database as the form's
  // store. Later calls with that prefix return the same object.
  if (!st)
    st = std::make_unique<posting::DocumentStore>(posting::DocumentStore::forPrefix(form_.store().database(), prefix));
  return *st;
}

QString PendingTab::kindAt(int row) const {
  // A list of one kind carries no "kind" column, since only withShared adds it, so the form's kind
  // is the answer for each row.
  if (config_.kinds.empty()) return form_.store().kind().prefix;
  return db::ResultSet::cellText(headerGrid_->model()->value(row, QStringLiteral("kind")));
}

QString PendingTab::cellKindAt(int row) const {
  if (config_.kinds.empty()) return form_.store().kind().prefix;
  return db::ResultSet::cellText(cellModel_->value(row, QStringLiteral("kind")));
}

void PendingTab::takePartner(const QString& name) {
  panel_->hidePanel();
  // setText does not emit textEdited, so filling the box from here does not open the panel again
  // through partnerTyped.
  partnerKey_->setText(name);
  btnSearch2Click();
}

void PendingTab::takeAllPartners() {
  panel_->hidePanel();
  // The text placed in the box must also be listed in config_.allPartners; otherwise
  // btnSearch2Click would take it for a partner to look up.
  takePartner(config_.partnerSide.allText.isEmpty() ? config_.allPartners.value(0) : config_.partnerSide.allText);
}

void PendingTab::btnPartnerClick() {
  const QPoint below = partnerKey_->mapTo(this, QPoint(0, partnerKey_->height()));
  // The panel lies over the tab just below the partner box, 8 pixels from the left, and is at
  // least 600 by 240. A tab of 1000 by 700 gives 984 by 350, while one only 400 high still gives a
  // height of 240.
  panel_->setGeometry(8, below.y() + 4, qMax(600, width() - 16), qMax(240, height() / 2));
  panel_->showAll();
}

void PendingTab::partnerTyped() {
  // Opening through btnPartnerClick places the panel and lists all partners first; the next call
  // then narrows the list to the typed text. When the panel is already open, only the filter
  // changes.
  if (!panel_->shown()) btnPartnerClick();
  panel_->showFiltered(partnerKey_->text().trimmed());
}

// Copies what the commands need from the current header row, so the values remain usable after a
// reload has replaced the rows. A headerId of 0 means that there is no current row, and callers
// test for that.
PendingTab::Selected PendingTab::selected() const {
  Selected s;
  const int r = headerGrid_->currentRow();
  if (r < 0 || r >= headerGrid_->model()->rowCount()) return s;
  const grid::ResultModel* m = headerGrid_->model();
  s.prefix = kindAt(r);
  // Column names are taken from the row's own kind, because in a mixed list two rows may keep
  // their number or date in different columns.
  const documents::Header& h = storeOf(s.prefix).kind().header;
  s.headerId = m->value(r, QStringLiteral("id")).toLongLong();
  s.docNo = m->value(r, h.number).toString();
  s.date = m->value(r, h.date).toString();
  s.warehouseSn = m->value(r, h.warehouse).toString();
  // A kind may have no partner or contract column; its name is then empty, and so is the value.
  s.partnerSn = h.partner.isEmpty() ? QString() : m->value(r, h.partner).toString();
  s.partnerName = m->value(r, QStringLiteral("partner_name")).toString();
  s.contract = h.contract.isEmpty() ? QString() : m->value(r, h.contract).toString();
  // This is the number held by the entry form at the moment, not one read from the selected row.
  s.entryNo = form_.docNo();
  return s;
}

qint64 PendingTab::selectedLineId() const {
  const int r = lineGrid_->currentRow();
  if (r < 0 || r >= lineModel_->rowCount()) return 0;
  return lineModel_->value(r, QStringLiteral("id")).toLongLong();
}

bool PendingTab::selectHeader(qint64 headerId) { return selectHeader(form_.store().kind().prefix, headerId); }

bool PendingTab::selectHeader(const QString& prefix, qint64 headerId) {
  // Id and kind are compared together, since rows of two kinds may carry the same id.
  for (int r = 0; r < headerGrid_->model()->rowCount(); ++r)
    if (headerGrid_->model()->value(r, QStringLiteral("id")).toLongLong() == headerId && kindAt(r) == prefix) {
      headerGrid_->setCurrentRow(r);
      // setCurrentRow signals a change only when the row really changes. If the wanted row is
      // already current, this call is what loads its lines.
      setShspList();
      return true;
    }
  return false;
}

bool PendingTab::selectLine(qint64 lineId) {
  for (int r = 0; r < lineModel_->rowCount(); ++r)
    if (lineModel_->value(r, QStringLiteral("id")).toLongLong() == lineId) {
      lineGrid_->setCurrentRow(r);
      return true;
    }
  return false;
}

void PendingTab::setShspList() {
  const Selected s = selected();
  if (s.headerId == 0) {
    lineModel_->clear();
    linesPartner_->clear();
  } else {
    const documents::Lines& l = storeOf(s.prefix).kind().lines;
    db::ResultSet lines = storeOf(s.prefix).pendingLines(s.headerId);
    // The lines get the same shared names whatever their kind, so one column setup fits them all.
    // The caption is left empty because the header row already shows it.
    if (!config_.kinds.empty())
      lines = withShared(std::move(lines), s.prefix, QString(),
                         {{QStringLiteral("line_sl"), l.quantity},
                          {QStringLiteral("line_dj"), l.price},
                          {QStringLiteral("line_zje"), l.total},
                          {QStringLiteral("line_note"), l.note}});
    fillGrid(lineGrid_, lines, config_.lines);
    if (lineModel_->rowCount() > 0) lineGrid_->setCurrentRow(0);
    // The caption is the partner's name unless the window names another header column for it.
    linesPartner_->setText(config_.linesCaptionColumn.isEmpty()
                               ? s.partnerName
                               : headerGrid_->model()->value(headerGrid_->currentRow(), config_.linesCaptionColumn).toString());
  }
  // The buttons follow the selection, the callbacks and the rights together. lineMenu copies their
  // state, so this place decides for the context menu as well.
  const bool any = s.headerId != 0;
  btnAdd_->setEnabled(any && bool(config_.addLines) && rightOf(config_.addLineRight));
  btnAddOther_->setEnabled(any && bool(config_.addOtherLines) && rightOf(config_.addLineRight));
  btnModi_->setEnabled(any && bool(config_.modifyLine));
  btnDeleLine_->setEnabled(any && rightOf(config_.deleteRight));
}

void PendingTab::reloadKeeping(const Selected& s, qint64 lineId) {
  btnSearch2Click();
  // If the document is no longer listed, the first row and its lines, as set by the search,
  // remain. A lineId of 0 likewise leaves the first line selected.
  if (!selectHeader(s.prefix, s.headerId)) return;
  if (lineId) selectLine(lineId);
}

// ---------------------------------------------------------------- headers

bool PendingTab::documentsOnly() {
  // The header grid keeps its current row while the cell view covers it, so without this check a
  // command could act on a document the user does not see.
  if (view_ == View::Documents) return true;
  msg::notify(kDocumentsOnly);
  return false;
}

void PendingTab::btn_ChaKanClick() {
  if (!documentsOnly()) return;
  const Selected s = selected();
  if (s.headerId == 0) return;
  // The window's own viewer takes precedence; without one, the form's printer shows the stored
  // document, provided there is a printer.
  if (config_.viewDocument)
    config_.viewDocument(s);
  else if (form_.printer())
    form_.printer()->viewStored(s.docNo);
}

void PendingTab::btn_DeleClick() {
  if (!documentsOnly()) return;
  const Selected s = selected();
  if (s.headerId == 0 || !rightOf(config_.deleteRight)) return;
  if (msg::ask(config_.deleteQuestion)) {
    // Errors from the store are handled by the guard, and the reload below runs in any case, also
    // after a "no". If the document was deleted, the selection falls to the first row.
    ui::guard(this, [&] { storeOf(s.prefix).deletePending(s.headerId); });
  }
  reloadKeeping(s, 0);
}

void PendingTab::btn_CheckClick() {
  if (!documentsOnly()) return;
  if (headers_.size() == 0 || !rightOf(config_.auditRight)) return;
  if (!config_.auditAllQuestion.isEmpty() && !msg::ask(config_.auditAllQuestion)) return;
  const QString number = form_.store().kind().header.number;
  QStringList numbers;
  // The numbers come from the last search result, so "all" means the documents listed under the
  // current filter. They are collected first, because the search that follows replaces headers_.
  for (int r = 0; r < headers_.size(); ++r) numbers << headers_.text(r, number);
  if (config_.auditAll) {
    // The batch callback takes all numbers at once and returns the refusals as text. The message
    // comes after the new search, so the user reads it with the remaining documents in view.
    const QString refusals = config_.auditAll(numbers);
    btnSearch2Click();
    if (!refusals.isEmpty()) msg::notify(refusals);
    return;
  }
  // Without a batch callback the form checks the documents one by one, and the list is read again
  // after the last.
  for (const QString& no : numbers) form_.checkDj(no);
  btnSearch2Click();
}

void PendingTab::btnRChkClick() {
  const Selected s = selected();
  if (s.headerId == 0 || !config_.auditDialog || !rightOf(config_.auditRight)) return;
  config_.auditDialog(s);
  btnSearch2Click();
}

void PendingTab::btn_DateClick() {
  if (!documentsOnly()) return;
  const Selected s = selected();
  if (s.headerId == 0 || !config_.changeDate || !settings::canChangeDocDate) return;
  config_.changeDate(s);
  // Moving a document may affect the number proposed in the entry form, so windows that ask for it
  // get that number refreshed. reloadKeeping goes by kind and id, and so finds the document even
  // when its own number has changed.
  if (config_.entryFollowsDateChange) form_.refreshEntryNumber();
  reloadKeeping(s, 0);
}

void PendingTab::btnCkHtClick() {
  if (!documentsOnly()) return;
  const Selected s = selected();
  // isVisibleTo reads the button's own visibility relative to this tab, so the decision made in
  // applySettings also holds when the command is called while the tab is not shown.
  if (s.headerId == 0 || s.contract.trimmed().isEmpty() || !config_.viewContract || !btnCkHt_->isVisibleTo(this))
    return;
  config_.viewContract(s.contract);
}

void PendingTab::btn_ExportClick() {
  // Export works in both views and takes the grid in front; an empty path means that no file was
  // chosen.
  grid::GridView* g = view_ == View::Documents ? headerGrid_ : cellGrid_;
  if (g->recordCount() == 0) return;
  const QString path = askExportPath();
  if (path.isEmpty()) return;
  coreui::exportGridTo(*g, path);
}

void PendingTab::btn_PrinClick() {
  if (!documentsOnly()) return;
  if (headers_.size() == 0 || !form_.printer()) return;
  form_.printer()->printList(headers_);
}

void PendingTab::btn_LxdyClick() {
  if (!documentsOnly()) return;
  if (headers_.size() == 0 || !form_.printer()) return;
  if (!config_.printAllQuestion.isEmpty() && !msg::ask(config_.printAllQuestion)) return;
  QStringList numbers;
  for (int r = 0; r < headers_.size(); ++r) numbers << headers_.text(r, form_.store().kind().header.number);
  // The window stays as it is while the run prints.
  const QScopedValueRollback guard(form_.batchPrinting, true);
  form_.printer()->printAll(numbers);
}

// ---------------------------------------------------------------- lines

void PendingTab::btnAddClick() {
  const Selected s = selected();
  if (s.headerId == 0 || !config_.addLines || !rightOf(config_.addLineRight)) return;
  config_.addLines(s);
  reloadKeeping(s, 0);
}

void PendingTab::btnTab2ModiClick() {
  const Selected s = selected();
  const qint64 line = selectedLineId();
  if (s.headerId == 0 || line == 0 || !config_.modifyLine) return;
  // The goods code is read before the callback, while the line row is still the one the user
  // chose.
  const QString goods = lineModel_->value(lineGrid_->currentRow(), storeOf(s.prefix).kind().lines.goods).toString();
  config_.modifyLine(s, line, goods);
  reloadKeeping(s, line);
}

void PendingTab::btnDeleClick() {
  const Selected s = selected();
  const qint64 line = selectedLineId();
  if (s.headerId == 0 || line == 0 || !rightOf(config_.deleteRight)) return;
  if (!msg::ask(config_.deleteLineQuestion)) return;
  // The store reports whether the document went along with the line. If it did, there is nothing
  // left to select and a plain search is enough; after a failure the flag stays false and the
  // document is selected again.
  bool documentWent = false;
  ui::guard(this, [&] { documentWent = storeOf(s.prefix).deletePendingLine(s.headerId, line); });
  if (documentWent)
    btnSearch2Click();
  else
    reloadKeeping(s, 0);
}

void PendingTab::linkMxClick() {
  const int r = lineGrid_->currentRow();
  if (r < 0 || r >= lineModel_->rowCount()) return;
  const documents::TDocKind& k = storeOf(selected().prefix).kind();
  // A list of one kind uses the detail table from the configuration, which may differ from the
  // kind's own; a mixed list has to use the table of the selected row's kind.
  showLineDetail(config_.kinds.empty() ? config_.detailTable : k.sizes.table,
                 lineModel_->value(r, k.lines.goods).toString(),
                 db::ResultSet::cellText(lineModel_->value(r, k.sizes.line)));
}

void PendingTab::setCellChange(int row, const QString& typed) {
  if (!config_.cellQtyEditable || !rightOf(config_.addLineRight) || row < 0 || row >= cellModel_->rowCount()) return;
  // The id is read before writing because the reload can move the row; the selection is restored
  // by this id afterwards.
  const qint64 cell = cellModel_->value(row, QStringLiteral("id")).toLongLong();
  ui::guard(this, [&] { storeOf(cellKindAt(row)).setPendingCellQty(cell, typed); });
  // The search runs after a refused entry as well, which puts the stored quantity back in place of
  // the typed text.
  btnSearch2Click();
  for (int r = 0; r < cellModel_->rowCount(); ++r)
    if (cellModel_->value(r, QStringLiteral("id")).toLongLong() == cell) {
      cellGrid_->setCurrentRow(r);
      break;
    }
}

void PendingTab::deleteCellsClick() {
  if (config_.deleteCellsQuestion.isEmpty() || !rightOf(config_.deleteRight)) return;
  std::map<QString, std::vector<qint64>> ids;
  for (const QModelIndex& i : cellGrid_->view()->selectionModel()->selectedRows())
    ids[cellKindAt(i.row())].push_back(cellModel_->value(i.row(), QStringLiteral("id")).toLongLong());
  if (ids.empty() || !msg::ask(config_.deleteCellsQuestion)) return;
  int deleted = 0;
  // When the guard reports a failure, both the reload and the success message are left out.
  if (!ui::guard(this, [&] {
        for (const auto& [prefix, cells] : ids) deleted += storeOf(prefix).deletePendingCells(cells);
      }))
    return;
  btnSearch2Click();
  msg::notify(QStringLiteral("成功删除：") + QString::number(deleted) + QStringLiteral("  个商品信息。"));
}

void PendingTab::lineEdited(int row, const QString& column, const QString& typed) {
  for (const Column& c : config_.lines)
    if (c.field >= 0 && c.column.compare(column, Qt::CaseInsensitive) == 0) {
      setChange(row, posting::LineField(c.field), typed);
      return;
    }
}

void PendingTab::setChange(int row, posting::LineField field, const QString& typed) {
  const Selected s = selected();
  if (s.headerId == 0 || row < 0 || row >= lineModel_->rowCount()) return;
  const qint64 line = lineModel_->value(row, QStringLiteral("id")).toLongLong();
  ui::guard(this, [&] {
    // The window may rewrite the typed text before it is stored. This happens inside the guard, so
    // an error it throws is handled like one from the store.
    const QString value = config_.adjustTyped ? config_.adjustTyped(field, typed) : typed;
    storeOf(s.prefix).editPendingLineField(s.headerId, line, field, value, posting::LineDecimals::current());
  });
  // Reading again shows what the store really holds, including amounts that depend on the edited
  // field, and restores the old value if the entry was refused.
  reloadKeeping(s, line);
}

void PendingTab::updateCheckShdjYfje() {
  const Selected s = selected();
  if (s.headerId == 0) return;
  // The line is noted first so that it is still the current one after the header amounts have been
  // updated and the list read again.
  const qint64 line = selectedLineId();
  ui::guard(this, [&] { storeOf(s.prefix).updateHeaderAmounts(s.headerId); });
  reloadKeeping(s, line);
}

// ---------------------------------------------------------------- menus, layout

QMenu* PendingTab::headerMenu() {
  // Entries 1 and 4, view and export, are not switched here; their handlers return on their own
  // when there is nothing to act on.
  const QList<QAction*> a = headerMenu_->actions();
  a[0]->setEnabled(bool(config_.auditDialog) && rightOf(config_.auditRight));
  a[2]->setEnabled(rightOf(config_.deleteRight));
  a[3]->setEnabled(btnDate_->isEnabled());
  return headerMenu_;
}

QMenu* PendingTab::lineMenu() {
  const QList<QAction*> a = lineMenu_->actions();
  a[0]->setEnabled(btnAdd_->isEnabled());
  a[1]->setEnabled(btnModi_->isEnabled());
  a[2]->setEnabled(btnDeleLine_->isEnabled());
  return lineMenu_;
}

QMenu* PendingTab::cellMenu() {
  cellMenu_->actions()[0]->setEnabled(rightOf(config_.deleteRight));
  return cellMenu_;
}

void PendingTab::layoutLines() {
  const int h = window() ? window()->height() : height();
  // The lines get a fixed height and the headers the rest. A window up to 650 high gives them 245;
  // one of 900 gives (900 - 260) / 2 = 320.
  const int panel = h <= 650 ? 245 : (h - 260) / 2;
  linesPanel_->setFixedHeight(panel);
}

void PendingTab::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Settings and rights may have changed while the tab was hidden, so they are applied again
  // before the user works with it.
  applySettings();
}

void PendingTab::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  layoutLines();
}
