/*
 * Takes a start date, a warehouse and a choice about document prices, and re-costs outgoing rows
 * with them. FormActivate presets the inputs; btnSaveClick packs them into a CostSyncRun, runs it
 * under a progress display, then calls the opener's afterRun and closes.
 */
#include "stock/kccx/qmxtj_tb.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "platform/base/messages.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/guard.h"
#include "posting/replay/costsync.h"
#include "stock/kccx/dialogparts.h"
#include "stock/kccx/progress.h"
#include "stock/warehouses.h"

TF_Qmxtj_Tb::TF_Qmxtj_Tb(QWidget* parent) : BaseDialog(parent) {
  setObjectName("TF_Qmxtj_Tb");
  setWindowTitle(QStringLiteral("出库成本价同步"));
  auto* root = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  tdate1 = kccx::dateField();
  comCk = new CodeCombo;
  chkJg = new QCheckBox(QStringLiteral("修改原始单据的价格（销售单修改成本价）"));
  form->addRow(QStringLiteral("开始同步日期："), tdate1);
  form->addRow(QStringLiteral("当前仓库："), comCk);
  form->addRow(QString(), chkJg);
  root->addLayout(form);
  kccx::addNotes(root, QStringLiteral(
      "1. 一般情况下不需要进行出库成本价同步；\n"
      "2. 商品已经销售后才录入日期在销售之前的进货单时，销售的成本与实际成本不一致，需要同步；\n"
      "3. 正常的顺序是先入库后出库；\n"
      "4. 同步会修改数据，并且不可恢复，同步前请先备份数据。"));
  kccx::addConfirmExitRow(root, this, [this] { btnSaveClick(); }, [this] { btnExitClick(); });
}

void TF_Qmxtj_Tb::FormActivate() {
  tdate1->setDate(kccx::firstDayOfLastMonth());
  chkJg->setChecked(false);
  stock::fillStockWarehouses(comCk, QStringLiteral("所有仓库"));
}

void TF_Qmxtj_Tb::btnSaveClick() {
  // Declining closes the dialog through reject(), so no run starts and afterRun is not called.
  if (!msg::ask(QStringLiteral("价格同步会修改数据，\r\n\r\n并且不可恢复。现在是否同步？"))) {
    reject();
    return;
  }
  // If the run throws, afterRun, the success message and accept() are skipped and the dialog stays
  // open.
  ui::guard(this, [&] {
    posting::CostSyncRun run;
    run.startDate = tdate1->date().toString("yyyy-MM-dd");
    run.warehouseSn = comCk->code();
    run.documentLines = chkJg->isChecked();
    run.settings = posting::LedgerSettings::current();
    {
      // The inner block ends the progress display before afterRun refreshes the opener and the
      // message appears.
      kccx::Progress progress(this, windowTitle());
      posting::synchroniseOutgoingCosts(dm().db(), run, progress.callback());
    }
    if (afterRun) afterRun();
    msg::notify(QStringLiteral("单价同步完成！"));
    accept();
  });
}
