/*
 * Runs a two-page dialog for product barcodes. Page 1 lists products and the barcodes of the
 * current one; page 2 lists barcodes with a print quantity that can be edited, printed and
 * exported. Rows are read and written through the barcodes functions, and each search result
 * replaces a grid's whole table. Row numbers handed between the methods are model rows, while
 * rowsInViewOrder gives them in screen order. Printing queues the labels and quantities of the
 * chosen rows, then shows a report read from the database.
 */
#include "masterdata/codes/tmgl.h"

#include <QAbstractProxyModel>
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <set>

#include "core/datamodule/datamodule.h"
#include "core/services/text.h"
#include "coreui/exportpath.h"
#include "masterdata/barcodes/tmgldata.h"
#include "masterdata/codes/labeltemplates.h"
#include "masterdata/codes/tmgl_add.h"
#include "masterdata/codes/tmgl_cs.h"
#include "masterdata/codes/tmgl_set.h"
#include "platform/base/messages.h"
#include "platform/base/paths.h"
#include "platform/grid/gridview.h"
#include "platform/grid/resultmodel.h"
#include "platform/report/designer.h"
#include "platform/report/report.h"
#include "platform/ui/forms.h"
#include "platform/ui/guard.h"
#include "platform/ui/windowing.h"
#include "platform/grid/captionedgrid.h"

namespace {

// Page 2's rows, whose print quantity is edited in place and written at once.
class InfoModel : public grid::ResultModel {
 public:
  using ResultModel::ResultModel;
  // Adds editing for the tm_dy column alone. setData tests the column again, because a caller can
  // reach it without asking flags first.
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    Qt::ItemFlags f = ResultModel::flags(index);
    if (columnName(index.column()) == QLatin1String("tm_dy")) f |= Qt::ItemIsEditable;
    return f;
  }
  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (role != Qt::EditRole || columnName(index.column()) != QLatin1String("tm_dy")) return false;
    bool ok = false;
    const int n = value.toString().trimmed().toInt(&ok);
    // Accepts whole numbers from 0 to 9999999: " 12 " is stored as 12, while empty text, "1.5" and
    // "-1" are refused and the old value stays.
    if (!ok || n < 0 || n > 9999999) return false;
    // The database comes first. If the guarded write fails, the cell is left alone, so the grid
    // keeps showing the stored quantity.
    bool written = ui::guard(nullptr, [&] {
      // The this-> is needed because the parameter named value hides the model's value() method.
      barcodes::setPrintQuantity(dm().db(), this->value(index.row(), "id").toLongLong(), n);
    });
    if (!written) return false;
    setCell(index.row(), index.column(), n);
    return true;
  }
  // Copies the whole table with one cell swapped and hands it back through setTable, so each call
  // costs more as the table grows. Row order is kept, so model row numbers held by a caller stay
  // valid.
  void setCell(int row, int column, const QVariant& v) {
    std::vector<QVariantList> rows;
    for (int r = 0; r < rowCount(); ++r) {
      QVariantList cells;
      for (int c = 0; c < columnCount(); ++c) cells << (r == row && c == column ? v : value(r, c));
      rows.push_back(cells);
    }
    setTable(columnNames(), std::move(rows));
  }
};

void setRows(grid::GridView* g, const db::ResultSet& rows) { g->model()->setTable(rows.columns, rows.rows); }

grid::GridView* makeGrid(QWidget* parent, const QString& name, const QList<QPair<QString, QString>>& columns) {
  auto* g = new grid::GridView(parent);
  g->setObjectName(name);
  g->setFooterVisible(true);
  g->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Editing is off by default; page 2 turns it on again for its own grid.
  g->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid::showCaptionedColumns(*g, columns);
  return g;
}

}  // namespace

