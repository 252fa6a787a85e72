/*
 * Lists audited purchase receipts and returns in four views and runs the commands on them. The
 * constructor gives each view its columns and a query builder; the base screen supplies filters,
 * rows and the current document, and the builders turn these into SQL. Column fields must
 * therefore match the aliases in the queries. prepare() resets dates, kind filter and flags before
 * rights are applied. Commands that change a document check the right or the document's state
 * first, then search again so that the lists show the result.
 */
#include "purchasing/jthcx.h"

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

#include "core/datamodule/datamodule.h"
#include "finance/ledgers/settle.h"
#include "core/db/dialect.h"
#include "core/services/lookups.h"
#include "core/services/rights.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/detail.h"
#include "coreui/stats/queryparts.h"
#include "masterdata/contracts/htgl_chakan.h"
#include "platform/base/messages.h"
#include "platform/base/paths.h"
#include "platform/grid/gridview.h"
#include "platform/report/report.h"
#include "platform/ui/forms.h"
#include "platform/ui/guard.h"
#include "platform/ui/windowing.h"
#include "purchasing/cgjh.h"
#include "purchasing/cgth.h"
#include "purchasing/jthcx_search.h"
#include "core/state/dates.h"

namespace {

using stats::Column;
using stats::Kind;

bool on(const QString& flag) { return settings::isTrue(flag); }
// taxMoney passes this function itself, not its result, so a column can ask for the setting and
// the right when it is shown rather than when the list is built.
bool taxShown() { return on(settings::csHs) && settings::canSeeCost; }

// Columns of a ledger grid: price and amounts need the cost right, tax
// columns the tax setting as well.
Column money(const QString& field, const QString& caption, bool sum = true) {
  // sum is switched off for unit prices and rates, whose column total would mean nothing. The last
  // true marks the column as needing the cost right.
  return {field, caption, Kind::Amount, sum, true};
}
Column taxMoney(const QString& field, const QString& caption, bool sum = true) {
  return {field, caption, Kind::Amount, sum, true, false, taxShown};
}
Column qty(const QString& field, const QString& caption) { return {field, caption, Kind::Qty, true}; }

// The fields are the aliases given in the first half of the document union. Freight, packing,
// contract and original number columns carry a condition, so they appear only when their setting
// is on.
QList<Column> documentColumns() {
  return {{"djh", "单据号"},
          {"rq", "开单日期"},
          {"ghs_name", "供货商名称"},
          {"ck_name", "仓库名称"},
          money("yfje", "应付金额"),
          money("sfje", "实付金额"),
          money("wfje", "欠款金额"),
          {"hkje", "付款金额", Kind::Amount, true, false, false, [] { return on(settings::csBarunique); }},
          money("yhje", "优惠金额"),
          {"gtype", "单据类型"},
          {"j_yf", "运费", Kind::Amount, true, false, false, [] { return on(settings::csKddy); }},
          {"j_bzf", "包装费", Kind::Amount, true, false, false, [] { return on(settings::csKddy); }},
          {"j_yffs", "付费方式", Kind::Text, false, false, false, [] { return on(settings::csKddy); }},
          {"ht_sn", "合同编号", Kind::Text, false, false, false, [] { return on(settings::csHt); }},
          {"checker", "审核人"},
          {"chkrq", "审核日期"},
          {"u_name", "经办人"},
          {"a_name", "操作员"},
          {"j_sn2", "原始单号", Kind::Text, false, false, false, [] { return on(settings::csYsdh); }},
          {"dnote", "备注"}};
}

QList<Column> lineColumns() {
  return {{"g_sn", "商品编号"},
          {"g_name", "商品名称"},
          {"dw_name", "单位"},
          money("gl_dj", "单价", false),
          {"gl_dzl", "折扣", Kind::Number, false, true, false, [] { return on(settings::csJhzk); }},
          qty("gl_sl", "数量"),
          money("gl_je", "金额"),
          taxMoney("gl_tax", "税率", false),
          taxMoney("gl_taxdj", "含税单价", false),
          taxMoney("gl_taxje", "税额"),
          money("gl_zje", "总金额"),
          {"gg_name", "款型说明"},
          {"a_name", "操作员"},
          {"gl_note", "备注"}};
}

// These fields exist only in the grouped form of ledgerQuery, where sl, je, taxje and zje are sums
// over the ledger rows of one goods.
QList<Column> summaryColumns() {
  return {{"g_sn", "商品编号"}, {"g_name", "商品名称"},  {"dw_name", "单位"},    qty("sl", "数量"),
          money("je", "金额"),   taxMoney("taxje", "税额"), money("zje", "总金额"), qty("g_kc", "库存数量"),
          {"gg_name", "款型说明"}, {"gc_name", "商品类别"}, {"g_bz", "备注"}};
}

QList<Column> summaryLedgerColumns() {
  return {{"ghs_name", "供货商名称"},
          {"gl_kdrq", "开单日期"},
          {"gl_djh", "单据号"},
          {"g_sn", "商品编号"},
          {"g_name", "商品名称"},
          money("gl_dj", "单价", false),
          qty("gl_sl", "数量"),
          money("gl_je", "金额"),
          taxMoney("gl_tax", "税率", false),
          taxMoney("gl_taxdj", "含税单价", false),
          taxMoney("gl_taxje", "税额"),
          money("gl_zje", "总金额"),
          {"dw_name", "单位"},
          {"gg_name", "款型说明"},
          {"gc_name", "商品类别"},
          {"ck_name", "仓库名称"},
          {"gl_checker", "审核人"},
          {"gl_chkrq", "审核日期"},
          {"u_name", "经办人"}};
}

QList<Column> detailColumns() {
  return {{"gl_kdrq", "开单日期"},
          {"gl_djh", "单据号"},
          {"g_sn", "商品编号"},
          {"g_name", "商品名称"},
          money("gl_dj", "单价", false),
          qty("gl_sl", "数量"),
          money("gl_je", "金额"),
          taxMoney("gl_tax", "税率", false),
          taxMoney("gl_taxdj", "含税单价", false),
          taxMoney("gl_taxje", "税额"),
          money("gl_zje", "总金额"),
          {"dw_name", "单位"},
          {"gg_name", "款型说明"},
          {"gc_name", "商品类别"},
          {"ck_name", "仓库"},
          {"j_sn2", "原始单号", Kind::Text, false, false, false, [] { return on(settings::csYsdh); }},
          {"gl_checker", "审核人"},
          {"gl_chkrq", "审核日期"},
          {"u_name", "经办人"},
          {"ghs_name", "供货商名称"},
          {"gl_note", "商品备注"},
          {"dnote", "单据备注"}};
}

// glsl and zje are computed per cell by cellsQuery and are negative for returns, so the column
// totals come out net of what went back.
QList<Column> cellColumns() {
  return {{"gl_kdrq", "开单日期"}, {"gl_djh", "单据号"},     {"g_sn", "商品编号"},   {"g_name", "商品名称"},
          {"gg_name", "款型说明"}, {"color_name", "颜色"},   {"cm_name", "尺码"},    qty("glsl", "数量"),
          money("gl_dj", "单价", false), money("zje", "总金额"), {"dw_name", "单位"}, {"gc_name", "商品类别"},
          {"ck_name", "仓库"},     {"u_name", "经办人"},     {"ghs_name", "供货商名称"}, {"gl_note", "商品备注"},
          {"dnote", "单据备注"}};
}

// One list of both kinds, each row with what the commands and the drawing
// need; each part takes its date range before the union, so that only the
// period's documents are joined.
constexpr auto kPurchases =
    "SELECT * FROM ("
    "SELECT a.j_sn AS djh, a.j_jhrq AS rq, a.j_yfje AS yfje, a.j_sfje AS sfje, "
    "coalesce(a.j_yfje,0)-coalesce(a.j_sfje,0)-coalesce(a.j_yhje,0)-coalesce(a.j_hkje,0) AS wfje, "
    "coalesce(a.j_yhje,0) AS yhje, coalesce(a.j_hkje,0) AS hkje, '采购进货' AS gtype, a.j_note AS dnote, "
    "a.j_sn2 AS j_sn2, coalesce(a.j_th,0) AS j_th, a.ht_sn AS ht_sn, a.j_checker AS checker, a.j_chkrq AS chkrq, "
    "coalesce(a.j_yf,0) AS j_yf, coalesce(a.j_bzf,0) AS j_bzf, a.j_yffs AS j_yffs, '1' AS dsort, "
    "a.ghs_sn AS ghs_sn, g.ghs_name AS ghs_name, g.ghs_jm AS ghs_jm, a.ck_sn AS ck_sn, c.ck_name AS ck_name, "
    "c.ck_asn AS ck_asn, a.u_sn AS u_sn, u.u_name AS u_name, a.a_name AS a_name "
    "FROM qmx_jhd a LEFT JOIN qmx_ghsxx g ON g.ghs_sn=a.ghs_sn LEFT JOIN qmx_ckxx c ON c.ck_sn=a.ck_sn "
    "LEFT JOIN qmx_user u ON u.u_sn=a.u_sn WHERE a.j_status=1 AND ?<>'ct'";
// UNION ALL matches columns by position and takes the names from the first half, so both lists
// must keep the same order and length. Constants fill what a return has no column for: discount,
// original number, whole-return mark, contract and freight. The bound kind switches off one half:
// 'ct' removes receipts and 'cj' removes returns, while an empty kind or 'qk' lets both through.
// dsort is '1' for receipts and '2' for returns.
constexpr auto kReturns =
    " UNION ALL "
    "SELECT b.gl_djh, b.th_thrq, b.th_yfje, b.th_sfje, "
    "coalesce(b.th_yfje,0)-coalesce(b.th_sfje,0)-coalesce(b.th_hkje,0), 0, coalesce(b.th_hkje,0), '采购退货', "
    "b.th_note, '', 0, '', b.th_checker, b.th_chkrq, 0, 0, '', '2', "
    "b.ghs_sn, g.ghs_name, g.ghs_jm, b.ck_sn, c.ck_name, c.ck_asn, b.u_sn, u.u_name, b.a_name "
    "FROM qmx_thd b LEFT JOIN qmx_ghsxx g ON g.ghs_sn=b.ghs_sn LEFT JOIN qmx_ckxx c ON c.ck_sn=b.ck_sn "
    "LEFT JOIN qmx_user u ON u.u_sn=b.u_sn WHERE b.th_status=1 AND ?<>'cj'";

// Ledger rows with their goods, class, warehouse, handler and document note.
constexpr auto kLedger =
    "SELECT l.*, g.g_kc, g.g_bz, g.g_sccs, g.color_name AS g_color, gc.gc_name, s.ghs_jm, coalesce(j.j_sn2,'') AS j_sn2, coalesce(j.j_note, t.th_note, '') AS dnote "
    "FROM qmx_goodslist l LEFT JOIN qmx_goods g ON g.g_sn=l.g_sn "
    "LEFT JOIN qmx_goodsclass gc ON gc.gc_sn=g.gc_sn LEFT JOIN qmx_ckxx c ON c.ck_sn=l.ck_sn "
    "LEFT JOIN qmx_ghsxx s ON s.ghs_sn=l.ghs_sn "
    "LEFT JOIN qmx_jhd j ON j.j_sn=l.gl_djh AND l.gl_flag='cj' LEFT JOIN qmx_thd t ON t.gl_djh=l.gl_djh AND l.gl_flag='ct' "
    "WHERE coalesce(l.gl_djh,'')<>''";

// The first two letters in upper case, so "cj0001" gives "CJ"; an empty number gives an empty
// kind, which matches neither.
QString kindOf(const QString& docNo) { return docNo.left(2).toUpper(); }

}  // namespace

