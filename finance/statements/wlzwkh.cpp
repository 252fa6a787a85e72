/*
 * Builds the customer's account window by adding three tabs to the shared partner statement: goods
 * sold with a monthly chart, a consumption analysis, and sales by colour and size. In the goods
 * tab goodsFilter turns period, customer text, order choice and keyword into one filter, which the
 * grids and the chart share so that they cover the same sales. The keyword comes from the advanced
 * query and is cleared in activateSide. The colour and size tab works differently: it filters by
 * the customer code in the shared state and by code lists that run parallel to its two combo
 * boxes.
 */
#include "finance/statements/wlzwkh.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/services/lookups.h"
#include "core/state/dates.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/stats/chart.h"
#include "coreui/stats/columns.h"
#include "finance/statements/khxffx.h"
#include "finance/statements/wlzwkh_cx.h"
#include "platform/base/messages.h"
#include "platform/base/paths.h"
#include "platform/grid/gridview.h"
#include "platform/grid/resultmodel.h"
#include "platform/report/expression.h"
#include "platform/report/report.h"
#include "platform/ui/forms.h"
#include "platform/ui/windowing.h"

using namespace finance::statements;
using namespace stats::columns;

namespace {

// Used by both the summary's lower grid and the ledger view, so a column added here needs its
// field in the results of goodsSummaryLines and goodsFlow alike.
QList<stats::Column> customerFlowColumns() {
  return {text("gl_kdrq", "开单日期"), text("gl_djh", "销售单号"), text("ghs_name", "客户名称"),
          text("g_sn", "商品编号"),    text("g_name", "商品名称"),  text("dw_name", "单位"),
          sale("gl_dj", "单价", false), qty("gl_sl", "数量"),       sale("gl_zje", "总金额"),
          tax("gl_je", "金额"),         tax("gl_taxje", "税额"),    cost("gl_cbj", "成本价", false),
          cost("gl_zcb", "总成本"),     profit("lr", "毛利"),       rate("lrl", "毛利率"),
          text("gg_name", "款型说明"),  text("color_name", "颜色"), text("ck_name", "仓库"),
          text("u_name", "经办人"),     text("gl_bz", "备注")};
}

// The first day of the month `months` back through today.
void setMonthsBack(stats::StatsScreen& page, int months) {
  const QDate today = dates::currentDate();
  // Going to day 1 before stepping back avoids the shortening of dates such as the 31st. With 6 on
  // 31 August the period is 1 February to 31 August: six full months and the current one. With 0
  // it is this month up to today.
  page.setDates(QDate(today.year(), today.month(), 1).addMonths(-months), today);
}

}  // namespace

TF_WlzwKh::TF_WlzwKh(QWidget* parent)
    : PartnerStatement(Side::Customer, QStringLiteral("TF_WlzwKh"), QStringLiteral("往来账务(客户)"), parent) {
  buildGoodsTab();
  // The analysis page gets its close action through the constructor, where the other tabs set
  // onClose. The addPage calls run in the order goods, analysis, cells.
  analysis_ = new ConsumptionAnalysis([this] { closeKey(); });
  addPage(analysis_, QStringLiteral("客户消费分析"));
  buildCellsTab();
}

GoodsFilter TF_WlzwKh::goodsFilter(const stats::Filters& f) const {
  QString partner = f.partner;
  // These two texts are labels and not names. Left in, they would be used as a pattern on the
  // customer's name; cleared, they put no condition on the customer.
  if (partner == QStringLiteral("全部客户") || partner == QStringLiteral("当前客户")) partner.clear();
  // Index 1 is "倒序", the second entry given to addChoice in buildGoodsTab, so the order of those
  // entries must not change without this test.
  return {f.from, f.to, partner, goodsKey, goodsOrder_->currentIndex() == 1};
}

