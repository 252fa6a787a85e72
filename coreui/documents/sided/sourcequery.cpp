/*
 * Lists audited documents of a source-following kind in three views and lets the operator open,
 * print or un-audit them. The constructor describes each view to the base screen by its columns
 * and query callbacks; the base then runs them with the current filters, which stockQuery turns
 * into the posting layer's query. Column names that differ by kind come from names(), which the
 * printed report shares. Un-auditing works from the document view only, and the list is queried
 * again afterwards.
 */
#include "coreui/documents/sided/sourcequery.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/documents/documents.h"
#include "core/services/rights.h"
#include "core/services/text.h"
#include "core/state/state.h"
#include "coreui/documents/sided/follower.h"
#include "coreui/documents/sided/sourceprint.h"
#include "coreui/documents/sided/sourcestockform.h"
#include "coreui/stats/columns.h"
#include "coreui/stats/rules/conditions.h"
#include "platform/base/messages.h"
#include "platform/ui/guard.h"
#include "posting/kinds/stockin_followup.h"
#include "posting/store/stockin_queries.h"

namespace {

// Said by both cancels when another view is in front.
QString only12() { return QStringLiteral("取消审核只能在单据表进行！"); }

const documents::TDocKind& docKind(const Follower& f) { return *documents::kindByPrefix(f.kind().prefix); }

// Both table slots take the kind's own sizes table, whose rows are found by the document number
// gl_djh.
stats::DocumentQuery::Sides sidesOf(const Follower& f) {
  const QString cells = docKind(f).sizes.table;
  return {{}, {}, cells, cells, QStringLiteral("gl_djh")};
}

stats::FilterRow filterRow(const Follower& f) {
  return {.warehouse = true, .keyLabel = QStringLiteral("查询条件："), .views = stats::Switch::Radios,
          .resets = true, .dateLabel = f.dateLabel};
}

}  // namespace

// The partner's name follows the side of the source kind, and so does the source quantity's
// column. Everything else is read from the following kind itself. A source on the customer side
// gives kh_name, any other ghs_name.
SourceQueryTab::Names SourceQueryTab::names(const Follower& f) {
  const documents::TDocKind& d = docKind(f);
  const documents::TDocKind& src = *documents::kindByPrefix(f.kind().sourcePrefix);
  return {src.side == documents::Side::Customer ? QStringLiteral("kh_name") : QStringLiteral("ghs_name"),
          d.header.date,
          d.header.quantityTotal,
          d.header.checker,
          d.header.checkDate,
          d.header.note,
          d.lines.quantity,
          src.lines.quantity,
          d.follows.lineColumn};
}

