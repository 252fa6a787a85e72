/*
 * Shows a period's business figures on three tabs: a summary page, a daily table and a monthly
 * table, the tables with a chart as the alternative. The constructor registers the tabs in
 * ViewIndex order, and entering() adapts dates, filters and buttons to the tab shown. A search on
 * the summary goes through runSummary, which writes its texts into the labels kept in figures_;
 * the summary print reads them back, so a search has to come first. The tables print from rows
 * already loaded. Cost figures depend on settings::canSeeCost.
 */
#include "reports/business/yyfx.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/services/rights.h"
#include "core/services/text.h"
#include "core/state/dates.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/stats/chart.h"
#include "coreui/stats/columns.h"
#include "finance/reports/cwbb.h"
#include "platform/base/messages.h"
#include "platform/base/numberformat.h"
#include "platform/base/rounding.h"
#include "platform/grid/gridview.h"
#include "platform/grid/resultmodel.h"
#include "platform/report/expression.h"
#include "platform/report/listreport.h"
#include "platform/ui/forms.h"
#include "platform/ui/guard.h"
#include "platform/ui/windowing.h"
#include "reports/purchase/spcgtj.h"
#include "reports/sales/spxsph.h"
#include "reports/sales/spxstj.h"
#include "stock/bsby/bsby.h"
#include "stock/kccx/kccx.h"
#include "stock/kcdb/kcdb.h"

