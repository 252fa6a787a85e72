/*
 * Shows the goods ledger of a period as single lines or as a summary per goods, both views sharing
 * one set of filters and check boxes. Each view's query callback goes through movementFilter(),
 * which reads the widgets afresh. prepare() resets those widgets with filling_ set, so that the
 * boxes' toggle handler does not start a search for each change. From a detail line the user can
 * open its document or cancel its audit, and the detail view also leads to the price check;
 * printing and export work on whichever view is current.
 */
#include "stock/kccx/qmxtj.h"

#include <QCheckBox>
#include <QDateTime>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "core/datamodule/datamodule.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/combofill.h"
#include "coreui/stats/drilldown.h"
#include "platform/base/messages.h"
#include "platform/grid/gridview.h"
#include "platform/ui/guard.h"
#include "posting/store/printdata.h"
#include "platform/ui/combobox.h"
#include "platform/ui/forms.h"
#include "platform/ui/windowing.h"
#include "posting/audit/cancelaudit.h"
#include "posting/print/documentprint.h"
#include "shell/settings/prinsele.h"
#include "stock/kccx/dialogparts.h"
#include "stock/kccx/qmxtj_tb.h"
#include "stock/kccx/stockwarehouses.h"
#include "stock/warehouses.h"
#include "core/state/dates.h"

namespace kccx {
QString statsGoodsSn;
}

namespace {

using stats::Column;
using stats::Kind;

// Quantities built with this are always summed; a quantity that must not be added up is written
// out without the flag, as gl_kc is in the detail columns.
Column qty(const char* field, const char* caption) { return {field, caption, Kind::Qty, true}; }
// The fifth value marks the column as a cost. Summing is off by default so that unit prices are
// not added up: rkdj passes only Kind::Price, while rkje asks for a sum.
Column cost(const char* field, const char* caption, Kind kind = Kind::Amount, bool sum = false) {
  return {field, caption, kind, sum, true};
}
// Same pattern for sale prices: the fifth value stays false and the sixth is set, keeping the two
// kinds of price apart.
Column sale(const char* field, const char* caption, Kind kind = Kind::Amount, bool sum = false) {
  return {field, caption, kind, sum, false, true};
}
// The last member is a predicate that returns false, so the column is defined but not shown.
Column hidden(const char* field, const char* caption) {
  return {field, caption, Kind::Text, false, false, false, [] { return false; }};
}

// Several captions repeat, such as 数量 for gl_sqsl, rksl, cksl and gl_kc; the bands set in the
// constructor tell them apart, so a new column should be placed in a band as well. Only the
// incoming and outgoing quantities and amounts are summed, not the balances before and after a
// line.
QList<Column> detailColumns() {
  return {{"gc_name", "商品类别"},
          {"gl_djh", "单据号"},
          {"gl_kdrq", "开单日期"},
          {"g_sn", "商品编号"},
          {"g_name", "商品名称"},
          {"dw_name", "单位"},
          {"ghs_name", "相关单位"},
          {"gg_name", "规格型号"},
          hidden("color_name", "颜色"),
          {"dnote", "单据类型"},
          {"ck_name", "仓库"},
          {"gl_sqsl", "数量", Kind::Qty},
          cost("gl_sqje", "金额"),
          cost("rkdj", "单价", Kind::Price),
          qty("rksl", "数量"),
          cost("rkje", "金额", Kind::Amount, true),
          sale("ckdj", "单价", Kind::Price),
          qty("cksl", "数量"),
          sale("ckje", "金额", Kind::Amount, true),
          {"gl_kc", "数量", Kind::Qty},
          cost("gl_pjjj", "单价", Kind::Price),
          cost("gl_kczje", "金额"),
          {"gl_checker", "审核人"},
          {"gl_chkrq", "审核日期"},
          {"a_name", "操作员"},
          {"gl_note", "备注"},
          hidden("id", "id"),
          hidden("gl_flag", "gl_flag")};
}

// Here the opening and closing balances are summed too, since each is a figure of the whole period
// and not of one movement. gl_kc is the opening quantity in this view and glkc the closing one, as
// the bands show.
QList<Column> summaryColumns() {
  return {{"g_sn", "商品编号"},
          {"gc_name", "类别名称"},
          {"g_name", "商品名称"},
          {"dw_name", "单位"},
          {"gg_name", "规格型号"},
          {"color_name", "颜色"},
          qty("gl_kc", "数量"),
          cost("gl_kczje", "金额", Kind::Amount, true),
          qty("rksl", "数量"),
          cost("rkzje", "金额", Kind::Amount, true),
          qty("cksl", "数量"),
          sale("ckzje", "金额", Kind::Amount, true),
          qty("glkc", "数量"),
          cost("glkczje", "金额", Kind::Amount, true)};
}

// The prefixes whose audit a line's document can take back here.
const QStringList kCancelPrefixes = {"CJ", "CT", "XS", "XT", "DB", "PD", "CF", "KB", "BS", "BY", "JH", "HH"};

}  // namespace

