/*
 * Runs the product window: a class tree on the left, a searchable product grid on the right, and
 * the menus that act on both. selectGoods queries the products into the model's store and builds
 * the filter over it; applyFilters then decides which stored rows are shown and refreshes the
 * footer. The setting csHcj splits the flow: when it is on, search text and class prefix go into
 * the query, otherwise the rows are narrowed in memory as the user types. applyFilters uses
 * filter_, so selectGoods has to run first, which FormActivate sees to. Most changes to products
 * end in another selectGoods, so the grid shows what the database holds.
 */
#include "masterdata/products/spxxgl.h"

#include <QCheckBox>
#include <algorithm>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/datasetmodel.h"
#include "coreui/exportpath.h"
#include "coreui/formats.h"
#include "coreui/gridcolumns.h"
#include "coreui/gridlayout.h"
#include "masterdata/barcodes/tmgldata.h"
#include "masterdata/codes/labeltemplates.h"
#include "masterdata/codes/tmgl.h"
#include "masterdata/import/openers.h"
#include "masterdata/products/rules/goodsclass.h"
#include "masterdata/products/listdialogs.h"
#include "masterdata/products/spxxgl_add.h"
#include "masterdata/products/spxxgl_class.h"
#include "masterdata/products/spxxgl_modi.h"
#include "masterdata/products/spxxgl_pic.h"
#include "platform/base/messages.h"
#include "platform/base/numberformat.h"
#include "platform/grid/gridview.h"
#include "platform/grid/resultmodel.h"
#include "platform/report/listreport.h"
#include "platform/report/report.h"
#include "platform/ui/forms.h"
#include "platform/ui/guard.h"
#include "platform/ui/inputfilter.h"
#include "platform/ui/windowing.h"

namespace {

struct GridColumn {
  const char* field;
  const char* caption;
};
// Visible columns in their default order; the rest of the row stays hidden.
const GridColumn kColumns[] = {
    {"g_sn", "商品编号"},     {"g_name", "商品名称"},   {"gc_name", "商品类别"},  {"dw_name", "单位"},
    {"gg_name", "款型说明"},  {"color_name", "颜色组"}, {"cmz_name", "尺码组"},   {"g_zdkc", "最低库存"},
    {"g_kc", "当前库存"},     {"g_jy", "禁用"},         {"g_iszp", "赠品"},       {"g_jj", "预设进价"},
    {"g_sj", "预设售价"},     {"g_lsj", "零售价"},      {"g_sj1", "一级价格"},    {"g_sj2", "二级价格"},
    {"g_sj3", "三级价格"},    {"g_sj4", "四级价格"},    {"g_sj5", "五级价格"},    {"g_gdcbj", "销售成本价"},
    {"g_tc", "提成"},         {"g_dzll", "打折率"},     {"g_jm", "名称简码"},     {"g_sptm", "商品条码"},
    {"g_sccs", "品牌厂商"},   {"g_bz", "备注"}};
const GridColumn kHiddenCaptioned[] = {
    {"g_bzq", "保质期"}, {"g_tjsp", "特价商品"}, {"g_clxs", "拆零系数"}, {"g_tcje", "提成金额"}};
// Read besides the columns above: the key and the class code the class
// filter looks at. The modify dialog reads the whole product itself.
const char* const kKeyColumns[] = {"id", "gc_sn"};

// The query returns what these three lists name. A field read through currentText, such as gc_sn
// or g_jy, has to stand in one of them.
QStringList listColumns() {
  QStringList out;
  for (const auto& c : kColumns) out << QLatin1String(c.field);
  for (const auto& c : kHiddenCaptioned) out << QLatin1String(c.field);
  for (const char* c : kKeyColumns) out << QLatin1String(c);
  return out;
}


}  // namespace

