/*
 * Builds a ranking screen of six views: a table and a chart for goods, for cashiers and for goods
 * classes. The views are added in pairs, so view / 2 gives the tab, and the captions, columns,
 * charts and print files are all indexed by it. Tables, charts and printing take their rows from
 * ranking(), which keeps the three in step. A change of view swaps the filter box, and moving to
 * the cashier or class tab also resets the period and the chart controls.
 */
#include "reports/till/posxs_ph.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "coreui/combofill.h"
#include "coreui/stats/chart.h"
#include "coreui/stats/columns.h"
#include "platform/base/wallclock.h"
#include "platform/ui/periodmenu.h"
#include "reports/rules/tillstats.h"
#include "reports/till/tillprint.h"

namespace {

using namespace stats::columns;

// Doubles as the marker for "no cashier filter": ranking() compares the combo text with it, so the
// list and the test must use this same constant.
const QString kAllCashiers = QStringLiteral("所有收银员");

QList<stats::Column> measures(bool amountAsQty) {
  // The goods tab shows its sales in the quantity format.
  stats::Column total = sale("zje", "总销售额");
  if (amountAsQty) total.kind = stats::Kind::Qty;
  return {qty("sl", "销售数量"), total, profit("lr", "毛利"), rate("lrl", "毛利率(%)")};
}

// Indexed by Tab. The table and the chart of a tab pass the same text as their group.
const char* const kTabNames[] = {"商品销售排行", "收银员销售排行", "商品类别销售排行"};

}  // namespace

TF_Posxs_Ph::TF_Posxs_Ph(QWidget* parent)
    : StatsScreen(QStringLiteral("TF_Posxs_Ph"), QStringLiteral("POS 销售排行"),
                  {.goodsClass = true, .keyLabel = QStringLiteral("商品名称："), .resets = true}, parent) {
  resize(1100, 680);
  // In Tab order, like titles and kTabNames. The second field of each pair is also the label
  // column that draw() uses for the chart.
  const QList<stats::Column> keys[] = {{text("g_sn", "商品编号"), text("gname", "商品名称")},
                                       {text("a_sn", "操作员编号"), text("a_name", "操作员姓名")},
                                       {text("gc_sn", "类别编号"), text("gcname", "类别名称")}};
  const char* const titles[] = {"POS商品销售排行", "POS收银员销售排行", "POS商品类别销售排行"};
  // The table goes in before its chart, so tab t owns views 2t and 2t + 1: CashiersTab = 1 gets
  // views 2 and 3, as ViewIndex says. The lambdas read comAdmin_ only when they run, which lets
  // the views be added before that combo exists.
  for (Tab tab : {GoodsTab, CashiersTab, ClassesTab}) {
    const QString group = QString::fromUtf8(kTabNames[tab]);
    addView({.caption = QStringLiteral("表格显示"),
             .main = {.columns = keys[tab] + measures(tab == GoodsTab), .title = QString::fromUtf8(titles[tab])},
             .query = [this, tab](const stats::Filters& f) { return ranking(tab, f); },
             .group = group});
    addView({.caption = QStringLiteral("图形显示"),
             .page = chartPage(tab),
             .refresh = [this, tab](const stats::Filters& f) { draw(tab, f); },
             .group = group});
  }
  comAdmin_ = addChoice(QStringLiteral("收银员名称："), {kAllCashiers});
  comAdmin_->setObjectName(QStringLiteral("comAdmin"));
  addButton(QStringLiteral("查询(F2)"), [this] { search(); }, QStringLiteral("btn_Query"));
  placeButtons();
  auto* notice = new QLabel(QStringLiteral("说明：查询显示的总金额不包括优惠金额"));
  notice->setObjectName(QStringLiteral("lbl_Notice"));
  buttonLayout()->addWidget(notice);
  // The dates keep their width when a tab's filter box is hidden.
  filterLayout()->addStretch(1);
  onPrint = [this] { printView(); };

  // On this screen "最近一月" ends yesterday.
  for (QAction* a : periodMenu()->actions()) {
    // The entry is found by its full caption, mnemonic included. If the menu's text changes,
    // nothing matches and the entry keeps its standard range.
    if (a->text() != QStringLiteral("最近一月(&X)")) continue;
    // Drops the handlers already on the action; otherwise they would run as well as the one
    // connected below.
    disconnect(a, &QAction::triggered, nullptr, nullptr);
    connect(a, &QAction::triggered, this, [this] {
      const QDate today = wallclock::today();
      // Only the start comes from the standard range. The end is the day before today: on the 15th
      // the period ends on the 14th.
      setDates(period::rangeOf(period::Period::LastMonth, today).from, today.addDays(-1));
      search();
    });
  }

  connect(this, &StatsScreen::viewShown, this, [this](int view) {
    // Views 2 and 3 both give tab 1, so going from a table to its own chart is no change of tab
    // and resets nothing.
    const int tab = view / 2;
    setFilterShown(keyBox(), tab == GoodsTab);
    setFilterShown(comAdmin_, tab == CashiersTab);
    setFilterShown(classBox(), tab == ClassesTab);
    // Entering the cashier or the class tab starts it afresh.
    if (tab != lastTab_ && lastTab_ >= 0 && !activating() && tab != GoodsTab) {
      // The goods tab is left out of the reset, so returning to it keeps the dates as they stand.
      const period::Range month = period::rangeOf(period::Period::ThisMonth, wallclock::today());
      setDates(month.from, month.to);
      resetChart(Tab(tab));
    }
    // Stored last, because the test above needs the tab being left.
    lastTab_ = tab;
  });
}