// The views must be added in the order of ViewIndex, because Detail and Summary are used as their
// indexes from here on.
TF_Qmxtj::TF_Qmxtj(QWidget* parent)
    : stats::StatsScreen(QStringLiteral("TF_Qmxtj"), QStringLiteral("进销存统计"),
                         {.dates = true,
                          .warehouse = true,
                          .goodsClass = true,
                          .keyLabel = QStringLiteral("商品相关信息："),
                          .views = stats::Switch::Radios},
                         parent) {
  // Default way to present a document; btnChakan2Click() passes this member on, so replacing it
  // redirects the output.
  showDocument = [this](report::Report& r) { r.showPreview(this); };
  addView({.caption = QStringLiteral("明细表"),
           .main = {.columns = detailColumns(), .layoutName = QStringLiteral("TF_Qmxtj_Mxb"),
                    .title = QStringLiteral("进销存明细表")},
           .query = [this](const stats::Filters& f) { return detailQuery(f); },
           .drillDown = [this](int) { btnChakan2Click(); }});
  addView({.caption = QStringLiteral("汇总表"),
           .main = {.columns = summaryColumns(), .layoutName = QStringLiteral("TF_Qmxtj_Hzb"),
                    .title = QStringLiteral("进销存汇总表")},
           .query = [this](const stats::Filters& f) { return summaryQuery(f); }});

  grid::GridView* detail = mainGrid(Detail);
  detail->setBands({{QStringLiteral("商品信息"), {"gc_name", "gl_djh", "gl_kdrq", "g_sn", "g_name", "dw_name",
                                                    "ghs_name", "gg_name", "color_name", "dnote", "ck_name"}},
                    {QStringLiteral("上期"), {"gl_sqsl", "gl_sqje"}},
                    {QStringLiteral("入库"), {"rkdj", "rksl", "rkje"}},
                    {QStringLiteral("出库"), {"ckdj", "cksl", "ckje"}},
                    {QStringLiteral("结存"), {"gl_kc", "gl_pjjj", "gl_kczje"}},
                    {QStringLiteral("其他信息"), {"gl_checker", "gl_chkrq", "a_name", "gl_note"}}});
  detail->setSummary("gl_djh", grid::Summary::Count);
  grid::GridView* summary = mainGrid(Summary);
  summary->setBands({{QStringLiteral("商品信息"), {"g_sn", "gc_name", "g_name", "dw_name", "gg_name", "color_name"}},
                     {QStringLiteral("上期结存"), {"gl_kc", "gl_kczje"}},
                     {QStringLiteral("本期入库"), {"rksl", "rkzje"}},
                     {QStringLiteral("本期出库"), {"cksl", "ckzje"}},
                     {QStringLiteral("期末存量"), {"glkc", "glkczje"}}});
  summary->setSummary("g_name", grid::Summary::Count);
  summary->setFooterText("g_sn", QStringLiteral("记录数："));

  chkCbj = new QCheckBox(QStringLiteral("按成本价统计"));
  chkBq = new QCheckBox(QStringLiteral("统计本期"));
  chkJq = new QCheckBox(QStringLiteral("精确查询"));
  chkQcjz = new QCheckBox(QStringLiteral("查看期初建账信息"));
  chkZero = new QCheckBox(QStringLiteral("数量为0不显示"));
  auto* search1 = new QPushButton(QStringLiteral("查询(F2)"));
  search1->setObjectName(QStringLiteral("btnSearch1"));
  // Placed directly after the key box by looking up that box's position in the row.
  filterLayout()->insertWidget(filterLayout()->indexOf(keyBox()) + 1, search1);
  // The boxes go to the button row: in the filter row they would widen the
  // form past a small screen.
  for (QCheckBox* c : {chkCbj, chkBq, chkJq, chkQcjz, chkZero}) {
    buttonLayout()->addWidget(c);
    connect(c, &QCheckBox::toggled, this, [this] {
      // All five boxes share one handler. While filling_ is set, changes made by code pass without
      // a search.
      if (!filling_) ui::guard(this, [this] { chkBqClick(); });
    });
  }
  connect(search1, &QPushButton::clicked, this, [this] { ui::guard(this, [this] { btnSearch1Click(); }); });
  // The radio buttons switch through the screen; the boxes follow the view.
  connect(this, &stats::StatsScreen::searched, this, [this](int view) {
    // A box is offered only where its value counts: chkBq is read by the summary query alone,
    // chkQcjz by the detail query alone. Signals are blocked so that adjusting the boxes after a
    // search cannot set off another one.
    const QSignalBlocker b1(chkBq), b2(chkQcjz), b3(chkZero);
    chkBq->setVisible(view == Summary);
    chkQcjz->setVisible(view == Detail);
    if (view == Summary) chkZero->setVisible(false);
  });

  btnChakan = addButton(QStringLiteral("查看单据"), [this] { btnChakan2Click(); }, QStringLiteral("btnChakan2"));
  btnUnChk = addButton(QStringLiteral("取消审核"), [this] { btn_UnChkClick(); }, QStringLiteral("btn_UnChk"));
  btnJgtb = addButton(QStringLiteral("价格核对"), [this] { btn_JgtbClick(); }, QStringLiteral("btn_Jgtb"));
  onPrint = [this] { btn_PrinClick(); };
  onExport = [this] { btn_ExportClick(); };
  placeButtons();
  resize(1280, 680);
}