TF_Tmgl::TF_Tmgl(QWidget* parent) : BaseDialog(parent) {
  setObjectName("TF_Tmgl");
  setWindowTitle(QStringLiteral("商品条码管理"));
  resize(980, 620);
  auto* layout = new QVBoxLayout(this);
  pages = new QTabWidget(this);
  layout->addWidget(pages);
  // Keeps each button in buttons_, where button() finds it by caption. The two search buttons are
  // made separately and are not in that list.
  auto addButton = [this](QHBoxLayout* row, const QString& caption, std::function<void()> action) {
    auto* b = new QPushButton(caption, this);
    // Push buttons in a Qt dialog are auto-default, so Enter in a search field would otherwise
    // press one of them.
    b->setAutoDefault(false);
    row->addWidget(b);
    buttons_ << b;
    ui::connectGuarded(b, &QPushButton::clicked, this, action);
    return b;
  };

  // Page 1.
  auto* page1 = new QWidget(pages);
  auto* v1 = new QVBoxLayout(page1);
  auto* search1 = new QHBoxLayout;
  search1->addWidget(new QLabel(QStringLiteral("商品编号或名称："), page1));
  edtSearch1 = new QLineEdit(page1);
  edtSearch1->setObjectName("edtSearch1");
  search1->addWidget(edtSearch1);
  auto* btnSearch1 = new QPushButton(QStringLiteral("查询(F2)"), page1);
  btnSearch1->setAutoDefault(false);
  ui::connectGuarded(btnSearch1, &QPushButton::clicked, this, [this] { searchGoods(); });
  search1->addWidget(btnSearch1);
  search1->addStretch();
  v1->addLayout(search1);
  auto* grids = new QHBoxLayout;
  auto* boxGoods = new QGroupBox(QStringLiteral("所有商品信息"), page1);
  auto* vg = new QVBoxLayout(boxGoods);
  gridGoods = makeGrid(boxGoods, "gridGoods",
                       {{"g_sn", QStringLiteral("商品编号")}, {"g_name", QStringLiteral("商品名称")},
                        {"dw_name", QStringLiteral("单位")}, {"color_name", QStringLiteral("颜色组")},
                        {"cmz_name", QStringLiteral("尺码组")}});
  gridGoods->view()->setSelectionMode(QAbstractItemView::SingleSelection);
  vg->addWidget(gridGoods);
  grids->addWidget(boxGoods, 1);
  boxSku = new QGroupBox(page1);
  auto* vs = new QVBoxLayout(boxSku);
  gridSku = makeGrid(boxSku, "gridSku",
                     {{"g_sptm", QStringLiteral("商品条码")}, {"color_name", QStringLiteral("颜色")},
                      {"color_tm", QStringLiteral("颜色条码")}, {"cm_name", QStringLiteral("尺码")},
                      {"cm_tm", QStringLiteral("尺码条码")}, {"tm_tm", QStringLiteral("条码标签")}});
  vs->addWidget(gridSku);
  grids->addWidget(boxSku, 1);
  v1->addLayout(grids, 1);
  auto* row1 = new QHBoxLayout;
  row1->addStretch();
  addButton(row1, QStringLiteral("条码生成"), [this] { btnScClick(); });
  addButton(row1, QStringLiteral("条码设置"), [this] { btnSetClick(); });
  addButton(row1, QStringLiteral("条码测试"), [this] { btnCsClick(); });
  addButton(row1, QStringLiteral("退出"), [this] { reject(); });
  v1->addLayout(row1);
  pages->addTab(page1, QStringLiteral("商品条码设置"));
  // This signal comes from a mouse click, not from setCurrentRow, which is why code that moves the
  // current row calls setSku itself.
  connect(gridGoods->view(), &QAbstractItemView::clicked, this, [this] { ui::guard(this, [this] { setSku(); }); });
  connect(gridGoods->view(), &QAbstractItemView::doubleClicked, this,
          [this] { ui::guard(this, [this] { btnSetClick(); }); });

  // Page 2.
  auto* page2 = new QWidget(pages);
  auto* v2 = new QVBoxLayout(page2);
  auto* search2 = new QHBoxLayout;
  search2->addWidget(new QLabel(QStringLiteral("商品编号或名称："), page2));
  edtSearch2 = new QLineEdit(page2);
  edtSearch2->setObjectName("edtSearch2");
  search2->addWidget(edtSearch2);
  auto* btnSearch2 = new QPushButton(QStringLiteral("查询(F2)"), page2);
  btnSearch2->setAutoDefault(false);
  ui::connectGuarded(btnSearch2, &QPushButton::clicked, this, [this] { searchSkus(); });
  search2->addWidget(btnSearch2);
  chkKc = new QCheckBox(QStringLiteral("只显示有库存的商品"), page2);
  search2->addWidget(chkKc);
  search2->addStretch();
  v2->addLayout(search2);
  // Made without captions, because InfoModel is put in below and the captions are set after that.
  gridInfo = makeGrid(page2, "gridInfo", {});
  auto* infoModel = new InfoModel(gridInfo);
  const QList<QPair<QString, QString>> infoCaptions = {
      {"g_sn", QStringLiteral("商品编号")},   {"g_name", QStringLiteral("商品名称")}, {"g_sptm", QStringLiteral("商品条码")},
      {"g_sj", QStringLiteral("商品售价")},   {"color_name", QStringLiteral("颜色")}, {"color_tm", QStringLiteral("颜色代码")},
      {"cm_name", QStringLiteral("尺码")},    {"cm_tm", QStringLiteral("尺码代码")},  {"tm_tm", QStringLiteral("条码标签")},
      {"tm_dy", QStringLiteral("打印数量")},  {"kc_sl", QStringLiteral("库存数量")}};
  gridInfo->setModel(infoModel);
  grid::showCaptionedColumns(*gridInfo, infoCaptions);
  gridInfo->setColumnFormat("g_sj", QStringLiteral("￥,0.00"));
  gridInfo->view()->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Replaces the read-only setting from makeGrid. Whether an editor opens still depends on
  // flags(), which is where tm_dy becomes editable.
  gridInfo->view()->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                    QAbstractItemView::AnyKeyPressed);
  v2->addWidget(gridInfo, 1);
  auto* row2 = new QHBoxLayout;
  row2->addStretch();
  addButton(row2, QStringLiteral("修改数量"), [this] { btnModiSlClick(); });
  // Page 1 already has a button with this caption, and button() returns the first match; the
  // object name tells this one apart.
  addButton(row2, QStringLiteral("条码测试"), [this] { btnCsClick(); })->setObjectName("btnCs2");
  addButton(row2, QStringLiteral("打印条码"), [this] { printAll(); });
  addButton(row2, QStringLiteral("打印设置"), [this] { printSetup(); });
  addButton(row2, QStringLiteral("导出"), [this] { exportInfo(); });
  addButton(row2, QStringLiteral("退出"), [this] { reject(); })->setObjectName("btnExit2");
  v2->addLayout(row2);
  pages->addTab(page2, QStringLiteral("商品条码信息"));
  connect(pages, &QTabWidget::currentChanged, this, [this](int index) {
    // Entering page 2 clears its search text and reads the rows anew, so barcodes rebuilt on page
    // 1 show up. The stock check box keeps its state.
    if (index != 1) return;
    ui::guard(this, [this] {
      edtSearch2->clear();
      searchSkus();
    });
  });

  popup = new QMenu(this);
  auto item = [this](const QString& caption, std::function<void()> action) {
    QAction* a = popup->addAction(caption);
    connect(a, &QAction::triggered, this, [this, action] { ui::guard(this, action); });
  };
  item(QStringLiteral("增加打印(&V)"), [this] { btnModiSlClick(); });
  item(QStringLiteral("条码测试(&W)"), [this] { btnCsClick(); });
  item(QStringLiteral("打印选中(&X)"), [this] { printSelected(); });
  item(QStringLiteral("打印所有(&Y)"), [this] { printAll(); });
  item(QStringLiteral("打印设置(&Z)"), [this] { printSetup(); });
  gridInfo->view()->setContextMenuPolicy(Qt::CustomContextMenu);
  // For a scroll area the position arrives in viewport coordinates, so it is mapped from the
  // viewport; mapping from the view would shift the menu by the headers.
  connect(gridInfo->view(), &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { popup->popup(gridInfo->view()->viewport()->mapToGlobal(at)); });

  // labelRun and printSetup open their windows through these two callables, so the way of showing
  // them can be replaced without touching either method.
  showReport = [this](report::Report& r) { r.showPreview(this); };
  showDesigner = [](report::Designer& d) { d.exec(); };
}

