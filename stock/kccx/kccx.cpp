#include "stock/kccx/kccx.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QSpinBox>
#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/db/dialect.h"
#include "core/services/rights.h"
#include "core/services/text.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/classtree.h"
#include "coreui/combofill.h"
#include "coreui/exportpath.h"
#include "coreui/gridlayout.h"
#include "platform/base/paths.h"
#include "platform/report/report.h"
#include "posting/store/printdata.h"
#include "platform/grid/gridview.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/forms.h"
#include "platform/ui/guard.h"
#include "platform/ui/inputfilter.h"
#include "platform/ui/windowing.h"
#include "posting/ledgers/ledgersettings.h"
#include "stock/kccx/dialogparts.h"
#include "stock/kccx/kccx_cx.h"
#include "stock/kccx/kccx_dphd.h"
#include "stock/kccx/kccx_hd.h"
#include "stock/kccx/kccx_jj.h"
#include "stock/kccx/qmxtj.h"
#include "stock/kccx/stockwarehouses.h"
#include "stock/rules/kccx_query.h"
#include "stock/warehouses.h"
#include "core/state/dates.h"

namespace {

using Captions = std::vector<std::pair<const char*, const char*>>;

// The browser's columns (its page is its own, filled in place).
const Captions kBrowserColumns = {{"g_sn", "商品编号"},   {"g_name", "商品名称"}, {"gc_name", "商品类别"},
                                  {"dw_name", "单位"},    {"gg_name", "款型说明"}, {"color_name", "颜色"},
                                  {"g_jj", "预设进价"},   {"g_sj", "预设售价"},   {"g_kc", "库存数量"},
                                  {"g_jy", "禁用"},       {"g_bz", "备注"}};

stats::Column text(const char* field, const char* caption) {
  return {.field = QString::fromUtf8(field), .caption = QString::fromUtf8(caption)};
}
stats::Column cost(const char* field, const char* caption) {
  stats::Column c = text(field, caption);
  c.cost = true;
  return c;
}
stats::Column salePrice(const char* field, const char* caption) {
  stats::Column c = text(field, caption);
  c.salePrice = true;
  return c;
}

QList<stats::Column> stockColumns() {
  stats::Column book = text("kczsl", "帐面库存");
  book.shown = [] { return TF_kccx_Hd::bookStock(); };
  return {text("g_sn", "商品编号"),      text("g_name", "商品名称"),  text("gc_name", "商品类别"),
          text("kcsl", "库存量"),        book,                        text("xssl", "销售总数"),
          cost("g_scjj", "上次进价"),    cost("cbjj", "成本均价"),    salePrice("g_sj", "预设售价"),
          salePrice("xszje", "售价总值"), cost("kczje", "库存总值"),  text("dw_name", "单位"),
          text("gg_name", "款型说明"),   text("color_name", "颜色"),  text("g_jy", "禁用"),
          text("g_bz", "备注")};
}
const QList<stats::Column> kHistoryColumns = {
    text("g_sn", "商品编号"),     text("g_name", "商品名称"),  text("gc_name", "商品类别"),
    text("dw_name", "单位"),      text("gg_name", "规格型号"), text("color_name", "颜色"),
    cost("gl_pjjj", "商品均价"),  text("gl_kc", "库存数量"),   cost("gl_kczje", "库存总值")};
const QList<stats::Column> kCellColumns = {
    text("g_sn", "商品编号"),   text("g_name", "商品名称"), text("dw_name", "单位"),
    text("t_sl", "库存数量"),   cost("g_jj", "预设进价"),   text("color_name", "颜色"),
    text("cm_name", "尺码"),    text("g_sccs", "品牌厂商"), text("ck_name", "所在仓库"),
    text("g_bz", "备注")};

void fillGrid(grid::GridView* g, const db::ResultSet& rs, const Captions& columns, const QStringList& hidden = {}) {
  g->model()->setTable(rs.columns, rs.rows);
  QStringList shown;
  for (const auto& [name, caption] : columns) {
    g->setCaption(name, caption);
    if (!hidden.contains(name)) shown << name;
  }
  g->showColumns(shown);
}

// A view's own filter row and button row, the page's top.
QWidget* barOf(std::initializer_list<QLayout*> rows) {
  auto* bar = new QWidget;
  auto* v = new QVBoxLayout(bar);
  v->setContentsMargins(0, 0, 0, 0);
  for (QLayout* r : rows) v->addLayout(r);
  return bar;
}

QPushButton* button(const QString& text, QBoxLayout* into) {
  auto* b = new QPushButton(text);
  b->setAutoDefault(false);
  into->addWidget(b);
  return b;
}

QLineEdit* classField() {
  auto* e = new QLineEdit(QStringLiteral("所有类别"));
  e->setReadOnly(true);
  return e;
}

void exportList(QWidget* owner, const grid::GridView& g, const db::ResultSet& rows) {
  if (rows.empty()) return;
  const QString path = coreui::askExportPath(owner);
  if (!path.isEmpty()) coreui::exportGridTo(g, path);
}

}  // namespace

