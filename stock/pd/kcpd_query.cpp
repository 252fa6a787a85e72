#include "stock/pd/kcpd_query.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/services/text.h"
#include "core/state/state.h"
#include "coreui/exportpath.h"
#include "platform/base/messages.h"
#include "platform/grid/gridview.h"
#include "platform/grid/resultmodel.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/periodmenu.h"
#include "posting/documentstore.h"
#include "posting/stock_cancel.h"
#include "posting/stocktake_posting.h"
#include "stock/stockpending.h"
#include "stock/warehouses.h"

namespace {

using Columns = stock::QueryColumns;
const Columns kDocuments = {{"单据号", "gl_djh"}, {"盘点日期", "pd_rq"},   {"盘点仓库", "ck_name"},
                            {"盘点数量", "pd_sl"}, {"库存数量", "kc_sl"},  {"差异数量", "cysl"},
                            {"经办人", "u_name"}, {"审核人", "pd_checker"}, {"审核日期", "pd_chkrq"},
                            {"操作员", "a_name"}, {"备注", "pd_note"}};
const Columns kLines = {{"商品编号", "g_sn"},   {"商品名称", "g_name"}, {"单位", "dw_name"},   {"款型说明", "gg_name"},
                        {"颜色", "color_name"}, {"库存数量", "kc_sl"},  {"盘点数量", "pd_sl"}, {"差异数量", "cysl"},
                        {"核算单价", "pd_dj"},  {"盈亏金额", "pd_zje"}};
const Columns kDetails = {{"单据号", "gl_djh"},  {"盘点日期", "pd_rq"},   {"盘点仓库", "ck_name"},
                          {"商品编号", "g_sn"},  {"商品名称", "g_name"},  {"单位", "dw_name"},
                          {"库存数量", "kc_sl"}, {"盘点数量", "pd_sl"},   {"差异数量", "cysl"},
                          {"核算单价", "pd_dj"}, {"盈亏金额", "pd_zje"},  {"审核人", "pd_checker"},
                          {"审核日期", "pd_chkrq"}};
const Columns kCells = {{"盘点日期", "pd_rq"},   {"单据号", "gl_djh"},  {"盘点仓库", "ck_name"}, {"商品名称", "g_name"},
                        {"颜色", "color_name"}, {"尺码", "cm_name"},   {"盘点数量", "t_sl"},   {"库存数量", "t_oldsl"},
                        {"核算单价", "pd_dj"}};

QString typed(const QLineEdit* e) { return sanitizeText(e->text().trimmed()); }

}  // namespace

