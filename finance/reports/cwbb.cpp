/*
 * Runs the financial reports dialog with four tabs: partner balances, operating statement, balance
 * sheet and charts. A search builds or selects its rows through finance::reports, load() puts them
 * into a grid and keeps a copy, and the printouts use that copy. In the first two tabs the current
 * row of the upper grid decides what the lower grid shows. The statement, the balance sheet and
 * the pies are built under the operator's name and read back by that name alone, so a build must
 * be followed at once by its own read. done() clears the operator's working rows.
 */
#include "finance/reports/cwbb.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/state/dates.h"
#include "core/state/state.h"
#include "coreui/exportpath.h"
#include "coreui/stats/chart.h"
#include "finance/rules/financialreports.h"
#include "platform/grid/gridview.h"
#include "platform/grid/resultmodel.h"
#include "platform/report/expression.h"
#include "platform/report/listreport.h"
#include "platform/ui/datebox.h"
#include "platform/ui/guard.h"
#include "platform/ui/inputfilter.h"
#include "platform/ui/periodmenu.h"
#include "platform/grid/captionedgrid.h"
#include "platform/ui/guardedbutton.h"

namespace {

// Two sections, the second for negative amounts: -5 shows as -￥5.00.
const QString kMoney = QStringLiteral("￥,0.00;-￥,0.00");

// Describes a grid column with the field first and the caption second; printColumns takes its
// pairs the other way round.
struct Col {
  const char* field;
  const char* caption;
  bool money;
};

// Money columns get the currency format and a footer sum. Grids whose lines must not be added up
// switch the sum off again after this call. Captions are decoded as UTF-8, while field names are
// plain ASCII.
grid::GridView* reportGrid(QWidget* parent, const QList<Col>& columns) {
  grid::Captions captions;
  for (const Col& c : columns) captions.append({QString::fromLatin1(c.field), QString::fromUtf8(c.caption)});
  grid::GridView* g = grid::captionedGrid(parent, captions);
  for (const Col& c : columns)
    if (c.money) {
      g->setColumnFormat(QString::fromLatin1(c.field), kMoney);
      g->setSummary(QString::fromLatin1(c.field), grid::Summary::Sum, kMoney);
    }
  return g;
}

// Pairs are caption first, then field. An amount is recognized by its field name: k_yfje and
// ts_zje end in "je", while ts_dj has to be named. A new amount field with another ending would
// print left-aligned and unformatted.
QList<report::ListColumn> printColumns(const QList<std::pair<const char*, const char*>>& cols) {
  QList<report::ListColumn> out;
  for (const auto& [caption, field] : cols) {
    const bool money = QByteArray(field).endsWith("je") || QByteArray(field) == "ts_dj";
    out << report::ListColumn(QString::fromUtf8(caption), QString::fromLatin1(field), money ? 1 : 2,
                              money ? report::HAlign::Right : report::HAlign::Left, money ? "#,##0.00" : QString());
  }
  return out;
}

// Reloads on a click or the navigation keys: the current row changed.
template <class F>
void onCurrentRow(QWidget* form, grid::GridView* g, F f) {
  // Bound to the selection model that the view has now. load() replaces the table inside the
  // existing grid model, so the connection survives a reload; giving the view another model would
  // lose it. With form as context the connection ends when the form is destroyed.
  QObject::connect(g->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, form,
                   [form, f] { ui::guard(form, f); });
}

}  // namespace