TF_Kccx::TF_Kccx(QWidget* parent)
    : stats::StatsScreen(QStringLiteral("TF_Kccx"), QStringLiteral("当前库存查询"), stats::FilterRow{.dates = false},
                         parent) {
  resize(1200, 700);
  tabs = viewTabs();

  // 库存变动情况
  auto* f1 = new QHBoxLayout;
  comCk = new CodeCombo;
  comCk->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  tkey = new QLineEdit;
  inputfilter::install(tkey);
  tsplb = classField();
  chk0 = new QCheckBox(QStringLiteral("不显示库存为零的商品"));
  chkJy = new QCheckBox(QStringLiteral("显示禁用商品"));
  f1->addWidget(new QLabel(QStringLiteral("仓库：")));
  f1->addWidget(comCk);
  f1->addWidget(new QLabel(QStringLiteral("类别：")));
  f1->addWidget(tsplb);
  f1->addWidget(new QLabel(QStringLiteral("商品：")));
  f1->addWidget(tkey, 1);
  f1->addWidget(chk0);
  f1->addWidget(chkJy);
  auto* b1 = new QHBoxLayout;
  auto* cx1 = button(QStringLiteral("查询(F2)"), b1);
  auto* allButton = button(QStringLiteral("全部"), b1);
  auto* cz = button(QStringLiteral("查找"), b1);
  btnCkmx = button(QStringLiteral("查看明细"), b1);
  btnKchd = button(QStringLiteral("库存核对"), b1);
  btnXgjj = button(QStringLiteral("修改均价"), b1);
  btnPrin = button(QStringLiteral("打印"), b1);
  auto* export1 = button(QStringLiteral("导出"), b1);
  auto* exit1 = button(QStringLiteral("退出"), b1);
  b1->addStretch();
  b1->addWidget(new QLabel(QStringLiteral("红色代表当前库存小于最低库存")));
  addView({.caption = QStringLiteral("库存变动情况"),
           .main = {.columns = stockColumns(),
                    .layoutName = QStringLiteral("kccx"),
                    // Red while the stock is below the goods' floor.
                    .cellColor = [](const db::ResultSet& rows, int row, const QString&) {
                      const QVariant floor = rows.value(row, "g_zdkc");
                      return !floor.isNull() && rows.number(row, "kcsl") < floor.toDouble() ? QColor(Qt::red)
                                                                                            : QColor();
                    },
                    .popup = [this](QMenu& menu) { fillStockPopup(menu); }},
           .query = [this](const stats::Filters&) { return stockStatement(); },
           .drillDown = [this](int) { btn_CkmxClick(); },
           .bar = barOf({f1, b1})});
  cxGrid1 = mainGrid(StockView);

  // 历史库存查询
  auto* f2 = new QHBoxLayout;
  comCk2 = new CodeCombo;
  tdate = kccx::dateField();
  tName = new QLineEdit;
  inputfilter::install(tName);
  tsplb2 = classField();
  f2->addWidget(new QLabel(QStringLiteral("仓库：")));
  f2->addWidget(comCk2);
  f2->addWidget(new QLabel(QStringLiteral("日期：")));
  f2->addWidget(tdate);
  f2->addWidget(new QLabel(QStringLiteral("类别：")));
  f2->addWidget(tsplb2);
  f2->addWidget(new QLabel(QStringLiteral("商品：")));
  f2->addWidget(tName, 1);
  auto* search2 = button(QStringLiteral("查询(F2)"), f2);
  auto* export2 = button(QStringLiteral("导出"), f2);
  addView({.caption = QStringLiteral("历史库存查询"),
           .main = {.columns = kHistoryColumns},
           .query = [this](const stats::Filters&) { return historyStatement(); },
           .bar = barOf({f2})});
  cxGrid2 = mainGrid(HistoryView);
  cxGrid2->setSummary("gl_kc", grid::Summary::Sum);
  cxGrid2->setSummary("gl_kczje", grid::Summary::Sum);

  // 商品信息查询
  auto* page3 = new QWidget;
  auto* l3 = new QHBoxLayout(page3);
  l3->setContentsMargins(0, 0, 0, 0);
  auto* left3 = new QVBoxLayout;
  tlb = new QLineEdit;
  tlb->setPlaceholderText(QStringLiteral("类别简码或名称"));
  goodsTree = new QTreeWidget;
  goodsTree->setHeaderHidden(true);
  left3->addWidget(tlb);
  left3->addWidget(goodsTree, 1);
  l3->addLayout(left3);
  auto* right3 = new QVBoxLayout;
  auto* f3 = new QHBoxLayout;
  tbm = new QLineEdit;
  inputfilter::install(tbm);
  chkDisp = new QCheckBox(QStringLiteral("显示禁用商品"));
  f3->addWidget(new QLabel(QStringLiteral("商品：")));
  f3->addWidget(tbm, 1);
  f3->addWidget(chkDisp);
  right3->addLayout(f3);
  cxGrid3 = new grid::GridView;
  cxGrid3->setCountCaption(QStringLiteral("商品合计："));
  right3->addWidget(cxGrid3, 1);
  l3->addLayout(right3, 1);
  addView({.caption = QStringLiteral("商品信息查询"),
           .page = page3,
           .refresh = [this](const stats::Filters&) { refreshBrowser(); }});

  // 库存明细
  auto* f4 = new QHBoxLayout;
  comCk4 = new CodeCombo;
  comColor = new CodeCombo;
  comCm = new CodeCombo;
  tkey4 = new QLineEdit;
  inputfilter::install(tkey4);
  tsplb4 = classField();
  chk04 = new QCheckBox(QStringLiteral("不显示库存为零的商品"));
  for (auto [label, w] : std::initializer_list<std::pair<const char*, QWidget*>>{
           {"仓库：", comCk4}, {"颜色：", comColor}, {"尺码：", comCm}, {"类别：", tsplb4}, {"商品：", tkey4}}) {
    f4->addWidget(new QLabel(QString::fromUtf8(label)));
    f4->addWidget(w, w == tkey4 ? 1 : 0);
  }
  f4->addWidget(chk04);
  auto* cx4 = button(QStringLiteral("查询(F2)"), f4);
  btnDphd = button(QStringLiteral("单品核对"), f4);
  btnPrin4 = button(QStringLiteral("打印"), f4);
  auto* export4 = button(QStringLiteral("导出"), f4);
  addView({.caption = QStringLiteral("库存明细"),
           .main = {.columns = kCellColumns},
           .query = [this](const stats::Filters&) { return cellStatement(); },
           .drillDown = [this](int) { btnDphdClick(); },
           .bar = barOf({f4})});
  cxGrid4 = mainGrid(CellView);
  cxGrid4->setSummary("t_sl", grid::Summary::Sum);

  connect(this, &stats::StatsScreen::searched, this, [this](int view) {
    if (view == StockView) stockSearched();
    if (view == HistoryView) historySearched();
    if (view == CellView) cellSearched();
  });

  // The class picker, shown over the form when a class field is clicked.
  classPanel = new QFrame(this);
  classPanel->setFrameShape(QFrame::StyledPanel);
  classPanel->setAutoFillBackground(true);
  auto* lp = new QVBoxLayout(classPanel);
  classTree = new QTreeWidget;
  classTree->setHeaderHidden(true);
  lp->addWidget(classTree, 1);
  auto* bp = new QHBoxLayout;
  auto* ok2 = button(QStringLiteral("确定"), bp);
  auto* exit2 = button(QStringLiteral("退出"), bp);
  lp->addLayout(bp);
  classPanel->resize(280, 400);
  classPanel->hide();

  ui::connectGuarded(cx1, &QPushButton::clicked, this, &TF_Kccx::btnCx1Click);
  ui::connectGuarded(allButton, &QPushButton::clicked, this, &TF_Kccx::btn_AllClick);
  ui::connectGuarded(cz, &QPushButton::clicked, this, &TF_Kccx::btn_CzClick);
  ui::connectGuarded(btnCkmx, &QPushButton::clicked, this, &TF_Kccx::btn_CkmxClick);
  ui::connectGuarded(btnKchd, &QPushButton::clicked, this, &TF_Kccx::btnKchdClick);
  ui::connectGuarded(btnXgjj, &QPushButton::clicked, this, &TF_Kccx::btn_XgjjClick);
  ui::connectGuarded(export1, &QPushButton::clicked, this, &TF_Kccx::btn_ExportClick);
  ui::connectGuarded(btnPrin, &QPushButton::clicked, this, &TF_Kccx::btn_PrinClick);
  ui::connectGuarded(btnPrin4, &QPushButton::clicked, this, &TF_Kccx::btn_Prin4Click);
  connect(exit1, &QPushButton::clicked, this, &QDialog::reject);
  ui::connectGuarded(search2, &QPushButton::clicked, this, &TF_Kccx::btnSearch1Click);
  ui::connectGuarded(export2, &QPushButton::clicked, this, &TF_Kccx::btnExport1Click);
  ui::connectGuarded(cx4, &QPushButton::clicked, this, &TF_Kccx::btnCx4Click);
  ui::connectGuarded(btnDphd, &QPushButton::clicked, this, &TF_Kccx::btnDphdClick);
  ui::connectGuarded(export4, &QPushButton::clicked, this, &TF_Kccx::btn_Export4Click);
  ui::connectGuarded(ok2, &QPushButton::clicked, this, &TF_Kccx::btnOk2Click);
  ui::connectGuarded(classTree, &QTreeWidget::itemDoubleClicked, this, &TF_Kccx::btnOk2Click);
  connect(exit2, &QPushButton::clicked, this, [this] { btnExit2Click(); });
  ui::connectGuarded(goodsTree, &QTreeWidget::itemClicked, this, &TF_Kccx::DBTreeView1Click);
  ui::connectGuarded(tbm, &QLineEdit::textEdited, this, &TF_Kccx::goodsFilter);
  ui::connectGuarded(tlb, &QLineEdit::textEdited, this, &TF_Kccx::tlbKeyUp);
  ui::connectGuarded(chkDisp, &QCheckBox::toggled, this, [this] {
    if (!filling_) setGoodsValue();
  });
  for (QCheckBox* c : {chk0, chkJy})
    ui::connectGuarded(c, &QCheckBox::toggled, this, [this] {
      if (!filling_) btnCx1Click();
    });
  ui::connectGuarded(comCk, &QComboBox::currentIndexChanged, this, [this] {
    if (!filling_) btnCx1Click();
  });
  ui::connectGuarded(comCk2, &QComboBox::currentIndexChanged, this, [this] {
    if (!filling_) btnSearch1Click();
  });
  ui::connectGuarded(tkey, &QLineEdit::returnPressed, this, &TF_Kccx::btnCx1Click);
  for (QLineEdit* f : {tsplb, tsplb2, tsplb4}) f->installEventFilter(this);
  // Sorting by a header click asks the database again, ordered by the column.
  cxGrid1->view()->setSortingEnabled(false);
  cxGrid1->header()->setSectionsClickable(true);
  ui::connectGuarded(cxGrid1->header(), &QHeaderView::sectionClicked, this, [this](int section) {
    const QString column = cxGrid1->model()->columnName(section);
    sortDescending_ = column == sortColumn_ ? !sortDescending_ : false;
    sortColumn_ = column;
    btnCx1Click();
  });
}

