/*
 * Keeps the opening stock of goods per warehouse, with all enabled goods on the left and those
 * already having a stock row in the chosen warehouse on the right. seleLeft() and seleGoods()
 * rebuild the two lists from the database, using the warehouse combo, the search boxes and the
 * class filter. Adding, modifying and deleting are done by separate dialogs, after which the
 * affected lists are read again. FormActivate() must fill the combo first, since both queries bind
 * its warehouse code; initFlag_ holds back the combo's handler meanwhile.
 */
#include "stock/cfkb/qcjz.h"

#include <QAbstractItemView>
#include <QColor>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/db/statement.h"
#include "coreui/combofill.h"
#include "platform/base/messages.h"
#include "platform/grid/gridview.h"
#include "platform/grid/resultmodel.h"
#include "platform/ui/combobox.h"
#include "platform/ui/guard.h"
#include "platform/ui/inputfilter.h"
#include "posting/store/documentstore.h"
#include "stock/cfkb/qcjz_add.h"
#include "stock/cfkb/qcjz_dele.h"
#include "stock/rules/qckc_opening.h"

namespace {

void fillGrid(grid::GridView* grid, const db::ResultSet& rs) {
  grid->model()->setTable(rs.columns, rs.rows);
}

// Returns an empty string both when no row is current and when the column is missing; callers take
// empty as nothing chosen.
QString cell(grid::GridView* grid, const QString& column) {
  const int row = grid->currentRow();
  const int col = grid->model()->columnIndex(column);
  if (row < 0 || col < 0) return {};
  return grid->model()->index(row, col).data(Qt::EditRole).toString();
}

// A list whose marked rows (a non-empty `mark` column) draw in their colour.
class MarkedRows : public grid::ResultModel {
 public:
  MarkedRows(const QString& mark, const QColor& color, QObject* parent)
      : grid::ResultModel(parent), mark_(mark), color_(color) {}
  QVariant data(const QModelIndex& index, int role) const override {
    // The mark is looked up by column name for the cell's row, so the whole row is coloured, not
    // just the mark's cell. The queries must therefore return '' and not "否" for unmarked goods.
    if (role == Qt::ForegroundRole && index.isValid() && !value(index.row(), mark_).toString().isEmpty())
      return color_;
    return grid::ResultModel::data(index, role);
  }

 private:
  QString mark_;
  QColor color_;
};

grid::GridView* makeGrid(QWidget* parent, const std::vector<std::pair<const char*, const char*>>& captions,
                         const QString& mark, const QColor& color) {
  auto* g = new grid::GridView(parent);
  // The grid is the model's parent, so the model is destroyed with it.
  g->setModel(new MarkedRows(mark, color, g));
  QStringList shown;
  for (const auto& [column, caption] : captions) {
    g->setCaption(QString::fromLatin1(column), QString::fromUtf8(caption));
    shown << QString::fromLatin1(column);
  }
  // Columns without a caption here remain in the model unshown; gc_sn is one of them, and
  // btnRDispClick() reads it from there.
  g->showColumns(shown);
  return g;
}

}  // namespace

