/*
 * Overwrites one side of the stock check's differences with the other, in the direction chosen in
 * the box. The opener hands over its list through setList(), FormActivate() fills the choices, and
 * btnSaveClick() confirms, synchronises and has the opener run its check again.
 */
#include "stock/kccx/kccx_tb.h"

#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "stock/kccx/dialogparts.h"
#include "core/state/dates.h"
#include "core/state/state.h"
#include "platform/base/messages.h"
#include "platform/ui/guard.h"
#include "posting/replay/stockcheck.h"
#include "stock/kccx/kccx_hd.h"
#include "stock/kccx/progress.h"

TF_Kccx_Tb::TF_Kccx_Tb(QWidget* parent) : BaseDialog(parent) {
  setObjectName("TF_Kccx_Tb");
  setWindowTitle(QStringLiteral("库存同步"));
  auto* root = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  comKctb = new QComboBox;
  form->addRow(QStringLiteral("选择数据同步方式："), comKctb);
  root->addLayout(form);
  kccx::addNotes(root, QStringLiteral(
      "1. 结存数量正确而仓库的当前库存不对时，可用结存数量替换当前库存；\n"
      "2. 当前库存正确而结存数量不对时，可用当前库存替换结存数量；\n"
      "3. 同步会修改数据，并且不可恢复，同步前请先备份数据。"));
  kccx::addConfirmExitRow(root, this, [this] { btnSaveClick(); }, [this] { btnExitClick(); });
}

void TF_Kccx_Tb::FormActivate() {
  comKctb->clear();
  // The position in this list is what btnSaveClick() passes as the mode, so the captions' order
  // carries meaning and must match what synchroniseStock() expects.
  comKctb->addItems(posting::stockSyncCaptions(TF_kccx_Hd::bookStock()));
  comKctb->setCurrentIndex(0);
}

void TF_Kccx_Tb::btnSaveClick() {
  // A refusal closes the dialog with nothing changed.
  if (!msg::ask(QStringLiteral("库存数据同步将修改商品的库存，\r\n\r\n并且不可恢复。现在是否同步？"))) {
    reject();
    return;
  }
  ui::guard(this, [&] {
    posting::StockSyncContext ctx;
    ctx.bookStock = TF_kccx_Hd::bookStock();
    ctx.mode = comKctb->currentIndex();
    ctx.operatorName = state::curOperatorName;
    ctx.now = dates::now();
    ctx.settings = posting::LedgerSettings::current();
    {
      // Scoped so that the progress window disappears before the recheck and the final message.
      kccx::Progress progress(this, QStringLiteral("库存同步"));
      posting::synchroniseStock(dm().db(), list_, ctx, progress.callback());
    }
    // Runs after the synchronisation, so the opener's list shows the new state; if the
    // synchronisation throws, neither this nor accept() is reached.
    if (recheck_) recheck_();
    msg::notify(QStringLiteral("同步完成！"));
    accept();
  });
}