// Resets the screen to its starting state: the detail view, this month's dates and the default
// boxes. Goods handed over in statsGoodsSn are used as the key.
void TF_Qmxtj::prepare() {
  filling_ = true;
  // The destructor clears filling_ on every way out, including an exception, so the check boxes
  // cannot be left without effect.
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{filling_};
  setClassPrefix(QString());
  keyBox()->clear();
  chkZero->setChecked(false);
  chkZero->setVisible(false);
  chkQcjz->setChecked(false);
  chkJq->setChecked(false);
  // A handed-over number is searched exactly, then cleared so that the next opening starts without
  // it. The window title is reset only when there is none.
  if (!kccx::statsGoodsSn.isEmpty()) {
    keyBox()->setText(kccx::statsGoodsSn);
    chkJq->setChecked(true);
    kccx::statsGoodsSn.clear();
  } else {
    setWindowTitle(QStringLiteral("进销存统计"));
  }
  const QDate today = dates::currentDate();
  // From the first of the current month to today: opened on 17 May, the range is 1 to 17 May.
  setDates(QDate(today.year(), today.month(), 1), today);
  if (stock::boundToWarehouses()) {
    // "所有仓库" stands for the operator's own warehouses here.
    const QStringList own = kccx::operatorWarehouses();
    QComboBox* box = warehouseBox();
    fillCodeCombo(box, "qmx_ckxx", "ck_name", "ck_sn", "id", QStringLiteral("所有仓库"));
    // Runs from the end so that removing an entry does not shift those still to be tested, and
    // stops before 0 to keep the "所有仓库" entry. With entries 0 to 3 and only entry 2 owned, 3 goes,
    // 2 stays, 1 goes.
    for (int i = box->count() - 1; i > 0; --i)
      if (!own.contains(comboCode(box, i))) box->removeItem(i);
    box->setCurrentIndex(0);
  }
  showView(Detail);
  chkQcjz->setVisible(true);
  chkBq->setChecked(true);
  chkBq->setVisible(false);
  // Cleared as well as hidden, so an operator who may not see costs does not start with a
  // cost-based run left over from before.
  chkCbj->setChecked(false);
  chkCbj->setVisible(settings::canSeeCost);
  // Viewing and printing can reveal both prices, so both rights are needed. The click handlers
  // test the buttons' enabled state again.
  const bool both = settings::canSeeCost && settings::canSeeSalePrice;
  btnChakan->setEnabled(both);
  printButton()->setEnabled(both);
}

kccx::MovementFilter TF_Qmxtj::movementFilter() const {
  const stats::Filters f = filters();
  kccx::MovementFilter m;
  m.from = f.fromText();
  m.to = f.toText();
  m.key = f.key;
  m.exact = chkJq->isChecked();
  m.classCode = f.classPrefix;
  // A chosen warehouse is used alone; otherwise the operator's own warehouses are passed as the
  // limit.
  if (!f.warehouse.isEmpty()) m.warehouseSn = f.warehouse;
  else m.boundWarehouses = kccx::operatorWarehouses();
  m.atCost = chkCbj->isChecked();
  return m;
}