TF_Cwbb::TF_Cwbb(QWidget* parent) : BaseDialog(parent) {
  setObjectName("TF_Cwbb");
  setWindowTitle(QStringLiteral("财务报表管理"));
  // The lower panels do not exist yet. Qt delays the resize event of a hidden widget until it is
  // shown, so resizeEvent meets finished panels.
  resize(1100, 680);
  auto* v = new QVBoxLayout(this);
  auto* tools = new QHBoxLayout;
  for (const auto& [caption, slot] : std::initializer_list<std::pair<const char*, void (TF_Cwbb::*)()>>{
           {"打印", &TF_Cwbb::btnPrintClick}, {"导出", &TF_Cwbb::btnExportClick}, {"退出", &TF_Cwbb::closeKey}}) {
    auto* b = new QPushButton(QString::fromUtf8(caption), this);
    b->setAutoDefault(false);
    tools->addWidget(b);
    // s = slot copies the member pointer into the closure, since a structured binding cannot be
    // captured by name before C++20.
    connect(b, &QPushButton::clicked, this, [this, s = slot] { ui::guard(this, [this, s] { (this->*s)(); }); });
  }
  tools->addStretch();
  v->addLayout(tools);
  cxPage = new QTabWidget(this);
  v->addWidget(cxPage, 1);
  const auto button = [this](QHBoxLayout* bar, const char* caption, void (TF_Cwbb::*slot)()) {
    ui::guardedButton(this, bar, QString::fromUtf8(caption), [this, slot] { (this->*slot)(); });
  };
  // Choosing a preset period also runs the given search, so no further click is needed.
  const auto presets = [this](QHBoxLayout* bar, QDateEdit* from, QDateEdit* to, void (TF_Cwbb::*run)()) {
    bar->addWidget(
        period::menuButton(this, from, to, [this, run] { ui::guard(this, [this, run] { (this->*run)(); }); }));
  };

  // 应收应付表
  auto* tab1 = new QWidget(cxPage);
  auto* v1 = new QVBoxLayout(tab1);
  auto* bar1 = new QHBoxLayout;
  bar1->addWidget(new QLabel(QStringLiteral("输入单位相关信息进行查找："), tab1));
  tkey = new QLineEdit(tab1);
  inputfilter::install(tkey);
  bar1->addWidget(tkey);
  button(bar1, "查询", &TF_Cwbb::btnSearch1Click);
  bar1->addStretch();
  v1->addLayout(bar1);
  cxGrid11 = reportGrid(tab1, {{"dwsn", "单位编号", false},
                               {"dwname", "往来单位", false},
                               {"dwjm", "助记码", false},
                               {"ysje", "我方应收金额", true},
                               {"yfje", "我方应付金额", true},
                               {"dwlx", "单位类型", false}});
  v1->addWidget(cxGrid11, 1);
  bottom1_ = new QWidget(tab1);
  auto* b1 = new QVBoxLayout(bottom1_);
  b1->setContentsMargins(0, 0, 0, 0);
  auto* bar12 = new QHBoxLayout;
  lblMx = new QLabel(QStringLiteral("应收应付明细："), bottom1_);
  bar12->addWidget(lblMx);
  ui::addDateRange(bar12, bottom1_, tdate11, tdate12, QStringLiteral("查询日期："));
  // The presets run the upper search, which reloads the partners and then ends in btnCxClick; the
  // button after the filter reloads the detail alone.
  presets(bar12, tdate11, tdate12, &TF_Cwbb::btnSearch1Click);
  bar12->addWidget(new QLabel(QStringLiteral("单据过滤："), bottom1_));
  comGl = new QComboBox(bottom1_);
  // The order matters: btnCxClick maps index 1 to owing, index 2 to settled and the rest to all
  // rows.
  comGl->addItems({QStringLiteral("所有单据"), QStringLiteral("仅欠款单据"), QStringLiteral("不欠款的单据")});
  bar12->addWidget(comGl);
  button(bar12, "查询", &TF_Cwbb::btnCxClick);
  button(bar12, "打印明细", &TF_Cwbb::btnDyClick);
  bar12->addStretch();
  b1->addLayout(bar12);
  cxGrid12 = reportGrid(bottom1_, {{"k_rq", "日期", false},
                                   {"gl_djh", "单据号", false},
                                   {"k_djtxt", "内容摘要", false},
                                   {"k_yfje", "应付金额", true},
                                   {"k_sfje", "实付金额", true},
                                   {"a_name", "操作员", false},
                                   {"u_name", "经办人", false},
                                   {"k_note", "备注", false}});
  b1->addWidget(cxGrid12, 1);
  v1->addWidget(bottom1_);
  cxPage->addTab(tab1, QStringLiteral("应收应付表"));
  onCurrentRow(this, cxGrid11, [this] { btnCxClick(); });
  // FormActivate sets the index back to 0 itself. Without the flag that would query the detail
  // once before the partners are loaded.
  connect(comGl, &QComboBox::currentIndexChanged, this, [this] {
    if (!activating_) ui::guard(this, [this] { btnCxClick(); });
  });
  connect(tkey, &QLineEdit::returnPressed, this, [this] { ui::guard(this, [this] { btnSearch1Click(); }); });

  // 经营情况表
  auto* tab2 = new QWidget(cxPage);
  auto* v2 = new QVBoxLayout(tab2);
  auto* bar2 = new QHBoxLayout;
  ui::addDateRange(bar2, tab2, tdate21, tdate22, QStringLiteral("查询日期："));
  presets(bar2, tdate21, tdate22, &TF_Cwbb::btnSearch2Click);
  button(bar2, "查询(F2)", &TF_Cwbb::btnSearch2Click);
  bar2->addStretch();
  v2->addLayout(bar2);
  v2->addWidget(new QLabel(QStringLiteral("经营情况汇总表"), tab2));
  cxGrid21 = reportGrid(tab2, {{"ts_note", "科目名称", false}, {"ts_dj", "发生金额", true}, {"ts_zje", "累计金额", true}});
  // Headings and their lines do not add up: no footer sums.
  for (const char* c : {"ts_dj", "ts_zje"}) cxGrid21->setSummary(QString::fromLatin1(c), grid::Summary::None);
  v2->addWidget(cxGrid21, 1);
  bottom2_ = new QWidget(tab2);
  auto* b2 = new QVBoxLayout(bottom2_);
  b2->setContentsMargins(0, 0, 0, 0);
  b2->addWidget(new QLabel(QStringLiteral("经营情况明细表"), bottom2_));
  cxGrid22 = reportGrid(bottom2_, {{"rq", "日期", false},
                                   {"sm", "说明", false},
                                   {"je", "金额", true},
                                   {"gl_djh", "单据号", false},
                                   {"u_name", "经办人", false},
                                   {"note", "备注", false}});
  b2->addWidget(cxGrid22, 1);
  v2->addWidget(bottom2_);
  cxPage->addTab(tab2, QStringLiteral("经营情况表"));
  onCurrentRow(this, cxGrid21, [this] { dispList(); });

  // 资产负债表
  auto* tab3 = new QWidget(cxPage);
  auto* v3 = new QVBoxLayout(tab3);
  auto* bar3 = new QHBoxLayout;
  bar3->addWidget(new QLabel(QStringLiteral("资产负债日："), tab3));
  tdate31 = ui::dateBox(tab3);
  bar3->addWidget(tdate31);
  button(bar3, "查询(F2)", &TF_Cwbb::btnSearch3Click);
  zcfzr = new QLabel(tab3);
  bar3->addWidget(zcfzr);
  bar3->addStretch();
  v3->addLayout(bar3);
  cxGrid2 = reportGrid(tab3, {{"ts_note", "科目名称", false}, {"ts_zje", "期末金额", true}});
  cxGrid2->setSummary(QStringLiteral("ts_zje"), grid::Summary::None);
  v3->addWidget(cxGrid2, 1);
  cxPage->addTab(tab3, QStringLiteral("资产负债表"));

  // 财务图表
  auto* tab4 = new QWidget(cxPage);
  auto* h4 = new QHBoxLayout(tab4);
  xmTreeView = new QTreeWidget(tab4);
  xmTreeView->setHeaderHidden(true);
  auto* root = new QTreeWidgetItem(xmTreeView, {QStringLiteral("财务图表")});
  // The order of these nodes is their meaning: showChart draws pies for 0 and 1 and monthly charts
  // for 2 and 3, and it takes the chart title from the node text.
  for (const char* node : {"收入类饼图", "支出类饼图", "按月的利润图", "按月的费用图"})
    new QTreeWidgetItem(root, {QString::fromUtf8(node)});
  xmTreeView->expandAll();
  xmTreeView->setMaximumWidth(180);
  h4->addWidget(xmTreeView);
  // Page 0 is the pie panel and page 1 the monthly panel with its controls; showChart and
  // searchKey rely on these positions.
  charts = new QStackedWidget(tab4);
  DBChart_Tjh = new stats::ChartPanel(charts);
  charts->addWidget(DBChart_Tjh);
  auto* monthly = new QWidget(charts);
  auto* vm = new QVBoxLayout(monthly);
  auto* barm = new QHBoxLayout;
  barm->addWidget(new QLabel(QStringLiteral("统计月份："), monthly));
  const auto spin = [monthly, barm](int lo, int hi, const char* after) {
    auto* s = new QSpinBox(monthly);
    s->setRange(lo, hi);
    barm->addWidget(s);
    barm->addWidget(new QLabel(QString::fromUtf8(after), monthly));
    return s;
  };
  nian1 = spin(1900, 2100, "年");
  yue1 = spin(1, 12, "月");
  barm->addWidget(new QLabel(QStringLiteral("至"), monthly));
  nian2 = spin(1900, 2100, "年");
  yue2 = spin(1, 12, "月");
  auto* btnSearch4 = new QPushButton(QStringLiteral("统计(F2)"), monthly);
  btnSearch4->setAutoDefault(false);
  barm->addWidget(btnSearch4);
  rBar = new QRadioButton(QStringLiteral("柱状图形"), monthly);
  rLine = new QRadioButton(QStringLiteral("曲线图形"), monthly);
  rBar->setChecked(true);
  barm->addWidget(rBar);
  barm->addWidget(rLine);
  barm->addStretch();
  vm->addLayout(barm);
  DBChart1 = new stats::ChartPanel(monthly);
  vm->addWidget(DBChart1, 1);
  charts->addWidget(monthly);
  h4->addWidget(charts, 1);
  cxPage->addTab(tab4, QStringLiteral("财务图表"));
  connect(btnSearch4, &QPushButton::clicked, this, [this] { ui::guard(this, [this] { btnSearch4Click(); }); });
  // Switching the style redraws from the rows already fetched, without a new query.
  for (QRadioButton* r : {rBar, rLine})
    connect(r, &QRadioButton::clicked, this, [this] { ui::guard(this, [this] { drawMonthly(); }); });
  connect(xmTreeView, &QTreeWidget::itemClicked, this, [this, root](QTreeWidgetItem* item) {
    // A click on the root gives -1, because it is not its own child, and is ignored.
    const int node = root->indexOfChild(item);
    if (node >= 0) ui::guard(this, [this, node] { showChart(node); });
  });

  // Entering one of the last three tabs resets its period and loads it anew, so dates chosen there
  // earlier are lost on return. The first tab is loaded by FormActivate and keeps its state when
  // revisited.
  connect(cxPage, &QTabWidget::currentChanged, this, [this](int index) {
    if (activating_) return;
    ui::guard(this, [this, index] {
      const QDate today = dates::currentDate();
      if (index == 1) {
        tdate21->setDate(QDate(today.year(), today.month(), 1));
        tdate22->setDate(today);
        btnSearch2Click();
      } else if (index == 2) {
        tdate31->setDate(today);
        btnSearch3Click();
      } else if (index == 3) {
        showChart(0);
      }
    });
  });
}

