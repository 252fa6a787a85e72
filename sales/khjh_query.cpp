/*
 * Feeds two views of audited loans with statements built from the filter row. The document view
 * runs one statement for its main grid and another for the lower grid, keyed by the number in the
 * chosen row, while the line view has a main grid alone. Both main statements take their
 * conditions from queryFilter, so period, customer and operator limit mean the same in either
 * view. The constructor rearranges widgets the base class has already laid out, so a view has to
 * be added before its grids, page or caption label are fetched.
 */
#include "sales/khjh_query.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "coreui/documents/partnerpanel.h"
#include "core/state/state.h"
#include "coreui/stats/columns.h"
#include "platform/grid/gridview.h"
#include "sales/khjh.h"
#include "sales/khjh_support.h"
#include "sales/rules/khjh_store.h"

namespace {

stats::FilterRow filterRow() {
  return {.partnerLabel = QStringLiteral("客户："), .keyLabel = QStringLiteral("单据编号或备注："),
          .views = stats::Switch::Radios, .dateLabel = QStringLiteral("查询时间：")};
}

// Each pair is a field name and its caption, and the columns keep the order of the list.
// Quantities are made as text columns too.
QList<stats::Column> columns(std::initializer_list<std::pair<const char*, const char*>> captions) {
  QList<stats::Column> out;
  for (const auto& [field, caption] : captions) out << stats::columns::text(field, caption);
  return out;
}

}  // namespace

