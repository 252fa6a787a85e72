#include "stock/cfkb/cfkb_sele.h"

#include <QComboBox>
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
#include "core/matrix/matrixdb.h"
#include "coreui/matrixmodel.h"
#include "platform/base/messages.h"
#include "platform/base/rounding.h"
#include "platform/base/usererror.h"
#include "platform/ui/combobox.h"
#include "platform/ui/guard.h"
#include "posting/documentstore.h"
#include "stock/warehouses.h"

TF_Cfkb_Sele::TF_Cfkb_Sele(QWidget* parent) : BaseDialog(parent) {
  setObjectName("TF_Cfkb_Sele");
  resize(640, 420);
  tsp = new QLineEdit(this);
  tsp->setObjectName("tsp");
  gname = new QLabel(this);
  comCk = new QComboBox(this);
  tdj = new QLineEdit(this);
  tdj->setValidator(new QDoubleValidator(0, 1e9, 6, tdj));
  lsl = new QLabel(this);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("商品编号："), tsp);
  form->addRow(QStringLiteral("商品名称："), gname);
  form->addRow(QStringLiteral("仓库："), comCk);
  form->addRow(QStringLiteral("单价："), tdj);
  form->addRow(QStringLiteral("数量："), lsl);
  model = new MatrixModel(grid, MatrixModel::Look::Input, this);
  cxGrid = new QTableView(this);
  cxGrid->setModel(model);
  cxGrid->horizontalHeader()->hide();
  cxGrid->verticalHeader()->hide();
  ui::connectGuarded(model, &MatrixModel::totalChanged, this,
                     [this](double total) { lsl->setText(roundedText(total, 6)); });
  ui::connectGuarded(tsp, &QLineEdit::returnPressed, this, [this] { takeGoods(); });
  ui::connectGuarded(comCk, &QComboBox::currentIndexChanged, this, [this] { takeGoods(); });
  auto* ok = new QPushButton(QStringLiteral("确定(F5)"), this);
  auto* cancel = new QPushButton(QStringLiteral("取消(Esc)"), this);
  ui::connectGuarded(ok, &QPushButton::clicked, this, [this] { btnOKClick(); });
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

void TF_Cfkb_Sele::prepare(const QString& prefix, const QString& no, const QString& date, const QString& headerGoods) {
  prefix_ = prefix;
  docNo = no;
  date_ = date;
  headerGoods_ = headerGoods;
  added = false;
  setWindowTitle(prefix == QLatin1String("CF") ? QStringLiteral("商品信息(拆分入库)")
                                               : QStringLiteral("商品信息(捆绑出库)"));
  QSignalBlocker block(comCk);
  stock::fillStockWarehouses(comCk, QString());
  tsp->clear();
  gname->clear();
  tdj->clear();
  grid.setLayout({}, {});
  model->reload();
  lsl->setText(QStringLiteral("0"));
}

void TF_Cfkb_Sele::takeGoods() {
  const QString goods = tsp->text().trimmed();
  if (goods.isEmpty()) return;
  db::Database& db = dm().ADOConn;
  const auto g = db.query("SELECT g_name, colorz_sn, cmz_sn FROM qmx_goods WHERE g_sn=? AND coalesce(g_jy,0)=0 "
                          "AND g_sn<>'00000000' ORDER BY id LIMIT 1",
                          {goods});
  if (g.empty() || goods == headerGoods_) {
    msg::notify(QStringLiteral("该商品不存在，请重新输入！"));
    return;
  }
  gname->setText(g.text(0, "g_name"));
  matrix::layoutFromGroups(db, g.text(0, "colorz_sn"), g.text(0, "cmz_sn"), grid);
  // A component may take no more than each cell holds there.
  if (prefix_ == QLatin1String("KB")) {
    matrix::fillFromStock(db, goods, comboCode(comCk), grid, true);
    grid.clearQuantities();
  }
  model->reload();
  const QVariant cost = db.scalar("SELECT kc_cbj FROM qmx_kcsp WHERE g_sn=? AND ck_sn=?", {goods, comboCode(comCk)});
  tdj->setText(roundedText(cost.isNull() ? 0.0 : cost.toDouble(), 6));
}

void TF_Cfkb_Sele::btnOKClick() {
  if (gname->text().isEmpty()) return msg::notify(QStringLiteral("请输入商品编号！"));
  if (comboCode(comCk).isEmpty()) return msg::notify(QStringLiteral("请选择仓库！"));
  if (!(grid.total() > 0)) return msg::notify(QStringLiteral("请在表格中输入商品数量！"));
  if (prefix_ == QLatin1String("KB") && grid.firstBreach())
    return msg::notify(QStringLiteral("捆绑数量不允许大于库存数量！"));
  posting::LineInput in;
  in.goodsSn = tsp->text().trimmed();
  const double price = tdj->text().toDouble(), qty = grid.total();
  in.amounts.price = in.amounts.taxedPrice = price;
  in.amounts.qty = qty;
  in.amounts.amount = in.amounts.total = price * qty;
  for (const matrix::FilledCell& c : grid.filledCells()) in.cells.push_back({c.colorSn, c.sizeSn, c.qty});
  in.extra = {{QStringLiteral("ck_sn"), comboCode(comCk)}};
  try {
    docNo = posting::DocumentStore::forPrefix(dm().ADOConn, prefix_).addLine(docNo, date_, in).docNo;
  } catch (const UserError& e) {
    return msg::notify(e.text());
  }
  added = true;
  accept();
}
