/*
 * Ranks goods by their sales on nine tabs in five groups: tables, two charts, the buyers of one
 * goods and the slow sellers. A table tab gives StatsScreen its columns and a query over the
 * filters; a chart tab gives a page and a refresh that runs the statement of its neighbouring
 * table. The goods box works with a floating goods list, whose pick fills the box and starts a
 * search. While that list is open it takes the confirm and close keys before the screen does. The
 * tab last shown is remembered in shown_, so that entering the buyers' tabs can preset the dates
 * and the goods.
 */
#include "reports/sales/spxsph.h"

#include <QComboBox>
#include <QDateEdit>
#include <QMenu>
#include <QPushButton>

#include "core/datamodule/datamodule.h"
#include "coreui/stats/chart.h"
#include "coreui/stats/columns.h"
#include "platform/report/expression.h"
#include "platform/grid/gridview.h"
#include "reports/rules/salesstats.h"
#include "reports/sales/goodslistpanel.h"
#include "platform/ui/periodmenu.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

using namespace stats::columns;

// Serves both rankGoods and rankClassGoods, so a field renamed here has to be renamed in both
// statements. Only the class ranking has gc_name, placed third.
QList<stats::Column> rankColumns(bool withClass) {
  QList<stats::Column> c = {text("g_sn", "商品编号"), text("g_name", "商品名称")};
  if (withClass) c << text("gc_name", "商品分类");
  c << qty("g_kc", "当前库存量") << qty("xssl", "销售数量") << tax("je", "金额") << tax("taxje", "税额")
    << sale("xsje", "总销售额") << profit("xslr", "毛利") << rate("lrl", "毛利率(%)");
  return c;
}

// withProfit decides two things: the profit columns and the field of the first column, khname for
// single customers and kt_name for types and areas. `group` is only that column's caption.
QList<stats::Column> buyerColumns(const char* group, bool withProfit) {
  QList<stats::Column> c = {text(withProfit ? "khname" : "kt_name", group), qty("xssl", "销售数量"), tax("je", "金额"),
                            tax("taxje", "税额"), sale("xsje", "销售金额")};
  if (withProfit) c << profit("xslr", "毛利") << rate("lrl", "毛利率(%)");
  return c;
}

// The goods' buyers need a goods: without one nothing is listed.
db::Statement buyers(const stats::Filters& f, reports::BuyerGroup by) {
  // A valid statement that yields no row, so the tab empties along the same path as an ordinary
  // search.
  if (f.key.isEmpty()) return {QStringLiteral("SELECT '' AS kt_name, '' AS khname, 0 AS xssl WHERE 1=0"), {}};
  return reports::rankBuyers(dm().db(), f, f.key, by);
}

}  // namespace