namespace {

using namespace stats::columns;

// A figure of the page: its caption and its report variable; a row with
// no variable is a sub-heading.
struct FigureRow {
  const char* caption;
  const char* name;
};
struct Section {
  const char* title;
  QList<FigureRow> rows;
};

// One table drives the page and the printed rows, in this order. Names key figures_, so of two
// rows with the same name runSummary could reach just the later label.
const QList<Section>& sections() {
  static const QList<Section> s = {
      {"采购情况",
       {{"采购单数：", "cgds"}, {"采购数量：", "cgsl"}, {"采购金额：", "cgje"}, {"退货单数：", "cgthds"},
        {"退货数量：", "cgthsl"}, {"退货金额：", "cgthje"}, {"合计", ""}, {"总数量：", "cgzsl"}, {"总金额：", "cgzje"}}},
      {"销售情况",
       {{"销售单数：", "xsds"}, {"销售数量：", "xssl"}, {"销售金额：", "xsje"}, {"退货单数：", "xsthds"},
        {"退货数量：", "xsthsl"}, {"退货金额：", "xsthje"}, {"合计", ""}, {"总数量：", "xszsl"}, {"总金额：", "xszje"}}},
      {"库存调拨情况", {{"单据总数：", "djzs"}, {"调出总量：", "dczl"}, {"调入总量：", "drzl"}}},
      {"报损报溢情况",
       {{"报损单数：", "bsds"}, {"报损数量：", "bssl"}, {"报损金额：", "bsje"}, {"报溢单数：", "byds"},
        {"报溢数量：", "bysl"}, {"报溢金额：", "byje"}}},
      {"库存状况", {{"库存总量：", "kczl"}, {"库存总价：", "kczj"}}},
      {"付款收款情况",
       {{"向供货商付款单数：", "ghsds"}, {"应付供货商：", "yfghs"}, {"实付供货商：", "sfghs"},
        {"向客户收款单数：", "khds"}, {"应收客户：", "yskh"}, {"实收客户：", "sskh"}}},
      {"财务分析", {{"销售成本：", "xscb"}, {"销售毛利：", "xslr"}, {"销售毛利率：", "xsmll"}}},
  };
  return s;
}

// The variables of the page's print, in the order it names them.
const QStringList& printedFigures() {
  // Names listed here must also be in sections(): summaryReport reads the text of the label found
  // under the name.
  static const QStringList v = {"cgds", "cgthds", "cgsl",  "cgje",  "cgthsl", "cgthje", "cgzsl", "cgzje",
                                "xsds", "xsthds", "xssl",  "xsje",  "xsthsl", "xsthje", "xszsl", "xszje",
                                "djzs", "dczl",   "bsds",  "byds",  "bssl",   "bsje",   "bysl",  "byje",
                                "kczl", "kczj",   "ghsds", "khds",  "yfghs",  "sfghs",  "yskh",  "sskh",
                                "xscb", "xslr",   "xsmll"};
  return v;
}

const QStringList kCostFigures = {"xscb", "xslr", "xsmll"};

// Quantities as the shortest decimal text; amounts the same with "元";
// the two totals and the money figures in fixed two decimals.
QString qtyText(double v) { return num::plainNumber(roundTo(v, 6)); }
// The rounding in qtyText removes binary noise: 0.1 + 0.2, held as 0.30000000000000004, comes out
// as 0.3元.
QString amountText(double v) { return qtyText(v) + QStringLiteral("元"); }
QString twoDecimals(double v) { return QString::number(roundTo(v, 2), 'f', 2); }

stats::Column taxColumn(const QString& field, const QString& caption, bool cost) {
  return {field, caption, stats::Kind::Amount, true, cost, false, taxOn};
}
stats::Column costColumn(const QString& field, const QString& caption) {
  return {field, caption, stats::Kind::Amount, true, true, false};
}
stats::Column rateColumn() {
  return {"lrl", "毛利率(%)", stats::Kind::Number, false, true, false, {}, stats::kRateFormat};
}

QList<stats::Column> dailyColumns() {
  return {text("gl_kdrq", "日期"),
          qty("cgsl", "采购数量"),
          taxColumn("cgje", "采购金额", true),
          taxColumn("cgtaxje", "采购税额", true),
          costColumn("cgzje", "采购总金额"),
          qty("xssl", "销售数量"),
          taxColumn("xsje", "销售金额", false),
          taxColumn("xstaxje", "销售税额", true),
          {"xszje", "销售总金额", stats::Kind::Amount, true},
          costColumn("xscb", "销售成本"),
          costColumn("xslr", "销售毛利"),
          rateColumn()};
}

// Field names differ in meaning from dailyColumns: here cgje and xsje are the totals, and the
// amounts beside the tax are cgje3 and xsje3. Daily rows hold the totals in cgzje and xszje, so
// code serving both tables chooses by view, as chartValue and tableReport do.
QList<stats::Column> monthlyColumns() {
  return {text("js_rq", "统计月份"),
          qty("sl", "库存数量"),
          costColumn("zje", "库存总金额"),
          qty("cgsl", "采购数量"),
          taxColumn("cgje3", "采购金额", true),
          taxColumn("cgtaxje3", "采购税额", true),
          costColumn("cgje", "采购总金额"),
          qty("xssl", "销售数量"),
          taxColumn("xsje3", "销售金额", false),
          taxColumn("xstaxje3", "销售税额", false),
          {"xsje", "销售总金额", stats::Kind::Amount, true},
          costColumn("xscb", "销售成本"),
          costColumn("xslr", "销售毛利"),
          rateColumn()};
}

// The chart's value column for the content combo's item.
QString chartValue(int view, int item) {
  // The cases follow the order of the items added in addTableOrChart. Item 0 falls to the default,
  // as does -1 from a combo with no selection.
  switch (item) {
    case 1: return QStringLiteral("xssl");
    case 2: return QStringLiteral("xslr");
    default: return view == TF_Yyfx::Daily ? QStringLiteral("xszje") : QStringLiteral("xsje");
  }
}

}  // namespace