TF_Qcjz::TF_Qcjz(QWidget* parent) : BaseDialog(parent) {
  setObjectName("TF_Qcjz");
  setWindowTitle(QStringLiteral("库存商品期初建帐"));
  resize(1200, 680);
  comCkxx = new QComboBox(this);
  comCkxx->setObjectName("comCkxx");
  tKey = new QLineEdit(this);
  tkey2 = new QLineEdit(this);
  for (QLineEdit* e : {tKey, tkey2}) inputfilter::install(e);
  gridLeft = makeGrid(this, {{"g_sn", "商品编号"}, {"g_name", "商品名称"}, {"dw_name", "单位"}, {"gg_name", "款型说明"},
                             {"color_name", "颜色"}, {"g_jj", "进价"}, {"jz", "已建账"}},
                      QStringLiteral("jz"), Qt::red);
  gridLeft->setCountCaption(QStringLiteral("商品合计："));
  gridRight = makeGrid(this, {{"g_sn", "商品编号"}, {"g_name", "商品名称"}, {"dw_name", "单位"}, {"gg_name", "款型说明"},
                              {"color_name", "颜色"}, {"kc_sl", "库存数量"}, {"kc_cbj", "成本价"}, {"yw", "已发生业务"}},
                       QStringLiteral("yw"), QColor(0, 128, 0));
  gridRight->setCountCaption(QStringLiteral("合计："));
  // Several rows can be marked for deletion, and whole-row selection is what lets selectedRows()
  // in selectedGoods() find them.
  gridRight->view()->setSelectionMode(QAbstractItemView::ExtendedSelection);
  gridRight->view()->setSelectionBehavior(QAbstractItemView::SelectRows);

  auto* add = new QPushButton(QStringLiteral("增加到仓库(F2)"), this);
  auto* modi = new QPushButton(QStringLiteral("修改数量或成本价(F3)"), this);
  auto* search = new QPushButton(QStringLiteral("商品查询(F4)"), this);
  auto* exit = new QPushButton(QStringLiteral("退出(Esc)"), this);
  ui::connectGuarded(add, &QPushButton::clicked, this, [this] { btnAddClick(); });
  ui::connectGuarded(modi, &QPushButton::clicked, this, [this] { btnModiClick(); });
  ui::connectGuarded(search, &QPushButton::clicked, this, [this] { btnSearchClick(); });
  ui::connectGuarded(exit, &QPushButton::clicked, this, [this] { reject(); });
  // The left box filters as it is typed in. tkey2 has no such connection, so its text takes effect
  // at the next seleGoods(), for example by F4.
  ui::connectGuarded(tKey, &QLineEdit::textChanged, this, [this] { seleLeft(); });
  ui::connectGuarded(comCkxx, &QComboBox::currentIndexChanged, this, [this] {
    // Set during FormActivate(), where filling the combo would otherwise run both queries for each
    // index change.
    if (initFlag_ == QLatin1String("1")) return;
    seleLeft();
    seleGoods();
  });
  ui::connectGuarded(gridLeft->view(), &QTableView::doubleClicked, this, [this] { btnAddClick(); });
  ui::connectGuarded(gridRight->view(), &QTableView::doubleClicked, this, [this] { btnModiClick(); });
  auto* menu = new QMenu(this);
  ui::connectGuarded(menu->addAction(QStringLiteral("修改数量或成本价(&W)")), &QAction::triggered, this,
                     [this] { btnModiClick(); });
  ui::connectGuarded(menu->addAction(QStringLiteral("显示该类别商品(&X)")), &QAction::triggered, this,
                     [this] { btnRDispClick(); });
  ui::connectGuarded(menu->addAction(QStringLiteral("删除所选商品(&Y)")), &QAction::triggered, this,
                     [this] { btnDeleClick(); });
  ui::connectGuarded(menu->addAction(QStringLiteral("显示所有商品(&Z)")), &QAction::triggered, this,
                     [this] { btnRAllClick(); });
  gridRight->view()->setContextMenuPolicy(Qt::CustomContextMenu);
  // The view reports the point in viewport coordinates; mapping it from the view itself would
  // shift the menu by the size of the headers.
  ui::connectGuarded(gridRight->view(), &QWidget::customContextMenuRequested, this,
                     [this, menu](const QPoint& p) { menu->popup(gridRight->view()->viewport()->mapToGlobal(p)); });

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("仓库："), this));
  top->addWidget(comCkxx);
  top->addStretch();
  for (QPushButton* b : {add, modi, search, exit}) top->addWidget(b);
  auto* left = new QGroupBox(QStringLiteral("商品信息"), this);
  auto* ll = new QVBoxLayout(left);
  auto* lf = new QHBoxLayout;
  lf->addWidget(new QLabel(QStringLiteral("查找："), left));
  lf->addWidget(tKey);
  ll->addLayout(lf);
  ll->addWidget(gridLeft, 1);
  auto* right = new QGroupBox(QStringLiteral("仓库中已建账商品"), this);
  right->setMinimumWidth(569);
  auto* rl = new QVBoxLayout(right);
  auto* rf = new QHBoxLayout;
  rf->addWidget(new QLabel(QStringLiteral("查找："), right));
  rf->addWidget(tkey2);
  rl->addLayout(rf);
  rl->addWidget(gridRight, 1);
  auto* middle = new QHBoxLayout;
  middle->addWidget(left, 1);
  middle->addWidget(right, 1);
  auto* l = new QVBoxLayout(this);
  l->addLayout(top);
  l->addLayout(middle, 1);
}

