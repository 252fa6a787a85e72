/*
 * Asks for a start date and a warehouse, then rebuilds the ledger balances from that date.
 * FormActivate() resets both fields; btnSaveClick() confirms, recomputes under a progress window,
 * refreshes the opener's list and reports any merged stock rows.
 */
#include "stock/kccx/kccx_js.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "stock/kccx/dialogparts.h"
#include "platform/base/messages.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/guard.h"
#include "posting/replay/recompute.h"
#include "stock/kccx/progress.h"
#include "stock/warehouses.h"

TF_Kccx_Js::TF_Kccx_Js(QWidget* parent) : BaseDialog(parent) {
  setObjectName("TF_Kccx_Js");
  setWindowTitle(QStringLiteral("重新计算结存数据"));
  auto* root = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  tdate1 = kccx::dateField();
  comCk = new CodeCombo;
  form->addRow(QStringLiteral("开始计算日期："), tdate1);
  form->addRow(QStringLiteral("当前仓库："), comCk);
  root->addLayout(form);
  kccx::addNotes(root, QStringLiteral(
      "1. 当进销存统计中的期初、期末、入库、出库、销售数量不一致时使用本功能；\n"
      "2. 重新计算从开始计算日期起重算每个商品在每个仓库的结存数量、成本均价和库存金额；\n"
      "3. 重新计算也可使商品资料中的库存与库存查询中的库存一致；\n"
      "4. 重新计算会修改数据，并且不可恢复；\n"
      "5. 重新计算前请先备份数据。"));
  kccx::addConfirmExitRow(root, this, [this] { btnSaveClick(); }, [this] { btnExitClick(); });
}

void TF_Kccx_Js::FormActivate() {
  // Each activation starts again from the first day of last month, whatever date was used before.
  tdate1->setDate(kccx::firstDayOfLastMonth());
  stock::fillStockWarehouses(comCk, QStringLiteral("所有仓库"));
}

void TF_Kccx_Js::btnSaveClick() {
  // Answering no closes the whole dialog instead of returning to the fields.
  if (!msg::ask(QStringLiteral("重新计算会修改期末结存及其他数据，\r\n\r\n并且不可恢复。现在是否重新计算？"))) {
    reject();
    return;
  }
  ui::guard(this, [&] {
    const QString from = tdate1->date().toString("yyyy-MM-dd");
    // Declared outside the inner block because the merged rows are reported after the progress
    // window is gone.
    posting::RecomputeOutcome out;
    {
      // The block ends this object's life, so the progress window is gone before the opener's list
      // is re-run and the message appears.
      kccx::Progress progress(this, QStringLiteral("重新计算结存数据"));
      out = posting::recomputeLedger(dm().db(), from, comCk->code(), posting::LedgerSettings::current(),
                                     progress.callback());
    }
    if (afterRun) afterRun();
    // Merged duplicates are listed one per line; with none, the plain message is enough.
    if (out.merged.isEmpty())
      msg::notify(QStringLiteral("重新计算完成！"));
    else
      msg::notifyDetails(QStringLiteral("重新计算完成！"),
                         QStringLiteral("合并的重复库存记录（商品 / 仓库：行数）：\n") + out.merged.join('\n'));
    accept();
  });
}