TF_Yyfx::TF_Yyfx(QWidget* parent)
    : StatsScreen(QStringLiteral("TF_Yyfx"), QStringLiteral("营业分析"), {.warehouse = true}, parent) {
  resize(1100, 680);
  // These three addView calls must keep the order Summary, Daily, Monthly of ViewIndex. This one
  // brings its own page and refresh callback in place of a grid and a query.
  addView({.caption = QStringLiteral("综合分析"), .page = summaryPage(), .refresh = [this](const stats::Filters& f) {
             runSummary(f);
           }});
  // The grid is looked up when the menu item is chosen, because the daily view has not been added
  // yet at this point.
  const auto exportPopup = [this](QMenu& m) {
    m.addAction(QStringLiteral("导出为Excel(&E)"), this, [this] {
      if (mainGrid(Daily)) exportGridAsked(*mainGrid(Daily));
    });
  };
  addView({.caption = QStringLiteral("按日分析"),
           .main = {.columns = dailyColumns(), .title = QStringLiteral("营业(每日)分析"), .popup = exportPopup},
           .query = [](const stats::Filters& f) { return reports::businessDaily(dm().db(), f.from, f.to); }});
  // Ignores the filters it is given: the period comes from the month row, which replaces the date
  // boxes on this tab.
  addView({.caption = QStringLiteral("按月分析"),
           .main = {.columns = monthlyColumns(), .title = QStringLiteral("营业(每月)分析")},
           .query = [this](const stats::Filters&) {
             return reports::businessMonthly(dm().db(), fromMonth(), toMonth());
           }});
  addTableOrChart(Daily, rBg2, rTb2, comNr, DBChart_Tjh, QStringLiteral("显示内容："));
  addTableOrChart(Monthly, rBg3, rTb3, comNr3, DBChart3, QStringLiteral("统计内容："));

  monthRow_ = stats::monthRow(1900, 2100, QStringLiteral("年"), QStringLiteral("月 至"), QStringLiteral("月"));
  filterLayout()->insertWidget(0, monthRow_.row);
  monthRow_.row->hide();

  addButton(QStringLiteral("统计(F2)"), [this] { search(); }, QStringLiteral("btnSearch1"));
  btnSearch11_ = addButton(QStringLiteral("今日统计(F3)"), [this] { btnSearch11Click(); }, QStringLiteral("btnSearch11"));
  placeButtons();
  // The dates and the warehouse keep their own width at the row's start.
  filterLayout()->addStretch(1);
  onPrint = [this] { printView(); };
  connect(this, &StatsScreen::viewShown, this, [this](int view) { entering(view); });
  // shown_ already equals Summary, so this call leaves the dates alone and just sets the state of
  // filters and buttons. It needs monthRow_ and btnSearch11_, hence its place at the end.
  entering(Summary);
}

// Turns sections() into one framed box per section and registers the widgets on the way: links_ by
// title, figures_ by name, and costFigures_ for the captions and values prepare() may hide.
QWidget* TF_Yyfx::summaryPage() {
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  auto* head = new QHBoxLayout;
  lblTjsj = new QLabel;
  lblDqsj = new QLabel;
  head->addWidget(lblTjsj);
  head->addSpacing(40);
  head->addWidget(lblDqsj);
  head->addStretch(1);
  v->addLayout(head);
  auto* boxes = new QGridLayout;
  int at = 0;
  for (const Section& s : sections()) {
    const QString title = QString::fromUtf8(s.title);
    auto* box = new QFrame;
    box->setFrameShape(QFrame::StyledPanel);
    auto* b = new QVBoxLayout(box);
    auto* link = new QPushButton(title);
    link->setObjectName(QStringLiteral("lnk_") + QString::number(at + 1));
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    link->setStyleSheet(QStringLiteral("color:#0000ff;font-weight:bold;text-decoration:underline;text-align:left"));
    connect(link, &QPushButton::clicked, this, [this, title] { ui::guard(this, [&] { linkClick(title); }); });
    links_.insert(title, link);
    b->addWidget(link);
    auto* rows = new QGridLayout;
    int r = 0;
    for (const FigureRow& f : s.rows) {
      const QString name = QString::fromLatin1(f.name);
      auto* caption = new QLabel(QString::fromUtf8(f.caption));
      if (name.isEmpty()) {
        caption->setStyleSheet(QStringLiteral("font-weight:bold"));
        rows->addWidget(caption, r++, 0, 1, 2);
        continue;
      }
      auto* value = new QLabel(QStringLiteral("0"));
      value->setObjectName(name);
      value->setStyleSheet(QStringLiteral("color:#c00000"));
      rows->addWidget(caption, r, 0);
      rows->addWidget(value, r++, 1);
      figures_.insert(name, value);
      if (kCostFigures.contains(name)) costFigures_ << caption << value;
    }
    rows->setColumnStretch(1, 1);
    b->addLayout(rows);
    b->addStretch(1);
    // Four boxes to a row: with at = 4 the fifth section lands in row 1, column 0, and the seventh
    // in row 1, column 2.
    boxes->addWidget(box, at / 4, at % 4);
    ++at;
  }
  v->addLayout(boxes, 1);
  return page;
}

