/*
 * Shows customer consumption in three tabs: by customer type, by area, and customers without
 * business for a chosen number of days. One builder makes both grouped tabs, each with a grid
 * whose rows open a customer breakdown and a chart drawn from the same statistics. The page
 * classes call back into the lambdas set here, which fetch their data through
 * finance::consumption. The member arrays share one index, 0 for type and 1 for area, and that
 * index is also the tab position.
 */
#include "finance/statements/khxffx.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/services/text.h"
#include "core/state/dates.h"
#include "core/state/state.h"
#include "coreui/stats/chart.h"
#include "coreui/stats/columns.h"
#include "finance/statements/statementparts.h"
#include "platform/grid/gridview.h"
#include "platform/report/listreport.h"
#include "platform/report/expression.h"

using finance::consumption::Grouping;
using finance::statements::StatementPage;
using namespace stats::columns;

namespace {

// Used for the group grid and for the customer grid below it, so both queries have to deliver
// xssl, je, taxje, xsje and xslr; only the label column differs.
QList<stats::Column> measures(const QString& labelField, const QString& labelCaption) {
  return {text(labelField, labelCaption), qty("xssl", QStringLiteral("消费数量")), tax("je", QStringLiteral("金额")),
          tax("taxje", QStringLiteral("税额")), sale("xsje", QStringLiteral("消费总金额")),
          profit("xslr", QStringLiteral("毛利"))};
}

// In the order of the entries in the measure box: amount, quantity, profit. drawChart uses the
// box's index to pick from here, so the two must change together.
const char* const kMeasureFields[] = {"xsje", "xssl", "xslr"};

}  // namespace

// The order of the tabs matters: printout() takes tabs 0 and 1 as indexes into pages_ and tab 2 as
// the lost customers.
ConsumptionAnalysis::ConsumptionAnalysis(std::function<void()> close, QWidget* parent) : QTabWidget(parent) {
  setObjectName(QStringLiteral("page_Khxffx"));
  pages_[0] = buildGroupPage(Grouping::Type, close);
  addTab(pages_[0], QStringLiteral("按客户类型统计"));
  pages_[1] = buildGroupPage(Grouping::Area, close);
  addTab(pages_[1], QStringLiteral("按所属地区统计"));
  buildLostPage(close);
  addTab(lost_, QStringLiteral("客户流失分析"));
}