StocktakeQueryTab::StocktakeQueryTab(QWidget* parent) : QWidget(parent) {
  askExportPath = [this] { return coreui::askExportPath(this); };
  auto* root = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  tdate31 = new QDateEdit;
  tdate32 = new QDateEdit;
  for (QDateEdit* d : {tdate31, tdate32}) {
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
  }
  auto* periods = new QToolButton;
  periods->setText(QStringLiteral("日期"));
  periods->setPopupMode(QToolButton::InstantPopup);
  periods->setMenu(period::makeMenu(periods, tdate31, tdate32, [this] { btnSearch3Click(); }));
  tkey3 = new QLineEdit;
  tkey3->setMaxLength(32);
  tgname3 = new QLineEdit;
  tgname3->setMaxLength(32);
  comCk3 = new CodeCombo;
  auto* keyLabel = new QLabel(QStringLiteral("单据号："));
  auto* goodsLabel = new QLabel(QStringLiteral("商品名称编号："));
  rDj = new QRadioButton(QStringLiteral("单据表"));
  rMx = new QRadioButton(QStringLiteral("明细表"));
  rYscm = new QRadioButton(QStringLiteral("颜色尺码"));
  rDj->setChecked(true);
  auto* search = new QPushButton(QStringLiteral("查询(F2)"));
  bar->addWidget(new QLabel(QStringLiteral("日期：")));
  bar->addWidget(tdate31);
  bar->addWidget(new QLabel(QStringLiteral("至")));
  bar->addWidget(tdate32);
  bar->addWidget(periods);
  bar->addWidget(new QLabel(QStringLiteral("仓库：")));
  bar->addWidget(comCk3);
  bar->addWidget(keyLabel);
  bar->addWidget(tkey3, 1);
  bar->addWidget(goodsLabel);
  bar->addWidget(tgname3, 1);
  for (QWidget* w : std::initializer_list<QWidget*>{rDj, rMx, rYscm, search}) bar->addWidget(w);
  root->addLayout(bar);

  upper = stock::makeQueryGrid(this);
  lower = stock::makeQueryGrid(this);
  details = stock::makeQueryGrid(this);
  cells = stock::makeQueryGrid(this);
  auto* split = new QSplitter(Qt::Vertical);
  split->addWidget(upper);
  split->addWidget(lower);
  views_ = new QStackedWidget;
  views_->addWidget(split);
  views_->addWidget(details);
  views_->addWidget(cells);
  root->addWidget(views_, 1);

  auto* buttons = new QHBoxLayout;
  auto* view = new QPushButton(QStringLiteral("查看单据"));
  btnCancel = new QPushButton(QStringLiteral("取消审核"));
  btnUnChkAll = new QPushButton(QStringLiteral("取消盘点之后的全部单据"));
  auto* print = new QPushButton(QStringLiteral("打印"));
  auto* exportButton = new QPushButton(QStringLiteral("导出"));
  buttons->addStretch();
  for (QPushButton* b : {view, btnCancel, btnUnChkAll, print, exportButton}) buttons->addWidget(b);
  root->addLayout(buttons);

  connect(search, &QPushButton::clicked, this, &StocktakeQueryTab::btnSearch3Click);
  connect(view, &QPushButton::clicked, this, &StocktakeQueryTab::btn_ChaKanClick);
  connect(btnCancel, &QPushButton::clicked, this, &StocktakeQueryTab::btn_UnChkClick);
  connect(btnUnChkAll, &QPushButton::clicked, this, &StocktakeQueryTab::btnUnChkAllClick);
  connect(print, &QPushButton::clicked, this, &StocktakeQueryTab::btn_PrinClick);
  connect(exportButton, &QPushButton::clicked, this, &StocktakeQueryTab::btn_ExportClick);
  const std::pair<QRadioButton*, Mode> modes[] = {{rDj, Mode::Documents}, {rMx, Mode::Details}, {rYscm, Mode::Cells}};
  for (const auto& [button, m] : modes) connect(button, &QRadioButton::clicked, this, [this, m] { setMode(m); });
  connect(upper->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &StocktakeQueryTab::setDjbList);
  connect(upper->view(), &QAbstractItemView::doubleClicked, this, &StocktakeQueryTab::btn_ChaKanClick);
  connect(details->view(), &QAbstractItemView::doubleClicked, this, &StocktakeQueryTab::btn_ChaKanClick);
  goodsLabel->setVisible(false);
  tgname3->setVisible(false);
  connect(rYscm, &QRadioButton::toggled, goodsLabel, &QWidget::setVisible);
  connect(rYscm, &QRadioButton::toggled, tgname3, &QWidget::setVisible);
  connect(rMx, &QRadioButton::toggled, this, [keyLabel](bool on) {
    keyLabel->setText(on ? QStringLiteral("商品名称编号：") : QStringLiteral("单据号："));
  });
}

void StocktakeQueryTab::arrive() {
  const QDate today = QDate::currentDate();
  if (comCk3->count() == 0) stock::fillStockWarehouses(comCk3, QStringLiteral("所有仓库"));
  tdate31->setDate(QDate(today.year(), today.month(), 1));
  tdate32->setDate(today);
  btnCancel->setEnabled(canCancel);
  btnUnChkAll->setVisible(canCancel);
  tkey3->clear();
  rDj->setChecked(true);
  setMode(Mode::Documents);
}

void StocktakeQueryTab::setMode(Mode m) {
  mode_ = m;
  views_->setCurrentIndex(m == Mode::Details ? 1 : m == Mode::Cells ? 2 : 0);
  btnSearch3Click();
}

