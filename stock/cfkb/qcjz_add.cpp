#include "stock/cfkb/qcjz_add.h"

#include <QColor>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/services/lookups.h"
#include "core/state/state.h"
#include "core/state/dates.h"
#include "coreui/matrixmodel.h"
#include "platform/base/messages.h"
#include "platform/base/rounding.h"
#include "platform/base/usererror.h"
#include "platform/ui/guard.h"
#include "posting/ledgers/ledgersettings.h"
#include "stock/rules/qckc_opening.h"

namespace {

// An opening entry keeps every cell, zeros too: a "0" cell shows apart from
// a counted one (the totals keep the input grid's colours).
class OpeningCells : public MatrixModel {
 public:
  OpeningCells(matrix::ColorSizeMatrix& m, QObject* parent) : MatrixModel(m, Look::Input, parent) {}
  QVariant data(const QModelIndex& index, int role) const override {
    if (role == Qt::ForegroundRole && index.isValid() && isDataCell(index.row(), index.column()) &&
        cellText(index.row(), index.column()) == QLatin1String("0"))
      return QColor(Qt::gray);
    return MatrixModel::data(index, role);
  }
};

}  // namespace

TF_Qcjz_Add::TF_Qcjz_Add(QWidget* parent) : BaseDialog(parent) {
  setObjectName("TF_Qcjz_Add");
  setWindowTitle(QStringLiteral("商品期初建账"));
  resize(640, 420);
  auto* form = new QFormLayout;
  lgsn = new QLabel(this);
  lgname = new QLabel(this);
  ldw = new QLabel(this);
  lck = new QLabel(this);
  tcbj = new QLineEdit(this);
  tcbj->setObjectName("tcbj");
  tcbj->setMaxLength(9);
  tcbj->setValidator(new QDoubleValidator(0, 1e8, 2, tcbj));
  tsl = new QLineEdit(this);
  tsl->setReadOnly(true);
  form->addRow(QStringLiteral("商品编号："), lgsn);
  form->addRow(QStringLiteral("商品名称："), lgname);
  form->addRow(QStringLiteral("单位："), ldw);
  form->addRow(QStringLiteral("仓库："), lck);
  form->addRow(QStringLiteral("数量："), tsl);
  form->addRow(QStringLiteral("成本价："), tcbj);
  model = new OpeningCells(grid, this);
  cxGrid = new QTableView(this);
  cxGrid->setModel(model);
  cxGrid->horizontalHeader()->hide();
  cxGrid->verticalHeader()->hide();
  ui::connectGuarded(model, &MatrixModel::totalChanged, this,
                     [this](double total) { tsl->setText(roundedText(total, 6)); });
  auto* ok = new QPushButton(QStringLiteral("确定(F5)"), this);
  auto* cancel = new QPushButton(QStringLiteral("取消(Esc)"), this);
  ui::connectGuarded(ok, &QPushButton::clicked, this, [this] { saveValue(); });
  ui::connectGuarded(cancel, &QPushButton::clicked, this, [this] { reject(); });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* l = new QVBoxLayout(this);
  l->addLayout(form);
  l->addWidget(cxGrid, 1);
  l->addLayout(buttons);
}

void TF_Qcjz_Add::prepare(const QString& goodsSn, const QString& warehouseSn, const QString& flag) {
  btnFlag = flag;
  saved = false;
  goodsSn_ = goodsSn;
  warehouseSn_ = warehouseSn;
  db::Database& db = dm().ADOConn;
  if (flag == QLatin1String("2"))
    stock::openingGridOf(db, goodsSn, warehouseSn, grid);
  else
    stock::openingGrid(db, goodsSn, grid);
  model->reload();
  const auto g = db.query("SELECT g_name, dw_name, g_jj FROM qmx_goods WHERE g_sn=? ORDER BY id LIMIT 1", {goodsSn});
  lgsn->setText(goodsSn);
  lgname->setText(g.empty() ? QString() : g.text(0, "g_name"));
  ldw->setText(g.empty() ? QString() : g.text(0, "dw_name"));
  lck->setText(db.scalar("SELECT ck_name FROM qmx_ckxx WHERE ck_sn=?", {warehouseSn}).toString());
  tcbj->setText(QString::number(g.empty() ? 0.0 : g.number(0, "g_jj"), 'f', 2));
  tsl->setText(roundedText(grid.total(), 6));
}

void TF_Qcjz_Add::saveValue() {
  db::Database& db = dm().ADOConn;
  const bool ok = ui::guard(this, [&] {
    stock::saveOpening(db,
                       {.goodsSn = goodsSn_,
                        .warehouseSn = warehouseSn_,
                        .grid = &grid,
                        .cost = tcbj->text().toDouble(),
                        .change = btnFlag == QLatin1String("2"),
                        .today = dates::today(),
                        .operatorName = state::curOperatorName,
                        .defaultUserName = defaultUserName(db)},
                       posting::LedgerSettings::current());
  });
  if (!ok) return;
  saved = true;
  accept();
}