TF_Jthcx::TF_Jthcx(QWidget* parent)
    : stats::DocumentQuery(QStringLiteral("TF_Jthcx"), QStringLiteral("进退货查询"),
                           {.keyLabel = QStringLiteral("按供货商/单据号/单据备注查询："), .views = stats::Switch::Radios},
                           Sides::of(QStringLiteral("CJ"), QStringLiteral("CT"), QStringLiteral("djh")), parent) {
  addView({.caption = QStringLiteral("单据表"),
           .main = {.columns = documentColumns(),
                    .layoutName = QStringLiteral("TF_Jthcx_Djb"),
                    .title = QStringLiteral("采购单据表"),
                    .cellColor = documentColours(QStringLiteral("j_th")),
                    .popup = [this](QMenu& m) {
                      // Without rows there is no document to act on, so nothing is added.
                      // Otherwise documentMenu() is called at each opening, which brings the
                      // states of its actions up to date before they are added.
                      if (mainRows(Documents).empty()) return;
                      for (QAction* a : documentMenu()->actions()) m.addAction(a);
                    }},
           .query = [this](const stats::Filters& f) { return documentsQuery(f); },
           .lower = {.columns = lineColumns(),
                     .layoutName = QStringLiteral("TF_Jthcx_Djmx"),
                     .title = QStringLiteral("单据的详细信息"),
                     .popup = [this](QMenu& m) {
                       for (QAction* a : lineMenu()->actions()) m.addAction(a);
                     }},
           .lowerQuery = [this](const stats::Filters&, const db::ResultSet& rows,
                                int row) { return linesQuery(rows.text(row, "djh")); },
           .lowerCaption =
               [](const db::ResultSet& rows, int row) {
                 return rows.text(row, "djh") + QStringLiteral("  ") + rows.text(row, "ghs_name");
               },
           .drillDown = [this](int) { btn_ChakanClick(); }});
  // Both lists of this view come from ledgerQuery. The upper one groups by goods; the selected
  // row's g_sn then narrows the same filters to that goods' ledger rows, so the lower rows explain
  // the sums above.
  addView({.caption = QStringLiteral("汇总表"),
           .main = {.columns = summaryColumns(), .layoutName = QStringLiteral("TF_Jthcx_Hzb"),
                    .title = QStringLiteral("汇总表")},
           .query = [this](const stats::Filters& f) { return ledgerQuery(f, {}, true); },
           .lower = {.columns = summaryLedgerColumns(), .layoutName = QStringLiteral("TF_Jthcx_Hzmx"),
                     .title = QStringLiteral("商品采购明细表")},
           .lowerQuery = [this](const stats::Filters& f, const db::ResultSet& rows,
                                int row) { return ledgerQuery(f, rows.text(row, "g_sn"), false); },
           .lowerCaption = [](const db::ResultSet& rows, int row) { return rows.text(row, "g_name"); },
           .lowerDrillDown = [this](int) { btn_ChakanClick(); }});
  addView({.caption = QStringLiteral("明细表"),
           .main = {.columns = detailColumns(), .layoutName = QStringLiteral("TF_Jthcx_Mxb"),
                    .title = QStringLiteral("明细表")},
           .query = [this](const stats::Filters& f) { return ledgerQuery(f, {}, false); },
           .drillDown = [this](int) { btn_ChakanClick(); }});
  addView({.caption = QStringLiteral("颜色尺码"),
           .main = {.columns = cellColumns(), .layoutName = QStringLiteral("TF_Jthcx_Yscm"),
                    .title = QStringLiteral("颜色尺码")},
           .query = [this](const stats::Filters& f) { return cellsQuery(f); }});

  btnChakan_ = addButton(QStringLiteral("查看单据"), [this] { btn_ChakanClick(); }, QStringLiteral("btn_Chakan"));
  // The click handler is empty because a button with a menu opens that menu when pressed; the
  // choices act through setKindFilter.
  btnFilter_ = addButton(QStringLiteral("数据过滤"), [] {}, QStringLiteral("btn_Filter"));
  filterMenu_ = new QMenu(this);
  filterMenu_->addAction(QStringLiteral("所有单据(&W)"))->setEnabled(false);
  filterMenu_->addAction(QStringLiteral("进货单(&X)"), this, [this] { setKindFilter(QStringLiteral("cj")); });
  filterMenu_->addAction(QStringLiteral("退货单(&Y)"), this, [this] { setKindFilter(QStringLiteral("ct")); });
  filterMenu_->addAction(QStringLiteral("欠款单据查询(&Z)"), this, [this] { setKindFilter(QStringLiteral("qk")); });
  btnFilter_->setMenu(filterMenu_);
  btnQxsh_ = addButton(QStringLiteral("取消审核"), [this] { btn_QxshClick(); }, QStringLiteral("btn_Qxsh"));
  btnQbqx_ = addButton(QStringLiteral("全部取消"), [this] { btn_QbqxClick(); }, QStringLiteral("btn_Qbqx"));
  btnFk_ = addButton(QStringLiteral("采购付款"), [this] { ui::guard(this, [this] { btnFkClick(); }); },
                     QStringLiteral("btn_Fk"));
  btnZdth_ = addButton(QStringLiteral("整单退货"), [this] { wholeReturnClick(); }, QStringLiteral("btn_Zdth"));
  // The button is hidden here, and the command is reached through the right-click menus of
  // documents and lines.
  btnZdth_->hide();
  btnSearch_ = addButton(QStringLiteral("高级查询"), [this] { btn_SearchClick(); }, QStringLiteral("btn_Search"));
  placeButtons();
  // "连续打印" sits between "打印" and "导出".
  btnLxdy_ = new QPushButton(QStringLiteral("连续打印"));
  btnLxdy_->setObjectName(QStringLiteral("btn_Lxdy"));
  // The position is looked up in the finished layout, so this has to follow placeButtons(). If the
  // export button were not in the layout, indexOf would give -1 and insertWidget would append at
  // the end. Insertion also gives the button its parent, which then owns it.
  buttonLayout()->insertWidget(buttonLayout()->indexOf(exportButton()), btnLxdy_);
  connect(btnLxdy_, &QPushButton::clicked, this, [this] { ui::guard(this, [this] { btn_LxdyClick(); }); });
  onPrint = [this] { btn_PrintClick(); };
  offerExports(QStringLiteral("采购单据表(&Y)"), QStringLiteral("单据的详细信息(&Z)"), QStringLiteral("汇总表(&Y)"),
               QStringLiteral("商品采购明细表(&Z)"));

  resize(1100, 650);
}