void TF_Kccx::FormActivate() { stats::StatsScreen::FormActivate(); }

void TF_Kccx::prepare() {
  filling_ = true;
  searchPending_ = false;
  showView(StockView);
  stock::fillStockWarehouses(comCk, QStringLiteral("所有仓库"));
  if (stock::boundToWarehouses()) {
    // Here the bound operator still has "所有仓库": his own warehouses.
    ComboItems items{{QStringLiteral("所有仓库"), {QStringLiteral("-1")}}};
    for (int i = 0; i < comCk->count(); ++i) items.push_back({comCk->itemText(i), {comboCode(comCk, i)}});
    fillCombo(comCk, items);
    comCk->setCurrentIndex(0);
    stock::fillStockWarehouses(comCk4, QString());
  } else {
    stock::fillStockWarehouses(comCk4, QStringLiteral("所有仓库"));
  }
  stock::fillStockWarehouses(comCk2, QString());
  fillCodeCombo(comColor, "qmx_color", "color_name", "color_sn", "id", QStringLiteral("所有颜色"));
  fillCodeCombo(comCm, "qmx_cm", "cm_name", "cm_sn", "id", QStringLiteral("所有尺码"));
  comColor->setCurrentIndex(0);
  comCm->setCurrentIndex(0);
  for (QLineEdit* f : {tsplb, tsplb2, tsplb4}) f->setText(QStringLiteral("所有类别"));
  class1_.clear();
  class2_.clear();
  class4_.clear();
  for (QCheckBox* c : {chk0, chkJy, chk04}) c->setChecked(false);
  for (QLineEdit* e : {tkey, tName, tkey4}) e->clear();
  tdate->setDate(dates::currentDate());
  fillGoodsClassTree(classTree);
  classPanel->hide();
  sortColumn_.clear();
  filling_ = false;
  applyRights();
}

