/*
 * Analyses a single goods as a table of totals and as a line chart by day or by month.
 * FormActivate() takes the goods code from the shared state, has the totals built as scratch rows
 * under the operator's name and reads them into the grid. The chart is drawn only once the user
 * changes tabs, picks a mode or presses a query button. Hiding the dialog removes the scratch rows
 * again.
 */
#include "reports/sales/spxstj_fx.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/services/oplog.h"
#include "core/state/dates.h"
#include "core/state/state.h"
#include "coreui/formats.h"
#include "coreui/stats/chart.h"
#include "platform/grid/gridview.h"
#include "platform/grid/resultmodel.h"
#include "platform/ui/guard.h"
#include "reports/rules/salesstats.h"

TF_Spxstj_Fx::TF_Spxstj_Fx(QWidget* parent) : BaseDialog(parent) {
  setObjectName(QStringLiteral("TF_Spxstj_Fx"));
  setWindowTitle(QStringLiteral("单品分析"));
  resize(820, 560);
  auto* root = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("商品名称：")));
  name_ = new QLabel;
  name_->setStyleSheet(QStringLiteral("color:#0000c0;font-weight:bold"));
  top->addWidget(name_, 1);
  auto* exit = new QPushButton(QStringLiteral("退出"));
  top->addWidget(exit);
  connect(exit, &QPushButton::clicked, this, &QDialog::reject);
  root->addLayout(top);

  tabs_ = new QTabWidget;
  grid_ = new grid::GridView;
  grid_->setModel(new grid::ResultModel(grid_));
  grid_->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
  // The field names say nothing about their content here: ts_dj carries the year's total, ts_sl
  // the month's and ts_zje the day's. ts_note holds text and so gets no amount format.
  for (const auto& [field, caption] : std::initializer_list<std::pair<const char*, const char*>>{
           {"ts_note", "分析项目"}, {"ts_dj", "全年合计"}, {"ts_sl", "当月合计"}, {"ts_zje", "当日合计"}}) {
    grid_->setCaption(QString::fromLatin1(field), QString::fromUtf8(caption));
    if (QLatin1String(field) != QLatin1String("ts_note")) formats::setAmountColumnFormat(*grid_, QString::fromLatin1(field));
  }
  grid_->showColumns({QStringLiteral("ts_note"), QStringLiteral("ts_dj"), QStringLiteral("ts_sl"), QStringLiteral("ts_zje")});
  tabs_->addTab(grid_, QStringLiteral("表格显示"));

  auto* chartPage = new QWidget;
  auto* v = new QVBoxLayout(chartPage);
  auto* choice = new QHBoxLayout;
  byDay_ = new QRadioButton(QStringLiteral("按日分析"));
  byMonth_ = new QRadioButton(QStringLiteral("按月分析"));
  byDay_->setChecked(true);
  choice->addWidget(byDay_);
  choice->addWidget(byMonth_);
  panels_ = new QStackedWidget;
  auto* dayPanel = new QWidget;
  auto* d = new QHBoxLayout(dayPanel);
  dayFrom = new QDateEdit;
  dayTo = new QDateEdit;
  for (QDateEdit* e : {dayFrom, dayTo}) {
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    e->setCalendarPopup(true);
  }
  auto* dayQuery = new QPushButton(QStringLiteral("查询"));
  d->addWidget(new QLabel(QStringLiteral("查询日期：")));
  d->addWidget(dayFrom);
  d->addWidget(new QLabel(QStringLiteral("至")));
  d->addWidget(dayTo);
  d->addWidget(dayQuery);
  d->addStretch(1);
  auto* monthPanel = new QWidget;
  auto* m = new QHBoxLayout(monthPanel);
  yearFrom = new QSpinBox;
  yearTo = new QSpinBox;
  monthFrom = new QSpinBox;
  monthTo = new QSpinBox;
  // The ranges keep a month outside 1 to 12 from ever reaching monthText().
  for (QSpinBox* y : {yearFrom, yearTo}) y->setRange(1900, 2100);
  for (QSpinBox* mm : {monthFrom, monthTo}) mm->setRange(1, 12);
  auto* monthQuery = new QPushButton(QStringLiteral("查询"));
  m->addWidget(new QLabel(QStringLiteral("统计月份：")));
  m->addWidget(yearFrom);
  m->addWidget(monthFrom);
  m->addWidget(new QLabel(QStringLiteral("至")));
  m->addWidget(yearTo);
  m->addWidget(monthTo);
  m->addWidget(monthQuery);
  m->addStretch(1);
  // The order counts: showDays() selects page 0 and showMonths() page 1.
  panels_->addWidget(dayPanel);
  panels_->addWidget(monthPanel);
  choice->addWidget(panels_, 1);
  v->addLayout(choice);
  chart_ = new stats::ChartPanel;
  v->addWidget(chart_, 1);
  tabs_->addTab(chartPage, QStringLiteral("图表显示"));
  root->addWidget(tabs_, 1);

  connect(dayQuery, &QPushButton::clicked, this, [this] { ui::guard(this, [this] { dayAnalysis(); }); });
  connect(monthQuery, &QPushButton::clicked, this, [this] { ui::guard(this, [this] { monthAnalysis(); }); });
  // clicked is used and not toggled, because showDays() and showMonths() call setChecked()
  // themselves. That emits toggled but not clicked, so they do not set each other off.
  connect(byDay_, &QRadioButton::clicked, this, [this] { ui::guard(this, [this] { showDays(); }); });
  connect(byMonth_, &QRadioButton::clicked, this, [this] { ui::guard(this, [this] { showMonths(); }); });
  // Changing tabs always returns to the day mode with the current month, whatever range was set
  // before.
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int) { ui::guard(this, [this] { showDays(); }); });
}

