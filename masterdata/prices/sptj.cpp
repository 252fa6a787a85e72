/*
 * Runs the price adjustment window: one tab filters the products and previews what each customer
 * class pays, the other queries, prints and exports the price history. loadProducts reads the
 * products into rows_, and the class, text and menu filters then only rebuild shown_, which maps
 * grid rows to rows_. Each move of the cursor makes setGridMx rewrite and reread the operator's
 * preview rows. btnSearchClick keeps its result in history_, which both the history grid and the
 * report use. While FormActivate resets the window, activating_ holds back the preview until the
 * list is complete.
 */
#include "masterdata/prices/sptj.h"

#include <algorithm>
#include <cmath>

#include <QAction>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QShortcut>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/state/dates.h"
#include "core/state/state.h"
#include "coreui/classtree.h"
#include "coreui/exportpath.h"
#include "coreui/formats.h"
#include "coreui/gridcolumns.h"
#include "coreui/lists/listscreen.h"
#include "masterdata/prices/rules/pricing.h"
#include "masterdata/prices/spxxgl_tj.h"
#include "platform/grid/gridview.h"
#include "platform/report/listreport.h"
#include "platform/ui/forms.h"
#include "platform/ui/guard.h"
#include "platform/ui/windowing.h"

namespace {

struct Caption {
  const char* field;
  const char* caption;
};

// Field names must match the columns of the product query; the order here is the order in which
// the fields are handed to the grid as visible.
const Caption kGoodsColumns[] = {
    {"g_sn", "商品编码"},  {"g_name", "商品名称"},  {"gc_name", "商品类别"}, {"dw_name", "单位"},
    {"g_jj", "预设进价"},  {"g_sj", "预设售价"},    {"gg_name", "产品规格"}, {"g_sccs", "生产厂商"},
    {"g_zdkc", "最低库存"}, {"g_tjsp", "特价商品"}, {"g_dxdz", "单项打折"},  {"g_hyj", "会员价"},
    {"g_tj", "特价"},       {"g_tjqx", "特价期限"}, {"g_ks", "开始日期"},    {"g_js", "结束日期"},
    {"g_jy", "禁用"},       {"g_sptm", "商品条码"}, {"g_dzll", "销售折扣"},  {"g_bz", "备注"}};

const Caption kPreviewColumns[] = {{"hl_name", "顾客分类"}, {"sp_sj", "零售单价"},  {"sp_dzll", "商品折扣"},
                                   {"sp_zk", "顾客折扣"},   {"sp_dxdz", "单项折扣"}, {"sp_zzzk", "最终折扣"},
                                   {"sp_tjsp", "特价商品"}, {"sp_tj", "顾客特价"},   {"sp_zzdj", "最终单价"}};

const Caption kHistoryColumns[] = {
    {"tj_rq", "调价时间"}, {"g_sn", "商品编号"}, {"g_name", "商品名称"}, {"tj_nr", "调价内容"}};

// The search also covers g_jm and color_jm, which the grid does not show, so a row can match
// without the typed text being visible in it.
const QStringList kSearchFields = {"g_jm", "g_name", "g_sn", "gg_name", "g_sptm", "color_jm"};

// N is deduced from the caption array, so its length never has to be passed. The model receives
// all columns of the result, and showColumns then limits the display to the captioned ones. The
// lines are passed separately from rows so that a filtered subset can be shown under the same
// columns.
template <size_t N>
void showTable(grid::GridView& g, const db::ResultSet& rows, const Caption (&columns)[N],
               std::vector<QVariantList> lines) {
  g.model()->setTable(rows.columns, std::move(lines));
  QStringList visible;
  for (const Caption& c : columns) {
    g.setCaption(QLatin1String(c.field), QString::fromUtf8(c.caption));
    visible << QLatin1String(c.field);
  }
  g.showColumns(visible);
}

QString quotedDate(const QDate& d) { return report::quoted(dates::dateText(d)); }

// Width of a text in full-width characters: Chinese ones count whole,
// digits, letters and quotes a little over half.
double textWidth(const QString& text) {
  // For example "售价12" counts 2 × 1.0 + 2 × 0.6 = 3.2.
  double w = 0;
  for (QChar c : text) w += c.unicode() >= 0x2E80 ? 1.0 : 0.6;
  return w;
}

// Height in mm a wrapped cell needs for a text of that width at its font
// size, with a line to spare for where the words break.
double wrappedHeight(const report::ReportObject& o, double width) {
  constexpr double mmPerPoint = 25.4 / 72;
  // At size 8 a full-width character takes 8 × 25.4 / 72 = 2.82 mm, so a cell 80 mm wide, less 1
  // mm, holds about 28. A text of width 100 then needs ceil(3.57) + 0.5 = 4.5 lines, and 4.5 ×
  // 2.82 × 1.3 + 1.5 gives about 18 mm. The lower bound of 1 keeps a very narrow cell from
  // dividing by zero or a negative number.
  const double perLine = std::max(1.0, (o.width - 1) / (o.fontSize * mmPerPoint));
  const double lines = width <= perLine ? 1 : std::ceil(width / perLine) + 0.5;
  return lines * o.fontSize * mmPerPoint * 1.3 + 1.5;
}

}  // namespace