void TF_Kccx::fillStockPopup(QMenu& menu) {
  auto item = [&](const QString& caption, bool enabled, void (TF_Kccx::*handler)()) {
    QAction* a = menu.addAction(caption, this, [this, handler] { ui::guard(this, [this, handler] { (this->*handler)(); }); });
    a->setEnabled(enabled);
  };
  item(QStringLiteral("查看该商品变动情况(&X)"), btnCkmx->isEnabled(), &TF_Kccx::btn_CkmxClick);
  item(QStringLiteral("修改成本均价(&W)"), btnXgjj->isEnabled(), &TF_Kccx::btn_XgjjClick);
  item(QStringLiteral("导出为Excel(&E)"), true, &TF_Kccx::btn_ExportClick);
  menu.addSeparator();
  item(QStringLiteral("复制商品名称(&Y)"), !stockList().empty(), &TF_Kccx::copyGoodsName);
  item(QStringLiteral("复制商品编号(&Z)"), !stockList().empty(), &TF_Kccx::copyGoodsCode);
  // The frame adds the layout item after a separator.
}

void TF_Kccx::copyGoodsName() {
  const db::ResultSet& rows = stockList();
  if (!rows.empty()) QApplication::clipboard()->setText(rows.text(std::max(0, cxGrid1->currentRow()), "g_name"));
}

