/*
 * Builds the daily and monthly reports of goods coming in or going out from one class, with side_
 * choosing captions, partners, columns, rights and queries. The daily view searches by the filter
 * row's days, the monthly one by monthRow_, and both pass through limits for partner and goods.
 * The focused summary row supplies the keys for the ledger lines beneath it. The viewShown handler
 * swaps the period controls, and printView reads whichever period belongs to the current view.
 */
#include "reports/inout/inoutreport.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "core/datamodule/datamodule.h"
#include "core/state/dates.h"
#include "core/state/settings.h"
#include "coreui/stats/columns.h"
#include "platform/grid/gridview.h"
#include "platform/report/expression.h"
#include "platform/report/report.h"

namespace {

using namespace stats::columns;
using reports::InOut;

// Money columns: the cost right on the in side, the sale-price right on
// the out side; their tax parts also need tax on.
stats::Column money(InOut side, const QString& field, const QString& caption, bool sum = true) {
  return {field, caption, stats::Kind::Amount, sum, side == InOut::In, side == InOut::Out};
}
// The same rights as money, with taxOn as a further condition, so a user with the right still sees
// no such column while tax is off.
stats::Column moneyTax(InOut side, const QString& field, const QString& caption, bool sum = true) {
  return {field, caption, stats::Kind::Amount, sum, side == InOut::In, side == InOut::Out, taxOn};
}
// Cost and profit need the cost right even on the out side: a user with only the sale-price right
// sees zje there but neither zcb nor lr. Pass sum = false for unit prices, whose total would mean
// nothing.
stats::Column costOnly(const QString& field, const QString& caption, bool sum = true) {
  return {field, caption, stats::Kind::Amount, sum, true, false};
}

// The two views differ in one column: the monthly rows carry tjrq, the daily rows gl_kdrq. The
// lower queries read the same two fields back from the focused row, so a renamed field has to
// change in both places.
QList<stats::Column> summaryColumns(InOut side, bool monthly) {
  const bool in = side == InOut::In;
  QList<stats::Column> c = {text("g_sn", "商品编号"),
                            text("g_name", "商品名称"),
                            text("dw_name", "单位"),
                            text("gg_name", "规格型号"),
                            text("color_name", "颜色"),
                            text("ghs_name", in ? "供货商名称" : "客户名称"),
                            monthly ? text("tjrq", "月份") : text("gl_kdrq", "日期"),
                            qty("sl", "数量"),
                            moneyTax(side, "je", "金额"),
                            moneyTax(side, "taxje", "税额"),
                            money(side, "zje", in ? "合计金额" : "销售额")};
  if (!in) c << costOnly("zcb", "销售成本") << costOnly("lr", "毛利");
  return c;
}

// Unit prices, discount and tax rate are not summed, while quantities and amounts are. The
// discount column carries its own condition as a function, so the setting is read when that
// function is called and not when the list is built.
QList<stats::Column> detailColumns(InOut side) {
  QList<stats::Column> c = {text("gl_djh", "单据号"),
                            text("gl_kdrq", "日期"),
                            text("ghs_name", side == InOut::In ? "供货商名称" : "客户名称"),
                            text("g_sn", "商品编号"),
                            text("g_name", "商品名称"),
                            text("dw_name", "单位"),
                            text("gg_name", "规格型号"),
                            text("color_name", "颜色"),
                            text("ck_name", "仓库"),
                            money(side, "gl_dj", "单价", false),
                            {"gl_dzl", "折扣", stats::Kind::Number, false, false, false,
                             [] { return settings::isTrue(settings::csJhzk); }},
                            qty("gl_sl", "数量"),
                            {"gl_tax", "税率", stats::Kind::Number, false, false, false, taxOn},
                            moneyTax(side, "gl_taxdj", "含税单价", false),
                            moneyTax(side, "gl_je", "金额"),
                            moneyTax(side, "gl_taxje", "税额"),
                            money(side, "gl_zje", "总金额")};
  // Only the out side has a cost to set against its sales, so these three stay off the purchase
  // report.
  if (side == InOut::Out) c << costOnly("gl_cbj", "成本价", false) << costOnly("gl_zcb", "总成本") << costOnly("gl_lr", "毛利");
  return c;
}

}  // namespace

