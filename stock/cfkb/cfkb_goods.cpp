/*
 * Lets the user pick one goods from a result set the caller has already loaded. prepare() keeps
 * the full set in all_, and goodsFilter() rebuilds the grid from it on each change of the search
 * text, without querying again. Confirming puts the code of the current row in chosen and accepts;
 * leaving by the exit button keeps chosen empty.
 */
#include "stock/cfkb/cfkb_goods.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "platform/grid/gridview.h"
#include "platform/grid/resultmodel.h"
#include "platform/ui/guard.h"
#include "platform/ui/inputfilter.h"

TF_Cfkb_Goods::TF_Cfkb_Goods(QWidget* parent) : BaseDialog(parent) {
  setObjectName("TF_Cfkb_Goods");
  setWindowTitle(QStringLiteral("查找商品"));
  resize(720, 420);
  tGoods = new QLineEdit(this);
  inputfilter::install(tGoods);
  grid = new grid::GridView(this);
  grid->setModel(new grid::ResultModel(grid));
  QStringList shown;
  for (const auto& [column, caption] : std::initializer_list<std::pair<const char*, const char*>>{
           {"g_sn", "商品编号"}, {"g_name", "商品名称"}, {"dw_name", "单位"}, {"gg_name", "款型说明"},
           {"color_name", "颜色"}, {"kc_sl", "库存数量"}}) {
    grid->setCaption(QString::fromLatin1(column), QString::fromUtf8(caption));
    shown << QString::fromLatin1(column);
  }
  grid->showColumns(shown);
  auto* ok = new QPushButton(QStringLiteral("确定(F5)"), this);
  auto* exit = new QPushButton(QStringLiteral("退出(Esc)"), this);
  ui::connectGuarded(tGoods, &QLineEdit::textChanged, this, [this](const QString& t) { goodsFilter(t); });
  ui::connectGuarded(grid->view(), &QTableView::doubleClicked, this, [this] { btnOkClick(); });
  ui::connectGuarded(ok, &QPushButton::clicked, this, [this] { btnOkClick(); });
  ui::connectGuarded(exit, &QPushButton::clicked, this, [this] { reject(); });
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("查找商品："), this));
  top->addWidget(tGoods, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(exit);
  auto* l = new QVBoxLayout(this);
  l->addLayout(top);
  l->addWidget(grid, 1);
  l->addLayout(buttons);
}

void TF_Cfkb_Goods::prepare(const db::ResultSet& goods) {
  all_ = goods;
  chosen.clear();
  tGoods->clear();
  // Called directly because clear() emits no textChanged when the box is already empty, and the
  // grid would then keep the previous goods.
  goodsFilter(QString());
  tGoods->setFocus();
}

void TF_Cfkb_Goods::goodsFilter(const QString& key) {
  // Both sides are upper-cased, so "ab" finds "AB01". A key of blanks trims to nothing and matches
  // the whole set.
  const QString k = key.trimmed().toUpper();
  std::vector<QVariantList> rows;
  for (int i = 0; i < all_.size(); ++i) {
    const bool match = k.isEmpty() || all_.text(i, "g_name").toUpper().contains(k) ||
                       all_.text(i, "g_jm").toUpper().contains(k) || all_.text(i, "g_sn").toUpper().contains(k);
    if (match) rows.push_back(all_.rows[size_t(i)]);
  }
  grid->model()->setTable(all_.columns, std::move(rows));
  if (grid->recordCount() > 0) grid->setCurrentRow(0);
}

void TF_Cfkb_Goods::btnOkClick() {
  // With no goods matching, confirming does nothing and the dialog stays open.
  if (grid->recordCount() == 0) return;
  const int row = grid->currentRow(), c = grid->model()->columnIndex("g_sn");
  if (row < 0 || c < 0) return;
  // Read from the grid's model, not from all_: after filtering, row 0 of the grid may be row 7 of
  // all_.
  chosen = grid->model()->index(row, c).data(Qt::EditRole).toString();
  accept();
}