void TF_Kccx::copyGoodsCode() {
  const db::ResultSet& rows = stockList();
  if (!rows.empty()) QApplication::clipboard()->setText(rows.text(std::max(0, cxGrid1->currentRow()), "g_sn"));
}

void TF_Kccx::printList(const QString& file, const QString& dataSet, const db::ResultSet& rows,
                        grid::GridView* g, const QString& warehouse) {
  if (rows.empty()) return;
  report::Report r;
  r.load(paths::inProgram(QStringLiteral("report/") + file));
  r.setVariable(QStringLiteral("ckName"), posting::quoted(warehouse));
  db::ResultSet shown;
  shown.columns = rows.columns;
  for (int i : g->rowsInViewOrder()) shown.rows.push_back(rows.rows[i]);
  r.setDataSet(dataSet, std::move(shown));
  showReport(r);
}

void TF_Kccx::btn_PrinClick() {
  if (btnPrin->isEnabled()) printList(QStringLiteral("kccx.fr3"), QStringLiteral("kccx"), stockList(), cxGrid1, comCk->currentText());
}

void TF_Kccx::btn_Prin4Click() {
  if (btnPrin4->isEnabled())
    printList(QStringLiteral("kcspmxb.fr3"), QStringLiteral("kcspmxb"), cellList(), cxGrid4, comCk4->currentText());
}