TF_Spxsph::TF_Spxsph(QWidget* parent)
    : StatsScreen(QStringLiteral("TF_Spxsph"), QStringLiteral("商品销售排行"),
                  {.warehouse = true, .goodsClass = true, .keyLabel = QStringLiteral("商品名称："), .resets = true},
                  parent) {
  resize(1100, 680);
  exportsEmpty = true;
  // The order matters: valueColumn maps item 0 to xsje, 1 to xssl and 2 to xslr.
  content_ = addChoice(QStringLiteral("显示内容："),
                       {QStringLiteral("销售金额"), QStringLiteral("销售数量"), QStringLiteral("销售毛利")});
  style_ = addChoice({}, {QStringLiteral("柱状显示"), QStringLiteral("饼状显示")});

  // No addView call names its view's number, and the handlers below compare numbers with Basic,
  // BasicChart, ByClass and so on. A tab that is moved or inserted must keep the order of these
  // calls and those names in step.
  addView({.caption = QStringLiteral("表格显示"),
           .main = {.columns = rankColumns(false), .title = QStringLiteral("商品销售排行统计"),
                    .countCaption = QStringLiteral("品种合计：")},
           .query = [](const stats::Filters& f) { return reports::rankGoods(dm().db(), f); },
           .group = QStringLiteral("商品基本排行")});
  basicChart_ = new stats::ChartPanel;
  addView({.caption = QStringLiteral("图表显示"),
           .page = basicChart_,
           .refresh = [this](const stats::Filters& f) { draw(BasicChart, f); },
           .group = QStringLiteral("商品基本排行")});
  addView({.caption = QStringLiteral("商品分类排行"),
           .main = {.columns = rankColumns(true), .title = QStringLiteral("商品销售统计排行"),
                    .countCaption = QStringLiteral("品种合计：")},
           .query = [](const stats::Filters& f) { return reports::rankClassGoods(dm().db(), f); },
           .group = QStringLiteral("商品分类排行")});
  addView({.caption = QStringLiteral("该商品按客户类型排行"),
           .main = {.columns = buyerColumns("客户类型", false), .title = QStringLiteral("按客户类型统计"),
                    .countCaption = QStringLiteral("合计：")},
           .query = [](const stats::Filters& f) { return buyers(f, reports::BuyerGroup::Type); },
           .group = QStringLiteral("商品明细排行")});
  addView({.caption = QStringLiteral("该商品按客户地区排行"),
           .main = {.columns = buyerColumns("地区名称", false), .title = QStringLiteral("按所属地区统计"),
                    .countCaption = QStringLiteral("合计：")},
           .query = [](const stats::Filters& f) { return buyers(f, reports::BuyerGroup::Area); },
           .group = QStringLiteral("商品明细排行")});
  addView({.caption = QStringLiteral("该商品按客户名称排行"),
           .main = {.columns = buyerColumns("客户名称", true), .title = QStringLiteral("按客户名称统计"),
                    .countCaption = QStringLiteral("合计：")},
           .query = [](const stats::Filters& f) { return buyers(f, reports::BuyerGroup::Name); },
           .group = QStringLiteral("商品明细排行")});
  addView({.caption = QStringLiteral("表格显示"),
           .main = {.columns = {text("gsn", "商品编号"), text("gname", "商品名称"), text("khname", "客户名称"),
                                qty("xssl", "销售数量"), tax("je", "金额"), tax("taxje", "税额"),
                                sale("xsje", "销售金额"), profit("xslr", "销售毛利"), rate("lrl", "毛利率(%)")},
                    .title = QStringLiteral("商品销售客户排行统计"),
                    .countCaption = QStringLiteral("品种合计：")},
           .query = [](const stats::Filters& f) { return reports::rankGoodsCustomers(dm().db(), f); },
           .group = QStringLiteral("商品销售客户排行")});
  customerChart_ = new stats::ChartPanel;
  addView({.caption = QStringLiteral("图表显示"),
           .page = customerChart_,
           .refresh = [this](const stats::Filters& f) { draw(GoodsCustomersChart, f); },
           .group = QStringLiteral("商品销售客户排行")});
  addView({.caption = QStringLiteral("滞销商品排行"),
           .main = {.columns = {text("g_sn", "商品编号"), text("g_name", "商品名称"), qty("cgsl", "采购数量"),
                                qty("xssl", "销售数量"), qty("g_kc", "当前库存量"),
                                {"zzbl", "周转比率", stats::Kind::Number, false, false, false, {}, stats::kRateFormat}},
                    .title = QStringLiteral("商品销售排行统计"),
                    .countCaption = QStringLiteral("品种合计：")},
           .query = [](const stats::Filters& f) { return reports::rankSlowSellers(dm().db(), f); },
           .group = QStringLiteral("滞销商品排行")});
  addButton(QStringLiteral("查询(F2)"), [this] { search(); }, QStringLiteral("btn_Query"));
  placeButtons();
  onPrint = [this] { printView(); };

  // Each tab's own filters: the class on the class ranking, a warehouse
  // where its statement takes one, the chart's choices on the charts.
  connect(this, &StatsScreen::viewShown, this, [this](int view) {
    setFilterShown(classBox(), view == ByClass);
    setFilterShown(warehouseBox(), view == Basic || view == BasicChart || view == ByClass || view == Slow);
    setFilterShown(content_, view == BasicChart || view == GoodsCustomersChart);
    // Only the basic chart reads this choice; draw always makes the customers' chart a pie.
    setFilterShown(style_, view == BasicChart);
  });
  // The goods list under the goods box: typing filters it, the button
  // shows it as last filtered, a pick names the goods and searches.
  goods_ = new GoodsListPanel(this);
  goodsInfo_ = new QLabel;
  goodsInfo_->setObjectName(QStringLiteral("lbl_GoodsInfo"));
  auto* listButton = new QPushButton(QStringLiteral("…"));
  listButton->setObjectName(QStringLiteral("btn_GoodsList"));
  listButton->setFixedWidth(24);
  filterLayout()->insertWidget(filterLayout()->indexOf(keyBox()) + 1, listButton);
  // On the button row, where a long name does not widen the filter row.
  buttonLayout()->addWidget(goodsInfo_);
  // textEdited ignores setText, so the name written by useCurrentGoods does not open the list
  // again.
  connect(keyBox(), &QLineEdit::textEdited, this, [this] { showGoodsList(true); });
  connect(listButton, &QPushButton::clicked, this, [this] { showGoodsList(false); });
  // The signal's code and name are not used: the info line also needs unit and model, so
  // everything is read from the panel's current row, which outlives its hiding.
  connect(goods_, &GoodsListPanel::picked, this, [this] {
    useCurrentGoods();
    search();
  });
  // Entering "商品明细排行" from another tab: this month, over the goods
  // list's current goods; the view's own search follows.
  connect(this, &StatsScreen::viewShown, this, [this](int view) {
    // True from the basic table to the buyers by type, false from there to the buyers by area, so
    // dates and goods chosen within the group survive a change of tab. The test for shown_ >= 0
    // leaves out the case where no tab was recorded before.
    const bool entering = ofGoodsBuyers(view) && shown_ >= 0 && !ofGoodsBuyers(shown_);
    // Recorded after the comparison, which needs the old tab, and before the return, so that moves
    // between the other tabs are followed too.
    shown_ = view;
    if (!entering) return;
    const period::Range month = period::rangeOf(period::Period::ThisMonth, wallclock::today());
    setDates(month.from, month.to);
    // Reads the goods only if no list was loaded yet; a list filtered earlier stays, and its
    // current row is the goods taken over.
    goods_->loadOnce();
    useCurrentGoods();
  });
}