TF_Sptj::TF_Sptj(QWidget* parent) : BaseDialog(parent) {
  setObjectName("TF_Sptj");
  setWindowTitle(QStringLiteral("商品调价"));
  resize(1100, 700);
  // Replaceable, so the finished report can be taken by a caller instead of opening the preview.
  showReport = [this](report::Report& r) { r.showPreview(this); };
  auto* root = new QVBoxLayout(this);
  tabs = new QTabWidget;
  root->addWidget(tabs);

  // Page "调价管理".
  auto* page1 = new QWidget;
  auto* row = new QHBoxLayout(page1);
  auto* left = new QVBoxLayout;
  left->addWidget(new QLabel(QStringLiteral("商品类别")));
  auto* classRow = new QHBoxLayout;
  classRow->addWidget(new QLabel(QStringLiteral("类别名称：")));
  edtClass = new QLineEdit;
  classRow->addWidget(edtClass);
  left->addLayout(classRow);
  tree = new QTreeWidget;
  tree->setHeaderHidden(true);
  left->addWidget(tree, 1);
  row->addLayout(left, 1);

  auto* right = new QVBoxLayout;
  auto* bar = new QHBoxLayout;
  bar->addWidget(new QLabel(QStringLiteral("输入商品相关信息进行查询(F6)：")));
  edtSearch = new QLineEdit;
  bar->addWidget(edtSearch, 1);
  auto* btnTj = new QPushButton(QStringLiteral("商品调价(F2)"));
  btnTj->setObjectName("btnTj");
  auto* btnExit1 = new QPushButton(QStringLiteral("退出"));
  for (QPushButton* b : {btnTj, btnExit1}) {
    b->setAutoDefault(false);
    bar->addWidget(b);
  }
  right->addLayout(bar);
  right->addWidget(new QLabel(QStringLiteral("商品列表")));
  grid = new grid::GridView;
  grid->setObjectName("gridGoods");
  grid->view()->setContextMenuPolicy(Qt::CustomContextMenu);
  grid->setFooterVisible(true);
  right->addWidget(grid, 1);
  boxMx = new QGroupBox(QStringLiteral("商品售价明细"));
  auto* mxLayout = new QVBoxLayout(boxMx);
  gridMx = new grid::GridView;
  gridMx->setObjectName("gridMx");
  gridMx->setFooterVisible(false);
  mxLayout->addWidget(gridMx);
  right->addWidget(boxMx);
  row->addLayout(right, 3);
  tabs->addTab(page1, QStringLiteral("调价管理"));

  popup = new QMenu(this);
  miHistory = popup->addAction(QStringLiteral("该商品调价记录(&X)"));
  miPromotion = popup->addAction(QStringLiteral("只显示特价商品(&Y)"));
  miForbidden = popup->addAction(QStringLiteral("只显示禁用商品(&Z)"));
  miPromotion->setCheckable(true);
  miForbidden->setCheckable(true);

  // Page "调价查询".
  auto* page2 = new QWidget;
  auto* col = new QVBoxLayout(page2);
  auto* filter = new QHBoxLayout;
  date1 = new QDateEdit;
  date2 = new QDateEdit;
  for (QDateEdit* d : {date1, date2}) {
    d->setDisplayFormat(dates::kDate);
    d->setCalendarPopup(true);
  }
  filter->addWidget(new QLabel(QStringLiteral("调价日期：")));
  filter->addWidget(date1);
  filter->addWidget(new QLabel(QStringLiteral("至")));
  filter->addWidget(date2);
  auto* btnPeriod = new QPushButton(QStringLiteral("▼"));
  btnPeriod->setObjectName("btnPeriod");
  btnPeriod->setAutoDefault(false);
  // The button's text is already an arrow, so the one Qt adds for a menu is hidden.
  btnPeriod->setStyleSheet(QStringLiteral("QPushButton::menu-indicator { image: none; width: 0; }"));
  periodMenu = new QMenu(this);
  // The position in this list is the item number periodRange switches on; reordering the entries
  // means reordering its cases too.
  const char* periods[] = {"今天(&T)",     "昨天(&U)", "前天(&V)", "最近七天(&W)",
                           "最近一月(&X)", "本月(&Y)", "上月(&Z)", "所有时间(&A)"};
  for (int i = 0; i < 8; ++i)
    periodMenu->addAction(QString::fromUtf8(periods[i]), this, [this, i] {
      // The index is captured by value, as the loop variable is gone when the action fires. Today
      // is read at the click, so a window left open past midnight still gets the right days.
      const auto [from, to] = periodRange(i, dates::currentDate());
      date1->setDate(from);
      date2->setDate(to);
      ui::guard(this, [&] { btnSearchClick(); });
    });
  btnPeriod->setMenu(periodMenu);
  filter->addWidget(btnPeriod);
  filter->addWidget(new QLabel(QStringLiteral("商品名称或编号：")));
  edtHistory = new QLineEdit;
  filter->addWidget(edtHistory, 1);
  QPushButton* btnSearch = new QPushButton(QStringLiteral("查询(F2)"));
  QPushButton* btnPrint = new QPushButton(QStringLiteral("打印"));
  QPushButton* btnExport = new QPushButton(QStringLiteral("导出"));
  QPushButton* btnExit2 = new QPushButton(QStringLiteral("退出"));
  for (QPushButton* b : {btnSearch, btnPrint, btnExport, btnExit2}) {
    b->setAutoDefault(false);
    filter->addWidget(b);
  }
  col->addLayout(filter);
  gridHistory = new grid::GridView;
  gridHistory->setObjectName("gridHistory");
  col->addWidget(gridHistory, 1);
  tabs->addTab(page2, QStringLiteral("调价查询"));

  connect(tree, &QTreeWidget::itemClicked, this, [this] { ui::guard(this, [&] { classClick(); }); });
  // textEdited fires for typing only, so clearing this edit from code does not start a class
  // search.
  connect(edtClass, &QLineEdit::textEdited, this, [this](const QString& t) { ui::guard(this, [&] { classSearch(t); }); });
  connect(edtSearch, &QLineEdit::textChanged, this,
          [this](const QString& t) { ui::guard(this, [&] { searchChanged(t); }); });
  connect(btnTj, &QPushButton::clicked, this, [this] { btnTjClick(); });
  connect(btnExit1, &QPushButton::clicked, this, &QDialog::reject);
  connect(grid->view(), &QTableView::doubleClicked, this, [this] { btnTjClick(); });
  // The detail grid follows the cursor, except during FormActivate, which fills it once at its
  // end.
  connect(grid->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
    if (!activating_) ui::guard(this, [&] { setGridMx(); });
  });
  connect(grid->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
    popup->popup(grid->view()->viewport()->mapToGlobal(p));
  });
  connect(miHistory, &QAction::triggered, this, [this] { ui::guard(this, [&] { showHistoryOfProduct(); }); });
  // triggered comes from the user's choice and not from setChecked, so the two setters can change
  // the ticks without calling each other.
  connect(miPromotion, &QAction::triggered, this, [this](bool on) { ui::guard(this, [&] { setPromotionOnly(on); }); });
  connect(miForbidden, &QAction::triggered, this, [this](bool on) { ui::guard(this, [&] { setForbiddenOnly(on); }); });
  // Opening the history tab runs its query at once; showHistoryOfProduct relies on this when it
  // switches tabs.
  connect(tabs, &QTabWidget::currentChanged, this, [this](int index) {
    if (index == 1 && !activating_) ui::guard(this, [&] { showHistoryPage(); });
  });
  connect(btnSearch, &QPushButton::clicked, this, [this] { ui::guard(this, [&] { btnSearchClick(); }); });
  connect(btnPrint, &QPushButton::clicked, this, [this] { ui::guard(this, [&] { btnPrintClick(); }); });
  connect(btnExport, &QPushButton::clicked, this, [this] {
    ui::guard(this, [&] {
      // An empty history is not exported, and the path is not even asked for.
      if (gridHistory->recordCount() == 0) return;
      const QString path = coreui::askExportPath(this);
      if (!path.isEmpty()) exportHistory(path);
    });
  });
  connect(btnExit2, &QPushButton::clicked, this, &QDialog::reject);
  auto* f6 = new QShortcut(QKeySequence(Qt::Key_F6), this);
  connect(f6, &QShortcut::activated, this, [this] {
    tabs->setCurrentIndex(0);
    edtSearch->setFocus();
  });
}