void TF_Kccx::applyRights() {
  btnPrin->setEnabled(settings::canSeeCost && settings::canSeeSalePrice);
  btnPrin4->setEnabled(btnPrin->isEnabled());
  const bool check = hasRight(QStringLiteral("kcgl"), 16);
  btnKchd->setEnabled(check);
  btnDphd->setEnabled(check);
  btnXgjj->setEnabled(hasRight(QStringLiteral("kcgl"), 17));
  btnCkmx->setEnabled(hasRight(QStringLiteral("tjgl"), 13));
}

void TF_Kccx::setSearchConditions(const SearchConditions& c) {
  search_ = c;
  searchPending_ = true;
}

void TF_Kccx::searchView(int view) {
  if (currentView() != view) showView(view);
  search();
}

void TF_Kccx::btnCx1Click() { searchView(StockView); }

db::Statement TF_Kccx::stockStatement() {
  kccx::StockFilter f;
  f.warehouseSn = comCk->code();
  if (f.warehouseSn == QLatin1String("-1")) f.boundWarehouses = kccx::operatorWarehouses();
  f.classCode = class1_;
  f.key = sanitizeText(tkey->text().trimmed());
  f.hideZero = chk0->isChecked();
  f.showDisabled = chkJy->isChecked();
  if (searchPending_) {
    f.supplierSn = search_.supplierSn;
    f.comparison = search_.comparison;
    f.threshold = search_.threshold;
  }
  searchPending_ = false;
  f.sortColumn = sortColumn_;
  f.descending = sortDescending_;
  const auto s = posting::LedgerSettings::current();
  f.amountDecimals = s.amountDecimals;
  f.qtyDecimals = s.qtyDecimals;
  f.valueDecimals = s.valueDecimals;
  lastStock_ = f;
  return kccx::currentStock(dm().db(), f);
}

void TF_Kccx::stockSearched() {
  // The book stock column follows its setting, which the check may change.
  applyColumns();
  // The footer is one aggregate over the stock rows, not the rows' sum.
  auto& db = dm().db();
  const auto foot = db.query(kccx::currentStockFooter(db, lastStock_));
  cxGrid1->setFooterText("g_sn", QStringLiteral("合计："));
  cxGrid1->setFooterText("g_name", QString::number(stockList().size()));
  const char* footerColumns[] = {"kcsl", "xssl", "xszje", "kczje", "kczsl"};
  for (int i = 0; i < 5; ++i)
    cxGrid1->setFooterText(footerColumns[i], QString::number(foot.value(0, i).toDouble(), 'f', i == 2 || i == 3 ? 2 : 0));
}

void TF_Kccx::btn_AllClick() {
  filling_ = true;
  tsplb->setText(QStringLiteral("所有类别"));
  class1_.clear();
  tkey->clear();
  chk0->setChecked(false);
  chkJy->setChecked(false);
  filling_ = false;
  btnCx1Click();
}