StatementPage* ConsumptionAnalysis::buildGroupPage(Grouping g, const std::function<void()>& close) {
  const bool type = g == Grouping::Type;
  const int i = type ? 0 : 1;
  auto* page = new StatementPage(type ? QStringLiteral("khxffx_Type") : QStringLiteral("khxffx_Area"),
                                 {.views = stats::Switch::Radios});
  const QString all = type ? QStringLiteral("所有类型") : QStringLiteral("所有地区");
  // Holds just the "all" entry for now; onPrepare fills in the names from the database.
  names_[i] = page->addChoice(type ? QStringLiteral("客户类型：") : QStringLiteral("所属地区："), {all});
  const QString labelCaption = type ? QStringLiteral("客户类型") : QStringLiteral("所属地区");
  // Yields an empty text for the "all" entry and otherwise the cleaned name. It runs at query
  // time, so the grid and the chart follow the current choice. The captures other than the object
  // pointer are copies, because the lambda outlives this method.
  const auto pattern = [this, i, all] {
    const QString t = sanitizeText(names_[i]->currentText().trimmed());
    return t == all ? QString() : t;
  };
  // This must stay the first view: printing and onPrepare address the grid as view 0.
  page->addView(
      {.caption = QStringLiteral("表格显示"),
       .main = {.columns = measures("lb", labelCaption),
                .title = type ? QStringLiteral("按客户类型统计") : QStringLiteral("按所属地区统计")},
       .query = [g, pattern](const stats::Filters& f) {
         return finance::consumption::groupStats(dm().db(), g, f.from, f.to, pattern());
       },
       .lower = {.columns = measures("kh_name", QStringLiteral("客户名称"))},
       .lowerQuery =
           [g](const stats::Filters& f, const db::ResultSet& r, int row) {
             // The customers are looked up by the label text of the selected row, over the period
             // of the filters passed in.
             return finance::consumption::groupCustomers(dm().db(), g, f.from, f.to, r.text(row, "lb"));
           },
       .lowerCaption = [type](const db::ResultSet& r, int row) {
         return "[" + r.text(row, "lb") + (type ? QStringLiteral("]类型客户的详细消费") : QStringLiteral("]地区客户的详细消费"));
       }});
  auto* chartPage = new QWidget;
  auto* v = new QVBoxLayout(chartPage);
  auto* options = new QHBoxLayout;
  measures_[i] = new QComboBox;
  measures_[i]->addItems({QStringLiteral("按销售金额显示"), QStringLiteral("按销售数量显示"), QStringLiteral("按销售毛利显示")});
  options->addWidget(measures_[i]);
  options->addStretch(1);
  v->addLayout(options);
  charts_[i] = new stats::ChartPanel;
  v->addWidget(charts_[i], 1);
  // Another measure only redraws the rows already fetched; no query runs. The signal reacts to the
  // user's choice, not to changes made by code.
  connect(measures_[i], &QComboBox::activated, this, [this, i] { drawChart(i); });
  page->addView({.caption = QStringLiteral("图形显示"),
                 .page = chartPage,
                 .refresh = [this, g, i, pattern](const stats::Filters& f) {
                   // Kept in a member so that drawChart can use the rows again when the measure
                   // changes.
                   chartRows_[i] = dm().db().query(finance::consumption::groupStats(dm().db(), g, f.from, f.to, pattern()));
                   drawChart(i);
                 }});
  page->placeButtons();
  page->onClose = close;
  page->onPrint = [page] {
    // Only the grid can be printed from here; with the chart in front or no rows, the button does
    // nothing.
    if (page->currentView() != 0 || page->mainGrid(0)->recordCount() == 0) return;
    report::Report r = page->gridReport(*page->mainGrid(0), QStringLiteral("按客户类型/地区统计"));
    const stats::Filters f = page->filters();
    report::addPeriod(r, f.fromText(), f.toText());
    if (page->showReport) page->showReport(r);
  };
  page->onPrepare = [this, page, i, type, all] {
    const QDate today = dates::currentDate();
    // From the first of the current month to today: on 17 May the period is 1 May to 17 May.
    page->setDates(QDate(today.year(), today.month(), 1), today);
    QComboBox* c = names_[i];
    // Emptied and filled again on each prepare, so types or areas added since then appear and none
    // is listed twice. The "all" entry goes in first, which makes index 0 the unfiltered choice.
    c->clear();
    c->addItem(all);
    const db::ResultSet rows = dm().db().query(type ? QStringLiteral("SELECT kt_name AS n FROM qmx_khtype ORDER BY id")
                                                    : QStringLiteral("SELECT z_name AS n FROM qmx_zone ORDER BY id"));
    for (int r = 0; r < rows.size(); ++r) c->addItem(rows.text(r, "n"));
    c->setCurrentIndex(0);
    page->showView(0);
    page->printButton()->setEnabled(mayPrint());
  };
  return page;
}

void ConsumptionAnalysis::drawChart(int i) {
  // A combo box without a selection reports -1; the bound turns that into 0 and keeps the index
  // inside kMeasureFields.
  const int m = qBound(0, measures_[i]->currentIndex(), 2);
  charts_[i]->draw(chartRows_[i], QStringLiteral("lb"), QString::fromLatin1(kMeasureFields[m]), stats::ChartStyle::Bars,
                   QString(), measures_[i]->currentText());
}