void TF_Sptj::resizeEvent(QResizeEvent* e) {
  BaseDialog::resizeEvent(e);
  placeDetailBox();
}

// At a window height of 650 or less the detail box gets 120 pixels, above that 200, which leaves
// the product list room on small screens.
void TF_Sptj::placeDetailBox() { boxMx->setFixedHeight(height() <= 650 ? 120 : 200); }

void TF_Sptj::searchKey() {
  if (tabs->currentIndex() == 1)
    ui::guard(this, [&] { btnSearchClick(); });
  else
    btnTjClick();
}

// The filters are reset before the products are loaded, because applyFilters reads the ticks,
// classPrefix_ and searchText_; a leftover value would hide products in a freshly opened window.
void TF_Sptj::FormActivate() {
  activating_ = true;
  // Clears the flag when loading throws as well; otherwise the preview would stop following the
  // cursor.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{activating_};
  tabs->setCurrentIndex(0);
  placeDetailBox();
  miPromotion->setChecked(false);
  miForbidden->setChecked(false);
  classPrefix_.clear();
  {
    // Clearing would emit textChanged and filter the previous product rows before the new ones are
    // read.
    const QSignalBlocker block(edtSearch);
    edtSearch->clear();
  }
  searchText_.clear();
  edtClass->clear();
  loadTree();
  loadProducts();
  activating_ = false;
  // The preview was held back so far and is now written once for the row under the cursor.
  setGridMx();
}