// Puts the radio buttons and the content combo above the table and a hidden chart panel below it.
// The new widgets go back through the reference parameters, so the views must exist before this
// runs.
void TF_Yyfx::addTableOrChart(int view, QRadioButton*& table, QRadioButton*& chart, QComboBox*& content,
                              stats::ChartPanel*& panel, const QString& contentCaption) {
  auto* layout = static_cast<QVBoxLayout*>(viewPage(view)->layout());
  auto* row = new QHBoxLayout;
  table = new QRadioButton(QStringLiteral("表格显示"));
  chart = new QRadioButton(QStringLiteral("图表显示"));
  auto* group = new QButtonGroup(viewPage(view));
  group->addButton(table);
  group->addButton(chart);
  table->setChecked(true);
  content = new QComboBox;
  content->addItems({QStringLiteral("销售金额"), QStringLiteral("销售数量"), QStringLiteral("销售毛利")});
  row->addWidget(table);
  row->addWidget(chart);
  row->addSpacing(20);
  row->addWidget(new QLabel(contentCaption));
  row->addWidget(content);
  row->addStretch(1);
  layout->insertLayout(0, row);
  panel = new stats::ChartPanel;
  panel->hide();
  layout->addWidget(panel, 1);
  // clicked and activated fire on the user's action and not on setChecked or setCurrentIndex, so
  // showTable can set the buttons without calling itself again.
  connect(table, &QRadioButton::clicked, this, [this, view] { showTable(view, true); });
  connect(chart, &QRadioButton::clicked, this, [this, view] { ui::guard(this, [&] { showTable(view, false); }); });
  connect(content, &QComboBox::activated, this, [this, view] { ui::guard(this, [&] { drawChart(view); }); });
}

// Serves the user's click as well as entering(), so it sets both radio buttons itself. A view
// other than Daily is taken as Monthly; Summary must not be passed.
void TF_Yyfx::showTable(int view, bool table) {
  (view == Daily ? rBg2 : rBg3)->setChecked(table);
  (view == Daily ? rTb2 : rTb3)->setChecked(!table);
  mainGrid(view)->setVisible(table);
  (view == Daily ? DBChart_Tjh : DBChart3)->setVisible(!table);
  if (!table) drawChart(view);
}

// Draws from the rows the table already holds, without a new query. Summary has no chart and is
// ignored.
void TF_Yyfx::drawChart(int view) {
  if (view != Daily && view != Monthly) return;
  stats::ChartPanel* panel = view == Daily ? DBChart_Tjh : DBChart3;
  const QComboBox* content = view == Daily ? comNr : comNr3;
  panel->draw(mainRows(view), view == Daily ? QStringLiteral("gl_kdrq") : QStringLiteral("js_rq"),
              chartValue(view, content->currentIndex()), stats::ChartStyle::Bars,
              view == Daily ? QStringLiteral("按日分析") : QStringLiteral("按月分析"), content->currentText());
}

// Compares the tab being shown with shown_, the one before it, so a repeated call for the same tab
// does not overwrite the dates the user has set.
void TF_Yyfx::entering(int view) {
  // Tab 1 keeps its own dates while the daily table uses the boxes.
  if (shown_ == Summary && view != Summary) {
    summaryFrom_ = fromBox()->date();
    summaryTo_ = toBox()->date();
  }
  const QDate today = dates::currentDate();
  // The saved dates are invalid until tab 1 has been left once; until then the boxes keep what
  // they have.
  if (view == Summary && shown_ != Summary && summaryFrom_.isValid()) setDates(summaryFrom_, summaryTo_);
  if (view == Daily && shown_ != Daily) {
    // Coming from another tab, the daily view starts at the first of the month: on 17 May it
    // covers 1 May to 17 May.
    setDates(QDate(today.year(), today.month(), 1), today);
    showTable(Daily, true);
  }
  if (view == Monthly && shown_ != Monthly) {
    monthRow_.setYear(today.year(), 1, 12);
    showTable(Monthly, true);
  }
  shown_ = view;
  monthRow_.row->setVisible(view == Monthly);
  setFilterShown(fromBox(), view != Monthly);
  setFilterShown(toBox(), view != Monthly);
  periodButton()->setVisible(view != Monthly);
  setFilterShown(warehouseBox(), view == Summary);
  btnSearch11_->setVisible(view == Summary);
  exportButton()->setVisible(view != Summary);
  // The tables print cost and profit columns, so without the cost right just the summary can be
  // printed.
  printButton()->setEnabled(view == Summary || settings::canSeeCost);
}