void TF_Kccx::btn_CzClick() {
  searchPending_ = false;
  auto& cx = forms::get<TF_Kccx_Cx>();
  if (cx.exec() != QDialog::Accepted) return;
  filling_ = true;
  comCk->setCurrentIndex(cx.comCk->currentIndex());
  filling_ = false;
  setSearchConditions({cx.tGhs->code(), cx.comKc->currentText(), double(cx.tkc->value())});
  btnCx1Click();
}

void TF_Kccx::btn_CkmxClick() {
  const db::ResultSet& rows = stockList();
  if (!btnCkmx->isEnabled() || rows.empty()) return;
  const int row = std::max(0, cxGrid1->currentRow());
  auto& stats = forms::get<TF_Qmxtj>();
  kccx::statsGoodsSn = rows.text(row, "g_sn");
  stats.setWindowTitle(QStringLiteral("商品库存明细表(") + rows.text(row, "g_name") + ")");
  windowing::runModal(stats);
}

void TF_Kccx::btnKchdClick() { forms::get<TF_kccx_Hd>().exec(); }

void TF_Kccx::btn_XgjjClick() {
  if (stockList().empty()) return;
  const int row = std::max(0, cxGrid1->currentRow());
  const QString goods = stockList().text(row, "g_sn");
  auto& jj = forms::get<TF_Kccx_Jj>();
  jj.setRow({goods, stockList().text(row, "g_name"), comCk->code(), comCk->currentText(),
             stockList().number(row, "cbjj")});
  jj.exec();
  btnCx1Click();
  for (int r = 0; r < stockList().size(); ++r)
    if (stockList().text(r, "g_sn") == goods) cxGrid1->setCurrentRow(r);
}

void TF_Kccx::btn_ExportClick() { exportList(this, *cxGrid1, stockList()); }

void TF_Kccx::btnSearch1Click() { searchView(HistoryView); }

db::Statement TF_Kccx::historyStatement() {
  auto& db = dm().db();
  kccx::markStockAtDay(db, state::curOperatorName, comCk2->code(), tdate->date().toString("yyyy-MM-dd"));
  return kccx::stockAtDayRows(db, state::curOperatorName, class2_, sanitizeText(tName->text().trimmed()));
}

void TF_Kccx::historySearched() {
  cxGrid2->setFooterText("g_sn", QStringLiteral("记录数：") + QString::number(mainRows(HistoryView).size()));
}

void TF_Kccx::btnExport1Click() { exportList(this, *cxGrid2, mainRows(HistoryView)); }

void TF_Kccx::btnCx4Click() { searchView(CellView); }

db::Statement TF_Kccx::cellStatement() {
  kccx::CellFilter f;
  f.warehouseSn = comCk4->code();
  if (f.warehouseSn == QLatin1String("-1")) f.boundWarehouses = kccx::operatorWarehouses();
  f.colourSn = comColor->code() == QLatin1String("-1") ? QString() : comColor->code();
  f.sizeSn = comCm->code() == QLatin1String("-1") ? QString() : comCm->code();
  f.classCode = class4_;
  f.key = sanitizeText(tkey4->text().trimmed());
  f.hideZero = chk04->isChecked();
  return kccx::cellStock(dm().db(), f);
}

void TF_Kccx::cellSearched() {
  cxGrid4->setFooterText("g_sn", QStringLiteral("记录数：") + QString::number(cellList().size()));
}

void TF_Kccx::setGoodsValue() {
  list3_ = dm().db().query(kccx::goodsBrowser(chkDisp->isChecked()));
  filterGoods();
}

void TF_Kccx::DBTreeView1Click() {
  const int key = classKeyOf(goodsTree);
  browseClass_ = dm().db().scalar("SELECT gc_sn FROM qmx_goodsclass WHERE gc_key=? LIMIT 1", {key}).toString();
  filterGoods();
}

void TF_Kccx::goodsFilter() { filterGoods(); }