void TF_WlzwKh::buildGoodsTab() {
  goods_ = new StatementPage(QStringLiteral("goods_Kh"),
                             {.partnerLabel = QStringLiteral("客户名称："), .views = stats::Switch::Radios});
  // Created before the views, because their queries reach goodsOrder_ through goodsFilter, which
  // does not test it for null.
  goodsOrder_ = goods_->addChoice(QString(), {QStringLiteral("顺序"), QStringLiteral("倒序")});
  goods_->addView(
      {.caption = QStringLiteral("汇总表"),
       .main = {.columns = {text("g_sn", "商品编号"), text("g_name", "商品名称"), text("dw_name", "单位"),
                            qty("sl", "数量"), sale("zje", "总金额"), tax("je", "金额"), tax("taxje", "税额"),
                            qty("g_kc", "库存数量", false), text("gg_name", "款型说明"), text("g_sccs", "生产厂商"),
                            text("g_bz", "备注")},
                .title = QStringLiteral("商品销售汇总表"), .popup = exportItem(goods_)},
       .query = [this](const stats::Filters& f) { return goodsSummary(dm().db(), Side::Customer, goodsFilter(f)); },
       .lower = {.columns = customerFlowColumns()},
       .lowerQuery =
           [this](const stats::Filters& f, const db::ResultSet& r, int row) {
             // The lower grid applies the same filter as the summary and adds the goods code of
             // the current row, so its rows keep to the same period and keyword.
             return goodsSummaryLines(dm().db(), goodsFilter(f), r.text(row, "g_sn"));
           },
       .lowerCaption = [](const db::ResultSet& r, int row) { return r.text(row, "g_name"); }});
  goods_->addView({.caption = QStringLiteral("流水表"),
                   .main = {.columns = customerFlowColumns(), .title = QStringLiteral("商品销售流水表"), .popup = exportItem(goods_)},
                   .query = [this](const stats::Filters& f) {
                     return goodsFlow(dm().db(), Side::Customer, goodsFilter(f));
                   }});
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  auto* options = new QHBoxLayout;
  bars_ = new QRadioButton(QStringLiteral("以柱形图显示"));
  auto* line = new QRadioButton(QStringLiteral("以曲线图显示"));
  // The two buttons end up under the same parent, where Qt makes radio buttons exclusive. That is
  // why only bars_ is kept as a member: if it is off, the line chart is meant.
  bars_->setChecked(true);
  measure_ = new QComboBox;
  // The order must match kMeasures in drawChart, which picks the field by this box's index.
  measure_->addItems({QStringLiteral("销售总金额"), QStringLiteral("销售总数量"), QStringLiteral("销售总毛利")});
  options->addWidget(bars_);
  options->addWidget(line);
  options->addWidget(measure_);
  options->addStretch(1);
  v->addLayout(options);
  chart_ = new stats::ChartPanel;
  v->addWidget(chart_, 1);
  // The filters are read at the moment of the click, so a redraw also picks up a period or
  // customer changed since the last query.
  const auto redraw = [this] { drawChart(goods_->filters()); };
  connect(bars_, &QRadioButton::clicked, this, redraw);
  connect(line, &QRadioButton::clicked, this, redraw);
  connect(measure_, &QComboBox::activated, this, redraw);
  // This view brings its own page and a refresh function in place of columns and a query, so a
  // search on it redraws the chart.
  goods_->addView({.caption = QStringLiteral("月消费统计图"),
                   .page = page,
                   .refresh = [this](const stats::Filters& f) { drawChart(f); }});
  // No customer is demanded here, unlike in the advanced query: an empty box queries all
  // customers. F2 does the same, as onSearch is left unset and the page then runs its own search.
  goods_->addButton(QStringLiteral("查询(F2)"), [this] { goodsQuery(); }, QStringLiteral("btn_Query"));
  goods_->addButton(QStringLiteral("高级查询"), [this] { advancedQuery(); }, QStringLiteral("btn_Gjcx"));
  goods_->placeButtons();
  goods_->onPrint = [this] { goodsPrint(); };
  goods_->onClose = [this] { closeKey(); };
  goods_->onConfirm = [this] { confirmKey(); return true; };
  // The menu entry sets the period and queries at once, for whichever view is on show.
  goods_->periodMenu()->addAction(QStringLiteral("最近6个月(&6)"), this, [this] {
    setMonthsBack(*goods_, 6);
    goodsQuery();
  });
  goods_->periodMenu()->addAction(QStringLiteral("最近12个月(&1)"), this, [this] {
    setMonthsBack(*goods_, 12);
    goodsQuery();
  });
  goods_->onPrepare = [this] {
    // Entering the tab: this month, the default customer, the summary.
    setMonthsBack(*goods_, 0);
    goods_->partnerBox()->setText(defaultCustomerName(dm().db()));
    goods_->showView(0);
    goods_->printButton()->setEnabled(mayPrint());
  };
  connectPartnerBox(goods_, true);
  addPage(goods_, QStringLiteral("客户消费情况表"));
}