QPushButton* TF_Tmgl::button(const QString& caption) const {
  for (QPushButton* b : buttons_)
    if (b->text() == caption) return b;
  return nullptr;
}

// The caption has to include its shortcut mark, as in "打印选中(&X)", because text() returns it that
// way. Null means no entry matches.
QAction* TF_Tmgl::menuItem(const QString& caption) const {
  for (QAction* a : popup->actions())
    if (a->text() == caption) return a;
  return nullptr;
}


// Empties all three grids at close. FormActivate fills page 1 again, and opening the second tab
// fills page 2.
void TF_Tmgl::closeEvent(QCloseEvent* e) {
  gridGoods->model()->clear();
  gridSku->model()->clear();
  gridInfo->model()->clear();
  BaseDialog::closeEvent(e);
}

void TF_Tmgl::FormActivate() {
  {
    // The inner braces end the blocking before the search below, so the tab handler works again
    // for the operator's next switch.
    const QSignalBlocker block(pages);
    pages->setCurrentIndex(0);
  }
  edtSearch1->clear();
  searchGoods();
  // Page 2 reads its rows when its tab is opened, which comes after this reset, so it starts from
  // the reset quantities.
  barcodes::resetPrintQuantities(dm().db());
}

void TF_Tmgl::searchKey() {
  if (pages->currentIndex() == 1)
    searchSkus();
  else
    searchGoods();
}

