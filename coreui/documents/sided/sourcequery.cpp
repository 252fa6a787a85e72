#include "coreui/documents/sided/sourcequery.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/db/dialect.h"
#include "core/services/rights.h"
#include "core/services/text.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/combofill.h"
#include "coreui/detail.h"
#include "coreui/exportpath.h"
#include "platform/base/messages.h"
#include "platform/base/usererror.h"
#include "platform/grid/gridview.h"
#include "platform/grid/resultmodel.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/periodmenu.h"
#include "core/documents/documents.h"
#include "posting/kinds/stockin_followup.h"
#include "posting/store/stockin_queries.h"
#include "coreui/documents/sided/sourcestockform.h"
#include "coreui/documents/sided/follower.h"
#include "coreui/documents/sided/sourcegrids.h"
#include "coreui/documents/sided/sourceprint.h"
#include "core/state/dates.h"
#include "platform/ui/guard.h"
#include "platform/ui/datebox.h"

namespace {

QString dateText(const QDateEdit* e) { return e->date().toString(QStringLiteral("yyyy-MM-dd")); }

using sourcegrids::listGrid;

void fill(grid::GridView* g, const db::ResultSet& rs) {
  g->model()->setTable(rs.columns, rs.rows);
  if (rs.size() > 0) g->setCurrentRow(0);
}

QString only12() { return QStringLiteral("取消审核只能在单据表进行！"); }

}  // namespace