// The base is built from the follower's prefix and filters first; the goods box, views and extra
// buttons are then added to its layouts.
SourceQueryTab::SourceQueryTab(SourceStockForm& form, QWidget* parent)
    : stats::DocumentQuery(form.follower().kind().prefix + QStringLiteral("_Query"), QString(),
                           filterRow(form.follower()), sidesOf(form.follower()), parent, false),
      form_(form) {
  // A page of its window, not a window of its own.
  setWindowFlags(Qt::Widget);
  using stats::columns::qty;
  using stats::columns::text;
  const Follower& f = form.follower();
  const Names n = names(f);
  keyBox()->setPlaceholderText(f.queryKeyHint);
  auto* goodsLabel = new QLabel(QStringLiteral("商品："));
  tKey3 = new QLineEdit;
  // The positions count from the key box: with the key box at 3 the label goes to 4, the goods box
  // to 5 and the button to 6.
  const int after = filterLayout()->indexOf(keyBox()) + 1;
  filterLayout()->insertWidget(after, goodsLabel);
  filterLayout()->insertWidget(after + 1, tKey3, 1);
  auto* find = new QPushButton(QStringLiteral("查询(F2)"));
  filterLayout()->insertWidget(after + 2, find);
  connect(find, &QPushButton::clicked, this, [this] { ui::guard(this, [this] { search(); }); });
  connect(tKey3, &QLineEdit::returnPressed, this, [this] { ui::guard(this, [this] { search(); }); });

  QList<stats::Column> documentColumns{text("gl_djh", "单据号"),
                                       text(n.date, "开单日期"),
                                       text("ck_name", f.kind().verb + QStringLiteral("仓库")),
                                       qty(n.total, f.qtyCaption, true),
                                       text(n.checker, "审核人"),
                                       text(n.checkDate, "审核时间"),
                                       text("u_name", "经办人"),
                                       text("a_name", "操作员"),
                                       text(n.note, "备注")};
  // The stock-in leads with its supplier, the stock-out names its customer after the quantity.
  const bool customers = docKind(f).side == documents::Side::Customer;
  // Index 4 is the place right behind number, date, warehouse and quantity. A column added among
  // those four would move it, so the index must be changed with them.
  documentColumns.insert(customers ? 4 : 0, text(n.partner, f.partnerName));
  const QList<stats::Column> lineColumns{text("gl_djh", "单据号"),    text("g_sn", "商品编号"),
                                         text("g_name", "商品名称"),  text("gg_name", "款型说明"),
                                         text("dw_name", "单位"),     text("color_name", "颜色"),
                                         qty(n.qty, f.qtyCaption, true), qty(n.srcQty, f.sourceQtyCaption, false),
                                         text(n.srcNo, f.sourceNoCaption), text("t_jhrq", "交货日期")};
  const QList<stats::Column> summaryColumns{
      text("g_sn", "商品编号"),  text("g_name", "商品名称"), text("dw_name", "单位"),
      text("gg_name", "款型说明"), text("color_name", "颜色"), qty("g_kc", "总库存数", false),
      qty(n.srcQty, f.sourceQtyCaption, true), qty(n.qty, f.qtyCaption, true), text("g_bz", "备注")};
  const QList<stats::Column> detailColumns{
      text("gl_djh", "单据号"),     text(n.date, f.queryDateCaption), text("g_sn", "商品编号"),
      text("g_name", "商品名称"),   text("dw_name", "单位"),          text("gg_name", "款型说明"),
      text("color_name", "颜色"),   qty(n.qty, f.qtyCaption, true),   qty(n.srcQty, f.sourceQtyCaption, false),
      text(n.partner, f.partnerName), text(n.checker, "审核人"),      text(n.checkDate, "审核日期"),
      text("a_name", "操作员"),     text(n.srcNo, f.sourceNoCaption), text("t_jhrq", "交货日期"),
      text(n.note, "备注")};

  // The callbacks below copy this pointer and run long after the constructor, so the follower must
  // outlive the tab.
  const posting::followup::Kind* k = &f.kind();
  // The views must be added in the order of the View enum, because setView and view() convert
  // between the two by number: Documents is 0, Summary 1, Detail 2. The goods box is hidden here,
  // so its text is kept out of the query.
  addView({.caption = QStringLiteral("单据表"),
           .main = {.columns = documentColumns},
           .query = [this, k](const stats::Filters& fl) { return posting::stockInDocumentsQuery(stockQuery(fl, false), *k); },
           .lower = {.columns = lineColumns},
           .lowerQuery = [k](const stats::Filters&, const db::ResultSet& rows,
                             int row) { return posting::stockInLinesQuery(rows.text(row, "gl_djh"), *k); },
           .lowerCaption =
               [](const db::ResultSet& rows, int row) {
                 return QStringLiteral("单据的详细信息：") + rows.text(row, "gl_djh") + QLatin1Char(' ') +
                        rows.text(row, "ck_name");
               },
           .drillDown = [this](int) { btn_Chakan3Click(); }});
  addView({.caption = QStringLiteral("汇总表"),
           .main = {.columns = summaryColumns},
           .query = [this, k](const stats::Filters& fl) { return posting::stockInSummaryQuery(stockQuery(fl, true), *k); },
           .lower = {.columns = detailColumns},
           .lowerQuery =
               [this, k](const stats::Filters& fl, const db::ResultSet& rows, int row) {
                 // The selected row's goods number already narrows the lines, so the goods box is
                 // left out and only the other filters apply.
                 return posting::stockInDetailQuery(stockQuery(fl, false), rows.text(row, "g_sn"), *k);
               },
           .lowerCaption = [](const db::ResultSet& rows, int row) { return rows.text(row, "g_name"); },
           .lowerDrillDown = [this](int) { btn_Chakan3Click(); }});
  // Uses the same query as the summary's lower list, but with an empty goods number, so the lines
  // are not tied to one product. Here the goods box does the narrowing.
  addView({.caption = QStringLiteral("明细表"),
           .main = {.columns = detailColumns},
           .query = [this, k](const stats::Filters& fl) { return posting::stockInDetailQuery(stockQuery(fl, true), {}, *k); },
           .drillDown = [this](int) { btn_Chakan3Click(); }});

  // "查看详细数量" beside the lines' caption.
  auto* linkMx = new QLabel(QStringLiteral("<a href=\"#\">查看详细数量</a>"));
  connect(linkMx, &QLabel::linkActivated, this, [this] { ui::guard(this, [this] { linkMx2Click(); }); });
  if (auto* page = qobject_cast<QVBoxLayout*>(viewPage(Documents)->layout())) {
    QLabel* caption = lowerCaptionLabel(Documents);
    // The caption's place is read before it is removed, so that the new row with caption and link
    // lands exactly where the caption stood.
    const int at = page->indexOf(caption);
    page->removeWidget(caption);
    auto* head = new QHBoxLayout;
    head->addWidget(caption, 1);
    head->addWidget(linkMx);
    page->insertLayout(at, head);
  }

  addButton(QStringLiteral("查看单据"), [this] { btn_Chakan3Click(); }, QStringLiteral("btn_Chakan3"));
  // Must come before the cancels are inserted below, since they are placed by the exit button's
  // position in the finished row.
  placeButtons();
  // The cancels after the export, as the window always had them.
  btnUnChk = new QPushButton(QStringLiteral("取消审核"));
  btnUnChkAll = new QPushButton(QStringLiteral("全部取消"));
  // Both go in at the same index, the second pushing the first along. With exit at 5, "全部取消" takes
  // 5 and moves to 6 when "取消审核" is inserted, leaving exit at 7.
  const int exitAt = buttonLayout()->indexOf(exitButton());
  buttonLayout()->insertWidget(exitAt, btnUnChkAll);
  buttonLayout()->insertWidget(exitAt, btnUnChk);
  connect(btnUnChk, &QPushButton::clicked, this, [this] { ui::guard(this, [this] { btn_UnChkClick(); }); });
  connect(btnUnChkAll, &QPushButton::clicked, this, [this] { ui::guard(this, [this] { btn_UnChkAllClick(); }); });
  // Drops the base's own connection from this button to the tab first; otherwise its handler would
  // run as well as closeKey, which closes the whole window.
  disconnect(exitButton(), nullptr, this, nullptr);
  connect(exitButton(), &QPushButton::clicked, this, [this] { closeKey(); });
  onPrint = [this] { btn_Prin3Click(); };
  // The goods box only where the statement takes it.
  connect(this, &StatsScreen::viewShown, this, [this](int v) { setFilterShown(tKey3, v != int(View::Documents)); });
  // The first view is the document list, so the box starts hidden without waiting for a viewShown
  // signal.
  setFilterShown(tKey3, false);
}