// The menu is built once and kept, owned by the screen through its parent. What depends on rights
// or settings is set below the creation block, so that it is refreshed at each call and not frozen
// at the first.
QMenu* TF_Jthcx::documentMenu() {
  if (!docMenu_) {
    docMenu_ = new QMenu(this);
    miCancel_ = docMenu_->addAction(QStringLiteral("取消审核(&W)"), this,
                                    [this] { ui::guard(this, [this] { btn_QxshClick(); }); });
    miReturn_ = docMenu_->addAction(QStringLiteral("整单退货(&X)"), this,
                                    [this] { ui::guard(this, [this] { wholeReturnClick(); }); });
    miPay_ = docMenu_->addAction(QStringLiteral("单据付款(&Y)"), this,
                                 [this] { ui::guard(this, [this] { btnFkClick(); }); });
    miContract_ = docMenu_->addAction(QStringLiteral("查看合同(&Z)"), this,
                                      [this] { ui::guard(this, [this] { viewContractClick(); }); });
  }
  // The item copies the button's state, so applyRights() stays the one place that decides who may
  // cancel.
  miCancel_->setEnabled(btnQxsh_->isEnabled());
  miPay_->setVisible(on(settings::csBarunique));
  miContract_->setVisible(on(settings::csHt));
  return docMenu_;
}