SourceQueryTab::Names SourceQueryTab::names(const Follower& f) {
  const documents::TDocKind& d = *documents::kindByPrefix(f.kind().prefix);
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

namespace {

}  // namespace

SourceQueryTab::SourceQueryTab(SourceStockForm& form, QWidget* parent) : QWidget(parent), form_(form) {
  auto* lay = new QVBoxLayout(this);
  auto* filters = new QHBoxLayout;
  tdate1 = ui::dateBox();
  tdate2 = ui::dateBox();
  QToolButton* periods = period::menuButton(this, tdate1, tdate2, [this] { btnSearch3Click(); }, 26);
  comCk3 = new CodeCombo;
  tKey = new QLineEdit;
  tKey->setPlaceholderText(form.follower().queryKeyHint);
  goodsLabel = new QLabel(QStringLiteral("商品："));
  tKey3 = new QLineEdit;
  auto* search = new QPushButton(QStringLiteral("查询(F2)"));
  filters->addWidget(new QLabel(form.follower().dateLabel));
  filters->addWidget(tdate1);
  filters->addWidget(new QLabel(QStringLiteral("至")));
  filters->addWidget(tdate2);
  filters->addWidget(periods);
  filters->addWidget(new QLabel(QStringLiteral("仓库：")));
  filters->addWidget(comCk3);
  filters->addWidget(new QLabel(QStringLiteral("查询条件：")));
  filters->addWidget(tKey, 1);
  filters->addWidget(goodsLabel);
  filters->addWidget(tKey3, 1);
  filters->addWidget(search);
  lay->addLayout(filters);

  auto* buttons = new QHBoxLayout;
  rDjb = new QRadioButton(QStringLiteral("单据表"));
  rHzb = new QRadioButton(QStringLiteral("汇总表"));
  rMxb = new QRadioButton(QStringLiteral("明细表"));
  rDjb->setChecked(true);
  auto* view = new QPushButton(QStringLiteral("查看单据"));
  auto* print = new QPushButton(QStringLiteral("打印"));
  auto* exportButton = new QPushButton(QStringLiteral("导出"));
  btnUnChk = new QPushButton(QStringLiteral("取消审核"));
  btnUnChkAll = new QPushButton(QStringLiteral("全部取消"));
  auto* exit = new QPushButton(QStringLiteral("退出"));
  for (QRadioButton* r : {rDjb, rHzb, rMxb}) buttons->addWidget(r);
  buttons->addStretch();
  for (QPushButton* b : {view, print, exportButton, btnUnChk, btnUnChkAll, exit}) buttons->addWidget(b);
  lay->addLayout(buttons);

  views_ = new QStackedWidget;
  const Names n = names(form.follower());
  const Follower& f = form.follower();
  const QString warehouse = f.kind().verb + QStringLiteral("仓库");
  std::vector<std::pair<QString, QString>> docColumns{{"单据号", "gl_djh"},     {"开单日期", n.date},
                                                     {warehouse, "ck_name"},    {f.qtyCaption, n.total},
                                                     {"审核人", n.checker},     {"审核时间", n.checkDate},
                                                     {"经办人", "u_name"},      {"操作员", "a_name"},
                                                     {"备注", n.note}};
  // The stock-in leads with its supplier, the stock-out names its customer after the quantity.
  const bool customers = documents::kindByPrefix(f.kind().prefix)->side == documents::Side::Customer;
  docColumns.insert(docColumns.begin() + (customers ? 4 : 0), {f.partnerName, n.partner});
  docs = listGrid(docColumns, {n.total});
  docLines = listGrid({{"单据号", "gl_djh"},    {"商品编号", "g_sn"},         {"商品名称", "g_name"},
                       {"款型说明", "gg_name"}, {"单位", "dw_name"},          {"颜色", "color_name"},
                       {f.qtyCaption, n.qty},   {f.sourceQtyCaption, n.srcQty}, {f.sourceNoCaption, n.srcNo},
                       {"交货日期", "t_jhrq"}},
                      {n.qty});
  summary = listGrid({{"商品编号", "g_sn"},   {"商品名称", "g_name"},        {"单位", "dw_name"},
                      {"款型说明", "gg_name"}, {"颜色", "color_name"},         {"总库存数", "g_kc"},
                      {f.sourceQtyCaption, n.srcQty}, {f.qtyCaption, n.qty}, {"备注", "g_bz"}},
                     {n.srcQty, n.qty});
  const std::vector<std::pair<QString, QString>> detailColumns{
      {"单据号", "gl_djh"},          {f.queryDateCaption, n.date}, {"商品编号", "g_sn"},
      {"商品名称", "g_name"},        {"单位", "dw_name"},          {"款型说明", "gg_name"},
      {"颜色", "color_name"},        {f.qtyCaption, n.qty},        {f.sourceQtyCaption, n.srcQty},
      {f.partnerName, n.partner},    {"审核人", n.checker},        {"审核日期", n.checkDate},
      {"操作员", "a_name"},          {f.sourceNoCaption, n.srcNo}, {"交货日期", "t_jhrq"},
      {"备注", n.note}};
  goodsLines = listGrid(detailColumns, {n.qty});
  detail = listGrid(detailColumns, {n.qty});
  docCaption = new QLabel;
  goodsCaption = new QLabel;
  const auto split = [](grid::GridView* top, QLabel* caption, grid::GridView* bottom, QLabel* link) {
    auto* s = new QSplitter(Qt::Vertical);
    s->addWidget(top);
    auto* below = new QWidget;
    auto* bl = new QVBoxLayout(below);
    auto* head = new QHBoxLayout;
    head->addWidget(caption, 1);
    if (link) head->addWidget(link);
    bl->addLayout(head);
    bl->addWidget(bottom);
    s->addWidget(below);
    return s;
  };
  auto* linkMx = new QLabel(QStringLiteral("<a href=\"#\">查看详细数量</a>"));
  views_->addWidget(split(docs, docCaption, docLines, linkMx));
  views_->addWidget(split(summary, goodsCaption, goodsLines, nullptr));
  views_->addWidget(detail);
  lay->addWidget(views_, 1);

  connect(search, &QPushButton::clicked, this, &SourceQueryTab::btnSearch3Click);
  for (QLineEdit* e : {tKey, tKey3}) connect(e, &QLineEdit::returnPressed, this, &SourceQueryTab::btnSearch3Click);
  connect(rDjb, &QRadioButton::clicked, this, [this] { setView(View::Documents); });
  connect(rHzb, &QRadioButton::clicked, this, [this] { setView(View::Summary); });
  connect(rMxb, &QRadioButton::clicked, this, [this] { setView(View::Detail); });
  connect(view, &QPushButton::clicked, this, &SourceQueryTab::btn_Chakan3Click);
  connect(print, &QPushButton::clicked, this, &SourceQueryTab::btn_Prin3Click);
  connect(exportButton, &QPushButton::clicked, this, &SourceQueryTab::btn_Export3Click);
  connect(btnUnChk, &QPushButton::clicked, this, &SourceQueryTab::btn_UnChkClick);
  connect(btnUnChkAll, &QPushButton::clicked, this, &SourceQueryTab::btn_UnChkAllClick);
  connect(exit, &QPushButton::clicked, &form_, &DocumentForm::closeKey);
  connect(linkMx, &QLabel::linkActivated, this, &SourceQueryTab::linkMx2Click);
  connect(docs->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &SourceQueryTab::setRksp);
  connect(summary->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &SourceQueryTab::setRkspList);
  for (grid::GridView* g : {docs, goodsLines, detail})
    connect(g->view(), &QTableView::doubleClicked, this, &SourceQueryTab::btn_Chakan3Click);
  askExportPath = [this] { return coreui::askExportPath(this); };
}

void SourceQueryTab::FormActivate() {
  const QDate today = dates::currentDate();
  tdate1->setDate(QDate(today.year(), today.month(), 1));
  tdate2->setDate(today);
  tKey->clear();
  tKey3->clear();
  // Operators bound to warehouses see only theirs, without "all".
  if (settings::csCgyh == QLatin1String("1") && !state::isAdminRole())
    fillCodeComboWhere(comCk3, QStringLiteral("qmx_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                       QStringLiteral("id"),
                       {"where ck_asn like ? escape '!'", {db::sql::likeContaining(state::curOperatorSn)}}, {});
  else
    fillCodeCombo(comCk3, QStringLiteral("qmx_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                  QStringLiteral("id"), QStringLiteral("所有仓库"));
  if (comCk3->count() > 0) comCk3->setCurrentIndex(0);
  const Follower& f = form_.follower();
  const bool cancel = hasRight(dm().db(), f.rightModule, f.cancelAuditRight);
  btnUnChk->setEnabled(cancel);
  btnUnChkAll->setEnabled(cancel);
  const Names n = names(f);
  sourcegrids::applyFormats(*docs, {n.total}, {});
  for (grid::GridView* g : {docLines, goodsLines, detail}) sourcegrids::applyFormats(*g, {n.qty, n.srcQty}, {});
  sourcegrids::applyFormats(*summary, {n.qty, n.srcQty, "g_kc"}, {});
  setView(View::Documents);
}

void SourceQueryTab::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  setView(View::Documents);
}

void SourceQueryTab::setView(View v) {
  view_ = v;
  rDjb->setChecked(v == View::Documents);
  rHzb->setChecked(v == View::Summary);
  rMxb->setChecked(v == View::Detail);
  views_->setCurrentIndex(int(v));
  goodsLabel->setVisible(v != View::Documents);
  tKey3->setVisible(v != View::Documents);
  btnSearch3Click();
}

void SourceQueryTab::btnSearch3Click() {
  posting::StockInQuery q{dateText(tdate1), dateText(tdate2)};
  q.warehouseSn = comCk3->code();
  q.key = sanitizeText(tKey->text().trimmed());
  if (settings::csCgyh == QLatin1String("1") && !state::isAdminRole()) q.boundOperatorSn = state::curOperatorSn;
  db::Database& db = dm().db();
  switch (view_) {
    case View::Documents:
      shown_ = posting::stockInDocuments(db, q, form_.follower().kind());
      fill(docs, shown_);
      setRksp();
      break;
    case View::Summary:
      q.goodsKey = sanitizeText(tKey3->text().trimmed());
      shown_ = posting::stockInSummary(db, q, form_.follower().kind());
      fill(summary, shown_);
      setRkspList();
      break;
    case View::Detail:
      q.goodsKey = sanitizeText(tKey3->text().trimmed());
      shown_ = posting::stockInDetail(db, q, {}, form_.follower().kind());
      fill(detail, shown_);
      break;
  }
}

void SourceQueryTab::setRksp() {
  const int r = docs->currentRow();
  if (r < 0 || r >= docs->recordCount()) {
    docCaption->setText(QStringLiteral("单据的详细信息："));
    fill(docLines, {});
    return;
  }
  docCaption->setText(QStringLiteral("单据的详细信息：") + docs->model()->value(r, "gl_djh").toString() +
                      QLatin1Char(' ') + docs->model()->value(r, "ck_name").toString());
  fill(docLines,
       posting::stockInLines(dm().db(), docs->model()->value(r, "gl_djh").toString(), form_.follower().kind()));
}

void SourceQueryTab::setRkspList() {
  const int r = summary->currentRow();
  if (r < 0 || r >= summary->recordCount()) {
    goodsCaption->clear();
    fill(goodsLines, {});
    return;
  }
  goodsCaption->setText(summary->model()->value(r, "g_name").toString());
  posting::StockInQuery q{dateText(tdate1), dateText(tdate2)};
  q.warehouseSn = comCk3->code();
  q.key = sanitizeText(tKey->text().trimmed());
  if (settings::csCgyh == QLatin1String("1") && !state::isAdminRole()) q.boundOperatorSn = state::curOperatorSn;
  fill(goodsLines, posting::stockInDetail(dm().db(), q, summary->model()->value(r, "g_sn").toString(),
                                          form_.follower().kind()));
}

grid::GridView* SourceQueryTab::currentGrid() const {
  return view_ == View::Documents ? docs : view_ == View::Summary ? summary : detail;
}

QString SourceQueryTab::selectedDocNo() const {
  grid::GridView* g = view_ == View::Documents ? docs : view_ == View::Summary ? goodsLines : detail;
  const int r = g->currentRow();
  if (r < 0 || r >= g->recordCount()) return {};
  return g->model()->value(r, QStringLiteral("gl_djh")).toString();
}

void SourceQueryTab::btn_UnChkClick() {
  if (!btnUnChk->isEnabled()) return;
  if (view_ != View::Documents) return msg::notify(only12());
  const QString no = selectedDocNo();
  if (no.isEmpty()) return;
  db::Database& db = dm().db();
  const posting::followup::Kind& k = form_.follower().kind();
  const QString refusal = posting::followup::cancelRefusal(db, k, no, state::curOperatorName, state::isAdminRole());
  if (!refusal.isEmpty()) return msg::notify(refusal);
  if (!msg::ask(QStringLiteral("您的操作将取消当前已审核的单据，确认吗？"))) return;
  ui::guard(this, [&] { posting::followup::unCheck(db, k, no, posting::PostingContext::current()); });
  btnSearch3Click();
}

void SourceQueryTab::btn_UnChkAllClick() {
  if (!btnUnChkAll->isEnabled()) return;
  if (view_ != View::Documents) return msg::notify(only12());
  if (docs->recordCount() == 0) return;
  if (!msg::ask(QStringLiteral("您的操作将取消当前界面中所有已审核的单据，\r\n\r\n（如需取消审核某个单据，请按【否(N)】！），"
                               "\r\n\r\n如果在取消审核结束后仍有未取消审核的单据，\r\n\r\n请单独取消审核！")))
    return;
  QStringList numbers;
  for (int r : docs->rowsInViewOrder()) numbers << docs->model()->value(r, QStringLiteral("gl_djh")).toString();
  const int done = posting::followup::unCheckAll(dm().db(), form_.follower().kind(), numbers,
                                                 posting::PostingContext::current(), state::isAdminRole());
  btnSearch3Click();
  msg::notify(QStringLiteral("取消审核完成，共 ") + QString::number(numbers.size()) + QStringLiteral(" 个单据，") +
              QStringLiteral("\r\n\r\n") + QStringLiteral("取消审核 ") + QString::number(done) +
              QStringLiteral(" 个单据，") + QStringLiteral("\r\n\r\n") + QStringLiteral("如果有未取消审核的单据，") +
              QStringLiteral("\r\n\r\n") + QStringLiteral("请单独取消审核！"));
}

void SourceQueryTab::btn_Chakan3Click() {
  const QString no = selectedDocNo();
  if (no.isEmpty() || !form_.printer()) return;
  form_.printer()->viewStored(no);
}

void SourceQueryTab::btn_Prin3Click() {
  if (shown_.size() == 0 || !form_.templatePrinter()) return;
  report::Report r = sourceQueryReport(form_.follower(), view_, shown_, dateText(tdate1), dateText(tdate2));
  form_.templatePrinter()->showReport(r);
}

void SourceQueryTab::btn_Export3Click() {
  grid::GridView* g = currentGrid();
  if (g->recordCount() == 0) return;
  const QString path = askExportPath();
  if (path.isEmpty()) return;
  coreui::exportGridTo(*g, path);
}

void SourceQueryTab::linkMx2Click() {
  const int r = docLines->currentRow();
  if (view_ != View::Documents || r < 0 || r >= docLines->recordCount()) return;
  showLineDetail(documents::kindByPrefix(form_.follower().kind().prefix)->sizes.table, docLines->model()->value(r, "g_sn").toString(),
                 docLines->model()->value(r, "tid").toString());
}