void TF_Yyfx::prepare() {
  // Every opening starts on tab 1 with today's figures of the first
  // warehouse item.
  showView(Summary);
  // Must follow the switch to Summary: coming from another tab, entering() puts the saved dates
  // back into the boxes, and today's date has to replace them.
  const QDate today = dates::currentDate();
  setDates(today, today);
  if (warehouseBox()->count() > 0) warehouseBox()->setCurrentIndex(0);
  // Applied at each opening and not when the page is built, so a changed cost right takes effect
  // on the existing labels.
  for (QWidget* w : costFigures_) w->setVisible(settings::canSeeCost);
}

void TF_Yyfx::btnSearch11Click() {
  const QDate today = dates::currentDate();
  setDates(today, today);
  search();
}

// F3 is consumed on every tab but acts only on Summary, where its button is visible. With a
// modifier held it goes to the base class.
void TF_Yyfx::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F3 && e->modifiers() == Qt::NoModifier) {
    if (currentView() == Summary) ui::guard(this, [this] { btnSearch11Click(); });
    e->accept();
    return;
  }
  StatsScreen::keyPressEvent(e);
}

QString TF_Yyfx::fromMonth() const { return monthRow_.fromMonth(); }
QString TF_Yyfx::toMonth() const { return monthRow_.toMonth(); }

void TF_Yyfx::runSummary(const stats::Filters& f) {
  lblTjsj->setText(QStringLiteral("统计时间：") + f.fromText() + QStringLiteral(" 至 ") + f.toText());
  lblDqsj->setText(QStringLiteral("当前时间：") + dates::now() + QStringLiteral("  ") +
                   todayWeekdayName(dates::currentDate()));
  summary_ = reports::businessSummary(dm().db(), f.from, f.to, f.warehouse, settings::totalDecimals.toInt());
  const reports::BusinessSummary& s = summary_;
  const auto set = [this](const char* name, const QString& text) { figures_.value(QString::fromLatin1(name))->setText(text); };
  // Writes the count, quantity and amount of one document kind. A null amount name skips the
  // amount, as for transfers, which have no such figure on the page.
  const auto docs = [&](const reports::DocumentFigures& d, const char* count, const char* qty, const char* amount) {
    set(count, QString::number(d.count));
    set(qty, qtyText(d.qty));
    if (amount) set(amount, amountText(d.amount));
  };
  // The two totals are net of returns: a purchased quantity of 10 with 3 returned gives cgzsl 7,
  // and the amounts are subtracted likewise. Sales follow the same pattern.
  docs(s.purchases, "cgds", "cgsl", "cgje");
  docs(s.purchaseReturns, "cgthds", "cgthsl", "cgthje");
  set("cgzsl", qtyText(s.purchases.qty - s.purchaseReturns.qty));
  set("cgzje", twoDecimals(s.purchases.amount - s.purchaseReturns.amount));
  docs(s.sales, "xsds", "xssl", "xsje");
  docs(s.customerReturns, "xsthds", "xsthsl", "xsthje");
  set("xszsl", qtyText(s.sales.qty - s.customerReturns.qty));
  set("xszje", twoDecimals(s.sales.amount - s.customerReturns.amount));
  docs(s.transfers, "djzs", "dczl", nullptr);
  set("drzl", qtyText(s.transfers.qty));
  docs(s.losses, "bsds", "bssl", "bsje");
  docs(s.overflows, "byds", "bysl", "byje");
  set("kczl", qtyText(s.stockQty));
  set("kczj", amountText(s.stockValue));
  set("ghsds", QString::number(s.supplierPayments));
  set("yfghs", twoDecimals(s.owedToSuppliers) + QStringLiteral("元"));
  set("sfghs", twoDecimals(s.paidToSuppliers) + QStringLiteral("元"));
  set("khds", QString::number(s.customerReceipts));
  set("yskh", twoDecimals(s.owedByCustomers) + QStringLiteral("元"));
  set("sskh", twoDecimals(s.paidByCustomers) + QStringLiteral("元"));
  set("xscb", amountText(s.salesCost));
  set("xslr", amountText(s.salesProfit));
  set("xsmll", num::plainNumber(s.profitRate) + QStringLiteral("%"));
}