TF_Spxxgl::TF_Spxxgl(QWidget* parent) : BaseDialog(parent) {
  setObjectName("TF_Spxxgl");
  // priceTagsClick shows its report through this callable, so assigning another one replaces the
  // preview without touching the click handler.
  showReport = [this](report::Report& r) { r.showPreview(this); };
  setWindowTitle(QStringLiteral("商品信息管理"));
  resize(1000, 620);
  auto* root = new QHBoxLayout(this);

  auto* left = new QVBoxLayout;
  left->addWidget(new QLabel(QStringLiteral("商品类别")));
  auto* classRow = new QHBoxLayout;
  classRow->addWidget(new QLabel(QStringLiteral("类别名称：")));
  edtClassSearch = new QLineEdit;
  classRow->addWidget(edtClassSearch);
  auto* btnClassSearch = new QPushButton(QStringLiteral("查找"));
  classRow->addWidget(btnClassSearch);
  left->addLayout(classRow);
  tree = new QTreeWidget;
  tree->setHeaderHidden(true);
  tree->setContextMenuPolicy(Qt::CustomContextMenu);
  left->addWidget(tree, 1);
  for (const char* hint : {"单击右键,在弹出菜单中选择不同", "菜单项进行类别的添加,删除,修改", "等操作"})
    left->addWidget(new QLabel(QString::fromUtf8(hint)));
  root->addLayout(left, 1);

  auto* right = new QVBoxLayout;
  auto* bar = new QHBoxLayout;
  // An entry with an empty action is not connected by the general path below; the export button
  // uses this to get its own handler, which needs a file path first.
  const struct {
    const char* caption;
    std::function<void()> action;
  } buttons[] = {{"增加", [this] { btnAddClick(); }},
                 {"修改", [this] { btnModiClick(); }},
                 {"删除", [this] { btnDelClick(); }},
                 {"导出", {}},
                 {"导入", [this] { if (importing::showGoodsImport()) selectGoods(); }},
                 {"条码", [this] { windowing::runModal(forms::get<TF_Tmgl>()); }},
                 {"打印", [this] { printClick(); }},
                 {"退出", [this] { reject(); }}};
  for (const auto& b : buttons) {
    auto* btn = new QPushButton(QString::fromUtf8(b.caption));
    bar->addWidget(btn);
    if (!b.action) {
      // Export asks for a file; the import screen comes with the import.
      btn->setEnabled(QString::fromUtf8(b.caption) == QStringLiteral("导出"));
      if (btn->isEnabled())
        connect(btn, &QPushButton::clicked, this, [this] {
          ui::guard(this, [&] {
            // An empty list ends the export before the user is asked for a path, and an empty path
            // ends it before anything is written.
            if (!hasRows()) return;
            const QString path = coreui::askExportPath(this);
            if (!path.isEmpty()) exportTo(path);
          });
        });
      continue;
    }
    // Copied because the button table is local to the constructor, while the click handler lives
    // as long as the window.
    auto action = b.action;
    connect(btn, &QPushButton::clicked, this, [this, action] { ui::guard(this, action); });
  }
  bar->addStretch();
  right->addLayout(bar);

  auto* searchRow = new QHBoxLayout;
  lblSearch = new QLabel;
  searchRow->addWidget(lblSearch);
  edtSearch = new QLineEdit;
  edtSearch->setPlaceholderText(QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询"));
  inputfilter::install(edtSearch);
  searchRow->addWidget(edtSearch, 1);
  auto* btnSearch = new QPushButton(QStringLiteral("查询"));
  searchRow->addWidget(btnSearch);
  chkShowForbidden = new QCheckBox(QStringLiteral("显示禁用商品"));
  chkShowPicture = new QCheckBox(QStringLiteral("单击显示图片"));
  searchRow->addWidget(chkShowForbidden);
  searchRow->addWidget(chkShowPicture);
  right->addLayout(searchRow);

  grid = new grid::GridView;
  grid->view()->setSelectionMode(QAbstractItemView::ExtendedSelection);
  grid->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->view()->setContextMenuPolicy(Qt::CustomContextMenu);
  grid->view()->setToolTip(QStringLiteral("在右键菜单中禁用商品信息，打印商品信息"));
  grid->setFooterVisible(true);
  model_ = new lists::ListModel(this);
  grid->setModel(model_);
  for (const auto& c : kColumns) grid->setCaption(QLatin1String(c.field), QString::fromUtf8(c.caption));
  for (const auto& c : kHiddenCaptioned) grid->setCaption(QLatin1String(c.field), QString::fromUtf8(c.caption));
  {
    QStringList visible;
    for (const auto& c : kColumns) visible << QLatin1String(c.field);
    grid->showColumns(visible);
  }
  for (const char* f : {"g_jj", "g_sj", "g_lsj", "g_sj1", "g_sj2", "g_sj3", "g_sj4", "g_sj5"})
    grid->setColumnFormat(QLatin1String(f), "0.00");
  grid->setColumnFormat("g_tc", "0.0000;-0.0000");
  grid->setColumnFormat("g_dzll", "0.00;0.00");
  setTickColumns(*grid, {"g_jy", "g_iszp", "g_tjsp"});
  grid->setFooterText("g_sn", QStringLiteral("商品合计:"));
  // The view must not sort by itself: a header click goes to sortBy, which has the query return
  // the rows in the new order. The header is therefore made clickable by hand, and section -1
  // means no column carries the arrow yet.
  grid->view()->setSortingEnabled(false);
  grid->header()->setSectionsClickable(true);
  grid->header()->setSortIndicatorShown(true);
  grid->header()->setSortIndicator(-1, Qt::AscendingOrder);
  right->addWidget(grid, 1);
  root->addLayout(right, 3);

  // The preview is a child of the window but belongs to no layout, so it floats above the grid.
  // placePreview has to position it, and it is raised when shown.
  imgPreview = new QLabel(this);
  imgPreview->setFixedSize(220, 220);
  imgPreview->setScaledContents(true);
  imgPreview->hide();
  // A QLabel has no clicked signal; the event filter sees the mouse release and hides the picture.
  imgPreview->installEventFilter(this);

  treeMenu = new QMenu(this);
  // Wraps a handler so that it runs inside ui::guard. The function is captured by value, since the
  // menu actions call it long after the constructor has returned.
  const auto guarded = [this](std::function<void()> f) { return [this, f] { ui::guard(this, f); }; };
  treeMenu->addAction(QStringLiteral("创建类别(&W)"), this, guarded([this] { addClassClick(); }));
  // This only opens the in-place editor. The new name is stored when the edit changes the item's
  // text and itemChanged calls renameClass.
  treeMenu->addAction(QStringLiteral("重命名(&X)"), this, [this] {
    if (QTreeWidgetItem* it = tree->currentItem()) tree->editItem(it);
  });
  treeMenu->addAction(QStringLiteral("删除类别(&Y)"), this, guarded([this] { deleteClassClick(); }));
  treeMenu->addAction(QStringLiteral("类别移动(&Z)"), this, guarded([this] { openListDialog<TF_Spxxgl_Move>(this, false); }));

  gridMenu = new QMenu(this);
  const auto item = [&](const char* caption, std::function<void()> f) {
    QAction* a = gridMenu->addAction(QString::fromUtf8(caption));
    if (f)
      connect(a, &QAction::triggered, this, guarded(f));
    else
      a->setEnabled(false);  // opens a dialog of the class moves, batch screens or price tags
    return a;
  };
  item("增加(&L)", [this] { btnAddClick(); });
  item("修改(&M)", [this] { btnModiClick(); });
  item("删除(&N)", [this] { btnDelClick(); });
  gridMenu->addSeparator();
  item("复制(&O)", [this] { copyClick(); });
  miPaste = item("粘贴(&P)", [this] { pasteClick(); });
  gridMenu->addSeparator();
  item("修改类别(&Q)", [this] { openListDialog<TF_Spxxgl_Class>(this); });
  item("批量删除(&R)", [this] { openListDialog<TF_Spxxgl_Dele>(this); });
  item("修改最低库存(&I)", [this] { openListDialog<TF_Spxxgl_Zdkc>(this); });
  gridMenu->addSeparator();
  miForbid = item("禁用(&S)", [this] { forbidClick(); });
  miForbid->setCheckable(true);
  item("批量禁用(&T)", [this] { batchForbidClick(); });
  gridMenu->addSeparator();
  item("修改简码(&U)", [this] { openListDialog<TF_Spxxgl_JmModi>(this); });
  item("显示该类别商品(&V)", [this] { showClassGoodsClick(); });
  item("批量定义批发价(&W)", [this] { openListDialog<TF_Spxxgl_Pfj>(this); });
  item("预设进价作为销售成本价(&G)", [this] { fixedCostClick(true); });
  item("取消预设进价作为销售成本价(&H)", [this] { fixedCostClick(false); });
  gridMenu->addSeparator();
  item("打印被选择商品的标价签(&X)", [this] { priceTagsClick(true); });
  item("打印所有商品的标价签(&Y)", [this] { priceTagsClick(false); });
  item("打印商品信息(&Z)", [this] { printClick(); });
  item("查看图片(&D)", [this] { showPictureClick(); });
  // The layout key must match the one FormActivate passes to loadGridLayout, or a layout defined
  // here would not be found at the next loading.
  item("定义列表布局(&B)", [this] { gridLayoutMenuClick("spxxgl", *grid); });

  // textEdited fires for typing only, not for clear() or setText(), so the handlers that empty the
  // box do not start a second search. With csHcj on, typing does nothing and Enter runs the query.
  connect(edtSearch, &QLineEdit::textEdited, this, [this] {
    if (!settings::isTrue(settings::csHcj)) ui::guard(this, [this] { hcjSx(); });
  });
  connect(edtSearch, &QLineEdit::returnPressed, this, guarded([this] { hcjSx(); }));
  connect(btnSearch, &QPushButton::clicked, this, guarded([this] {
    if (!settings::isTrue(settings::csHcj)) hcjSx();
  }));
  // Reloads on each change of the box, including changes made by code. forbidClick and
  // batchForbidClick rely on this.
  connect(chkShowForbidden, &QCheckBox::toggled, this, guarded([this] { selectGoods(); }));
  connect(chkShowPicture, &QCheckBox::toggled, imgPreview, [this] { imgPreview->hide(); });
  // Only a mouse click on a class filters the grid. Moving the current item from code, as
  // selectClass does, leaves the product list alone.
  connect(tree, &QTreeWidget::itemClicked, this, guarded([this] { filterGoods(); }));
  connect(tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* it, int) {
    ui::guard(this, [&] { renameClass(it->text(0)); });
  });
  connect(tree, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
    const bool isRoot = tree->currentItem() && !tree->currentItem()->parent();
    // For the root only creating a class stays enabled. The entry is recognised by its full
    // caption including the shortcut mark, so a changed caption has to be changed here as well.
    for (QAction* a : treeMenu->actions())
      if (a->text() != QStringLiteral("创建类别(&W)")) a->setEnabled(!isRoot);
    treeMenu->popup(tree->viewport()->mapToGlobal(p));
  });
  connect(grid->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
    prepareGridMenu();
    gridMenu->popup(grid->view()->viewport()->mapToGlobal(p));
  });
  // The section is the logical index, which stays with its column when the user drags columns into
  // another order.
  connect(grid->header(), &QHeaderView::sectionClicked, this, [this](int section) {
    ui::guard(this, [&] { sortBy(grid->model()->columnName(section)); });
  });
  connect(grid->view(), &QTableView::doubleClicked, this, guarded([this] { btnModiClick(); }));
  connect(grid->view(), &QTableView::clicked, this, [this] {
    if (!chkShowPicture->isChecked()) return;
    const QString code = currentText("g_sn");
    QString path;
    // Any failure to form a photo path leaves it empty, which is then treated like a missing file:
    // the preview is hidden instead of keeping the previous product's picture.
    try {
      path = goods::photoPath(code);
    } catch (...) {
    }
    if (path.isEmpty() || !QFile::exists(path)) {
      imgPreview->hide();
      return;
    }
    imgPreview->setPixmap(QPixmap(path));
    placePreview();
    imgPreview->show();
    imgPreview->raise();
  });
  connect(edtClassSearch, &QLineEdit::textEdited, this, [this](const QString& t) { classSearch(t, false); });
  connect(btnClassSearch, &QPushButton::clicked, this, [this] { classSearch(edtClassSearch->text(), true); });
}