void TF_Tmgl::searchGoods() {
  setRows(gridGoods, barcodes::searchGoods(dm().db(), sanitizeText(edtSearch1->text().trimmed())));
  // Model row 0 need not be on top of a sorted grid, so the first row in view order is made
  // current. value(0) yields 0 instead of failing should that order be empty.
  if (gridGoods->recordCount() > 0) gridGoods->setCurrentRow(gridGoods->rowsInViewOrder().value(0));
  setSku();
}

void TF_Tmgl::setSku() {
  const int row = gridGoods->currentRow();
  // With no current product the barcodes of the previous one have to go, or they would stay under
  // an empty title.
  if (row < 0 || gridGoods->recordCount() == 0) {
    gridSku->model()->clear();
    boxSku->setTitle(QStringLiteral("[]对应的条码"));
    return;
  }
  const auto* m = gridGoods->model();
  boxSku->setTitle("[" + m->value(row, "g_name").toString() + QStringLiteral("]对应的条码"));
  setRows(gridSku, barcodes::skuGrid(dm().db(), m->value(row, "g_sn").toString()));
}

void TF_Tmgl::btnScClick() {
  if (gridGoods->recordCount() == 0) return;
  if (!msg::ask(QStringLiteral("条码自动生成：会根据商品信息，重新生成所有商品的条码。\r\n\r\n确定要生成所有商品的条码吗？")))
    return;
  QStringList sns;
  const QList<int> order = gridGoods->rowsInViewOrder();
  for (int r : order) sns << gridGoods->model()->value(r, "g_sn").toString();
  const auto result = barcodes::rebuildMany(dm().db(), sns);
  // Emptied before each refill, so collisions_ holds the texts of the latest rebuild alone.
  collisions_.clear();
  for (const auto& c : result.collisions) collisions_ << c.text();
  gridGoods->setCurrentRow(order.last());
  setSku();
  // Refused products keep their rows; the operator sees each collision.
  if (!collisions_.isEmpty())
    msg::notifyDetails(QStringLiteral("有 %1 个商品的条码与其他条码重复，未重新生成！").arg(result.collisions.size()),
                       collisions_.join('\n'));
}

void TF_Tmgl::btnSetClick() {
  const int row = gridGoods->currentRow();
  if (row < 0 || gridGoods->recordCount() == 0) return;
  TF_Tmgl_Set& d = forms::get<TF_Tmgl_Set>();
  // The dialog is given its product before it runs. setSku afterwards reads the barcodes again,
  // since they may have been changed there.
  d.setGoods(gridGoods->model()->value(row, "g_sn").toString());
  windowing::runModal(d);
  setSku();
}

void TF_Tmgl::btnCsClick() { windowing::runModal(forms::get<TF_Tmgl_Cs>()); }

void TF_Tmgl::showInfoTable(const db::ResultSet& rows) { setRows(gridInfo, rows); }

void TF_Tmgl::searchSkus() {
  // The check box is read at search time; ticking it has no handler of its own, so it takes effect
  // with the next search.
  showInfoTable(barcodes::stockedSkus(dm().db(), sanitizeText(edtSearch2->text().trimmed()), chkKc->isChecked()));
}

// Gathers the selection as a set of model rows, then walks the view order to return them as they
// stand on screen. With view order 4, 1, 3 and rows 1 and 4 selected, the result is 4, 1.
QList<int> TF_Tmgl::selectedInfoRows() const {
  std::set<int> chosen;
  auto* proxy = qobject_cast<QAbstractProxyModel*>(gridInfo->view()->model());
  for (const QModelIndex& i : gridInfo->view()->selectionModel()->selectedRows())
    chosen.insert(proxy ? proxy->mapToSource(i).row() : i.row());
  QList<int> out;
  for (int r : gridInfo->rowsInViewOrder())
    if (chosen.count(r)) out << r;
  return out;
}