void TF_WlzwKh::buildCellsTab() {
  cells_ = new StatementPage(QStringLiteral("cells_Kh"), {.partnerLabel = QStringLiteral("客户名称：")});
  colour_ = cells_->addChoice(QStringLiteral("颜色："), {QStringLiteral("所有颜色")});
  size_ = cells_->addChoice(QStringLiteral("尺码："), {QStringLiteral("所有尺码")});
  cells_->addView({.caption = QStringLiteral("单据销售明细"),
                   .main = {.columns = {text("djh", "单据号"), text("rq", "日期"), text("kh_name", "客户名称"),
                                        text("g_sn", "商品编号"), text("g_name", "商品名称"),
                                        text("color_name", "颜色"), text("cm_name", "尺码"),
                                        sale("dj", "单价", false), {"dzl", "折扣", stats::Kind::Number},
                                        qty("sl", "数量"), text("dw_name", "单位"), text("ck_name", "仓库"),
                                        text("u_name", "经办人"), text("g_sccs", "生产厂商"),
                                        text("a_name", "操作员")},
                            .title = QStringLiteral("单据销售明细"), .popup = exportItem(cells_)},
                   .query = [this](const stats::Filters& f) {
                     // The box only tells whether a customer is wanted; the code itself comes from
                     // the shared state. So the two must change together, and the box is not open
                     // to typing.
                     CellFilter c{f.from, f.to, f.partner.isEmpty() ? QString() : state::curCustomerSn,
                                  colourCodes_.value(colour_->currentIndex()), sizeCodes_.value(size_->currentIndex())};
                     return colourSizeLines(dm().db(), c);
                   }});
  cells_->addButton(QStringLiteral("查询(F2)"), [this] { cells_->search(); }, QStringLiteral("btn_Query"));
  cells_->placeButtons();
  cells_->printButton()->hide();
  cells_->onClose = [this] { closeKey(); };
  cells_->onConfirm = [this] { confirmKey(); return true; };
  cells_->onPrepare = [this] {
    setMonthsBack(*cells_, 0);
    cells_->partnerBox()->clear();
    // Refills a box and its code list together so that item i always belongs to codes[i]. Item 0
    // is the "all" entry with code "-1"; the first row read lands at index 1, the second at 2.
    // Adding to one without the other would filter by the wrong colour or size. It runs on each
    // entry, so new colours and sizes appear without rebuilding the window.
    const auto fill = [](QComboBox* box, QStringList& codes, const QString& all, const QString& sql) {
      box->clear();
      codes = {QStringLiteral("-1")};
      box->addItem(all);
      const db::ResultSet rows = dm().db().query(sql);
      for (int r = 0; r < rows.size(); ++r) {
        box->addItem(rows.text(r, "n"));
        codes << rows.text(r, "c");
      }
    };
    fill(colour_, colourCodes_, QStringLiteral("所有颜色"),
         QStringLiteral("SELECT color_sn AS c, color_name AS n FROM qmx_color ORDER BY id"));
    fill(size_, sizeCodes_, QStringLiteral("所有尺码"), QStringLiteral("SELECT cm_sn AS c, cm_name AS n FROM qmx_cm ORDER BY id"));
  };
  // The customer is chosen through the picker only.
  cells_->partnerBox()->setReadOnly(true);
  connectPartnerBox(cells_, false);
  addPage(cells_, QStringLiteral("单据销售明细"));
}