QString TF_Qcjz::warehouseSn() const { return comboCode(comCkxx); }

void TF_Qcjz::FormActivate() {
  // From here to the end the combo's handler is off, and the lists are loaded once, explicitly,
  // after the warehouse is settled.
  initFlag_ = QStringLiteral("1");
  fillCodeCombo(comCkxx, QStringLiteral("qmx_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                QStringLiteral("id"), QString());
  if (comCkxx->count() > 0) comCkxx->setCurrentIndex(0);
  // Without a warehouse there is nothing to open stock in. The flag is reset before the message so
  // that this early exit doesn't leave the combo's handler switched off, and openWarehouses is
  // called only if it was set.
  if (comCkxx->count() == 0) {
    initFlag_ = QStringLiteral("0");
    msg::notify(QStringLiteral("没有仓库信息，需要先添加仓库信息！"));
    reject();
    if (openWarehouses) openWarehouses();
    return;
  }
  // The class filter is dropped on each activation, but text left in the two search boxes still
  // applies to the lists loaded next.
  classFilter_.clear();
  seleLeft();
  seleGoods();
  initFlag_ = QStringLiteral("0");
}

void TF_Qcjz::seleLeft() {
  db::Statement s;
  // jz is "是" when the goods has any stock row in this warehouse, even with quantity 0. It is the
  // test btnAddClick() makes before adding.
  s.add("SELECT g.id, g.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, g.g_jj, "
        "CASE WHEN EXISTS (SELECT 1 FROM qmx_kcsp k WHERE k.g_sn=g.g_sn AND k.ck_sn=?) THEN '是' ELSE '' END AS jz "
        "FROM qmx_goods g WHERE coalesce(g.g_jy,0)=0 AND g.g_sn<>'00000000'",
        {warehouseSn()});
  const QString key = tKey->text().trimmed();
  if (!key.isEmpty()) {
    // One pattern is bound five times, once for each column searched. The ESCAPE clause must stay
    // with it, so that a typed % or _ escaped in the pattern is matched literally.
    const QString k = posting::likeContains(key);
    s.add(" AND (upper(g.g_name) LIKE upper(?) ESCAPE '\\' OR upper(g.g_jm) LIKE upper(?) ESCAPE '\\' OR "
          "upper(g.g_sn) LIKE upper(?) ESCAPE '\\' OR upper(g.g_sptm) LIKE upper(?) ESCAPE '\\' OR "
          "upper(g.gg_name) LIKE upper(?) ESCAPE '\\')",
          {k, k, k, k, k});
  }
  s.add(" ORDER BY g.g_sn");
  fillGrid(gridLeft, dm().ADOConn.query(s));
}

void TF_Qcjz::seleGoods() {
  db::Statement s;
  // yw is "是" when a document line with a non-empty gl_djh exists for the goods in the same
  // warehouse; lines with a null or blank number don't count. The join leaves out goods without a
  // stock row, the ones the left list shows unmarked.
  s.add("SELECT DISTINCT g.id, g.gc_sn, g.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, k.kc_sl, k.kc_cbj, "
        "g.g_jm, g.g_jj, g.colorz_sn, g.cmz_sn, "
        "CASE WHEN EXISTS (SELECT 1 FROM qmx_goodslist l WHERE l.g_sn=g.g_sn AND l.ck_sn=k.ck_sn AND "
        "coalesce(l.gl_djh,'')<>'') THEN '是' ELSE '' END AS yw "
        "FROM qmx_goods g JOIN qmx_kcsp k ON k.g_sn=g.g_sn WHERE k.ck_sn=? AND coalesce(g.g_jy,0)=0 AND "
        "g.g_sn<>'00000000'",
        {warehouseSn()});
  const QString key = tkey2->text().trimmed();
  if (!key.isEmpty()) {
    const QString k = posting::likeContains(key);
    s.add(" AND (upper(g.g_name) LIKE upper(?) ESCAPE '\\' OR upper(g.g_jm) LIKE upper(?) ESCAPE '\\' OR "
          "upper(g.g_sn) LIKE upper(?) ESCAPE '\\' OR upper(g.gg_name) LIKE upper(?) ESCAPE '\\')",
          {k, k, k, k});
  }
  // Added on top of the search text, and it stays in force when the warehouse changes, until
  // btnRAllClick() or a new activation clears it.
  if (!classFilter_.isEmpty()) s.add(" AND g.gc_sn=?", {classFilter_});
  s.add(" ORDER BY g.gc_sn, g.id");
  fillGrid(gridRight, dm().ADOConn.query(s));
}

void TF_Qcjz::btnAddClick() {
  const QString goods = cell(gridLeft, "g_sn");
  if (goods.isEmpty()) return;
  // Asked of the database and not read from the jz mark, since the list may be older than the
  // stock rows.
  if (!dm().ADOConn.query("SELECT id FROM qmx_kcsp WHERE g_sn=? AND ck_sn=?", {goods, warehouseSn()}).empty()) {
    msg::notify(QStringLiteral("当前仓库中已存在该商品，不能重复建账！"));
    return;
  }
  auto* dialog = new TF_Qcjz_Add(this);
  dialog->prepare(goods, warehouseSn(), QStringLiteral("1"));
  dialog->exec();
  const bool saved = dialog->saved;
  dialog->deleteLater();
  // Leaving the dialog without saving keeps both lists as they are, along with their current rows.
  if (!saved) return;
  seleLeft();
  seleGoods();
  // Refilling the grid loses its place, so the goods just added is made current again.
  gridLeft->locate(goods);
}

void TF_Qcjz::btnModiClick() {
  const QString goods = cell(gridRight, "g_sn");
  if (goods.isEmpty()) return;
  // Once the goods has had business in this warehouse its opening figures are locked. The check
  // runs at the click, independent of the yw mark shown in the list.
  if (stock::openingHasBusiness(dm().ADOConn, goods, warehouseSn())) {
    msg::notify(QStringLiteral("该商品发生过业务，不能修改建账信息！"));
    return;
  }
  auto* dialog = new TF_Qcjz_Add(this);
  dialog->prepare(goods, warehouseSn(), QStringLiteral("2"));
  dialog->exec();
  dialog->deleteLater();
  // The left list isn't read again: its mark depends on a stock row existing, not on the quantity
  // or cost in it.
  seleGoods();
  gridRight->locate(goods);
}

void TF_Qcjz::btnSearchClick() { seleGoods(); }

void TF_Qcjz::btnRDispClick() {
  tkey2->clear();
  // Taken before seleGoods() refills the grid, while the current row is still the one clicked. A
  // goods without a class gives an empty filter, which lists all classes.
  classFilter_ = cell(gridRight, "gc_sn");
  seleGoods();
}

void TF_Qcjz::btnRAllClick() {
  // The search text is cleared as well, since it would go on narrowing the list after the class
  // filter is gone.
  tkey2->clear();
  classFilter_.clear();
  seleGoods();
}

QStringList TF_Qcjz::selectedGoods() const {
  QStringList out;
  const int col = gridRight->model()->columnIndex("g_sn");
  // Each selected row comes back once, as its index in column 0, so the code is fetched separately
  // from the g_sn column of the same row.
  for (const QModelIndex& i : gridRight->view()->selectionModel()->selectedRows(0)) {
    const QModelIndex source = gridRight->model()->index(i.row(), col);
    out << source.data(Qt::EditRole).toString();
  }
  // With no row selected the current one stands in, so the menu also works on a row that is merely
  // current.
  if (out.isEmpty() && !cell(gridRight, "g_sn").isEmpty()) out << cell(gridRight, "g_sn");
  return out;
}

void TF_Qcjz::btnDeleClick() {
  if (gridRight->recordCount() == 0) return;
  auto* dialog = new TF_Qcjz_Dele(this);
  dialog->prepare(selectedGoods(), warehouseSn());
  dialog->exec();
  dialog->deleteLater();
  // Both lists are read again whether or not anything was deleted, as the dialog's result isn't
  // looked at; a deletion changes the left list's marks too.
  seleLeft();
  seleGoods();
}

void TF_Qcjz::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_F2: btnAddClick(); return;
    case Qt::Key_F3: btnModiClick(); return;
    case Qt::Key_F4: btnSearchClick(); return;
    // Other keys go to the base dialog; the three handled above return without reaching it.
    default: BaseDialog::keyPressEvent(event);
  }
}