// Opens on the first tab with the current month up to today. The flag silences the tab and filter
// handlers while the fields are reset, so that one search runs at the end instead of several.
void TF_Cwbb::FormActivate() {
  activating_ = true;
  // Clears the flag when the function is left, also when the search throws; otherwise the handlers
  // would stay silent from then on.
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{activating_};
  tkey->clear();
  const QDate today = dates::currentDate();
  tdate11->setDate(QDate(today.year(), today.month(), 1));
  tdate12->setDate(today);
  comGl->setCurrentIndex(0);
  cxPage->setCurrentIndex(0);
  btnSearch1Click();
}

// QDialog sends both accepting and rejecting through done(), so the working rows of this operator
// are removed whichever way the dialog closes. Rows under other names are left alone.
void TF_Cwbb::done(int r) {
  dm().db().exec("DELETE FROM qmx_tempspxf WHERE a_name=?", {state::curOperatorName});
  BaseDialog::done(r);
}

// Gives the two lower panels a fixed height and the upper grids the rest. Up to a height of 650
// they get 280; above that, half the height plus 40, so 680 gives 340 + 40 = 380.
void TF_Cwbb::resizeEvent(QResizeEvent* e) {
  BaseDialog::resizeEvent(e);
  const int h = height() <= 650 ? 280 : height() / 2 + 40;
  for (QWidget* w : {bottom1_, bottom2_}) w->setFixedHeight(h);
}

