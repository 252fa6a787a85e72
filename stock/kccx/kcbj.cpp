#include "stock/kccx/kcbj.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QTableView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/services/text.h"
#include "core/state/settings.h"
#include "coreui/exportpath.h"
#include "platform/grid/gridview.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/forms.h"
#include "platform/ui/guard.h"
#include "platform/ui/periodmenu.h"
#include "platform/ui/inputfilter.h"
#include "stock/kccx/dialogparts.h"
#include "stock/rules/kccx_alarm.h"
#include "stock/warehouses.h"
#include "core/state/dates.h"

TF_Kcbj::TF_Kcbj(QWidget* parent) : BaseDialog(parent) {
  setObjectName("TF_Kcbj");
  setWindowTitle(QStringLiteral("库存报警查询"));
  resize(1000, 600);
  auto* root = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  comCk = new CodeCombo;
  tkey = new QLineEdit;
  inputfilter::install(tkey);
  top->addWidget(new QLabel(QStringLiteral("当前仓库：")));
  top->addWidget(comCk);
  top->addWidget(tkey, 1);
  QPushButton* buttons[5];
  const char* captions[] = {"查询(F2)", "修改数量", "打印", "导出", "退出"};
  for (int i = 0; i < 5; ++i) {
    buttons[i] = new QPushButton(QString::fromUtf8(captions[i]));
    buttons[i]->setAutoDefault(false);
    top->addWidget(buttons[i]);
  }
  root->addLayout(top);
  grid = new grid::GridView;
  grid->setCountCaption(QStringLiteral("商品合计："));
  root->addWidget(grid, 1);
  auto* lower = new QHBoxLayout;
  lblGoods = new QLabel(QStringLiteral("进货销售明细："));
  tdate1 = kccx::dateField();
  tdate2 = kccx::dateField();
  auto* search1 = new QPushButton(QStringLiteral("查询"));
  search1->setAutoDefault(false);
  auto* periods = new QPushButton(QStringLiteral("…"));
  periods->setAutoDefault(false);
  periods->setFixedWidth(24);
  periodMenu = period::makeMenu(this, tdate1, tdate2, [this] { ui::guard(this, [this] { btnSearch1Click(); }); });
  periods->setMenu(periodMenu);
  lower->addWidget(lblGoods, 1);
  lower->addWidget(tdate1);
  lower->addWidget(new QLabel(QStringLiteral("至")));
  lower->addWidget(tdate2);
  lower->addWidget(periods);
  lower->addWidget(search1);
  root->addLayout(lower);
  moveGrid = new grid::GridView;
  moveGrid->setCountCaption(QStringLiteral("单据合计："));
  root->addWidget(moveGrid, 1);
  ui::connectGuarded(search1, &QPushButton::clicked, this, &TF_Kcbj::btnSearch1Click);
  ui::connectGuarded(grid->view(), &QTableView::clicked, this, &TF_Kcbj::btnSearch1Click);
  ui::connectGuarded(buttons[0], &QPushButton::clicked, this, &TF_Kcbj::btnCxClick);
  ui::connectGuarded(buttons[1], &QPushButton::clicked, this, &TF_Kcbj::btnModi1Click);
  ui::connectGuarded(buttons[2], &QPushButton::clicked, this, &TF_Kcbj::btn_PrinClick);
  ui::connectGuarded(buttons[3], &QPushButton::clicked, this, &TF_Kcbj::btn_ExportClick);
  connect(buttons[4], &QPushButton::clicked, this, &QDialog::reject);
  showReport = [this](report::Report& r) { r.showPreview(this); };
  ui::connectGuarded(comCk, &QComboBox::currentIndexChanged, this, [this] {
    if (!activating_) btnCxClick();
  });
}

void TF_Kcbj::FormActivate() {
  activating_ = true;
  stock::fillStockWarehouses(comCk, QStringLiteral("所有仓库"));
  tkey->clear();
  tdate2->setDate(dates::currentDate());
  tdate1->setDate(QDate(dates::currentDate().year(), dates::currentDate().month(), 1));
  activating_ = false;
  btnCxClick();
}

void TF_Kcbj::btn_PrinClick() {
  if (list_.empty()) return;
  report::Report r = kccx::gridReport(*grid, QStringLiteral("库存报警商品"), {"t_sl"}, {{"ckName", comCk->currentText()}});
  showReport(r);
}