// The Filters argument is not used; movementFilter() adds what the check boxes say. chkZero only
// has effect together with chkQcjz, as ordinary movement lines do not take it.
db::Statement TF_Qmxtj::detailQuery(const stats::Filters&) const {
  const kccx::MovementFilter f = movementFilter();
  if (chkQcjz->isChecked()) return kccx::openingLines(dm().db(), f, chkZero->isChecked());
  return kccx::movementLines(dm().db(), f);
}

// Two steps in a fixed order: the summary is first stored under the operator's name, then read
// back under the same name. Reading first would give the result of an earlier run. chkBq matters
// only to the storing step.
db::Statement TF_Qmxtj::summaryQuery(const stats::Filters&) const {
  const kccx::MovementFilter f = movementFilter();
  kccx::storeMovementSummary(dm().db(), state::curOperatorName, f, chkBq->isChecked());
  return kccx::movementSummaryList(dm().db(), state::curOperatorName, f);
}

void TF_Qmxtj::switchView(int index) {
  // Unchecking the two boxes would otherwise run the toggle handler before the view has changed.
  filling_ = true;
  chkZero->setChecked(false);
  chkQcjz->setChecked(false);
  filling_ = false;
  setCurrentView(index);
}

// Handles a toggle of any of the five boxes. The zero filter is offered only while the opening
// figures are shown.
void TF_Qmxtj::chkBqClick() {
  chkZero->setVisible(chkQcjz->isChecked());
  search();
}

QString TF_Qmxtj::currentDocNo() const {
  if (currentView() != Detail) return {};
  const int r = currentMainRow(Detail);
  return r < 0 ? QString() : mainRows(Detail).text(r, "gl_djh");
}

void TF_Qmxtj::btnChakan2Click() {
  // The double-click on a line arrives here too and would otherwise get past the disabled button.
  if (!btnChakan->isEnabled()) return;
  const QString no = currentDocNo();
  if (no.isEmpty()) return;
  // The first two letters of the number, in upper case, select the template: a number starting
  // "xs" is looked up as "XS". An empty kind means there is no view for it, and nothing opens.
  const stats::DocumentView v = stats::documentViewOf(no.left(2).toUpper());
  if (v.kind.isEmpty()) return;
  posting::showDocument(v.templateFile, no, v.kind, showDocument);
}

void TF_Qmxtj::btn_UnChkClick() {
  if (currentView() != Detail) {
    msg::notify(QStringLiteral("取消审核操作只能在“明细表”进行。"));
    return;
  }
  const QString no = currentDocNo();
  // Prefixes outside the list are passed over without a message.
  if (no.isEmpty() || !kCancelPrefixes.contains(no.left(2).toUpper())) return;
  // The result comes back through shared state, so an "ok" from an earlier cancellation must be
  // cleared first; otherwise an abandoned one would still trigger a search.
  state::cancelResult.clear();
  posting::cancelAuditByNumber(no);
  if (state::cancelResult == QLatin1String("ok")) search();
}

void TF_Qmxtj::btn_JgtbClick() {
  if (currentView() != Detail) {
    msg::notify(QStringLiteral("价格同步作只能在“明细表”进行。"));
    return;
  }
  if (mainRows(Detail).empty()) return;
  auto& dialog = forms::get<TF_Qmxtj_Tb>();
  // Set before the modal run so the dialog can refresh this list when it has finished.
  dialog.afterRun = [this] { search(); };
  dialog.FormActivate();
  windowing::runModal(dialog);
}

void TF_Qmxtj::btn_PrinClick() {
  if (!printButton()->isEnabled()) return;
  grid::GridView* g = mainGrid(currentView());
  if (!g || g->recordCount() == 0) return;
  // These fields are the ones flagged for summing in detailColumns() and summaryColumns(); a
  // change there should be repeated here to keep the printed totals in line with the grid.
  const QStringList sums = currentView() == Detail ? QStringList{"rksl", "rkje", "cksl", "ckje"}
                                                   : QStringList{"gl_kc", "gl_kczje", "rksl", "rkzje", "cksl",
                                                                 "ckzje", "glkc", "glkczje"};
  // Dates and warehouse are read from the filters now, so the heading shows their present values
  // even if they were changed after the last search.
  const stats::Filters f = filters();
  report::Report r = kccx::gridReport(*g, view(currentView()).main.title, sums,
                                      {{"ckName", warehouseBox()->currentText()},
                                       {"date1", f.fromText()},
                                       {"date2", f.toText()}});
  showReport(r);
}

void TF_Qmxtj::btn_ExportClick() {
  if (grid::GridView* g = mainGrid(currentView())) exportGridAsked(*g);
}