QMenu* TF_Jthcx::lineMenu() {
  if (!linesMenu_) {
    linesMenu_ = new QMenu(this);
    miLineReturn_ = linesMenu_->addAction(QStringLiteral("退货(&Z)"), this,
                                          [this] { ui::guard(this, [this] { wholeReturnClick(); }); });
    linesMenu_->addAction(QStringLiteral("查看详细数量"), this, [this] { ui::guard(this, [this] { linkMxClick(); }); });
  }
  // A document without loaded lines offers no return from the line list.
  miLineReturn_->setEnabled(!lowerRows(Documents).empty());
  return linesMenu_;
}

void TF_Jthcx::prepare() {
  {
    // The screen's own signals stay blocked to the end of this inner block, so resetting the
    // fields does not notify listeners halfway through; they are released before the rights are
    // applied.
    const QSignalBlocker block(this);
    kind_.clear();
    directPrint_ = false;
    // A number left from an earlier whole return must not survive, since wholeReturnClick compares
    // it to decide whether the return form opens.
    state::returnSourceDocNo.clear();
    const QDate today = dates::currentDate();
    // The range starts on the first of the previous month: on 15 March it runs from 1 February to
    // 15 March, and in January it starts on 1 December of the year before.
    setDates(QDate(today.year(), today.month(), 1).addMonths(-1), today);
  }
  applyRights();
  // Back to the document list without a search of its own: the frame searches next.
  showView(Documents);
}