// Creates the controls of one tab and keeps them in charts_[tab], where draw() and resetChart()
// find them. The page has no parent here; the constructor passes it on to addView.
QWidget* TF_Posxs_Ph::chartPage(Tab tab) {
  ChartSet& c = charts_[tab];
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("显示内容：")));
  c.content = new QComboBox;
  c.content->addItems({QStringLiteral("总销售额"), QStringLiteral("销售数量"), QStringLiteral("销售毛利"),
                       QStringLiteral("销售毛利率")});
  row->addWidget(c.content);
  c.bars = new QRadioButton(QStringLiteral("柱状显示"));
  c.pie = new QRadioButton(QStringLiteral("饼状显示"));
  c.bars->setObjectName(QStringLiteral("rb_Bars"));
  c.pie->setObjectName(QStringLiteral("rb_Pie"));
  c.bars->setChecked(true);
  row->addWidget(c.bars);
  row->addWidget(c.pie);
  row->addStretch(1);
  v->addLayout(row);
  c.chart = new stats::ChartPanel;
  v->addWidget(c.chart, 1);
  // Nothing is drawn while the screen is being activated, so control changes made then cost no
  // query.
  const auto redraw = [this, tab] {
    if (!activating()) draw(tab, filters());
  };
  connect(c.content, &QComboBox::currentIndexChanged, this, redraw);
  // clicked comes from the user and not from setChecked, so resetChart() can check a button
  // without a redraw. It also fires once per choice, where toggled would fire for both buttons.
  connect(c.bars, &QRadioButton::clicked, this, redraw);
  connect(c.pie, &QRadioButton::clicked, this, redraw);
  return page;
}

void TF_Posxs_Ph::prepare() {
  const QSignalBlocker block(comAdmin_);
  fillAdminCombo(comAdmin_, kAllCashiers);
  comAdmin_->setCurrentIndex(comAdmin_->count() > 0 ? 0 : -1);
  for (int t = GoodsTab; t <= ClassesTab; ++t) resetChart(Tab(t));
  // Counts the screen as standing on the goods tab, so the next move to cashiers or classes is
  // seen as a change of tab.
  lastTab_ = GoodsTab;
  printButton()->setEnabled(mayPrint());
}

// Puts the controls back to the first measure and to bars without drawing. Only the combo needs
// blocking, as the radio buttons are connected through clicked.
void TF_Posxs_Ph::resetChart(Tab tab) {
  ChartSet& c = charts_[tab];
  const QSignalBlocker block(c.content);
  c.content->setCurrentIndex(0);
  c.bars->setChecked(true);
}

// Goes by position, so the cases must follow the order of the items added in chartPage(): item 3,
// "销售毛利率", gives lrl. Item 0 and an index of -1 both give zje.
QString TF_Posxs_Ph::measureColumn(int item) {
  switch (item) {
    case 1: return QStringLiteral("sl");
    case 2: return QStringLiteral("lr");
    case 3: return QStringLiteral("lrl");
    default: return QStringLiteral("zje");
  }
}

db::Statement TF_Posxs_Ph::ranking(Tab tab, const stats::Filters& f) const {
  switch (tab) {
    case GoodsTab: return reports::tillRanking(dm().db(), f, reports::TillRank::Goods);
    case CashiersTab:
      // The cashier is passed by name; an empty name stands for all of them.
      return reports::tillRanking(dm().db(), f, reports::TillRank::Cashiers,
                                  comAdmin_->currentText() == kAllCashiers ? QString() : comAdmin_->currentText());
    case ClassesTab: break;
  }
  return reports::tillRanking(dm().db(), f, reports::TillRank::Classes);
}

void TF_Posxs_Ph::draw(Tab tab, const stats::Filters& f) {
  ChartSet& c = charts_[tab];
  // Each draw queries again, even when only the measure or the style has changed.
  const db::ResultSet rows = dm().db().query(ranking(tab, f));
  // Only a result with rows is drawn.
  if (rows.empty()) return c.chart->clear();
  static const char* const kLabels[] = {"gname", "a_name", "gcname"};
  c.chart->draw(rows, QString::fromLatin1(kLabels[tab]), measureColumn(c.content->currentIndex()),
                c.bars->isChecked() ? stats::ChartStyle::Bars : stats::ChartStyle::PieValues, {},
                c.content->currentText());
}

void TF_Posxs_Ph::printView() {
  if (!mayPrint()) return;
  // From the cashier chart, view 3, this gives tab 1 and so possxph2.fr3 with frxDBDataset2.
  const int tab = currentView() / 2;
  static const char* const kFiles[] = {"possxph1.fr3", "possxph2.fr3", "possxph3.fr3"};
  static const char* const kSets[] = {"frxDBDataset1", "frxDBDataset2", "frxDBDataset3"};
  // A chart prints its tab's table.
  const db::ResultSet rows = dm().db().query(ranking(Tab(tab), filters()));
  // true adds the period to the report. printRows() takes it from filters(), the same source as
  // the rows.
  tillreports::printRows(*this, QString::fromLatin1(kFiles[tab]), QString::fromLatin1(kSets[tab]), rows, true);
}
