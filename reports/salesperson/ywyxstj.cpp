/*
 * Offers five statistics views in one screen: three on sales, which filter by the salesperson's
 * name, and two on commission, which filter by the salesperson's code. The constructor declares
 * each view with its columns and query, and the queries read the combos and dialogFilter() when
 * they run. shown() follows the change of view and adapts filters, radio buttons and print button,
 * using last_ to notice the step from sales to commission. prepare() resets last_ first, so that
 * opening the screen is not taken for such a step.
 */
#include "reports/salesperson/ywyxstj.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTableView>

#include "core/datamodule/datamodule.h"
#include "core/state/dates.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/combofill.h"
#include "coreui/stats/columns.h"
#include "coreui/stats/drilldown.h"
#include "platform/grid/gridview.h"
#include "platform/report/listreport.h"
#include "platform/ui/combobox.h"
#include "platform/ui/forms.h"
#include "platform/ui/periodmenu.h"
#include "platform/ui/windowing.h"
#include "reports/salesperson/commissioncolumns.h"
#include "reports/salesperson/ywyxstj_cx.h"

namespace {

using namespace stats::columns;
namespace commission = reports::commission;

const QString kAllStaff = QStringLiteral("所有员工");
const QString kPageOne = QStringLiteral("业务员销售明细");
const QString kPageTwo = QStringLiteral("业务员业绩统计");

// Shared by the lower grid of Goods and the main grid of Lines, so a change shows in both.
// btn_ChaKanClick() needs gl_djh in the rows of either.
QList<stats::Column> ledgerLineColumns() {
  return {text("gl_djh", "单据号"),     text("gl_kdrq", "日期"),       text("ghs_name", "客户名称"),
          text("g_sn", "商品编号"),     text("g_name", "商品名称"),    text("dw_name", "单位"),
          text("gg_name", "规格型号"),  text("color_name", "颜色"),    sale("gl_dj", "单价", false),
          qty("gl_sl", "数量"),         tax("gl_je", "金额"),          tax("gl_tax", "税率", false),
          tax("gl_taxdj", "含税单价", false), tax("gl_taxje", "税额"), sale("gl_zje", "总金额"),
          cost("gl_cbj", "成本价", false), cost("gl_zcb", "总成本"),   profit("gl_lr", "毛利"),
          rate("lrl", "毛利率(%)"),     text("u_name", "业务员"),      text("ck_name", "仓库")};
}

}  // namespace

// One filter for all instances, living until the program ends. prepare() clears only its customer,
// so warehouse and document kind outlast a closed screen.
reports::SalespersonFilter& TF_Ywyxstj::dialogFilter() {
  static reports::SalespersonFilter filter;
  return filter;
}