// Resolves the title to a link, checks the right against the database, then opens the screen
// modally. A title without a link does nothing, and a missing right ends in a message before a
// form is fetched.
void TF_Yyfx::linkClick(const QString& title) {
  const reports::BusinessLink* l = reports::businessLink(title);
  if (!l) return;
  if (!reports::mayOpen(dm().db(), *l)) {
    msg::notify(rightRefusalText(l->item));
    return;
  }
  QWidget* w = nullptr;
  if (l->screen == QLatin1String("TF_Spcgtj")) w = &forms::get<TF_Spcgtj>();
  if (l->screen == QLatin1String("TF_Spxstj")) w = &forms::get<TF_Spxstj>();
  if (l->screen == QLatin1String("TF_Spxsph")) w = &forms::get<TF_Spxsph>();
  if (l->screen == QLatin1String("TF_Cwbb")) w = &forms::get<TF_Cwbb>();
  if (l->screen == QLatin1String("TF_Kcdb") || l->screen == QLatin1String("TF_Bsby")) {
    // They open on their audit tab for this mark.
    state::openerTag = QStringLiteral("yyfx");
    w = l->screen == QLatin1String("TF_Kcdb") ? static_cast<QWidget*>(&forms::get<TF_Kcdb>())
                                               : static_cast<QWidget*>(&forms::get<TF_Bsby>());
  }
  if (l->screen == QLatin1String("TF_Kccx")) {
    w = &forms::get<TF_Kccx>();
    w->setWindowTitle(QStringLiteral("库存商品变动查询"));
  }
  if (w) windowing::runModal(*w);
}

// Builds the print from the label texts, not from summary_, so paper and page show the same
// formatting.
report::Report TF_Yyfx::summaryReport() const {
  QList<report::ListColumn> columns = {{QStringLiteral("项目"), QStringLiteral("xm")},
                                       {QStringLiteral("名称"), QStringLiteral("mc"), 1.4},
                                       {QStringLiteral("数值"), QStringLiteral("sz"), 1.2, report::HAlign::Right}};
  DataTable rows;
  rows.columns = {QStringLiteral("xm"), QStringLiteral("mc"), QStringLiteral("sz")};
  for (const Section& s : sections()) {
    for (const FigureRow& f : s.rows) {
      const QString name = QString::fromLatin1(f.name);
      // Sub-headings carry no value, and cost figures are dropped here because a hidden label
      // still holds its text.
      if (name.isEmpty() || (kCostFigures.contains(name) && !settings::canSeeCost)) continue;
      rows.rows.push_back({QString::fromUtf8(s.title), QString::fromUtf8(f.caption), figures_.value(name)->text()});
    }
  }
  report::Report r = report::makeListReport(QStringLiteral("营业(综合)分析"), columns, std::move(rows));
  // The period under the title, as the variables give it.
  report::Template t = r.layout();
  report::ReportObject period;
  period.text = QStringLiteral("统计时间：[date1] 至 [date2]    当前时间：[date3] [week]");
  period.y = 11;
  period.x = 60;
  // The width is what remains to the right of x = 60: a page 210 wide with margins of 10 gives 210
  // - 10 - 10 - 60 = 130.
  period.width = t.page.width() - t.page.marginLeft - t.page.marginRight - 60;
  period.height = 6;
  t.bands[0].objects.append(period);
  // t is a copy of the layout, so the added line takes effect once it is set back.
  r.setLayout(t);
  const stats::Filters f = filters();
  r.setVariable(QStringLiteral("date1"), report::quoted(f.fromText()));
  r.setVariable(QStringLiteral("date2"), report::quoted(f.toText()));
  r.setVariable(QStringLiteral("date3"), report::quoted(dates::now()));
  r.setVariable(QStringLiteral("week"), report::quoted(todayWeekdayName(dates::currentDate()).trimmed()));
  for (const QString& name : printedFigures()) {
    const bool hidden = kCostFigures.contains(name) && !settings::canSeeCost;
    // Hidden cost figures are still defined, as empty text, so a layout that names them finds a
    // variable.
    r.setVariable(name, report::quoted(hidden ? QString() : figures_.value(name)->text()));
  }
  r.setVariable(QStringLiteral("aName"), report::quoted(state::curOperatorName));
  return r;
}