void TF_Sptj::loadTree() { fillGoodsClassTree(tree); }

QString TF_Sptj::selectedClassCode() const {
  // No selected class gives an empty code, which applyFilters takes as no class filter. The limit
  // makes the row with the lowest id decide if several share the key.
  if (!tree->currentItem()) return {};
  return db::valueText(dm().db().scalar("select gc_sn from qmx_goodsclass where gc_key=? order by id limit 1",
                                        {classKeyOf(tree)}));
}

// Walks the whole tree, subclasses included, and makes the first item with this key current. False
// means the key is not in the tree and the selection is unchanged.
bool TF_Sptj::selectClassKey(int key) {
  for (QTreeWidgetItemIterator it(tree); *it; ++it)
    if ((*it)->data(0, kGoodsClassKeyRole).toInt() == key) {
      tree->setCurrentItem(*it);
      (*it)->setExpanded(true);
      return true;
    }
  return false;
}

void TF_Sptj::loadProducts() {
  rows_ = dm().db().query(pricing::productListSql());
  applyFilters();
}

// Rebuilds the visible list from rows_ without a query. shown_ and the grid lines are filled in
// step: if only rows 1 and 3 of rows_ pass, shown_ is {1, 3} and grid row 1 stands for rows_ row
// 3. Code that starts from a grid row must go through shown_.
void TF_Sptj::applyFilters() {
  // Read before shown_ is cleared, since currentCode looks the product up through it.
  const QString keep = currentCode();
  shown_.clear();
  std::vector<QVariantList> lines;
  for (int r = 0; r < rows_.size(); ++r) {
    // Matching by prefix takes in the classes below the chosen one: a prefix of 01 keeps products
    // with class code 01 as well as 0102.
    if (!classPrefix_.isEmpty() && !rows_.text(r, "gc_sn").startsWith(classPrefix_)) continue;
    if (!lists::rowContains(rows_, r, kSearchFields, searchText_)) continue;
    if (miPromotion->isChecked() && rows_.value(r, "g_tjsp").toInt() == 0) continue;
    if (miForbidden->isChecked() && rows_.value(r, "g_jy").toInt() == 0) continue;
    shown_.push_back(r);
    lines.push_back(rows_.rows[size_t(r)]);
  }
  {
    // Replacing the table and moving the cursor would each trigger setGridMx, which writes to the
    // database. The signals are blocked here and one refresh follows after the block.
    const QSignalBlocker block(grid->view()->selectionModel());
    showTable(*grid, rows_, kGoodsColumns, std::move(lines));
    for (const char* f : {"g_jj", "g_sj", "g_hyj", "g_tj"}) formats::setAmountColumnFormat(*grid, QLatin1String(f));
    setTickColumns(*grid, {"g_tjsp", "g_dxdz", "g_tjqx", "g_jy"});
    grid->setSummary("g_name", grid::Summary::Count);
    grid->setFooterText("g_sn", QStringLiteral("商品合计:"));
    // The cursor returns to the same product if it passed the filters; if no row is current after
    // that, the first one is taken.
    if (!keep.isEmpty()) focusCode(keep);
    if (grid->currentRow() < 0 && !shown_.empty()) grid->setCurrentRow(0);
  }
  if (!activating_) setGridMx();
}