// Callers pass withGoods only where the goods box is meant to narrow the result. An operator bound
// to his own documents gets his number added here, so every query built through this function
// carries the limit.
posting::StockInQuery SourceQueryTab::stockQuery(const stats::Filters& f, bool withGoods) const {
  posting::StockInQuery q{f.fromText(), f.toText()};
  q.warehouseSn = f.warehouse;
  q.key = f.key;
  if (withGoods) q.goodsKey = sanitizeText(tKey3->text().trimmed());
  if (stats::operatorBound()) q.boundOperatorSn = state::curOperatorSn;
  return q;
}

// Runs when the window opens: the goods box is emptied and the right to cancel an audit is read
// afresh. One right governs both buttons.
void SourceQueryTab::prepare() {
  tKey3->clear();
  const Follower& f = form_.follower();
  const bool cancel = hasRight(dm().db(), f.rightModule, f.cancelAuditRight);
  btnUnChk->setEnabled(cancel);
  btnUnChkAll->setEnabled(cancel);
}

void SourceQueryTab::showEvent(QShowEvent* e) {
  // Not the frame's activation: the window's opening reset the filters.
  QDialog::showEvent(e);
  setView(View::Documents);
}

void SourceQueryTab::closeKey() { form_.closeKey(); }

void SourceQueryTab::btn_UnChkClick() {
  // The method is public and can be called without the button, so the right, kept as the button's
  // enabled state, is tested again.
  if (!btnUnChk->isEnabled()) return;
  if (view() != View::Documents) return msg::notify(only12());
  const QString no = currentDocNo();
  if (no.isEmpty()) return;
  db::Database& db = dm().db();
  const posting::followup::Kind& k = form_.follower().kind();
  // The reason against cancelling is asked for before the question, so the operator is not made to
  // confirm something that is then refused.
  const QString refusal = posting::followup::cancelRefusal(db, k, no, state::curOperatorName, state::isAdminRole());
  if (!refusal.isEmpty()) return msg::notify(refusal);
  if (!msg::ask(QStringLiteral("您的操作将取消当前已审核的单据，确认吗？"))) return;
  // The search follows whether or not the cancel succeeded, so the list shows what is really
  // stored.
  ui::guard(this, [&] { posting::followup::unCheck(db, k, no, posting::PostingContext::current()); });
  search();
}