// Copies the panel's current goods into the info line and the goods box. With no current goods
// both keep what they had. It does not search; the pick handler does that itself.
void TF_Spxsph::useCurrentGoods() {
  const QString name = goods_->current(QStringLiteral("g_name"));
  if (goods_->current(QStringLiteral("g_sn")).isEmpty()) return;
  goodsInfo_->setText(QStringLiteral("商品信息：") + goods_->current("g_sn") + QStringLiteral("  ") + name +
                      QStringLiteral("  ") + goods_->current("dw_name") + QStringLiteral("  ") +
                      goods_->current("gg_name"));
  keyBox()->setText(name);
}

void TF_Spxsph::showGoodsList(bool filtered) {
  const QPoint at = keyBox()->mapTo(this, QPoint(0, keyBox()->height()));
  // Nearly the full width and half the height, with lower limits: a screen of 1100 x 680 gives a
  // list of 1084 x 340, one of 500 x 400 gives 560 x 220.
  goods_->setGeometry(8, at.y() + 4, qMax(560, width() - 16), qMax(220, height() / 2));
  filtered ? goods_->showFiltered(keyBox()->text().trimmed()) : goods_->showLast();
}

// With the list open, confirming takes its current goods, and the search follows through picked.
// If the list is empty, take() does nothing and no search runs.
void TF_Spxsph::confirmKey() {
  if (goods_->shown()) return goods_->take();
  StatsScreen::confirmKey();
}

// Closing goes one step at a time: first the goods list, then whatever the base screen does.
void TF_Spxsph::closeKey() {
  if (goods_->shown()) return goods_->hidePanel();
  StatsScreen::closeKey();
}

// Puts the screen's own controls back to their start: list hidden, info line empty, both chart
// choices at their first item.
void TF_Spxsph::prepare() {
  goods_->hidePanel();
  goodsInfo_->clear();
  content_->setCurrentIndex(0);
  style_->setCurrentIndex(0);
  // Enabled whatever the rights, because they depend on the tab and are checked in printView.
  printButton()->setEnabled(true);
}

// The result column behind the chosen content. Both chart statements must return all three names;
// sales amount also covers a combo without a selection.
QString TF_Spxsph::valueColumn() const {
  switch (content_->currentIndex()) {
    case 1: return QStringLiteral("xssl");
    case 2: return QStringLiteral("xslr");
    default: return QStringLiteral("xsje");
  }
}

// Queries anew at each refresh instead of reading the table tab's grid, so a chart does not depend
// on its table having been opened.
void TF_Spxsph::draw(int view, const stats::Filters& f) {
  db::Database& db = dm().db();
  if (view == BasicChart) {
    const db::ResultSet rows = db.query(reports::rankGoods(db, f));
    basicChart_->draw(rows, QStringLiteral("g_name"), valueColumn(),
                      style_->currentIndex() == 0 ? stats::ChartStyle::Bars : stats::ChartStyle::Pie, {},
                      content_->currentText());
  } else {
    const db::ResultSet rows = db.query(reports::rankGoodsCustomers(db, f));
    customerChart_->draw(rows, QStringLiteral("gname"), valueColumn(), stats::ChartStyle::Pie, {},
                         content_->currentText());
  }
}

void TF_Spxsph::printView() {
  const int view = currentView();
  // Null for a view without a grid, in which case nothing is printed.
  grid::GridView* g = mainGrid(view);
  // The slow sellers print for everybody, the others with both rights.
  if (!g || (view != Slow && !mayPrint())) return;
  // The layouts built into the screen: the grid as listed, with the period.
  report::Report r = gridReport(*g, this->view(view).main.title);
  const stats::Filters f = filters();
  r.setVariable(QStringLiteral("date1"), report::quoted(f.fromText()));
  r.setVariable(QStringLiteral("date2"), report::quoted(f.toText()));
  r.setVariable(QStringLiteral("ckName"), report::quoted(warehouseBox()->currentText().trimmed()));
  showReport(r);
}