TF_Ywyxstj::TF_Ywyxstj(QWidget* parent)
    : StatsScreen(QStringLiteral("TF_Ywyxstj"), QStringLiteral("业务员销售统计"),
                  {.keyLabel = QStringLiteral("商品相关信息："), .resets = true}, parent) {
  resize(1200, 700);
  const auto lowerExport = [this](QMenu& m) {
    m.addAction(QStringLiteral("导出为Excel(&E)"), this, [this] {
      if (grid::GridView* g = lowerGrid(currentView())) exportGridAsked(*g);
    });
  };
  // The order of the addView() calls gives the view indexes, so it must match ViewIndex, from
  // Documents as 0 to Detail as 4.
  addView({.caption = QStringLiteral("销售单据表"),
           .main = {.columns = {text("djh", "单据号"), text("rq", "日期"), text("uname", "业务员"),
                                text("khname", "客户名称"), text("fktype", "单据说明"), sale("yfje", "应收金额"),
                                sale("sfje", "实收金额"), profit("lr", "毛利"), rate("lrl", "毛利率(%)"),
                                text("ckname", "仓库"), text("dnote", "备注"), text("aname", "操作员")},
                    .title = QStringLiteral("销售明细单据表")},
           .query = [this](const stats::Filters& f) {
             return reports::salespersonDocuments(dm().db(), f, salespersonName(), dialogFilter());
           },
           .lower = {.columns = {text("g_sn", "商品编号"), text("g_name", "商品名称"), text("dw_name", "单位"),
                                 text("gg_name", "规格型号"), sale("gl_dj", "单价", false), qty("gl_sl", "数量"),
                                 tax("gl_je", "金额"), tax("gl_tax", "税率", false),
                                 tax("gl_taxdj", "含税单价", false), tax("gl_taxje", "税额"),
                                 sale("gl_zje", "总金额"), cost("gl_cbj", "成本价", false), cost("gl_zcb", "总成本")}},
           .lowerQuery = [](const stats::Filters&, const db::ResultSet& r, int row) {
             // A payment has no goods lines.
             const QString no = r.text(row, "djh");
             // A number such as KF001 is replaced by an empty string, while other numbers go
             // through unchanged.
             return reports::salespersonDocumentLines(no.startsWith(QLatin1String("KF")) ? QString() : no);
           },
           .lowerCaption = [](const db::ResultSet& r, int row) {
             return r.text(row, "djh") + "  " + r.text(row, "uname") + "  " + r.text(row, "khname");
           },
           .drillDown = [this](int) { btn_ChaKanClick(); },
           .group = kPageOne});
  addView({.caption = QStringLiteral("销售商品汇总"),
           .main = {.columns = {text("g_sn", "商品编号"), text("g_name", "商品名称"), text("dw_name", "单位"),
                                text("gg_name", "规格型号"), text("color_name", "颜色"), qty("sl", "销售数量"),
                                tax("je", "金额"), tax("taxje", "税额"), sale("zje", "销售金额"),
                                profit("lr", "毛利"), qty("g_kc", "库存数量", false), text("g_sccs", "生产厂商"),
                                text("g_bz", "备注")},
                    .title = QStringLiteral("商品销售汇总表"),
                    .countCaption = QStringLiteral("品种合计：")},
           .query = [this](const stats::Filters& f) {
             return reports::salespersonGoods(dm().db(), f, salespersonName());
           },
           .lower = {.columns = ledgerLineColumns(), .popup = lowerExport},
           .lowerQuery = [this](const stats::Filters& f, const db::ResultSet& r, int row) {
             return reports::salespersonGoodsLines(dm().db(), f, salespersonName(), r.text(row, "g_sn"));
           },
           .lowerCaption = [](const db::ResultSet& r, int row) { return r.text(row, "g_name"); },
           .lowerDrillDown = [this](int) { btn_ChaKanClick(); },
           .group = kPageOne});
  addView({.caption = QStringLiteral("销售商品明细"),
           .main = {.columns = ledgerLineColumns(), .title = QStringLiteral("商品销售明细表")},
           .query = [this](const stats::Filters& f) {
             return reports::salespersonLines(dm().db(), f, salespersonName(), dialogFilter());
           },
           .drillDown = [this](int) { btn_ChaKanClick(); },
           .group = kPageOne});
  // Columns and rows come from the rule separately: these columns are for Variant::BackOffice,
  // which commissionOptions() also sets. Changing one alone would let fields and columns drift
  // apart.
  addView({.caption = QStringLiteral("汇总表"),
           .main = {.columns = reports::commissionSummaryColumns(commission::Variant::BackOffice),
                    .title = QStringLiteral("业务员提成汇总表")},
           .query = [this](const stats::Filters&) { return commission::computedSummary(dm().db(), commissionOptions()); },
           .group = kPageTwo});
  addView({.caption = QStringLiteral("明细表"),
           .main = {.columns = {text("u_name", "业务员"), text("tcfs", "提成方式"), text("gl_kdrq", "日期"),
                                text("gl_djh", "单据号"), text("g_sn", "商品编号"), text("g_name", "商品名称"),
                                text("ghs_name", "客户名称"), qty("gl_sl", "数量"),
                                {"gl_zje", QStringLiteral("销售金额"), stats::Kind::Amount, true},
                                {"gl_lr", QStringLiteral("提成毛利"), stats::Kind::Amount, true, true},
                                {"u_tc", QStringLiteral("提成比例"), stats::Kind::Number, false, false, false, {},
                                 commission::kRateFormat},
                                {"u_zdlr", QStringLiteral("最低提成毛利"), stats::Kind::Amount},
                                {"tcje", QStringLiteral("提成金额"), stats::Kind::Amount, true}},
                    .title = QStringLiteral("业务员提成明细表")},
           .query = [this](const stats::Filters&) {
             // The argument goes unused because commissionOptions() fetches filters() itself,
             // along with the combos and the gift box.
             return commission::detailRows(dm().db(), commissionOptions());
           },
           .group = kPageTwo});

  // The kind texts are long.
  mainGrid(Summary)->setColumnWidth(QStringLiteral("hz_txt2"), 170);
  mainGrid(Detail)->setColumnWidth(QStringLiteral("tcfs"), 200);
  comUser = addChoice(QStringLiteral("业务员："), {kAllStaff});
  comUser->setObjectName(QStringLiteral("comUser"));
  comTcfs = addChoice(QStringLiteral("提成类别："), commission::kindChoices());
  comTcfs->setObjectName(QStringLiteral("comTcfs"));
  // The summary or the detail, as radio buttons in place of the sub-tabs.
  rBg = new QRadioButton(QStringLiteral("汇总表"));
  rLr = new QRadioButton(QStringLiteral("明细表"));
  chkZp = new QCheckBox(QStringLiteral("赠品不参与提成"));
  rBg->setObjectName(QStringLiteral("rBg"));
  rLr->setObjectName(QStringLiteral("rLr"));
  chkZp->setObjectName(QStringLiteral("chkZp"));
  rBg->setChecked(true);
  // Before the key's caption, so that hiding the key hides its caption.
  int at = filterLayout()->indexOf(keyBox()) - 1;
  // Each insert moves the caption and the key box one place on. With the key box at index 5, at
  // starts at 4, the three widgets take 4, 5 and 6, and caption and key box end at 7 and 8, still
  // side by side.
  for (QWidget* w : {static_cast<QWidget*>(rBg), static_cast<QWidget*>(rLr), static_cast<QWidget*>(chkZp)})
    filterLayout()->insertWidget(at++, w);
  // Listens to clicked, which setChecked() does not emit, so shown() can set the buttons without
  // switching the view again.
  connect(rBg, &QRadioButton::clicked, this, [this] { rBgClick(); });
  connect(rLr, &QRadioButton::clicked, this, [this] { rLrClick(); });
  connect(chkZp, &QCheckBox::clicked, this, [this] { btnSearch2Click(); });

  btnSearch_ = addButton(QStringLiteral("统计(F2)"), [this] { search(); }, QStringLiteral("btnSearch1"));
  addButton(QStringLiteral("查询"), [this] { btn_Search1Click(); }, QStringLiteral("btn_Search1"));
  // One button serves both pages; which action it takes is decided at the press, not here.
  btnChaKan_ = addButton(
      QStringLiteral("查看单据"),
      [this] { onPageTwo(currentView()) ? btn_Chakan2Click() : btn_ChaKanClick(); }, QStringLiteral("btn_ChaKan"));
  placeButtons();
  onPrint = [this] { printView(); };
  // Connected after the filter widgets exist, since shown() uses the combos, radio buttons and
  // gift box without null checks.
  connect(this, &StatsScreen::viewShown, this, [this](int v) { shown(v); });
}