void TF_Sptj::classClick() {
  classPrefix_ = selectedClassCode();
  applyFilters();
}

void TF_Sptj::classSearch(const QString& typed) {
  const QString text = typed.trimmed();
  // Emptying the field leaves the current class and its filter as they are.
  if (text.isEmpty()) return;
  // Matches the start of the name or of gc_jm, the latter in upper case: typing "ab" compares the
  // first two characters of gc_jm with "AB" and those of gc_name with "ab". Classes whose gc_pid
  // is 0 are left out, and the lowest gc_key wins.
  const db::ResultSet r = dm().db().query(
      "select gc_key from qmx_goodsclass where gc_pid<>0 and (substr(gc_jm,1,?)=? or substr(gc_name,1,?)=?) "
      "order by gc_key limit 1",
      {int(text.size()), text.toUpper(), int(text.size()), text});
  if (r.size() == 0) return;
  // Making an item current from code does not emit itemClicked, so the filter has to be applied
  // explicitly.
  if (selectClassKey(r.value(0, "gc_key").toInt())) classClick();
}

void TF_Sptj::searchChanged(const QString& text) {
  searchText_ = text.trimmed();
  applyFilters();
}

void TF_Sptj::setPromotionOnly(bool on) {
  // Also sets the tick when the method is called directly instead of from the menu. Turning one of
  // the two filters on turns the other off; turning it off leaves the other alone.
  miPromotion->setChecked(on);
  if (on) miForbidden->setChecked(false);
  applyFilters();
}

void TF_Sptj::setForbiddenOnly(bool on) {
  miForbidden->setChecked(on);
  if (on) miPromotion->setChecked(false);
  applyFilters();
}

QStringList TF_Sptj::shownCodes() const {
  QStringList out;
  for (int r : shown_) out << rows_.text(r, "g_sn");
  return out;
}