// The first tab has no action here. On the chart tab the key works when the monthly page is in
// front, as a pie has no period to search by.
void TF_Cwbb::searchKey() {
  if (cxPage->currentIndex() == 1) btnSearch2Click();
  if (cxPage->currentIndex() == 2) btnSearch3Click();
  if (cxPage->currentIndex() == 3 && charts->currentIndex() == 1) btnSearch4Click();
}

// The copy in shown_ must be taken before the rows are moved into the model, or the printouts
// would get an empty table. Selecting the first row can fire currentRowChanged, so callers whose
// grid drives a lower one block that signal and refresh the lower grid themselves.
void TF_Cwbb::load(grid::GridView* g, const db::Statement& s) {
  db::ResultSet r = dm().db().query(s);
  shown_[g] = r;
  g->model()->setTable(r.columns, std::move(r.rows));
  if (g->recordCount() > 0) g->setCurrentRow(0);
}

// Without a current row the result is an empty text, so callers need no test of their own.
QString TF_Cwbb::currentText(grid::GridView* g, const QString& column) const {
  const int row = g->currentRow();
  return row < 0 ? QString() : db::valueText(g->model()->value(row, column));
}

void TF_Cwbb::btnSearch1Click() {
  {
    // Blocked during the reload, so that the detail is not fetched by the row change and then
    // again below. The inner block releases the signal before btnCxClick runs.
    const QSignalBlocker b(cxGrid11->view()->selectionModel());
    load(cxGrid11, finance::reports::partnerBalances(dm().db(), tkey->text()));
  }
  btnCxClick();
}