void StocktakeQueryTab::btnSearch3Click() {
  db::Statement s;
  const QString from = tdate31->date().toString(QStringLiteral("yyyy-MM-dd"));
  const QString to = tdate32->date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59");
  const QString key = typed(tkey3);
  switch (mode_) {
    case Mode::Documents:
      s.add(QStringLiteral("select a.*, a.pd_sl-a.kc_sl as cysl, c.ck_name, u.u_name from qmx_kcpd a "
                           "left join qmx_ckxx c on c.ck_sn=a.ck_sn left join qmx_user u on u.u_sn=a.u_sn "
                           "where a.pd_status=1 and a.pd_rq>=? and a.pd_rq<=?"),
            {from, to});
      if (!key.isEmpty()) s.add(QStringLiteral(" and a.gl_djh like ? escape '\\'"), {posting::likeContains(key)});
      break;
    case Mode::Details:
      s.add(QStringLiteral("select b.*, b.pd_sl-b.kc_sl as cysl, a.pd_rq, a.pd_checker, a.pd_chkrq, c.ck_name, "
                           "g.g_name, g.dw_name, g.gg_name from qmx_kcpdsp b join qmx_kcpd a on a.gl_djh=b.gl_djh "
                           "join qmx_goods g on g.g_sn=b.g_sn left join qmx_ckxx c on c.ck_sn=a.ck_sn "
                           "where a.pd_status=1 and a.pd_rq>=? and a.pd_rq<=?"),
            {from, to});
      if (!key.isEmpty()) {
        const QString k = posting::likeContains(key);
        s.add(QStringLiteral(" and (g.g_sn like ? escape '\\' or upper(g.g_jm) like upper(?) escape '\\' "
                             "or g.g_name like ? escape '\\')"),
              {k, k, k});
      }
      break;
    case Mode::Cells:
      s.add(QStringLiteral("select m.*, a.pd_rq, c.ck_name, g.g_name, co.color_name, cz.cm_name, b.pd_dj "
                           "from qmx_kcpdspmx m join qmx_kcpd a on a.gl_djh=m.gl_djh "
                           "join qmx_kcpdsp b on b.id=m.tid join qmx_goods g on g.g_sn=m.g_sn "
                           "left join qmx_ckxx c on c.ck_sn=a.ck_sn left join qmx_color co on co.color_sn=m.color_sn "
                           "left join qmx_cm cz on cz.cm_sn=m.cm_sn "
                           "where a.pd_status=1 and m.tid>0 and a.pd_rq>=? and a.pd_rq<=?"),
            {from, to});
      if (!key.isEmpty()) s.add(QStringLiteral(" and a.gl_djh like ? escape '\\'"), {posting::likeContains(key)});
      if (const QString g = typed(tgname3); !g.isEmpty())
        s.add(QStringLiteral(" and (g.g_sn like ? escape '\\' or g.g_name like ? escape '\\')"),
              {posting::likeContains(g), posting::likeContains(g)});
      break;
  }
  if (const QString wh = comCk3->code(); !wh.isEmpty() && wh != QLatin1String("-1"))
    s.add(QStringLiteral(" and a.ck_sn=?"), {wh});
  if (stock::boundToWarehouses())
    s.add(QStringLiteral(" and c.ck_asn like ? escape '\\'"), {posting::likeContains(state::curOperatorSn)});
  switch (mode_) {
    case Mode::Documents: s.add(QStringLiteral(" order by a.gl_djh desc")); break;
    case Mode::Details: s.add(QStringLiteral(" order by b.gl_djh desc, b.id")); break;
    case Mode::Cells: s.add(QStringLiteral(" order by m.gl_djh, m.g_sn, m.cm_sn, m.color_sn, m.id")); break;
  }
  rows_ = dm().db().query(s);
  switch (mode_) {
    case Mode::Documents: stock::fillQueryGrid(upper, rows_, kDocuments); setDjbList(); break;
    case Mode::Details: stock::fillQueryGrid(details, rows_, kDetails); break;
    case Mode::Cells: stock::fillQueryGrid(cells, rows_, kCells); break;
  }
}

