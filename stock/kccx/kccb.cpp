#include "stock/kccx/kccb.h"

#include <QBarCategoryAxis>
#include <QStackedBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QValueAxis>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/state/settings.h"
#include "stock/kccx/dialogparts.h"
#include "coreui/exportpath.h"
#include "platform/grid/gridview.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/guard.h"
#include "stock/rules/kccx_alarm.h"
#include "stock/warehouses.h"
#include "core/state/dates.h"

TF_Kccb::TF_Kccb(QWidget* parent) : BaseDialog(parent) {
  setObjectName("TF_Kccb");
  setWindowTitle(QStringLiteral("库存成本统计"));
  resize(1100, 650);
  auto* root = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  monthRow_ = stats::monthRow(1900, 2100, QStringLiteral("年"), QStringLiteral("月 至"), QStringLiteral("月  仓库："), {});
  comCk = new CodeCombo;
  top->addWidget(monthRow_.row);
  top->addWidget(comCk);
  auto* search = new QPushButton(QStringLiteral("查询(F2)"));
  btnPrin1 = new QPushButton(QStringLiteral("打印"));
  auto* exportButton = new QPushButton(QStringLiteral("导出"));
  auto* exit = new QPushButton(QStringLiteral("退出"));
  for (QPushButton* b : {search, btnPrin1, exportButton, exit}) {
    b->setAutoDefault(false);
    top->addWidget(b);
  }
  top->addStretch();
  root->addLayout(top);
  tabs = new QTabWidget;
  grid = new grid::GridView;
  chart = new QChartView;
  tabs->addTab(grid, QStringLiteral("表格显示"));
  tabs->addTab(chart, QStringLiteral("图形显示"));
  root->addWidget(tabs, 1);
  ui::connectGuarded(search, &QPushButton::clicked, this, &TF_Kccb::btnSearch1Click);
  ui::connectGuarded(exportButton, &QPushButton::clicked, this, &TF_Kccb::btnExport1Click);
  ui::connectGuarded(btnPrin1, &QPushButton::clicked, this, &TF_Kccb::btnPrin1Click);
  showReport = [this](report::Report& r) { r.showPreview(this); };
  connect(exit, &QPushButton::clicked, this, &QDialog::reject);
  ui::connectGuarded(tabs, &QTabWidget::currentChanged, this, &TF_Kccb::btnSearch1Click);
}

void TF_Kccb::FormActivate() {
  const int year = dates::currentDate().year();
  monthRow_.setYear(year, 1, 12);
  stock::fillStockWarehouses(comCk, QStringLiteral("所有仓库"));
  tabs->setCurrentIndex(0);
  btnPrin1->setEnabled(settings::canSeeCost);
  btnSearch1Click();
}

void TF_Kccb::btnPrin1Click() {
  if (!btnPrin1->isEnabled() || list_.empty()) return;
  report::Report r = kccx::gridReport(*grid, windowTitle(), {"sl", "zje", "cgsl", "cgje", "xssl", "xsje"},
                                      {{"date1", monthRow_.fromPrinted()}, {"date2", monthRow_.toPrinted()}});
  showReport(r);
}

void TF_Kccb::btnSearch1Click() {
  auto& db = dm().db();
  list_ = db.query(kccx::monthlyStockCost(db, monthRow_.fromMonth(), monthRow_.toMonth(), comCk->code(),
                                          comCk->currentText()));
  if (tabs->currentIndex() == 1) {
    setChartValue();
    return;
  }
  grid->model()->setTable(list_.columns, list_.rows);
  const std::vector<std::pair<const char*, const char*>> columns = {
      {"js_rq", "结算月份"},     {"ckname", "仓库名称"},   {"sl", "库存数量"},       {"zje", "库存总成本"},
      {"cgsl", "进货数量"},      {"cgje", "进货总金额"},   {"cgje3", "进货金额"},    {"cgtaxje3", "进货税额"},
      {"xssl", "销售数量"},      {"xsje", "销售总金额"},   {"xsje3", "销售金额"},    {"xstaxje3", "销售税额"},
      {"xslr", "销售毛利"}};
  const QStringList costColumns = {"zje", "cgsl", "cgje", "xslr", "cgje3", "cgtaxje3"};
  const QStringList taxColumns = {"cgje3", "cgtaxje3", "xsje3", "xstaxje3"};
  const bool tax = settings::isTrue(settings::csHs);
  QStringList shown;
  for (const auto& [name, caption] : columns) {
    grid->setCaption(name, caption);
    const bool visible = taxColumns.contains(name) ? tax : (settings::canSeeCost || !costColumns.contains(name));
    if (visible) shown << name;
  }
  grid->showColumns(shown);
  grid->setFooterVisible(true);
  grid->setFooterText("js_rq", QStringLiteral("记录数：") + QString::number(list_.size()));
  for (const char* c : {"sl", "zje", "cgsl", "cgje", "xssl", "xsje", "xslr"}) grid->setSummary(c, grid::Summary::Sum);
}

void TF_Kccb::setChartValue() {
  auto* c = new QChart;
  c->legend()->hide();
  auto* x = new QBarCategoryAxis;
  auto* y = new QValueAxis;
  y->setTitleText(comCk->currentText() + QStringLiteral("库存成本"));
  auto* series = new QStackedBarSeries;
  series->setLabelsVisible(true);
  double high = 0;
  // One stacked set per month with nothing in the other months: each bar
  // in its own colour.
  for (int r = 0; r < list_.size(); ++r) {
    auto* set = new QBarSet(list_.text(r, "js_rq"));
    for (int i = 0; i < list_.size(); ++i) *set << (i == r ? list_.number(r, "zje") : 0.0);
    series->append(set);
    x->append(list_.text(r, "js_rq"));
    high = std::max(high, list_.number(r, "zje"));
  }
  c->addSeries(series);
  c->addAxis(x, Qt::AlignBottom);
  c->addAxis(y, Qt::AlignLeft);
  y->setRange(0, high > 0 ? high * 1.1 : 1);
  series->attachAxis(x);
  series->attachAxis(y);
  QChart* old = chart->chart();
  chart->setChart(c);
  delete old;
}

int TF_Kccb::chartBars() const {
  const auto series = chart->chart()->series();
  return series.isEmpty() ? 0 : int(static_cast<QStackedBarSeries*>(series.first())->count());
}

void TF_Kccb::btnExport1Click() {
  if (list_.empty()) return;
  const QString path = coreui::askExportPath(this);
  if (!path.isEmpty()) coreui::exportGridTo(*grid, path);
}