void ConsumptionAnalysis::buildLostPage(const std::function<void()>& close) {
  // This page has no period; the number of days below takes its place.
  lost_ = new StatementPage(QStringLiteral("khxffx_Lost"), {.dates = false});
  auto* row = lost_->filterLayout();
  row->addWidget(new QLabel(QStringLiteral("查询最近：")));
  days_ = new QSpinBox;
  days_->setRange(0, 9999);
  days_->setValue(60);
  row->addWidget(days_);
  row->addWidget(new QLabel(QStringLiteral("天 没有业务往来的客户")));
  lost_->addView(
      {.caption = QStringLiteral("客户流失分析"),
       .main = {.columns = {{"xh", QStringLiteral("序号"), stats::Kind::Number},
                            text("kh_name", QStringLiteral("客户名称")),
                            text("kh_lxr", QStringLiteral("联系人")),
                            text("kh_tele", QStringLiteral("联系电话")),
                            text("kh_address", QStringLiteral("客户地址")),
                            text("kt_name", QStringLiteral("客户类型")),
                            text("z_name", QStringLiteral("所属地区")),
                            qty("xssl", QStringLiteral("历史消费总数量")),
                            sale("xsje", QStringLiteral("历史消费总金额")),
                            profit("xslr", QStringLiteral("历史销售毛利总金额"))},
                .title = QStringLiteral("客户流失分析")},
       .query = [this](const stats::Filters&) {
         // Marking has to come first: lostCustomers receives neither the days nor the date, so its
         // result rests on the marks just set. Both calls must name the same operator.
         finance::consumption::markLostCustomers(dm().db(), state::curOperatorName, days_->value(),
                                                 dates::currentDate());
         return finance::consumption::lostCustomers(dm().db(), state::curOperatorName);
       },
       .lower = {.columns = {text("gl_djh", QStringLiteral("单据号")), text("gl_kdrq", QStringLiteral("日期")),
                             text("g_sn", QStringLiteral("商品编号")), text("g_name", QStringLiteral("商品名称")),
                             text("dw_name", QStringLiteral("单位")), text("gg_name", QStringLiteral("款型说明")),
                             text("color_name", QStringLiteral("颜色")), sale("gl_dj", QStringLiteral("单价"), false),
                             qty("gl_sl", QStringLiteral("数量")), tax("gl_je", QStringLiteral("金额")),
                             tax("gl_tax", QStringLiteral("税率"), false), tax("gl_taxdj", QStringLiteral("含税价"), false),
                             tax("gl_taxje", QStringLiteral("税额")), sale("gl_zje", QStringLiteral("总金额"))}},
       .lowerQuery =
           [](const stats::Filters&, const db::ResultSet& r, int row) {
             // kh_sn is not among the displayed columns, yet the list query has to return it for
             // this lookup. No period is passed, so the history is not limited to the chosen days.
             return finance::consumption::customerHistory(dm().db(), r.text(row, "kh_sn"));
           },
       .lowerCaption = [](const db::ResultSet& r, int row) {
         return QStringLiteral("客户：") + r.text(row, "kh_name") + QStringLiteral(" 历史消费清单");
       }});
  lost_->addButton(QStringLiteral("统计"), [this] { lost_->search(); });
  lost_->placeButtons();
  lost_->onClose = close;
  lost_->onPrint = [this] {
    if (lost_->mainGrid(0)->recordCount() == 0) return;
    report::Report r = lost_->gridReport(*lost_->mainGrid(0), QStringLiteral("客户流失分析"));
    // Puts the day count into the printed note; 60 gives "最近60天没有发生业务往来的客户信息清单".
    r.setVariable(QStringLiteral("note"), report::quoted(QStringLiteral("最近") + QString::number(days_->value()) +
                                                         QStringLiteral("天没有发生业务往来的客户信息清单")));
    if (lost_->showReport) lost_->showReport(r);
  };
  lost_->onPrepare = [this] {
    // Returns to the same 60 days the box was built with, dropping an earlier entry.
    days_->setValue(60);
    lost_->printButton()->setEnabled(mayPrint());
  };
}

// Takes the grid of the current tab even while its chart is showing. Unlike the onPrint handlers
// it also returns a report for an empty grid, and it adds neither the period nor the note.
report::Report ConsumptionAnalysis::printout() const {
  StatementPage* page = currentIndex() == 2 ? lost_ : pages_[currentIndex()];
  return page->gridReport(*page->mainGrid(0), currentIndex() == 2 ? QStringLiteral("客户流失分析")
                                                                   : QStringLiteral("按客户类型/地区统计"));
}