void TF_Spxxgl::resizeEvent(QResizeEvent* e) {
  // No layout moves the preview, so it is placed again whenever the window changes size.
  BaseDialog::resizeEvent(e);
  placePreview();
}

bool TF_Spxxgl::eventFilter(QObject* o, QEvent* e) {
  if (o == imgPreview && e->type() == QEvent::MouseButtonRelease) imgPreview->hide();
  // The release is passed on, not swallowed; hiding the picture is only a side effect.
  return BaseDialog::eventFilter(o, e);
}

// Low forms keep the box at a fixed place; taller ones keep it off the
// bottom right corner.
void TF_Spxxgl::placePreview() {
  // At 1000 by 700 the box goes to (397, 410); at the initial height of 620, and up to 650
  // inclusive, it stays at (382, 309).
  imgPreview->move(height() > 650 ? QPoint(width() - 603, height() - 290) : QPoint(382, 309));
}

// F6 is the key named in the search label. It is consumed here, and other keys keep the base
// dialog's handling.
void TF_Spxxgl::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F6) {
    edtSearch->setFocus();
    return;
  }
  BaseDialog::keyPressEvent(e);
}

// Clears the search text, class prefix and copy mark before loading, because selectGoods reads
// them. The sort order and the box for forbidden products are not reset and carry over. The column
// visibility comes last on purpose: a saved layout could otherwise bring back a column, such as
// the purchase price, that the settings hide from this user.
void TF_Spxxgl::FormActivate() {
  liveText_.clear();
  classPrefix_.clear();
  copied_ = false;
  copiedId_ = 0;
  edtSearch->clear();
  imgPreview->hide();
  chkShowPicture->setChecked(false);
  lblSearch->setText(settings::isTrue(settings::csHcj) ? QStringLiteral("输入商品相关信息,回车查询(F6)：")
                                          : QStringLiteral("输入商品相关信息查询商品(F6)："));
  loadTree();
  selectGoods();
  loadGridLayout("spxxgl", *grid);
  grid->setColumnVisible("g_kc", !(settings::csCgyh == QLatin1String("1") && state::curRoleSn != QLatin1String("100001")));
  grid->setColumnVisible("g_jj", settings::canSeeCost);
  grid->setColumnVisible("g_lsj", settings::isTrue(settings::csLsj));
  for (const char* f : {"g_sj1", "g_sj2", "g_sj3", "g_sj4", "g_sj5"})
    grid->setColumnVisible(QLatin1String(f), settings::isTrue(settings::csCs013));
}