void TF_Kccx::filterGoods() {
  db::ResultSet shown;
  shown.columns = list3_.columns;
  for (int r : kccx::browsedRows(list3_, browseClass_, sanitizeText(tbm->text().trimmed())))
    shown.rows.push_back(list3_.rows[r]);
  QStringList hidden;
  if (!settings::canSeeCost) hidden << "g_jj";
  if (!settings::canSeeSalePrice) hidden << "g_sj";
  fillGrid(cxGrid3, shown, kBrowserColumns, hidden);
  cxGrid3->setFooterVisible(true);
}

void TF_Kccx::tlbKeyUp() {
  const QString text = tlb->text().trimmed();
  if (text.isEmpty()) return;
  const auto r = dm().db().query(
      "SELECT gc_key FROM qmx_goodsclass WHERE gc_pid<>0 AND (" + db::sql::likeNoCase(dm().db(), "gc_jm", "?") + " OR " +
          db::sql::likeNoCase(dm().db(), "gc_name", "?") + ") ORDER BY gc_key LIMIT 1",
      {db::sql::likeLiteral(text) + "%", db::sql::likeLiteral(text) + "%"});
  if (r.empty()) return;
  const int key = r.value(0, "gc_key").toInt();
  for (QTreeWidgetItemIterator it(goodsTree); *it; ++it) {
    if ((*it)->data(0, kGoodsClassKeyRole).toInt() != key) continue;
    goodsTree->setCurrentItem(*it);
    (*it)->setExpanded(true);
    for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent()) p->setExpanded(true);
    break;
  }
}

void TF_Kccx::btnDphdClick() {
  if (!btnDphd->isEnabled() || cellList().empty()) return;
  const int row = std::max(0, cxGrid4->currentRow());
  auto& dphd = forms::get<TF_Kccx_Dphd>();
  kccx::skuCheckCaller = QStringLiteral("kccx");
  dphd.setSource(TF_Kccx_Dphd::fromCellList(cellList(), row), [this] { btnCx4Click(); });
  dphd.exec();
  kccx::skuCheckCaller.clear();
}

void TF_Kccx::btn_Export4Click() { exportList(this, *cxGrid4, cellList()); }

void TF_Kccx::showClassPicker(QLineEdit* field) {
  pickerFor_ = field;
  classPanel->move(field->mapTo(this, QPoint(0, field->height())));
  classPanel->show();
  classPanel->raise();
  classTree->setFocus();
}

QString TF_Kccx::classCodeOf(const QLineEdit*) const {
  const int key = classKeyOf(classTree);
  return dm().db().scalar("SELECT gc_sn FROM qmx_goodsclass WHERE gc_key=? LIMIT 1", {key}).toString();
}

void TF_Kccx::btnOk2Click() {
  if (!pickerFor_) return;
  const QTreeWidgetItem* item = classTree->currentItem();
  const QString code = classCodeOf(pickerFor_);
  pickerFor_->setText(item ? item->text(0) : QStringLiteral("所有类别"));
  if (pickerFor_ == tsplb) class1_ = code;
  if (pickerFor_ == tsplb2) class2_ = code;
  if (pickerFor_ == tsplb4) class4_ = code;
  classPanel->hide();
  search();
}

void TF_Kccx::btnExit2Click() { classPanel->hide(); }

void TF_Kccx::refreshBrowser() {
  // The browser starts over: every class, no text.
  filling_ = true;
  tbm->clear();
  tlb->clear();
  chkDisp->setChecked(false);
  filling_ = false;
  fillGoodsClassTree(goodsTree);
  browseClass_.clear();
  setGoodsValue();
}

bool TF_Kccx::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress)
    for (QLineEdit* f : {tsplb, tsplb2, tsplb4})
      if (watched == f) {
        showClassPicker(f);
        return true;
      }
  return stats::StatsScreen::eventFilter(watched, event);
}

void TF_Kccx::searchKey() {
  // F2 runs the shown list's query; the browser filters as it is typed in.
  if (currentView() != BrowserView) search();
}