void TF_Ywyxstj::prepare() {
  const QSignalBlocker block(comUser);
  fillUserCombo(comUser, QStringLiteral("u_xs"), kAllStaff);
  // Opened from the salesperson list: that salesperson, once.
  const int at = state::handOverText.isEmpty() ? -1 : comUser->findText(state::handOverText);
  // findText() returns -1 for a name that is not in the list, which then falls back to the first
  // entry just as an empty hand-over does.
  comUser->setCurrentIndex(at < 0 ? 0 : at);
  state::handOverText.clear();
  state::curCustomerSn.clear();
  dialogFilter().customerSn.clear();
  comTcfs->setCurrentIndex(0);
  // With -1, shown() skips its fresh start, which would set the combo back to the first entry and
  // lose the salesperson just handed over.
  last_ = -1;
  shown(currentView());
}

// Fits the filter row to the view. The fresh start needs a page 1 view before and a page 2 view
// now: Lines to Summary resets dates and salesperson, Summary to Detail keeps them, and so does
// the call from prepare().
void TF_Ywyxstj::shown(int view) {
  const bool two = onPageTwo(view);
  // Entering the commission page starts it afresh: this month, the first
  // salesperson, every kind, the summary.
  if (two && last_ >= 0 && !onPageTwo(last_)) {
    const period::Range month = period::rangeOf(period::Period::ThisMonth, wallclock::today());
    setDates(month.from, month.to);
    const QSignalBlocker block(comUser);
    fillUserCombo(comUser, QStringLiteral("u_xs"), kAllStaff);
    comUser->setCurrentIndex(0);
  }
  // Set only after the test above, which needs the previous view.
  last_ = view;
  setFilterShown(keyBox(), view == Lines);
  // Emptied as well as hidden, so that a key typed for the ledger lines is not left behind unseen
  // in the other views.
  if (view != Lines && keyBox()) keyBox()->clear();
  setFilterShown(comTcfs, two);
  for (QWidget* w : {static_cast<QWidget*>(rBg), static_cast<QWidget*>(rLr), static_cast<QWidget*>(chkZp)})
    w->setVisible(two);
  {
    const QSignalBlocker a(rBg), b(rLr);
    // Page 1 views also check rBg, so btnSearch2Click() coming from there finds the summary
    // selected.
    rBg->setChecked(view != Detail);
    rLr->setChecked(view == Detail);
  }
  if (two && viewTabs()) viewTabs()->setVisible(false);
  // Page 1 prints only for who sees both costs and prices; page 2 always.
  printButton()->setEnabled(two || mayPrint());
}