// Serves row changes, the filter box and the end of the upper search. Without a partner there is
// no number to query by, so the caption loses its name and the method stops.
void TF_Cwbb::btnCxClick() {
  if (cxGrid11->recordCount() == 0) {
    lblMx->setText(QStringLiteral("应收应付明细："));
    return;
  }
  lblMx->setText(QStringLiteral("应收应付明细：") + currentText(cxGrid11, "dwname"));
  const auto filter = comGl->currentIndex() == 1   ? finance::reports::RowFilter::Owing
                      : comGl->currentIndex() == 2 ? finance::reports::RowFilter::Settled
                                                   : finance::reports::RowFilter::All;
  // The unit type goes along with the number and is passed as true for a supplier.
  load(cxGrid12, finance::reports::partnerRows(currentText(cxGrid11, "dwsn"),
                                               currentText(cxGrid11, "dwlx") == QStringLiteral("供货商"),
                                               dates::dateText(tdate11->date()), dates::dateText(tdate12->date()),
                                               filter));
}

// Builds first and reads after, because statementLines returns what was built last for this
// operator. The detail is then refreshed by hand, as the row signal was blocked.
void TF_Cwbb::btnSearch2Click() {
  finance::reports::buildOperatingStatement(dm().db(), state::curOperatorName, dates::dateText(tdate21->date()),
                                            dates::dateText(tdate22->date()));
  {
    const QSignalBlocker b(cxGrid21->view()->selectionModel());
    load(cxGrid21, finance::reports::statementLines(state::curOperatorName));
  }
  dispList();
}