void SourceQueryTab::btn_UnChkAllClick() {
  if (!btnUnChkAll->isEnabled()) return;
  if (view() != View::Documents) return msg::notify(only12());
  if (mainRows(Documents).empty()) return;
  if (!msg::ask(QStringLiteral("您的操作将取消当前界面中所有已审核的单据，\r\n\r\n（如需取消审核某个单据，请按【否(N)】！），"
                               "\r\n\r\n如果在取消审核结束后仍有未取消审核的单据，\r\n\r\n请单独取消审核！")))
    return;
  // The numbers are taken before the new search, which may leave the cancelled documents out. The
  // message needs them too: with 10 listed and 7 cancelled it reports 10 and 7, and the rest must
  // be cancelled one by one.
  const QStringList numbers = listedNumbers();
  const int done = posting::followup::unCheckAll(dm().db(), form_.follower().kind(), numbers,
                                                 posting::PostingContext::current(), state::isAdminRole());
  search();
  msg::notify(QStringLiteral("取消审核完成，共 ") + QString::number(numbers.size()) + QStringLiteral(" 个单据，") +
              QStringLiteral("\r\n\r\n") + QStringLiteral("取消审核 ") + QString::number(done) +
              QStringLiteral(" 个单据，") + QStringLiteral("\r\n\r\n") + QStringLiteral("如果有未取消审核的单据，") +
              QStringLiteral("\r\n\r\n") + QStringLiteral("请单独取消审核！"));
}

// Opens the stored document of the current row. The views' double click and the button both come
// here, so a missing row or printer simply does nothing.
void SourceQueryTab::btn_Chakan3Click() {
  const QString no = currentDocNo();
  if (no.isEmpty() || !form_.printer()) return;
  form_.printer()->viewStored(no);
}

// Prints the main list of the view in front from the rows already loaded, without querying again.
void SourceQueryTab::btn_Prin3Click() {
  const db::ResultSet& rows = mainRows(currentView());
  if (rows.size() == 0 || !form_.templatePrinter()) return;
  const stats::Filters f = filters();
  report::Report r = sourceQueryReport(form_.follower(), view(), rows, f.fromText(), f.toText());
  form_.templatePrinter()->showReport(r);
}