void TF_Jthcx::applyRights() {
  db::Database& db = dm().db();
  const bool cancelReceipt = hasRight(db, QStringLiteral("cggl"), 10);
  const bool cancelReturn = hasRight(db, QStringLiteral("cggl"), 11);
  // The list mixes receipts and returns, so one of the two rights is enough to enable the single
  // cancel, while cancelling all needs both.
  btnQxsh_->setEnabled(cancelReceipt || cancelReturn);
  btnQbqx_->setEnabled(cancelReceipt && cancelReturn);
  btnFk_->setVisible(on(settings::csBarunique));
  // btn_PrintClick tests this button's state, so disabling it also stops printing that is
  // triggered without a click on it.
  printButton()->setEnabled(settings::canSeeCost);
}

bool TF_Jthcx::btnFkClick() {
  if (currentView() != Documents) {
    msg::notify(QStringLiteral("付款只能在“单据表”进行！"));
    return false;
  }
  const int r = currentMainRow(Documents);
  if (r < 0) return false;
  const db::ResultSet& rows = mainRows(Documents);
  const QString no = rows.text(r, "djh");
  // A receipt due 1000 with 600 paid, 100 discount and 200 in hkje reaches 900, below 1000, so it
  // owes. A return due -500 with -200 paid is above -500 and owes too; at exactly -500 it is
  // settled.
  const double due = rows.number(r, "yfje"), paid = rows.number(r, "sfje"), back = rows.number(r, "hkje");
  // A return's amounts are negative: it owes while paid and paid back stay above its due.
  const bool owing = no.startsWith(QLatin1String("CT")) ? paid + back > due
                                                        : paid + rows.number(r, "yhje") + back < due;
  if (!owing) {
    msg::notify(QStringLiteral("该单据不需要付款！"));
    return false;
  }
  // The list is searched again only after a saved payment; a cancelled dialog leaves it untouched
  // and returns false.
  if (!finance::openDocumentSettlement(this, false, no)) return false;
  search();
  return true;
}