// Each activation starts without a goods keyword. Entering the goods tab does not clear it, so it
// survives a change of tabs.
void TF_WlzwKh::activateSide() { goodsKey.clear(); }

void TF_WlzwKh::goodsQuery() { goods_->search(); }

void TF_WlzwKh::drawChart(const stats::Filters& f) {
  static const char* const kMeasures[] = {"xsje", "xssl", "xslr"};
  // An index of -1, when nothing is selected, becomes 0 and draws the sales amount instead of
  // reading before the array.
  const int m = qBound(0, measure_->currentIndex(), 2);
  // The months are queried again on each redraw, also when only the chart style or the measure
  // changed.
  const db::ResultSet rows = dm().db().query(monthlySales(dm().db(), goodsFilter(f)));
  chart_->draw(rows, QStringLiteral("kdrq"), QString::fromLatin1(kMeasures[m]),
               bars_->isChecked() ? stats::ChartStyle::Bars : stats::ChartStyle::Line, QString(),
               measure_->currentText());
}

void TF_WlzwKh::advancedQuery() {
  const QString partner = goods_->partnerBox()->text().trimmed();
  if (partner.isEmpty()) {
    msg::notify(QStringLiteral("请选择客户！"));
    return;
  }
  auto& cx = forms::get<TF_WlzwKh_Cx>();
  const stats::Filters f = goods_->filters();
  cx.setQuery(f.fromText() + QStringLiteral(" 至 ") + f.toText(), partner);
  // Emptied before the dialog so that an old "1" cannot pass for a confirmation, and again after
  // reading so that the answer is not left behind for another dialog.
  state::formParam.clear();
  windowing::runModal(cx);
  const bool ok = state::formParam == QLatin1String("1");
  state::formParam.clear();
  if (!ok) return;
  // Confirming with an empty text removes the keyword; cancelling has returned before this and
  // keeps it.
  goodsKey = cx.tkey->text().trimmed();
  goodsQuery();
}

void TF_WlzwKh::goodsPrint() {
  const int v = goods_->currentView();
  grid::GridView* g = goods_->mainGrid(v);
  // A view without a grid, or one without rows, prints nothing.
  if (!g || g->recordCount() == 0) return;
  if (v == 0) {
    goods_->printGridOfPeriod(*g, QStringLiteral("商品销售汇总表"));
    return;
  }
  // The flow print: the customer's contact details as data.
  DataTable rows = shownRows(*g);
  // The contact details are looked up by the customer code in the shared state, while the printed
  // name is the box's text. If no customer has that code, the contact fields are printed blank.
  const db::ResultSet k = dm().db().query(
      QStringLiteral("SELECT kh_lxr, kh_tele, kh_address FROM qmx_khxx WHERE kh_sn=?"), {state::curCustomerSn});
  const stats::Filters f = goods_->filters();
  report::Report r;
  r.load(paths::inProgram(QStringLiteral("report/khdzmxb.fr3")));
  r.setDataSet(QStringLiteral("khdzmxb"), std::move(rows));
  r.setVariable(QStringLiteral("khName"), report::quoted(goods_->partnerBox()->text().trimmed()));
  r.setVariable(QStringLiteral("khLxr"), report::quoted(k.empty() ? QString() : k.text(0, "kh_lxr")));
  r.setVariable(QStringLiteral("khTele"), report::quoted(k.empty() ? QString() : k.text(0, "kh_tele")));
  r.setVariable(QStringLiteral("khAddress"), report::quoted(k.empty() ? QString() : k.text(0, "kh_address")));
  // The title is the month of the period's last day: 15 January to 10 March 2024 gives "2024-03".
  // The full period goes into date1 and date2.
  r.setVariable(QStringLiteral("title"), report::quoted(f.to.toString(QStringLiteral("yyyy-MM"))));
  r.setVariable(QStringLiteral("date1"), report::quoted(f.fromText()));
  r.setVariable(QStringLiteral("date2"), report::quoted(f.toText()));
  if (goods_->showReport) goods_->showReport(r);
}