// side_ is set before the body runs; the query lambdas read it through this at each search. The
// order of the addView calls has to match ViewIndex, Daily before Monthly, because the index
// decides which controls are shown and what is printed.
InOutReport::InOutReport(const QString& objectName, InOut side, QWidget* parent)
    : StatsScreen(objectName, side == InOut::In ? QStringLiteral("入库日报月报") : QStringLiteral("出库日报月报"),
                  {.partnerLabel = side == InOut::In ? QStringLiteral("供货商名称：") : QStringLiteral("客户名称："),
                   .keyLabel = QStringLiteral("商品信息："),
                   .resets = true},
                  parent),
      side_(side) {
  resize(1100, 680);
  const bool in = side == InOut::In;
  const stats::Partners partners = in ? stats::Partners::Suppliers : stats::Partners::Customers;
  const QString detailCaption = in ? QStringLiteral("当前供货商业务明细：") : QStringLiteral("当前客户业务明细：");
  // Captures detailCaption by value because the views keep this function after the constructor's
  // locals are gone.
  const auto caption = [detailCaption](const db::ResultSet& r, int row) {
    return detailCaption + r.text(row, "ghs_name");
  };
  addView({.caption = in ? QStringLiteral("入库日报") : QStringLiteral("出库日报"),
           .main = {.columns = summaryColumns(side, false),
                    .title = in ? QStringLiteral("入库商品日报表") : QStringLiteral("出库商品日报表")},
           .query = [this](const stats::Filters& f) {
             // Days come from the filters handed in, so the search uses the period in the filter
             // row.
             return reports::inOutDaily(dm().db(), side_, f.from, f.to, limits(f));
           },
           .lower = {.columns = detailColumns(side)},
           .lowerQuery = [this](const stats::Filters&, const db::ResultSet& r, int row) {
             // Day, partner number and goods number together pick out the ledger lines behind one
             // summary row; without one of them the lines of other rows would mix in.
             return reports::inOutDailyDetail(dm().db(), side_, r.text(row, "gl_kdrq"), r.text(row, "ghs_sn"),
                                              r.text(row, "g_sn"));
           },
           .lowerCaption = caption,
           .partners = partners});
  addView({.caption = in ? QStringLiteral("入库月报") : QStringLiteral("出库月报"),
           .main = {.columns = summaryColumns(side, true),
                    .title = in ? QStringLiteral("入库商品月报表") : QStringLiteral("出库商品月报表")},
           .query = [this](const stats::Filters& f) {
             // Here f supplies only partner and goods: the period is read from the month row, and
             // the day boxes, hidden in this view, have no influence.
             return reports::inOutMonthly(dm().db(), side_, fromMonth(), toMonth(), limits(f));
           },
           .lower = {.columns = detailColumns(side)},
           .lowerQuery = [this](const stats::Filters&, const db::ResultSet& r, int row) {
             return reports::inOutMonthlyDetail(dm().db(), side_, r.text(row, "tjrq"), r.text(row, "ghs_sn"),
                                                r.text(row, "g_sn"));
           },
           .lowerCaption = caption,
           .partners = partners});

  monthRow_ = stats::monthRow(2000, 9999, QStringLiteral("-"), QStringLiteral("至"));
  // Index 0 places the months ahead of the other filters. The row starts hidden and appears once
  // viewShown reports Monthly.
  filterLayout()->insertWidget(0, monthRow_.row);
  monthRow_.row->hide();

  addButton(QStringLiteral("查询(F2)"), [this] { search(); }, QStringLiteral("btnSearch1"));
  // The monthly view counts months, the daily one days (and its presets).
  connect(this, &StatsScreen::viewShown, this, [this](int view) {
    monthRow_.row->setVisible(view == Monthly);
    setFilterShown(fromBox(), view == Daily);
    setFilterShown(toBox(), view == Daily);
    periodButton()->setVisible(view == Daily);
  });
  placeButtons();
  onPrint = [this] { printView(); };
}

void InOutReport::prepare() {
  const QDate today = wallclock::today();
  // Passing the current month as both ends starts the range at a single month: in May 2024 the
  // call is setYear(2024, 5, 5).
  monthRow_.setYear(today.year(), today.month(), today.month());
  // The out side shows sale prices as well as cost and profit, so printing it takes both rights;
  // the in side needs the cost right alone.
  const bool mayPrint = side_ == InOut::In ? settings::canSeeCost : settings::canSeeCost && settings::canSeeSalePrice;
  printButton()->setEnabled(mayPrint);
}

QString InOutReport::fromMonth() const { return monthRow_.fromMonth(); }
QString InOutReport::toMonth() const { return monthRow_.toMonth(); }

// A partner limit is set only when the box holds something other than its "all" text. With that
// text in the box and "12" still in f.partnerSn, r.partnerSn stays empty and every partner counts.
reports::InOutFilter InOutReport::limits(const stats::Filters& f) const {
  reports::InOutFilter r;
  // A partner's name in the box counts as the partner picked last, if any.
  const QString all = allPartnersText(side_ == InOut::In ? stats::Partners::Suppliers : stats::Partners::Customers);
  if (!f.partner.isEmpty() && f.partner != all) r.partnerSn = f.partnerSn;
  r.goods = f.key;
  return r;
}

void InOutReport::printView() {
  // The button's state carries the rights worked out in prepare, so a direct call to this public
  // method obeys them too.
  if (!printButton()->isEnabled()) return;
  const int view = currentView();
  grid::GridView* g = mainGrid(view);
  // An empty grid prints nothing, not even a page with headings.
  if (!g || g->recordCount() == 0) return;
  // The local view hides the method of the same name, hence this->view.
  report::Report r = gridReport(*g, this->view(view).main.title);
  // Both views fill the same two variables, date1 and date2, with days here and months below.
  if (view == Daily) {
    const stats::Filters f = filters();
    r.setVariable(QStringLiteral("date1"), report::quoted(f.fromText()));
    r.setVariable(QStringLiteral("date2"), report::quoted(f.toText()));
  } else {
    r.setVariable(QStringLiteral("date1"), report::quoted(monthRow_.fromPrinted()));
    r.setVariable(QStringLiteral("date2"), report::quoted(monthRow_.toPrinted()));
  }
  showReport(r);
}

// The two subclasses fix only the object name and the side; everything else follows from side_.
TF_Rkrbyb::TF_Rkrbyb(QWidget* parent) : InOutReport(QStringLiteral("TF_Rkrbyb"), InOut::In, parent) {}
TF_Ckrbyb::TF_Ckrbyb(QWidget* parent) : InOutReport(QStringLiteral("TF_Ckrbyb"), InOut::Out, parent) {}