void TF_Jthcx::reject() {
  stats::StatsScreen::reject();
  reopenSuppliers();
}

db::Statement TF_Jthcx::documentsQuery(const stats::Filters& f) const {
  // SQL text and bound values are appended together, so their order must agree: in each half the
  // kind comes first and the dates follow. Each half ends inside its WHERE clause, which is why
  // the dates can be added directly after it.
  db::Statement s{kPurchases, {kind_}};
  stats::matchDates(s, dateColumn(QStringLiteral("a.j_jhrq"), QStringLiteral("a.j_chkrq")), f);
  s.add(kReturns, {kind_});
  stats::matchDates(s, dateColumn(QStringLiteral("b.th_thrq"), QStringLiteral("b.th_chkrq")), f);
  // This closes the union and opens a WHERE that holds for all rows, so that documentConditions
  // can append its conditions whether or not there are others.
  s.add(QStringLiteral(") t WHERE 1=1"));
  const QString date = dateColumn(QStringLiteral("t.rq"), QStringLiteral("t.chkrq"));
  documentConditions(s, f, {"t.ghs_sn", "t.ghs_name", "t.ghs_jm", "t.djh", "t.j_sn2", "t.dnote"});
  // The direction is repeated on each key, because SQL applies it to one key only. On the same
  // date, receipts come before returns when ascending and after them when descending.
  s.add(QStringLiteral(" ORDER BY %1%2, t.dsort%2, t.djh%2").arg(date, direction()));
  return s;
}

db::Statement TF_Jthcx::linesQuery(const QString& docNo) const {
  // The screen's filters play no part here: a document found through them is still listed with its
  // full set of lines, in the order of their id.
  return {QStringLiteral("SELECT * FROM qmx_goodslist WHERE gl_djh=? ORDER BY id"), {docNo}};
}

void TF_Jthcx::ledgerFilters(db::Statement& s, const stats::Filters& f, const QString& date, bool pinyin) const {
  QStringList columns{"l.gl_djh", "l.ghs_name", "l.gl_note"};
  // s.ghs_jm needs qmx_ghsxx joined under the alias s, so a query that passes true must contain
  // that join.
  if (pinyin) columns << "s.ghs_jm" << "l.ghs_sn";
  ledgerConditions(s, f, date, columns);
}