void TF_Spxxgl::loadTree() { fillGoodsClassTree(tree, true); }

int TF_Spxxgl::selectedClassKey() const {
  return classKeyOf(tree);
}

// Returns false and leaves the current item as it was when the key is not in the tree.
bool TF_Spxxgl::selectClass(int key) {
  for (QTreeWidgetItemIterator it(tree); *it; ++it)
    if ((*it)->data(0, kGoodsClassKeyRole).toInt() == key) {
      tree->setCurrentItem(*it);
      return true;
    }
  return false;
}

// Returns an empty string when no class is selected. As a prefix, an empty code means no
// restriction by class, so filterGoods then shows products of all classes.
QString TF_Spxxgl::selectedClassCode() const {
  const int key = selectedClassKey();
  if (!key) return {};
  return db::valueText(dm().db().scalar("select gc_sn from qmx_goodsclass where gc_key=? order by id limit 1", {key}));
}

// The order matters: the filter is built from the store, so it has to be rebuilt after setRows has
// replaced the rows, and only then can applyFilters use it. Search and prefix enter the query only
// with csHcj on; otherwise they stay out and applyFilters handles them.
void TF_Spxxgl::selectGoods() {
  goods::ListQuery q;
  q.showForbidden = chkShowForbidden->isChecked();
  q.orderField = orderField_;
  q.descending = descending_;
  if (settings::isTrue(settings::csHcj)) {
    q.search = edtSearch->text().trimmed().toUpper();
    q.classPrefix = classPrefix_;
  }
  q.columns = listColumns();
  model_->setRows(lists::ColumnStore(goods::queryGoods(dm().db(), q, settings::qtyDecimals)));
  filter_ = std::make_unique<goods::LiveFilter>(model_->store());
  applyFilters();
}