void StocktakeQueryTab::setDjbList() {
  if (mode_ != Mode::Documents) return;
  const int r = upper->currentRow();
  const QString no = r < 0 ? QString() : upper->model()->value(r, QStringLiteral("gl_djh")).toString();
  stock::fillQueryGrid(lower,
       dm().db().query(QStringLiteral("select b.*, b.pd_sl-b.kc_sl as cysl, g.g_name, g.dw_name, g.gg_name, "
                                      "g.color_name from qmx_kcpdsp b join qmx_goods g on g.g_sn=b.g_sn "
                                      "where b.gl_djh=? order by b.id desc"),
                       {no}),
       kLines);
}

grid::GridView* StocktakeQueryTab::modeGrid() const {
  switch (mode_) {
    case Mode::Details: return details;
    case Mode::Cells: return cells;
    default: return upper;
  }
}

QString StocktakeQueryTab::currentDocNo() const {
  if (mode_ == Mode::Cells) return {};
  grid::GridView* g = modeGrid();
  const int r = g->currentRow();
  return r < 0 ? QString() : g->model()->value(r, QStringLiteral("gl_djh")).toString();
}

void StocktakeQueryTab::btn_UnChkClick() {
  if (!canCancel) return;
  if (mode_ != Mode::Documents) {
    msg::notify(QStringLiteral("取消审核操作只能在“单据表”进行。"));
    return;
  }
  const QString no = currentDocNo();
  if (no.isEmpty()) return;
  state::cancelResult.clear();
  posting::cancelAuditStocktake(no);
  if (state::cancelResult == QLatin1String("ok")) btnSearch3Click();
}

void StocktakeQueryTab::btnUnChkAllClick() {
  if (!canCancel || mode_ != Mode::Documents || upper->recordCount() == 0) return;
  const int r = upper->currentRow();
  if (r < 0) return;
  db::Database& db = dm().db();
  // The selected count's warehouse: its latest audited stocktake and what
  // came after it there.
  const QString warehouse = upper->model()->value(r, QStringLiteral("ck_sn")).toString();
  const posting::LastStocktake last = posting::lastStocktake(db, warehouse);
  if (last.docNo.isEmpty() || !msg::ask(posting::cascadeQuestion(last))) return;
  posting::CancelOptions options;
  options.batch = true;
  state::detailTable = QStringLiteral("kcpd");
  posting::CascadeResult result;
  try {
    result = posting::cancelAfterStocktake(db, last, warehouse, posting::PostingContext::current(), options,
                                           [](const QString& refusal) { msg::notify(refusal); });
  } catch (...) {
    state::detailTable.clear();
    throw;
  }
  state::detailTable.clear();
  msg::notify(posting::cascadeSummary(result));
  btnSearch3Click();
}

void StocktakeQueryTab::btn_ChaKanClick() {
  const QString no = currentDocNo();
  if (!no.isEmpty() && viewDocument) viewDocument(no);
}

void StocktakeQueryTab::btn_PrinClick() {
  if (mode_ == Mode::Cells || !printList) return;
  const bool documents = mode_ == Mode::Documents;
  QList<report::ListColumn> columns;
  for (const auto& [caption, column] : documents ? kDocuments : kDetails)
    columns.push_back({QString::fromUtf8(caption), QString::fromLatin1(column)});
  printList(documents ? QStringLiteral("库存盘点单据表") : QStringLiteral("库存盘点明细表"), columns, rows_,
            tdate31->date().toString(QStringLiteral("yyyy-MM-dd")),
            tdate32->date().toString(QStringLiteral("yyyy-MM-dd")));
}

void StocktakeQueryTab::btn_ExportClick() {
  grid::GridView* g = modeGrid();
  if (g->recordCount() == 0) return;
  const QString path = askExportPath();
  if (!path.isEmpty()) coreui::exportGridTo(*g, path);
}
