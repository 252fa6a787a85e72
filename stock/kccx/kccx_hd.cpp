/*
 * Lists the colour-and-size rows that the stock check finds out of step with the ledger and starts
 * the repairs for them. btnSearch1Click() is the hub: it builds the query from the warehouse and
 * key fields, keeps the result in list_ and fills the grid from it. Synchronising, single-item
 * checking and export work on that kept result and do nothing while it is empty. The recompute,
 * synchronise and single-item windows each get a callback to btnSearch1Click(), so a finished
 * repair can refresh list_ and the grid together.
 */
#include "stock/kccx/kccx_hd.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/services/text.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/exportpath.h"
#include "platform/grid/gridview.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/forms.h"
#include "platform/ui/guard.h"
#include "platform/ui/inputfilter.h"
#include "posting/replay/stockcheck.h"
#include "stock/kccx/kccx_dphd.h"
#include "stock/kccx/kccx_js.h"
#include "stock/kccx/kccx_tb.h"
#include "stock/kccx/stockwarehouses.h"
#include "stock/warehouses.h"

namespace {

// Result field and its caption. The constructor takes the captions from here and btnSearch1Click()
// the fields to show, so a field added to the query needs a pair here to be displayed.
const std::vector<std::pair<const char*, const char*>> kColumns = {
    {"g_sn", "商品编号"},  {"g_name", "商品名称"},    {"gg_name", "规格型号"},           {"color_name", "颜色"},
    {"cm_name", "尺码"},   {"t_sl", "数量"},          {"kc_sl", "当前库存"},             {"kc_zsl", "帐面库存(含未入库)"},
    {"gl_kc", "结存数量"}, {"ck_name", "所在仓库"},   {"dw_name", "单位"}};

}  // namespace

// One of the two settings is enough. The answer goes into the check query and decides whether
// kc_zsl is shown; TF_Kccx_Tb uses it too, for its choices and its run, so the windows agree on
// it.
bool TF_kccx_Hd::bookStock() { return settings::isTrue(settings::csSprk) || settings::isTrue(settings::csSpck); }

TF_kccx_Hd::TF_kccx_Hd(QWidget* parent) : BaseDialog(parent) {
  setObjectName("TF_kccx_Hd");
  setWindowTitle(QStringLiteral("库存核对"));
  resize(1000, 600);
  auto* root = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  tKey = new QLineEdit;
  inputfilter::install(tKey);
  comCk = new CodeCombo;
  auto* search = new QPushButton(QStringLiteral("查询(F2)"));
  auto* recompute = new QPushButton(QStringLiteral("重新计算"));
  btnKchd = new QPushButton(QStringLiteral("库存同步"));
  btnDphd = new QPushButton(QStringLiteral("单品核对"));
  auto* exportButton = new QPushButton(QStringLiteral("导出"));
  auto* exit = new QPushButton(QStringLiteral("退出"));
  top->addWidget(new QLabel(QStringLiteral("仓库：")));
  top->addWidget(comCk);
  top->addWidget(new QLabel(QStringLiteral("商品：")));
  top->addWidget(tKey, 1);
  for (QPushButton* b : {search, recompute, btnKchd, btnDphd, exportButton, exit}) {
    // Push buttons in a QDialog are auto-default, so without this Enter in the key field could
    // click one of them.
    b->setAutoDefault(false);
    top->addWidget(b);
  }
  root->addLayout(top);
  auto* note = new QLabel(QStringLiteral(
      "1. 列表中显示的是库存与进销存统计期末结存不一致的商品；\n"
      "2. 请先进行重新计算；\n"
      "3. 如果重新计算后仍不一致，再进行库存同步。"));
  root->addWidget(note);
  grid = new grid::GridView;
  for (const auto& [name, caption] : kColumns) grid->setCaption(name, caption);
  root->addWidget(grid, 1);
  ui::connectGuarded(search, &QPushButton::clicked, this, &TF_kccx_Hd::btnSearch1Click);
  ui::connectGuarded(recompute, &QPushButton::clicked, this, &TF_kccx_Hd::btn_CxjsClick);
  ui::connectGuarded(btnKchd, &QPushButton::clicked, this, &TF_kccx_Hd::btnKchdClick);
  ui::connectGuarded(btnDphd, &QPushButton::clicked, this, &TF_kccx_Hd::btnDphdClick);
  ui::connectGuarded(exportButton, &QPushButton::clicked, this, &TF_kccx_Hd::btn_ExportClick);
  connect(exit, &QPushButton::clicked, this, [this] { btn_ExitClick(); });
  // Double-clicking a row opens the same single-item check as the button.
  ui::connectGuarded(grid->view(), &QTableView::doubleClicked, this, &TF_kccx_Hd::btnDphdClick);
}

// The warehouse box must be filled before the search, which reads its code.
void TF_kccx_Hd::FormActivate() {
  tKey->clear();
  stock::fillStockWarehouses(comCk, QStringLiteral("所有仓库"));
  btnSearch1Click();
}

void TF_kccx_Hd::btnSearch1Click() {
  posting::StockCheckQuery q;
  q.operatorName = state::curOperatorName;
  q.warehouseSn = comCk->code();
  q.key = sanitizeText(tKey->text().trimmed());
  q.bookStock = bookStock();
  // Code "-1" names no single warehouse, so the operator's own warehouses go along with the query.
  if (q.warehouseSn == QLatin1String("-1")) q.warehouses = kccx::operatorWarehouses();
  list_ = posting::stockCheck(dm().db(), q);
  QStringList shown;
  for (const auto& [name, caption] : kColumns)
    if (bookStock() || QLatin1String(name) != QLatin1String("kc_zsl")) shown << name;
  grid->model()->setTable(list_.columns, list_.rows);
  grid->showColumns(shown);
}

void TF_kccx_Hd::btn_CxjsClick() {
  auto& js = forms::get<TF_Kccx_Js>();
  // Set before exec(), because the callback is called from inside the dialog's save.
  js.afterRun = [this] { btnSearch1Click(); };
  js.exec();
}

void TF_kccx_Hd::btnKchdClick() {
  if (list_.empty()) return;
  auto& tb = forms::get<TF_Kccx_Tb>();
  tb.setList(list_, [this] { btnSearch1Click(); });
  tb.exec();
}

void TF_kccx_Hd::btnDphdClick() {
  if (list_.empty()) return;
  // With no current row, -1 becomes 0 and the first row is taken; the empty check above guarantees
  // that this row exists.
  const int row = std::max(0, grid->currentRow());
  auto& dphd = forms::get<TF_Kccx_Dphd>();
  // Has to be set before exec(), which blocks until the dialog closes; it is cleared once that
  // call returns.
  kccx::skuCheckCaller = QStringLiteral("kccx_hd");
  dphd.setSource(TF_Kccx_Dphd::fromCheckList(list_, row), [this] { btnSearch1Click(); });
  dphd.exec();
  kccx::skuCheckCaller.clear();
}

void TF_kccx_Hd::btn_ExportClick() {
  if (list_.empty()) return;
  const QString path = coreui::askExportPath(this);
  // An empty path means no target was chosen, and nothing is written.
  if (!path.isEmpty()) coreui::exportGridTo(*grid, path);
}