void TF_Spxstj_Fx::setGoodsName(const QString& name) { name_->setText(name); }

// The goods code is copied into goodsSn_, so the later chart queries do not depend on the shared
// state. The rows must be built before they are queried, and both steps use the same operator name
// to find them.
void TF_Spxstj_Fx::FormActivate() {
  goodsSn_ = state::curGoodsSn;
  db::Database& db = dm().db();
  reports::buildSingleItemAnalysis(db, goodsSn_, state::curOperatorName, dates::currentDate());
  rows_ = db.query(reports::singleItemRows(state::curOperatorName));
  grid_->model()->setTable(rows_.columns, rows_.rows);
  // Without the blocker, going back to the table tab would emit currentChanged and run showDays()
  // with its query while the dialog is opening.
  const QSignalBlocker block(tabs_);
  tabs_->setCurrentIndex(0);
}

// On the 17th of a month the range runs from the 1st to the 17th. Setting the dates starts no
// query by itself; the single query comes from dayAnalysis() at the end.
void TF_Spxstj_Fx::showDays() {
  const QDate today = dates::currentDate();
  dayFrom->setDate(QDate(today.year(), today.month(), 1));
  dayTo->setDate(today);
  byDay_->setChecked(true);
  panels_->setCurrentIndex(0);
  dayAnalysis();
}

void TF_Spxstj_Fx::showMonths() {
  const int year = dates::currentDate().year();
  yearFrom->setValue(year);
  yearTo->setValue(year);
  monthFrom->setValue(1);
  monthTo->setValue(12);
  byMonth_->setChecked(true);
  panels_->setCurrentIndex(1);
  monthAnalysis();
}

// Starts from a fresh Filters with only the dates set, so a warehouse or partner chosen on the
// calling screen does not narrow the chart.
void TF_Spxstj_Fx::dayAnalysis() {
  stats::Filters f;
  f.from = dayFrom->date();
  f.to = dayTo->date();
  const db::ResultSet r = dm().db().query(reports::goodsPerDay(goodsSn_, f));
  chart_->draw(r, QStringLiteral("gl_kdrq"), QStringLiteral("sl"), stats::ChartStyle::Line, QStringLiteral("按日分析"));
}

// Both months are passed as text made by monthText(), and the time column is called kdrq here, not
// gl_kdrq as in the daily result.
void TF_Spxstj_Fx::monthAnalysis() {
  const db::ResultSet r = dm().db().query(reports::goodsPerMonth(
      goodsSn_, reports::monthText(yearFrom->value(), monthFrom->value()),
      reports::monthText(yearTo->value(), monthTo->value())));
  chart_->draw(r, QStringLiteral("kdrq"), QStringLiteral("sl"), stats::ChartStyle::Line, QStringLiteral("按月分析"));
}

// Runs however the dialog is closed. The grid was filled from rows_, which was read beforehand, so
// nothing shown still needs the scratch rows.
void TF_Spxstj_Fx::hideEvent(QHideEvent* e) {
  BaseDialog::hideEvent(e);
  // Only this operator's scratch rows go.
  ui::guard(this, [] { clearTempLines(dm().db(), state::curOperatorName); });
}