void TF_Cwbb::dispList() {
  if (cxGrid21->recordCount() == 0) return;
  db::Statement s;
  // g_sn is no visible column of the grid; it is read from the model, which holds all columns of
  // the query. lineRows fills s and tells by its result whether the line has detail rows to query;
  // if not, the lower grid is left as it is.
  if (finance::reports::lineRows(currentText(cxGrid21, "g_sn"), currentText(cxGrid21, "ts_note"),
                                 dates::dateText(tdate21->date()), dates::dateText(tdate22->date()), s))
    load(cxGrid22, s);
}

// Rebuilds the operator's lines for one day. The label takes the day of the finished build, so
// after a failed build it still names the sheet on screen.
void TF_Cwbb::btnSearch3Click() {
  const QString day = dates::dateText(tdate31->date());
  finance::reports::buildBalanceSheet(dm().db(), state::curOperatorName, day);
  zcfzr->setText(day);
  load(cxGrid2, finance::reports::statementLines(state::curOperatorName));
}

// Draws the chart of a tree node: the pies are built and read at once, while the monthly charts
// set up their page first and then share btnSearch4Click.
void TF_Cwbb::showChart(int node) {
  const QString title = xmTreeView->topLevelItem(0)->child(node)->text(0);
  if (node < 2) {
    db::Database& db = dm().db();
    if (node == 0)
      finance::reports::buildIncomePie(db, state::curOperatorName);
    else
      finance::reports::buildExpensePie(db, state::curOperatorName);
    charts->setCurrentIndex(0);
    DBChart_Tjh->draw(db.query(finance::reports::statementLines(state::curOperatorName)), QStringLiteral("ts_note"),
                      QStringLiteral("ts_zje"), stats::ChartStyle::Pie, title);
    return;
  }
  // Stored before the search, because btnSearch4Click and drawMonthly pick the query and the title
  // by it.
  monthlyNode_ = node;
  const int year = dates::currentDate().year();
  // A monthly node starts with January to December of the current year and with bars, whatever was
  // set before. setChecked does not emit clicked, so nothing is drawn from the old rows in
  // between.
  nian1->setValue(year);
  yue1->setValue(1);
  nian2->setValue(year);
  yue2->setValue(12);
  rBar->setChecked(true);
  charts->setCurrentIndex(1);
  btnSearch4Click();
}

void TF_Cwbb::btnSearch4Click() {
  const auto month = [](QSpinBox* y, QSpinBox* m) {
    // Pads the month to two digits, 2024 and 3 giving 2024-03, so that text order equals month
    // order.
    return QStringLiteral("%1-%2").arg(y->value()).arg(m->value(), 2, 10, QLatin1Char('0'));
  };
  const QString from = month(nian1, yue1);
  const QString to = month(nian2, yue2);
  // The rows are kept in a member so that a change of style can draw them again.
  monthlyRows_ = dm().db().query(monthlyNode_ == 2 ? finance::reports::monthlyProfit(from, to)
                                                   : finance::reports::monthlyExpenses(from, to));
  drawMonthly();
}

// Both monthly queries are drawn from the same columns, js_rq and xslr, so a query added here has
// to deliver these names.
void TF_Cwbb::drawMonthly() {
  DBChart1->draw(monthlyRows_, QStringLiteral("js_rq"), QStringLiteral("xslr"),
                 rBar->isChecked() ? stats::ChartStyle::Bars : stats::ChartStyle::Line,
                 xmTreeView->topLevelItem(0)->child(monthlyNode_)->text(0));
}