db::Statement TF_Jthcx::ledgerQuery(const stats::Filters& f, const QString& goodsSn, bool summary) const {
  const QString date = dateColumn(QStringLiteral("l.gl_kdrq"), QStringLiteral("l.gl_chkrq"));
  const QString dir = direction();
  if (summary) {
    // Grouping is by goods, so the descriptive columns are wrapped in max() to be allowed in the
    // select; their value is the same throughout a group. The inner join leaves out ledger rows
    // whose goods record no longer exists, while the detail query keeps them through its left
    // join.
    db::Statement s{QStringLiteral(
        "SELECT g.id AS gid, l.g_sn, max(g.g_name) AS g_name, max(g.dw_name) AS dw_name, max(g.g_kc) AS g_kc, "
        "max(g.gg_name) AS gg_name, max(g.color_name) AS color_name, max(g.g_sccs) AS g_sccs, max(g.g_bz) AS g_bz, "
        "max(gc.gc_name) AS gc_name, sum(l.gl_sl) AS sl, sum(l.gl_zje) AS zje, sum(l.gl_je) AS je, "
        "sum(l.gl_taxje) AS taxje FROM qmx_goodslist l JOIN qmx_goods g ON g.g_sn=l.g_sn "
        "LEFT JOIN qmx_goodsclass gc ON gc.gc_sn=g.gc_sn LEFT JOIN qmx_ghsxx s ON s.ghs_sn=l.ghs_sn "
        "WHERE coalesce(l.gl_djh,'')<>''"), {}};
    ledgerFilters(s, f, date, true);
    s.add(QStringLiteral(" GROUP BY g.id, l.g_sn ORDER BY g.id"));
    return s;
  }
  // The filtered rows are wrapped as x so that the sort can use plain column names. An empty
  // goodsSn means the detail view, with all goods; otherwise one more condition limits the rows to
  // that goods.
  db::Statement s{QStringLiteral("SELECT * FROM (") + kLedger, {}};
  // The summary's ledger rows match its key the way it did.
  ledgerFilters(s, f, date, !goodsSn.isEmpty());
  if (!goodsSn.isEmpty()) s.add(QStringLiteral(" AND l.g_sn=?"), {goodsSn});
  s.add(QStringLiteral(") x"));
  // Cuts off the two characters "l.", so "l.gl_kdrq" becomes "gl_kdrq" and is sorted as x.gl_kdrq.
  // This relies on the ledger alias being one letter long.
  const QString x = date.mid(2);
  s.add(QStringLiteral(" ORDER BY x.%1%2, x.gl_flag%2, x.gl_djh%2, x.id").arg(x, dir));
  return s;
}

db::Statement TF_Jthcx::cellsQuery(const stats::Filters& f) const {
  // Cell quantities are turned negative unless the line is a receipt: 3 pieces returned at price
  // 20 and discount 0.9 give glsl -3 and zje -54. A null discount counts as 1. The join includes
  // tid besides document and goods, so that cells stay with their own line when a document holds
  // the same goods twice. Lines without cells do not appear.
  db::Statement s{QStringLiteral(
      "SELECT l.gl_kdrq, l.gl_djh, l.g_sn, g.g_name, g.gg_name, k.color_name, z.cm_name, "
      "CASE WHEN l.gl_flag='cj' THEN m.gl_sl ELSE -m.gl_sl END AS glsl, l.gl_dj, "
      "CASE WHEN l.gl_flag='cj' THEN m.gl_sl ELSE -m.gl_sl END * l.gl_dj * coalesce(l.gl_dzl,1) AS zje, "
      "g.dw_name, gc.gc_name, c.ck_name, l.u_name, l.ghs_name, l.gl_note, "
      "coalesce(j.j_note, t.th_note, '') AS dnote "
      "FROM qmx_goodslistmx m JOIN qmx_goodslist l ON l.gl_djh=m.gl_djh AND l.g_sn=m.g_sn AND l.tid=m.tid "
      "LEFT JOIN qmx_goods g ON g.g_sn=l.g_sn LEFT JOIN qmx_goodsclass gc ON gc.gc_sn=g.gc_sn "
      "LEFT JOIN qmx_ckxx c ON c.ck_sn=l.ck_sn LEFT JOIN qmx_ghsxx s ON s.ghs_sn=l.ghs_sn "
      "LEFT JOIN qmx_color k ON k.color_sn=m.color_sn LEFT JOIN qmx_cm z ON z.cm_sn=m.cm_sn "
      "LEFT JOIN qmx_jhd j ON j.j_sn=l.gl_djh AND l.gl_flag='cj' "
      "LEFT JOIN qmx_thd t ON t.gl_djh=l.gl_djh AND l.gl_flag='ct' "
      "WHERE coalesce(l.gl_djh,'')<>''"), {}};
  ledgerFilters(s, f, QStringLiteral("l.gl_kdrq"), false);
  s.add(QStringLiteral(" ORDER BY l.gl_kdrq%1, l.gl_flag%1, l.gl_djh%1, l.id, m.id").arg(direction()));
  return s;
}