// The reverse of selectedInfoRows: model rows are mapped to the view's own model when a proxy sits
// between, because a selection model accepts only indexes of the model it serves.
void TF_Tmgl::selectInfoRows(const QList<int>& modelRows) {
  auto* view = gridInfo->view();
  auto* proxy = qobject_cast<QAbstractProxyModel*>(view->model());
  view->selectionModel()->clearSelection();
  for (int r : modelRows) {
    QModelIndex i = gridInfo->model()->index(r, 0);
    if (proxy) i = proxy->mapFromSource(i);
    view->selectionModel()->select(i, QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
}

void TF_Tmgl::btnModiSlClick() {
  if (gridInfo->recordCount() == 0) return;
  const QList<int> rows = selectedInfoRows();
  if (rows.isEmpty()) {
    msg::notify(QStringLiteral("请选择商品！"));
    return;
  }
  // Holds as long as gridInfo keeps the InfoModel set in the constructor; a static_cast checks
  // nothing at run time.
  auto* m = static_cast<InfoModel*>(gridInfo->model());
  const QString what = rows.size() == 1 ? m->value(rows.first(), "g_name").toString()
                                        : QStringLiteral("共 %1 个").arg(rows.size());
  // The first chosen row in screen order supplies the starting number. With quantities 2 and 5
  // selected the dialog starts at 2, and an answer of 3 sets both rows to 3.
  const auto n = TF_Tmgl_Add::ask(what, m->value(rows.first(), "tm_dy").toInt());
  if (!n) return;
  {
    // The rows are written together or not at all, since an exception leaves this block before
    // commit. The grid is changed only afterwards.
    db::ScopedTransaction tx(dm().db());
    for (int r : rows) barcodes::setPrintQuantity(dm().db(), m->value(r, "id").toLongLong(), *n);
    tx.commit();
  }
  const int column = m->columnIndex("tm_dy");
  for (int r : rows) m->setCell(r, column, *n);
  // Each setCell replaced the whole table, which can drop the view's selection, so the same model
  // rows are selected again.
  selectInfoRows(rows);
}

void TF_Tmgl::labelRun(const QList<int>& rows) {
  const auto* m = gridInfo->model();
  std::vector<std::pair<QString, int>> codes;
  for (int r : rows) codes.emplace_back(m->value(r, "tm_tm").toString(), m->value(r, "tm_dy").toInt());
  // The queue has to be filled before labelRows is called below: that call receives only the
  // database, so the chosen rows reach the report this way.
  barcodes::fillLabelQueue(dm().db(), codes);
  report::Report r;
  // A missing template falls back on the built-in layout.
  if (!r.load(paths::inProgram("report/txm.fr3"))) r.setLayout(labels::labelTemplate());
  r.setDataSet("frxDBDataset1", barcodes::labelRows(dm().db()));
  // The report is a local object, so showReport has to be done with it by the time it returns.
  showReport(r);
}

void TF_Tmgl::printAll() {
  if (!msg::ask(QStringLiteral("您的操作将打印查询中的所有条码，确认吗？"))) return;
  // Covers the rows the grid shows, and hands their labels over in screen order.
  labelRun(gridInfo->rowsInViewOrder());
}

void TF_Tmgl::printSelected() { labelRun(selectedInfoRows()); }

void TF_Tmgl::printSetup() {
  if (gridGoods->recordCount() == 0) return;
  report::Designer d(this);
  const QString file = paths::inProgram("report/txm.fr3");
  d.openFile(file, QStringLiteral("条码标签"));
  // An empty file name after openFile means no template was opened. The built-in layout is then
  // edited under the same path, the one labelRun loads when printing.
  if (d.fileName().isEmpty()) d.setModel(labels::labelTemplate(), file);
  showDesigner(d);
}

// A given path skips the question. Without one the operator is asked, and an empty answer ends the
// call with nothing written.
void TF_Tmgl::exportInfo(const QString& path) {
  if (gridInfo->recordCount() == 0) return;
  const QString file = path.isEmpty() ? coreui::askExportPath(this) : path;
  if (!file.isEmpty()) coreui::exportGridTo(*gridInfo, file);
}