// Empty stands for all staff. Page 1's queries take this name while the commission takes the
// combo's code, so the text of the combo's all entry has to stay equal to kAllStaff.
QString TF_Ywyxstj::salespersonName() const {
  return comUser->currentText() == kAllStaff ? QString() : comUser->currentText();
}

reports::commission::Options TF_Ywyxstj::commissionOptions() const {
  commission::Options o;
  const stats::Filters f = filters();
  o.from = f.from;
  o.to = f.to;
  o.salespersonSn = comboCode(comUser);
  o.kinds = comTcfs->currentIndex();
  o.excludeGifts = chkZp->isChecked();
  o.variant = commission::Variant::BackOffice;
  o.operatorName = state::curOperatorName;
  return o;
}

void TF_Ywyxstj::btnSearch1Click() {
  if (onPageTwo(currentView())) setCurrentView(Documents);
  else search();
}

// Also called by the gift box, whose state is part of the options. From page 1 it first moves to
// the view the radio buttons name, so that the search finds a commission view current.
void TF_Ywyxstj::btnSearch2Click() {
  if (!onPageTwo(currentView())) showView(rLr->isChecked() ? Detail : Summary);
  search();
}

void TF_Ywyxstj::rBgClick() { setCurrentView(Summary); }
void TF_Ywyxstj::rLrClick() { setCurrentView(Detail); }

void TF_Ywyxstj::btn_Search1Click() {
  auto& dialog = forms::get<TF_Ywyxstj_Cx>();
  windowing::runModal(dialog);
  if (!dialog.confirmed()) return;
  // Reached only on confirmation; a cancelled dialog leaves the last confirmed filter in force.
  dialogFilter() = dialog.salespersonFilter();
  state::curCustomerSn = dialogFilter().customerSn;
  // The goods totals take none of the dialog's filters.
  if (currentView() != Goods) search();
}

// Finds the document number for the view: djh of the current document, gl_djh of the current
// ledger line. In Goods the line comes from the lower grid, because a total per goods can span
// several documents. Without a current row, or on page 2, the number stays empty and nothing
// opens.
void TF_Ywyxstj::btn_ChaKanClick() {
  const int view = currentView();
  QString no;
  if (view == Documents) {
    const int r = currentMainRow(view);
    if (r >= 0) no = mainText(view, r, QStringLiteral("djh"));
  } else if (view == Goods) {
    const int r = currentLowerRow(view);
    if (r >= 0) no = lowerRows(view).text(r, QStringLiteral("gl_djh"));
  } else if (view == Lines) {
    const int r = currentMainRow(view);
    if (r >= 0) no = mainText(view, r, QStringLiteral("gl_djh"));
  }
  if (!no.isEmpty()) stats::showSaleDocument(no, showReport);
}

void TF_Ywyxstj::btn_Chakan2Click() { setCurrentView(Documents); }

void TF_Ywyxstj::printView() {
  const int view = currentView();
  grid::GridView* g = mainGrid(view);
  if (!g || g->recordCount() == 0) return;
  // The right is tested here too, so the rule holds even when the call does not come from the
  // print button.
  if (!onPageTwo(view) && !mayPrint()) return;
  QString title = this->view(view).main.title;
  // Page 1 titles begin with the combo's text, so 所有员工 and 销售明细单据表 give 所有员工销售明细单据表.
  if (!onPageTwo(view)) title = comUser->currentText() + title;
  // The documents print grouped by salesperson.
  if (view == Documents) g->view()->sortByColumn(g->model()->columnIndex(QStringLiteral("uname")), Qt::AscendingOrder);
  // Built after the sort above, so that the report can follow the new row order; the sort also
  // stays on the screen.
  report::Report r = gridReport(*g, title);
  const stats::Filters f = filters();
  r.setVariable(QStringLiteral("date1"), report::quoted(f.fromText()));
  r.setVariable(QStringLiteral("date2"), report::quoted(f.toText()));
  r.setVariable(QStringLiteral("title"), report::quoted(title));
  if (onPageTwo(view)) {
    DataTable rows = mainRows(view);
    // The data set's name goes with the view: ywyxstc for Summary, ywylrtc for Detail.
    r.setDataSet(view == Summary ? QStringLiteral("ywyxstc") : QStringLiteral("ywylrtc"), std::move(rows));
  }
  showReport(r);
}