void TF_Jthcx::btn_QxshClick() {
  // The method is public and also called from the menu, so the button's state is tested again
  // here.
  if (btnQxsh_->isEnabled()) cancelCurrent();
}

void TF_Jthcx::btn_QbqxClick() {
  if (btnQbqx_->isEnabled()) cancelAll();
}

// Checks run from cheap to costly: a current document, the operator's right, the document kind,
// and last the stored mark.
void TF_Jthcx::wholeReturnClick() {
  const QString no = currentDocNo();
  if (no.isEmpty()) return;
  db::Database& db = dm().db();
  if (!hasRight(db, QStringLiteral("cggl"), 2)) {
    msg::notify(QStringLiteral("您没有权限进行采购退货！"));
    return;
  }
  if (kindOf(no) != QLatin1String("CJ")) {
    msg::notify(QStringLiteral("单据") + no + QStringLiteral("不能退货，只有“CJ”开头的单据才能退货！"));
    return;
  }
  // The mark is read from the database and not from the grid, whose rows may date from before
  // another return was made. A receipt that has vanished meanwhile ends the command silently.
  const auto r = db.query(QStringLiteral("SELECT j_th FROM qmx_jhd WHERE j_sn=?"), {no});
  if (r.empty()) return;
  if (r.number(0, QStringLiteral("j_th")) == 1) {
    msg::notify(QStringLiteral("该单据已经进行过整单退货，不能重复退货！"));
    return;
  }
  auto& form = forms::get<TF_Cgth>();
  form.receiveWholeReturn(no);
  // The form opens only if the shared number still names this receipt after receiveWholeReturn. It
  // is cleared afterwards in either case, so the next return starts without a source.
  if (state::returnSourceDocNo == no) windowing::runModal(form);
  state::returnSourceDocNo.clear();
  reopenSuppliers();
  search();
}

void TF_Jthcx::viewContractClick() {
  const QString contract = currentContract();
  if (contract.isEmpty()) return;
  // h is a named local so that it lives until the modal form has closed; a temporary would be gone
  // before the form could use it.
  state::HandOver h{{state::detailTable, contract}};
  windowing::runModal(forms::get<TF_Htgl_Chakan>());
}

// Anything that is not a receipt goes to the return form's printer, and callers test the result
// for null.
DocumentPrinter* TF_Jthcx::printerFor(const QString& docNo) const {
  if (kindOf(docNo) == QLatin1String("CJ")) return forms::get<TF_Cgjh>().printer();
  return forms::get<TF_Cgth>().printer();
}

void TF_Jthcx::btn_ChakanClick() {
  const QString no = currentDocNo();
  if (no.isEmpty()) return;
  DocumentPrinter* p = printerFor(no);
  if (!p) return;
  // The flag turns viewing into printing for the same document; it is false in normal use, so a
  // double click opens the view.
  if (directPrint_) {
    p->printStored(no);
  } else {
    p->viewStored(no);
  }
}

void TF_Jthcx::btn_LxdyClick() {
  printContinuously([this](const QString& no) {
    directPrint_ = true;
    // The destructor clears the flag when the lambda is left, also when printStored throws.
    // Without it, the next view command would print instead of showing the document.
    struct Reset {
      bool& flag;
      ~Reset() { flag = false; }
    } reset{directPrint_};
    if (DocumentPrinter* p = printerFor(no)) p->printStored(no);
  });
}

void TF_Jthcx::btn_PrintClick() {
  if (!printButton()->isEnabled()) return;
  switch (currentView()) {
    case Documents:
    case Summary:
      // Document list and summary are printed as the grid shows them, under the title given in
      // their view; only the detail list has a report template, and the colour and size view
      // prints nothing.
      printGrid(*mainGrid(currentView()), view(currentView()).main.title);
      return;
    case Detail:
      printDetail(QStringLiteral("jthmxb.fr3"), QStringLiteral("jthmxb"));
      return;
    default:
      return;
  }
}

void TF_Jthcx::btn_SearchClick() {
  // The search form returns its warehouse, operator and class through the callback, which stores
  // them as filters of this screen.
  stats::runAdvancedSearch(forms::get<TF_Cgth_Zdth_Search>(), *this, QStringLiteral("cgth_zdth"),
                           [this](const QString& warehouseSn, const QString& operatorName, const QString& classSn) {
                             setSearchFilters(warehouseSn, operatorName, classSn);
                           });
}
