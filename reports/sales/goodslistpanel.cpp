/*
 * Lists the goods in use in a grid that floats over the parent and reports the chosen one through
 * picked. Typing reloads the rows with a filter, while the other ways in reuse what was read
 * before. Hiding keeps the rows and the current row, so current() also answers for a hidden panel.
 */
#include "reports/sales/goodslistpanel.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/documents/documents.h"
#include "coreui/stats/rules/conditions.h"
#include "platform/grid/gridview.h"
#include "platform/grid/resultmodel.h"
#include "platform/ui/guard.h"

GoodsListPanel::GoodsListPanel(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("pnl_Goods"));
  setFrameShape(QFrame::StyledPanel);
  // The panel lies over other widgets, which would show through without a filled background.
  setAutoFillBackground(true);
  auto* v = new QVBoxLayout(this);
  grid_ = new grid::GridView(this);
  grid_->setModel(new grid::ResultModel(grid_));
  grid_->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->view()->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
  const QList<QPair<QString, QString>> captions = {
      {"g_sn", "商品编号"}, {"g_name", "商品名称"}, {"gc_name", "商品类别"}, {"dw_name", "单位"},
      {"gg_name", "规格型号"}, {"color_name", "颜色"}, {"g_bz", "备注"}};
  QStringList shown;
  for (const auto& [field, caption] : captions) {
    grid_->setCaption(field, caption);
    shown << field;
  }
  grid_->showColumns(shown);
  v->addWidget(grid_, 1);
  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("确定(F5)"), this);
  auto* exit = new QPushButton(QStringLiteral("退出(Esc)"), this);
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(exit);
  v->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, [this] { take(); });
  connect(exit, &QPushButton::clicked, this, [this] { hidePanel(); });
  connect(grid_->view(), &QAbstractItemView::doubleClicked, this, [this] { ui::guard(this, [this] { take(); }); });
  // An explicit hide keeps the panel from appearing together with its parent.
  hide();
}

void GoodsListPanel::load(const QString& text) {
  db::Database& db = dm().db();
  // The left join keeps goods whose class is missing; their gc_name is then null.
  db::Statement s{QStringLiteral("SELECT g.g_sn, g.g_name, c.gc_name, g.dw_name, g.gg_name, g.color_name, g.g_bz, "
                                 "g.g_jm FROM qmx_goods g LEFT JOIN qmx_goodsclass c ON c.gc_sn=g.gc_sn "
                                 "WHERE g.g_jy=0 AND g.g_sn<>?"),
                  {documents::kPlaceholderGoods}};
  stats::matchKey(s, db, text, {QStringLiteral("g.g_name"), QStringLiteral("g.g_jm"), QStringLiteral("g.g_sn"),
                                QStringLiteral("g.gg_name")});
  s.add(QStringLiteral(" ORDER BY g.g_sn"));
  const db::ResultSet rows = db.query(s);
  grid_->model()->setTable(rows.columns, rows.rows);
  // A current row from the start lets take() work without a click.
  if (!rows.empty()) grid_->setCurrentRow(0);
  // Set only after the rows are in the grid, so a load that ends early is tried again by loadOnce.
  // A filtered load counts too: showLast then shows those rows.
  loaded_ = true;
}

void GoodsListPanel::showFiltered(const QString& text) {
  load(text);
  show();
  raise();
}

void GoodsListPanel::loadOnce() {
  if (!loaded_) load({});
}

void GoodsListPanel::showLast() {
  loadOnce();
  show();
  raise();
}

int GoodsListPanel::rowCount() const { return grid_->model()->rowCount(); }

// Empty without a current row or for a column the query does not select.
QString GoodsListPanel::current(const QString& column) const {
  const int r = grid_->currentRow();
  if (r < 0 || r >= rowCount()) return {};
  const int c = grid_->model()->columnIndex(column);
  return c < 0 ? QString() : grid_->model()->value(r, c).toString();
}

// Without a current goods the panel stays open and nothing is emitted. It is hidden before the
// signal, so a receiver already finds shown() false, yet can still read further columns through
// current().
void GoodsListPanel::take() {
  const QString sn = current(QStringLiteral("g_sn"));
  if (sn.isEmpty()) return;
  hidePanel();
  emit picked(sn, current(QStringLiteral("g_name")));
}