// Prints the main grid of the current tab from the rows of its last load. The statement gets both
// dates, the balance sheet its one day as date1, and the balances none.
report::Report TF_Cwbb::printout() const {
  const auto rows = [this](grid::GridView* g) {
    const auto it = shown_.find(g);
    // A grid that was never loaded has no entry; it prints as an empty table.
    return it == shown_.end() ? db::ResultSet{} : it->second;
  };
  report::Report r;
  switch (cxPage->currentIndex()) {
    case 0:
      r = report::makeListReport(QStringLiteral("应收应付汇总表"),
                                 printColumns({{"往来单位", "dwname"}, {"单位类型", "dwlx"},
                                               {"我方应收金额", "ysje"}, {"我方应付金额", "yfje"}}),
                                 rows(cxGrid11));
      break;
    case 1:
      r = report::makeListReport(QStringLiteral("经营情况表"),
                                 printColumns({{"科目名称", "ts_note"}, {"发生金额", "ts_dj"}, {"累计金额", "ts_zje"}}),
                                 rows(cxGrid21));
      r.setVariable(QStringLiteral("date1"), report::quoted(dates::dateText(tdate21->date())));
      r.setVariable(QStringLiteral("date2"), report::quoted(dates::dateText(tdate22->date())));
      break;
    case 2:
      r = report::makeListReport(QStringLiteral("资产负债表"),
                                 printColumns({{"科目名称", "ts_note"}, {"期末金额", "ts_zje"}}), rows(cxGrid2));
      r.setVariable(QStringLiteral("date1"), report::quoted(dates::dateText(tdate31->date())));
      break;
    // The chart tab yields an empty report; btnPrintClick returns before asking for it.
    default:
      break;
  }
  return r;
}

// Covers the lower grid of the first tab. The partner name comes from the current row above it,
// the one whose rows were loaded.
report::Report TF_Cwbb::detailPrintout() const {
  const auto it = shown_.find(cxGrid12);
  report::Report r = report::makeListReport(
      QStringLiteral("应收应付明细表"),
      printColumns({{"日期", "k_rq"}, {"单号", "gl_djh"}, {"内容摘要", "k_djtxt"}, {"应付金额", "k_yfje"},
                    {"实付金额", "k_sfje"}, {"经办人", "u_name"}, {"操作员", "a_name"}, {"备注", "k_note"}}),
      it == shown_.end() ? db::ResultSet{} : it->second);
  r.setVariable(QStringLiteral("dwName"), report::quoted(currentText(cxGrid11, "dwname")));
  r.setVariable(QStringLiteral("date1"), report::quoted(dates::dateText(tdate11->date())));
  r.setVariable(QStringLiteral("date2"), report::quoted(dates::dateText(tdate12->date())));
  return r;
}

void TF_Cwbb::btnPrintClick() {
  if (cxPage->currentIndex() == 3) return;
  report::Report r = printout();
  // When showReport is set it receives the finished report in place of the preview window;
  // btnDyClick does the same.
  if (showReport)
    showReport(r);
  else
    r.showPreview(this);
}

void TF_Cwbb::btnDyClick() {
  report::Report r = detailPrintout();
  if (showReport)
    showReport(r);
  else
    r.showPreview(this);
}

// Exports the upper or sole grid of the tab; the detail grids are not offered. The chart tab has
// no grid and gives null, which ends the export just as an empty grid does.
void TF_Cwbb::btnExportClick() {
  grid::GridView* g = cxPage->currentIndex() == 0   ? cxGrid11
                      : cxPage->currentIndex() == 1 ? cxGrid21
                      : cxPage->currentIndex() == 2 ? cxGrid2
                                                    : nullptr;
  if (!g || g->recordCount() == 0) return;
  // askExportPath, when set, supplies the path instead of the file dialog. An empty path cancels.
  const QString path = askExportPath ? askExportPath() : coreui::askExportPath(this);
  if (!path.isEmpty()) coreui::exportGridTo(*g, path);
}