QString TF_Sptj::currentCode() const {
  const int row = grid->currentRow();
  // Covers a grid without a current row and a row beyond the filtered list; callers take the empty
  // code as no product.
  if (row < 0 || row >= int(shown_.size())) return {};
  return rows_.text(shown_[size_t(row)], "g_sn");
}

// False means the product is not among the filtered rows, and the cursor stays where it was.
bool TF_Sptj::focusCode(const QString& code) {
  for (size_t i = 0; i < shown_.size(); ++i)
    if (rows_.text(shown_[i], "g_sn") == code) {
      grid->setCurrentRow(int(i));
      return true;
    }
  return false;
}

// The preview passes through the table qmx_sptjtmp: writePreview replaces this operator's rows,
// which are then read back by operator name. With no product under the cursor the code is empty
// and the detail grid ends up empty too.
void TF_Sptj::setGridMx() {
  const QString code = currentCode();
  pricing::writePreview(dm().db(), code, state::curOperatorName);
  const db::ResultSet r =
      dm().db().query("select * from qmx_sptjtmp where a_name=? order by id", {state::curOperatorName});
  showTable(*gridMx, r, kPreviewColumns, r.rows);
  for (const char* f : {"sp_sj", "sp_tj", "sp_zzdj"}) formats::setAmountColumnFormat(*gridMx, QLatin1String(f));
}

void TF_Sptj::btnTjClick() {
  ui::guard(this, [&] {
    const QString code = currentCode();
    if (code.isEmpty()) return;
    {
      // The dialog gets its product through state::curGoodsSn. The inner block ends the hand-over
      // before the list is reloaded.
      state::HandOver h{{state::curGoodsSn, code}};
      windowing::runModal(forms::get<TF_Spxxgl_Tj>());
    }
    // The dialog may have changed prices or flags, so the products are read anew. The code
    // remembered from before the dialog puts the cursor back, and the preview is then rebuilt from
    // the stored prices.
    loadProducts();
    focusCode(code);
    setGridMx();
  });
}

void TF_Sptj::showHistoryOfProduct() {
  const int row = grid->currentRow();
  if (row < 0 || row >= int(shown_.size())) return;
  edtHistory->setText(rows_.text(shown_[size_t(row)], "g_name"));
  // Tells showHistoryPage to keep the name just entered, which it would otherwise clear.
  keepHistoryText_ = true;
  // Switching tabs emits currentChanged, which calls showHistoryPage. When the tab is already open
  // no signal comes, so it is called directly.
  if (tabs->currentIndex() == 1)
    showHistoryPage();
  else
    tabs->setCurrentIndex(1);
}

void TF_Sptj::showHistoryPage() {
  const QDate today = dates::currentDate();
  date1->setDate(QDate(today.year(), today.month(), 1));
  date2->setDate(today);
  if (!keepHistoryText_) edtHistory->clear();
  // The flag holds for one opening only; the next ordinary visit to the tab starts with an empty
  // search text.
  keepHistoryText_ = false;
  btnSearchClick();
}

// Both ends belong to the range. The item is the position in the period menu, and numbers outside
// 0 to 6 give the widest range.
std::pair<QDate, QDate> TF_Sptj::periodRange(int item, const QDate& today) {
  const QDate monthStart(today.year(), today.month(), 1);
  const QDate previous = monthStart.addMonths(-1);
  switch (item) {
    case 0: return {today, today};
    case 1: return {today.addDays(-1), today.addDays(-1)};
    case 2: return {today.addDays(-2), today.addDays(-2)};
    case 3: return {today.addDays(-7), today};
    case 4: return {previous, today};
    case 5: return {monthStart, today};
    // The day before this month's first is the last of the previous month whatever its length: for
    // 15 March this gives 1 February to the 28th, or the 29th in a leap year.
    case 6: return {previous, monthStart.addDays(-1)};
    default: return {QDate(2000, 1, 1), QDate(9999, 12, 31)};
  }
}