// Prints the loaded rows with fewer columns than the screen and a total row. Purchase and sales
// amounts come from cgzje and xszje per day, but from cgje and xsje per month.
report::Report TF_Yyfx::tableReport(int view) const {
  const bool daily = view == Daily;
  const QString amount = QStringLiteral("#,##0.00");
  const QString quantity = QStringLiteral("#,##0.##");
  QList<report::ListColumn> columns;
  if (daily) {
    columns = {{"日期", "gl_kdrq"},
               {"采购数量", "cgsl", 1, report::HAlign::Right, quantity},
               {"采购金额", "cgzje", 1, report::HAlign::Right, amount}};
  } else {
    columns = {{"统计月份", "js_rq"},
               {"库存数量", "sl", 1, report::HAlign::Right, quantity},
               {"库存总额", "zje", 1, report::HAlign::Right, amount},
               {"采购数量", "cgsl", 1, report::HAlign::Right, quantity},
               {"采购金额", "cgje", 1, report::HAlign::Right, amount}};
  }
  columns << report::ListColumn("销售数量", "xssl", 1, report::HAlign::Right, quantity)
          << report::ListColumn("销售金额", daily ? "xszje" : "xsje", 1, report::HAlign::Right, amount)
          << report::ListColumn("销售成本", "xscb", 1, report::HAlign::Right, amount)
          << report::ListColumn("销售毛利", "xslr", 1, report::HAlign::Right, amount)
          << report::ListColumn("毛利率(%)", "lrl", 1, report::HAlign::Right, QStringLiteral("0.00"));
  const db::ResultSet& data = mainRows(view);
  DataTable rows;
  rows.columns = data.columns;
  // Copied, so that the total row appended below does not reach the rows behind the screen's
  // table.
  rows.rows = data.rows;
  // The "合计" row: the sums of the printed quantities and amounts.
  QVariantList total(rows.columns.size());
  total[0] = QStringLiteral("合计");
  for (const report::ListColumn& c : columns) {
    const int at = rows.columnIndex(c.field);
    // -1 is a field the result lacks, and 0 holds the label, so the query has to return the date
    // or month first. Rates stay blank because percentages do not add up: rows of 20 and 30 would
    // give 50.
    if (at <= 0 || c.field == QLatin1String("lrl")) continue;
    double sum = 0;
    for (int r = 0; r < data.size(); ++r) sum += data.number(r, c.field);
    // Clears the noise of adding doubles: ten rows of 0.1 sum to 0.9999999999999999 and are stored
    // as 1.
    total[at] = roundTo(sum, 6);
  }
  rows.rows.push_back(total);
  report::Report r = report::makeListReport(daily ? QStringLiteral("营业(每日)分析") : QStringLiteral("营业(每月)分析"),
                                            columns, std::move(rows));
  if (daily) {
    const stats::Filters f = filters();
    r.setVariable(QStringLiteral("date1"), report::quoted(f.fromText()));
    r.setVariable(QStringLiteral("date2"), report::quoted(f.toText()));
  } else {
    r.setVariable(QStringLiteral("date1"), report::quoted(monthRow_.fromPrinted()));
    r.setVariable(QStringLiteral("date2"), report::quoted(monthRow_.toPrinted()));
  }
  return r;
}

// The print button is disabled in the refused case, but the method is public, so the condition is
// checked here as well.
void TF_Yyfx::printView() {
  const int view = currentView();
  if (view != Summary && !settings::canSeeCost) return;
  report::Report r = view == Summary ? summaryReport() : tableReport(view);
  showReport(r);
}