LoanQueryTab::LoanQueryTab(QWidget* parent)
    : stats::DocumentQuery(QStringLiteral("Khjh_Query"), QString(), filterRow(),
                           {{}, {}, {}, {}, QStringLiteral("gl_djh")}, parent, false) {
  // A page of its window, not a window of its own.
  setWindowFlags(Qt::Widget);
  // The caption is found by position, as the item directly before the key box, so it has to be
  // fetched while the two still stand side by side.
  keyLabel = qobject_cast<QLabel*>(filterLayout()->itemAt(filterLayout()->indexOf(keyBox()) - 1)->widget());
  partnerBox()->setPlaceholderText(QStringLiteral("回车键开始查询"));
  // The row reads dates, key, customer as it always did.
  for (QWidget* w : {static_cast<QWidget*>(keyLabel), static_cast<QWidget*>(keyBox())}) {
    filterLayout()->removeWidget(w);
    // The index is read again on each pass because every insertion shifts the customer box. With
    // the customer's caption at 2 and his box at 3, the key caption goes in at 2, the box moves to
    // 4, and the key box goes in at 3, between the two captions. Only the key box stretches.
    filterLayout()->insertWidget(filterLayout()->indexOf(partnerBox()) - 1, w, w == keyBox() ? 1 : 0);
  }
  // The lower statement reads gl_djh and the lower caption reads kh_name from the selected main
  // row, so the main statement must return both fields. The lower rows can carry a different
  // number from the document's, because documentLinesQuery also matches gl_djh2.
  addView({.caption = QStringLiteral("单据表"),
           .main = {.columns = columns({{"gl_djh", "单据号"},
                                        {"jh_rq", "日期"},
                                        {"kh_name", "客户名称"},
                                        {"ck_name", "仓库名称"},
                                        {"u_name", "经办人"},
                                        {"a_name", "操作员"},
                                        {"jh_checker", "审核人"},
                                        {"jh_chkrq", "审核日期"},
                                        {"jh_note", "备注"}})},
           .query = [this](const stats::Filters& f) { return khjh::auditedDocumentsQuery(queryFilter(f)); },
           .lower = {.columns = columns({{"gl_djh", "单据号"},
                                         {"g_sn", "商品编号"},
                                         {"g_name", "商品名称"},
                                         {"jh_sl", "数量"},
                                         {"jh_hhsl", "还货数量"},
                                         {"jh_xssl", "销售数量"},
                                         {"jh_flag", "单据类型"},
                                         {"a_name", "操作员"}})},
           .lowerQuery = [](const stats::Filters&, const db::ResultSet& rows,
                            int row) { return khjh::documentLinesQuery(rows.text(row, "gl_djh")); },
           .lowerCaption = [](const db::ResultSet& rows, int row) { return rows.text(row, "kh_name"); },
           .partners = stats::Partners::Customers});
  // One row per line, with the header's fields repeated on it: a loan of three lines shows its
  // date and remark three times.
  addView({.caption = QStringLiteral("明细表"),
           .main = {.columns = columns({{"gl_djh", "单据号"},     {"jh_rq", "日期"},          {"g_sn", "商品编号"},
                                        {"g_name", "商品名称"},   {"dw_name", "单位"},        {"gg_name", "规格型号"},
                                        {"jh_flag", "单据类型"},  {"jh_sl", "数量"},          {"jh_hhsl", "还货数量"},
                                        {"jh_xssl", "销售数量"},  {"kh_name", "客户名称"},    {"ck_name", "仓库名称"},
                                        {"jh_checker", "审核人"}, {"jh_chkrq", "审核日期"}, {"u_name", "经办人"},
                                        {"a_name", "操作员"},     {"jh_note", "备注"}})},
           .query = [this](const stats::Filters& f) { return khjh::auditedLinesQuery(queryFilter(f)); },
           .partners = stats::Partners::Customers});
  // Plain sums of the quantities, as the lists always had them.
  for (grid::GridView* g : {lowerGrid(Documents), mainGrid(Lines)})
    for (const char* c : {"jh_sl", "jh_hhsl", "jh_xssl"}) g->setSummary(QString::fromLatin1(c), grid::Summary::Sum);
  // The customer's "…" beside his box from the start.
  setFilterShown(partnerBox(), true);

  // "商品借明细：" with the customer and "查看详细数量" above the lines, in a
  // panel of their own.
  if (auto* page = qobject_cast<QVBoxLayout*>(viewPage(Documents)->layout())) {
    customer = lowerCaptionLabel(Documents);
    customer->setStyleSheet({});
    grid::GridView* lines = lowerGrid(Documents);
    // Leaving the page's layout does not destroy the label or the grid; the new panel's layouts
    // take over the same objects, so lowerGrid can still be used for the sizing in resizeEvent.
    page->removeWidget(customer);
    page->removeWidget(lines);
    lowerPanel = new QWidget;
    auto* v = new QVBoxLayout(lowerPanel);
    v->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QHBoxLayout;
    caption->addWidget(new QLabel(QStringLiteral("商品借明细：")));
    caption->addWidget(customer);
    linkMx = new QPushButton(QStringLiteral("查看详细数量"));
    linkMx->setFlat(true);
    caption->addWidget(linkMx);
    caption->addStretch();
    v->addLayout(caption);
    v->addWidget(lines);
    page->addWidget(lowerPanel);
  }
  connect(this, &StatsScreen::viewShown, this, [this](int v) {
    keyLabel->setText(v == Lines ? QStringLiteral("商品名称或编号：") : QStringLiteral("单据编号或备注："));
    // The key means a number or remark in one view and a goods in the other, so text typed for one
    // is not carried over to the other.
    keyBox()->clear();
  });
  // Checking a view's button shows it, as clicking it does.
  for (int v : {Documents, Lines})
    connect(viewButton(v), &QAbstractButton::toggled, this, [this, v](bool on) {
      // The signal also comes when a button is released, which the first test skips. The second
      // skips a view that is already current, so a toggle caused by the view change does not ask
      // for it again.
      if (on && currentView() != v) setCurrentView(v);
    });
}

khjh::QueryFilter LoanQueryTab::queryFilter(const stats::Filters& f) const {
  khjh::QueryFilter q{f.fromText(), f.toText(), f.key, {}, {}};
  // The customer counts only while his box holds text, so emptying the box lifts the condition
  // whatever partnerSn still holds. An empty code in the filter adds no condition to the
  // statement.
  if (!f.partner.isEmpty()) q.customerSn = f.partnerSn;
  if (stats::operatorBound()) q.boundOperatorSn = state::curOperatorSn;
  return q;
}

void LoanQueryTab::closeKey() {
  // An open customer panel takes the key first, and only a further press closes the window.
  if (PartnerPanel* p = partnerPanel(stats::Partners::Customers); p && p->shown()) return p->hidePanel();
  closeHostWindow();
}

void LoanQueryTab::resizeEvent(QResizeEvent* e) {
  DocumentQuery::resizeEvent(e);
  if (!lowerPanel) return;
  const int h = TF_Khjhgl::lowerPanelHeight(window()->height());
  lowerPanel->setFixedHeight(h);
  // The grid gets the panel's height less 36, which leaves room for the caption row above it: a
  // panel of 300 gives a grid of 264.
  lowerGrid(Documents)->setFixedHeight(h - 36);
}