void TF_Sptj::btnSearchClick() {
  const db::Statement s = pricing::historyStatement(dm().db(), dates::dateText(date1->date()),
                                                         dates::dateText(date2->date()), edtHistory->text());
  // Kept as a member because historyReport takes its rows from here by the row numbers the grid
  // reports; grid and history_ must always be set together.
  history_ = dm().db().query(s.sql, s.params);
  showTable(*gridHistory, history_, kHistoryColumns, history_.rows);
  for (auto [field, width] : {std::pair{"tj_rq", 100}, {"g_sn", 100}, {"g_name", 180}, {"tj_nr", 640}})
    gridHistory->setColumnWidth(QLatin1String(field), width);
}

report::Report TF_Sptj::historyReport(const QDateTime& printed) const {
  const QString title = QStringLiteral("商品调价查询");
  db::ResultSet rows;
  rows.columns = history_.columns;
  // Rows are copied in the order the grid shows them, so the printout follows the user's sorting.
  for (int r : gridHistory->rowsInViewOrder()) rows.rows.push_back(history_.rows[size_t(r)]);
  report::Template t = report::listReportTemplate(title,
                                                  {{QStringLiteral("调价时间"), "tj_rq", 2},
                                                   {QStringLiteral("商品编号"), "g_sn", 2},
                                                   {QStringLiteral("商品名称"), "g_name", 3},
                                                   {QStringLiteral("调价内容"), "tj_nr", 8}},
                                                  rows);
  // One height is used for all data rows, so the widest change text decides it.
  double longestText = 0;
  for (int r : gridHistory->rowsInViewOrder()) longestText = std::max(longestText, textWidth(history_.text(r, "tj_nr")));
  for (report::Band& b : t.bands) {
    if (b.kind == report::BandKind::MasterData) {
      // A change text runs up to 255 characters: it wraps, and the rows are
      // as tall as the longest text printed needs, so nothing is cut off.
      for (report::ReportObject& o : b.objects)
        if (o.text.contains(QLatin1String("tj_nr"))) {
          o.wordWrap = true;
          // Set before wrappedHeight is called, which reads the font size from the object.
          o.fontSize = 8;
          b.height = std::max(b.height, wrappedHeight(o, longestText));
        }
      // A separate pass, because the band's final height is known only after the change text has
      // been measured. All cells get it, so they stay equally tall across the row.
      for (report::ReportObject& o : b.objects) o.height = b.height;
      continue;
    }
    if (b.kind != report::BandKind::ReportTitle) continue;
    b.height = 24;
    for (report::ReportObject& o : b.objects)
      if (o.text.startsWith(QStringLiteral("打印日期："))) {
        // The copy keeps the print date and moves 6 lower, while the original line becomes the
        // query period. The append may invalidate the reference and the iterators, so the loop
        // ends right after it.
        report::ReportObject printedAt = o;
        o.text = QStringLiteral("查询日期：[date1]至[date2]");
        printedAt.y = o.y + 6;
        b.objects.append(printedAt);
        break;
      }
  }
  report::Band summary = report::newBand(report::BandKind::ReportSummary, QStringLiteral("Summary"), 7);
  report::ReportObject count;
  // Counted by the report over the data set, which holds the copied rows.
  count.text = QStringLiteral("记录数：[COUNT(%1)]").arg(report::kListDataSet);
  count.y = 1;
  count.width = 100;
  count.height = 6;
  summary.objects.append(count);
  t.bands.append(summary);

  report::Report rep;
  rep.setLayout(t);
  rep.setVariable(QStringLiteral("title"), report::quoted(title));
  rep.setVariable(QStringLiteral("printDate"), report::quoted(dates::dateTimeText(printed)));
  rep.setVariable(QStringLiteral("date1"), quotedDate(date1->date()));
  rep.setVariable(QStringLiteral("date2"), quotedDate(date2->date()));
  rep.setDataSet(report::kListDataSet, rows);
  return rep;
}

void TF_Sptj::btnPrintClick() {
  // An empty history gives no report.
  if (gridHistory->recordCount() == 0) return;
  report::Report r = historyReport();
  showReport(r);
}

void TF_Sptj::exportHistory(const QString& path) { coreui::exportGridTo(*gridHistory, path); }