void TF_Kcbj::btnCxClick() {
  auto& db = dm().db();
  list_ = db.query(kccx::stockAlarm(db, comCk->code(), sanitizeText(tkey->text().trimmed())));
  grid->model()->setTable(list_.columns, list_.rows);
  const std::vector<std::pair<const char*, const char*>> columns = {
      {"g_sn", "商品编号"},   {"g_name", "商品名称"}, {"dw_name", "单位"},     {"gg_name", "款型说明"},
      {"g_sccs", "生产厂商"}, {"color_name", "颜色"}, {"cm_name", "尺码"},     {"t_sl", "当前库存"},
      {"g_zdkc", "最低库存"}, {"g_scjj", "最近进价"}};
  QStringList shown;
  for (const auto& [name, caption] : columns) {
    grid->setCaption(name, caption);
    if (settings::canSeeCost || QLatin1String(name) != QLatin1String("g_scjj")) shown << name;
  }
  grid->showColumns(shown);
  btnSearch1Click();
}

void TF_Kcbj::btnSearch1Click() {
  const int row = std::max(0, grid->currentRow());
  const QString goods = list_.empty() ? QString() : list_.text(row, "g_sn");
  lblGoods->setText(QStringLiteral("进货销售明细：") + (list_.empty() ? QString() : list_.text(row, "g_name")));
  moves_ = dm().db().query(kccx::goodsMovements(goods, comCk->code(), tdate1->date().toString("yyyy-MM-dd"),
                                                 tdate2->date().toString("yyyy-MM-dd")));
  moveGrid->model()->setTable(moves_.columns, moves_.rows);
  const std::vector<std::pair<const char*, const char*>> columns = {
      {"rq", "日期"},      {"djh", "单据编号"}, {"dnote", "单据类型"}, {"ghskh", "供货商/客户"},
      {"rksl", "入库数量"}, {"cksl", "出库数量"}, {"ck_name", "仓库"},   {"u_name", "经手人"},
      {"a_name", "操作员"}};
  QStringList shown;
  for (const auto& [name, caption] : columns) {
    moveGrid->setCaption(name, caption);
    shown << name;
  }
  moveGrid->showColumns(shown);
  moveGrid->setFooterVisible(true);
  moveGrid->setSummary("rksl", grid::Summary::Sum);
  moveGrid->setSummary("cksl", grid::Summary::Sum);
}

void TF_Kcbj::btnModi1Click() {
  // A floor holds in every warehouse, so it is changed only over all of them.
  if (comCk->code() != QLatin1String("-1") || list_.empty()) return;
  auto& modi = forms::get<TF_Kcbj_Modi>();
  modi.setGoods(list_.text(std::max(0, grid->currentRow()), "g_sn"));
  modi.exec();
  btnCxClick();
}

void TF_Kcbj::btn_ExportClick() {
  if (list_.empty()) return;
  const QString path = coreui::askExportPath(this);
  if (!path.isEmpty()) coreui::exportGridTo(*grid, path);
}

TF_Kcbj_Modi::TF_Kcbj_Modi(QWidget* parent) : BaseDialog(parent) {
  setObjectName("TF_Kcbj_Modi");
  setWindowTitle(QStringLiteral("修改商品库存下限"));
  auto* root = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  tzdkc = new QSpinBox;
  tzdkc->setRange(-9999, 99999);
  form->addRow(QStringLiteral("新库存下限："), tzdkc);
  root->addLayout(form);
  kccx::addConfirmExitRow(root, this, [this] { btnOKClick(); }, [this] { reject(); });
}

void TF_Kcbj_Modi::FormActivate() {
  const auto g = dm().db().query("SELECT g_name, g_zdkc FROM qmx_goods WHERE g_sn=?", {goods_});
  setWindowTitle(QStringLiteral("修改商品库存下限") + (g.empty() ? QString() : " - " + g.text(0, "g_name") +
                                                   QStringLiteral("（当前下限 ") + g.text(0, "g_zdkc") + "）"));
  tzdkc->setValue(1);
  tzdkc->setFocus();
}

void TF_Kcbj_Modi::btnOKClick() {
  ui::guard(this, [&] {
    kccx::setStockFloor(dm().db(), goods_, tzdkc->value());
    accept();
  });
}