// Repeated clicks on one header cycle through three states. The first on g_name sorts ascending,
// the second descending, and the third clears the field so the query falls back to its own order.
// A click on another column starts again at ascending.
void TF_Spxxgl::sortBy(const QString& field) {
  if (field.isEmpty()) return;
  if (field != orderField_) {
    orderField_ = field;
    descending_ = false;
  } else if (!descending_) {
    descending_ = true;
  } else {
    orderField_.clear();
    descending_ = false;
  }
  selectGoods();
  // The arrow is set from the stored state after the reload; -1 removes it once the third click
  // has cleared the sort field.
  const int section = orderField_.isEmpty() ? -1 : grid->model()->columnIndex(orderField_);
  grid->header()->setSortIndicator(section, descending_ ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// With csHcj on, the query has already applied text and class, so the filter gets an empty text
// and the prefix step is skipped. Otherwise both narrow the loaded rows here without touching the
// database. The values in shown are row numbers of the store, not of the grid.
void TF_Spxxgl::applyFilters() {
  const bool live = !settings::isTrue(settings::csHcj);
  const lists::ColumnStore& rows = model_->store();
  std::vector<int> shown = filter_->rowsMatching(live ? liveText_ : QString());
  if (live && !classPrefix_.isEmpty()) {
    const int gcSn = rows.columnIndex("gc_sn");
    // A prefix test keeps the subclasses: prefix 1000001 keeps a product in 1000001002 and drops
    // one in 1000002.
    std::erase_if(shown, [&](int r) { return !rows.text(r, gcSn).startsWith(classPrefix_); });
  }
  // The stock total counts products not forbidden only, by class and live text.
  const double stock = filter_->stockOf(shown);
  // The count of named products, read from the stored cells: a summary of
  // the grid would make a value of every row at each keystroke.
  const int name = rows.columnIndex("g_name");
  const auto named = std::count_if(shown.begin(), shown.end(), [&](int r) { return !rows.isBlank(r, name); });
  // This moves the vector away, so the stock total and the count of names have to be computed
  // before it.
  model_->setShownRows(std::move(shown));
  grid->setFooterText("g_name", num::formatValue(double(named), {}));
  // Keeps the total at up to 15 significant digits, apart from the footer text, which is formatted
  // to the quantity decimals.
  footerStock_ = QString::number(stock, 'g', 15);
  grid->setFooterText("g_kc", num::formatValue(stock, formats::qtyPattern(settings::qtyDecimals)), Qt::red);
}

// In live mode a text search drops the class prefix and so looks through all loaded products, just
// as filterGoods drops the text: the later of the two wins. With csHcj on, the prefix is kept and
// the query combines it with the text.
void TF_Spxxgl::hcjSx() {
  if (settings::isTrue(settings::csHcj)) {
    selectGoods();
    return;
  }
  liveText_ = edtSearch->text().trimmed().toUpper();
  classPrefix_.clear();
  applyFilters();
}

void TF_Spxxgl::filterGoods() {
  edtSearch->clear();
  liveText_.clear();
  classPrefix_ = selectedClassCode();
  if (settings::isTrue(settings::csHcj))
    selectGoods();
  else
    applyFilters();
}

// Finds the first class whose short code or name begins with the text. Typing ab matches the short
// code ABC, since the text is upper-cased for gc_jm but compared as typed with gc_name. Comparing
// with substr instead of LIKE keeps % and _ ordinary characters. Classes with gc_pid 0 are left
// out. Without a match, typing keeps the current item, while the button moves to the root.
void TF_Spxxgl::classSearch(const QString& text, bool rootWhenMissing) {
  if (text.isEmpty()) return;
  const auto rows = dm().db().query(
      "select gc_key from qmx_goodsclass where gc_pid<>0 and (substr(gc_jm,1,?)=? or substr(gc_name,1,?)=?) "
      "order by id limit 1",
      {int(text.size()), text.toUpper(), int(text.size()), text});
  if (rows.size() > 0)
    selectClass(rows.value(0, "gc_key").toInt());
  else if (rootWhenMissing && tree->topLevelItemCount() > 0)
    tree->setCurrentItem(tree->topLevelItem(0));
}

void TF_Spxxgl::addClassClick() {
  const int parent = selectedClassKey();
  if (!parent) return;
  ui::guard(this, [&] {
    const int key = goodsclass::addGoodsClass(dm().db(), parent);
    // Rebuilding the tree replaces its items, so the new class is looked up again by key to become
    // the current one.
    loadTree();
    selectClass(key);
  });
}

void TF_Spxxgl::renameClass(const QString& name) {
  const int key = selectedClassKey();
  if (!key) return;
  goodsclass::setGoodsClassJianma(dm().db(), key, name);
  // The grid shows the class name in gc_name, so the products are read again after a rename.
  selectGoods();
}

void TF_Spxxgl::deleteClassClick() {
  const int key = selectedClassKey();
  if (!key) return;
  ui::guard(this, [&] {
    // The check throws before the question, so the user is not asked about a class that cannot be
    // deleted. It also ensures that no product lies in the subtree, which is why only the tree is
    // reloaded afterwards.
    goodsclass::checkGoodsClassDelete(dm().db(), key);
    if (!msg::ask(QStringLiteral("您确定要删除当前类别吗?"))) return;
    goodsclass::deleteGoodsClassTree(dm().db(), key);
    loadTree();
  });
}

const std::vector<int>& TF_Spxxgl::shownRows() const { return model_->shownRows(); }
const lists::ColumnStore& TF_Spxxgl::loadedRows() const { return model_->store(); }
bool TF_Spxxgl::hasRows() const { return model_->rowCount() > 0; }
// Translates a grid row into a store row. If the shown rows are 4 and 9, grid row 1 is store row
// 9; reading the store with the grid row would hit another product.
int TF_Spxxgl::currentRow() const { return model_->sourceRow(grid->currentRow()); }

// Without a current row the text is empty, so callers that convert it with toInt get 0.
QString TF_Spxxgl::currentText(const QString& field) const {
  const int row = currentRow();
  return row < 0 ? QString() : model_->store().text(row, field);
}

QList<int> TF_Spxxgl::selectedIds() const {
  QList<int> ids;
  const auto selected = grid->view()->selectionModel()->selectedRows();
  for (const QModelIndex& i : selected)
    ids << model_->store().value(model_->sourceRow(i.row()), "id").toInt();
  // With nothing selected, the current row stands in, so the batch actions also work on a single
  // focused product.
  if (ids.isEmpty() && grid->currentRow() >= 0) ids << currentText("id").toInt();
  return ids;
}

bool TF_Spxxgl::focusCode(const QString& code) {
  const lists::ColumnStore& rows = model_->store();
  const int sn = rows.columnIndex("g_sn");
  const std::vector<int>& shown = model_->shownRows();
  for (size_t i = 0; i < shown.size(); ++i)
    if (rows.textView(shown[i], sn) == code) {
      // The grid takes the position among the shown rows, not the store row. A product hidden by
      // the filters is not found, and the method returns false.
      grid->setCurrentRow(int(i));
      return true;
    }
  return false;
}

void TF_Spxxgl::btnAddClick() {
  if (!dm().db().scalar("select ck_sn from qmx_ckxx limit 1").isValid()) {
    msg::notify(QStringLiteral("请先添加仓库信息！"));
    return;
  }
  {
    // The hand-over lives only for this block: the add dialog can read it while it runs, and it
    // ends before the list is reloaded.
    state::HandOver h{{state::docFormTag, "spxxgl"}};
    windowing::runModal(forms::get<TF_Spxxgl_Add>());
  }
  selectGoods();
}

void TF_Spxxgl::btnModiClick() {
  if (!hasRows()) return;
  // Code and id are copied out first, because selectGoods replaces the rows they come from.
  const QString code = currentText("g_sn");
  const QString id = currentText("id");
  TF_Spxxgl_Modi& d = forms::get<TF_Spxxgl_Modi>();
  goods::ListQuery whole;
  // Forbidden products are included, so that one shown in the list can still be opened; the id
  // narrows the query to this product.
  whole.showForbidden = true;
  whole.id = id.toLongLong();
  const db::ResultSet product = goods::queryGoods(dm().db(), whole, settings::qtyDecimals);
  if (product.empty()) {
    // Deleted at another workstation meanwhile: the list shows what is left.
    selectGoods();
    return;
  }
  d.loadRow(product, 0);
  windowing::runModal(d);
  selectGoods();
  // A changed code is followed by the product's id.
  if (!focusCode(code)) {
    const std::vector<int>& shown = model_->shownRows();
    for (size_t i = 0; i < shown.size(); ++i)
      if (model_->store().text(shown[i], "id") == id) grid->setCurrentRow(int(i));
  }
}

void TF_Spxxgl::btnDelClick() {
  if (!hasRows()) return;
  ui::guard(this, [this] {
    // Check, question and delete all use this one copy of the code, so they refer to the same
    // product whatever the grid does meanwhile.
    const QString code = currentText("g_sn");
    goods::checkDelete(dm().db(), code);
    if (!msg::ask(QStringLiteral("您确定要删除该商品信息吗！"))) return;
    goods::deleteGoods(dm().db(), code);
    selectGoods();
  });
}

void TF_Spxxgl::copyClick() {
  if (!hasRows()) return;
  copied_ = true;
  // Only the id is kept, so a paste still works after the list has been filtered or reloaded.
  copiedId_ = currentText("id").toInt();
}

void TF_Spxxgl::pasteClick() {
  if (!copied_) return;
  {
    // The hand-over has to outlive btnAddClick, whose modal dialog runs inside it. The copy mark
    // is cleared afterwards, so each paste needs a new copy.
    state::HandOver h{{state::detailTable, QString::number(copiedId_)}};
    btnAddClick();
  }
  copied_ = false;
}

void TF_Spxxgl::prepareGridMenu() {
  miPaste->setEnabled(copied_);
  // Sets the mark to the product's present state. Qt flips a checkable action before it emits
  // triggered, so forbidClick reads the wanted state: g_jy 0 shows no mark, and the click turns it
  // into a mark and forbids the product.
  if (!!hasRows()) miForbid->setChecked(currentText("g_jy").toInt() != 0);
}

void TF_Spxxgl::forbidClick() {
  if (!hasRows()) return;
  goods::setForbidden(dm().db(), currentText("id").toInt(), miForbid->isChecked());
  // Ticking the box triggers the reload through its toggled signal, so either branch loads the
  // list, and a product just forbidden stays visible.
  if (chkShowForbidden->isChecked())
    selectGoods();
  else
    chkShowForbidden->setChecked(true);
}

void TF_Spxxgl::batchForbidClick() {
  if (!hasRows()) return;
  if (!msg::ask(QStringLiteral("您的操作将禁用选中的所有商品，\r\n\r\n已禁用的商品将会解除禁用。\r\n\r\n确认吗？"))) return;
  goods::invertForbidden(dm().db(), selectedIds());
  if (chkShowForbidden->isChecked())
    selectGoods();
  else
    chkShowForbidden->setChecked(true);
}

void TF_Spxxgl::showClassGoodsClick() {
  if (!hasRows()) return;
  // The class and the classes below it: a prefix, not any code containing it.
  edtSearch->clear();
  liveText_.clear();
  // The class comes from the focused product, not from the tree, whose current item does not
  // change.
  classPrefix_ = currentText("gc_sn");
  if (settings::isTrue(settings::csHcj))
    selectGoods();
  else
    applyFilters();
}

void TF_Spxxgl::fixedCostClick(bool fixed) {
  const QString question = fixed ? QStringLiteral("您的操作将选中的商品预设进价作为销售成本价，确定修改吗？")
                                 : QStringLiteral("您的操作将取消选中的商品预设进价作为销售成本价，确定修改吗？");
  if (!msg::ask(question)) return;
  const int n = !hasRows() ? 0 : goods::setFixedCost(dm().db(), selectedIds(), fixed);
  selectGoods();
  msg::notify((fixed ? QStringLiteral("成功设置：") : QStringLiteral("成功取消：")) + QString::number(n) +
              QStringLiteral("  个商品预设进价作为销售成本价。"));
}

// The printed columns are fixed and do not follow the grid's layout. Each field must be one that
// listColumns loads, because the report is fed from the store.
QList<report::ListColumn> TF_Spxxgl::reportColumns() {
  return {{QStringLiteral("商品编号"), "g_sn"},   {QStringLiteral("商品名称"), "g_name"},
          {QStringLiteral("商品类别"), "gc_name"}, {QStringLiteral("单位"), "dw_name"},
          {QStringLiteral("颜色组"), "color_name"}, {QStringLiteral("款型说明"), "gg_name"},
          {QStringLiteral("品牌厂商"), "g_sccs"},  {QStringLiteral("备注"), "g_bz"},
          {QStringLiteral("尺码组"), "cmz_name"}};
}

// Takes the rows in the order and selection now shown, so a printed list follows the current
// search, class and sort.
db::ResultSet TF_Spxxgl::shownTable() const { return model_->store().table(model_->shownRows()); }

void TF_Spxxgl::printClick() { report::previewList(QStringLiteral("商品基本信息"), reportColumns(), shownTable(), this); }

// The tags come from a query of their own, built from the search box, the tree's class and the
// forbidden box, not from the rows on screen.
void TF_Spxxgl::priceTagsClick(bool selectedOnly) {
  if (!hasRows()) return;
  barcodes::PriceTagFilter f;
  f.search = edtSearch->text().trimmed().toUpper();
  f.classSn = selectedClassCode();
  f.showDisabled = chkShowForbidden->isChecked();
  if (selectedOnly) f.goodsSn = currentText("g_sn");
  // An empty goodsSn is what the all-products call passes, so without this return a missing
  // current row would print tags for every product matched.
  if (selectedOnly && f.goodsSn.isEmpty()) return;
  report::Report r;
  labels::preparePriceTags(r, barcodes::priceTagRows(dm().db(), f));
  showReport(r);
}

void TF_Spxxgl::showPictureClick() {
  if (!hasRows()) return;
  state::HandOver h{{state::handOverText, currentText("g_sn") + ".jpg"}};
  windowing::runModal(forms::get<TF_Spxxgl_Pic2>());
}

void TF_Spxxgl::exportTo(const QString& path) { coreui::exportGridTo(*grid, path); }
