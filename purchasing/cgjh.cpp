#include "purchasing/cgjh.h"

#include "purchasing/cgjh_pending.h"
#include "purchasing/cgjh_print.h"

#include "core/services/oplog.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "platform/base/messages.h"
#include "platform/ui/codecombo.h"
#include <QTableWidget>
#include "posting/totalgap.h"

namespace {
// Saving also audits unless the parameter says "0" or "False".
bool auditsOnSave() { return settings::isTrue(settings::csShdj); }
}  // namespace

TF_Cgjh::TF_Cgjh(QWidget* parent)
    : DocumentForm(QStringLiteral("CJ"),
                   {QStringLiteral("采购进货"), QStringLiteral("待审核采购单"), QStringLiteral("供货商："),
                    QStringLiteral("收货仓库："), QStringLiteral("收货日期：")},
                   parent) {
  setPrinter(makeCgjhPrinter(*this));
  pendingTab()->configure(cgjhPendingConfig());
}

db::Row TF_Cgjh::headerFields(double payable, double paid) const {
  // Settled by the paid amount with the gap spread over the lines: the
  // payable becomes what was paid.
  const bool settleByPaid = settleBox()->code() == QLatin1String("0");
  const double due = settleByPaid && settings::csXsjgts == QLatin1String("0") ? paid : payable;
  const documents::Header& h = store().kind().header;
  return {{h.payable, due},
          {h.paid, paid},
          {h.settle, settleByPaid ? 0 : 1},
          {QStringLiteral("j_yhje"), 0},
          {QStringLiteral("j_hkje"), 0},
          {QStringLiteral("j_th"), 0},
          {QStringLiteral("j_crk"), settings::isTrue(settings::csSprk) ? 0 : 1},
          {QStringLiteral("j_qk"), 0},
          {QStringLiteral("j_yffs"), QString()},
          {h.contract, QString()}};
}

void TF_Cgjh::addSaveSteps(posting::SaveInput& in, double payable, double paid) {
  if (settleBox()->code() == QLatin1String("0") && payable != paid)
    in.after.push_back([payable, paid](db::Database& db, const QString& docNo) {
      posting::balancePurchaseTotal(db, docNo, payable, paid, posting::PostingContext::current());
    });
  // The pending document's log line belongs to its save; an audit writes its own.
  if (!auditsOnSave()) {
    const int rows = entryGrid()->rowCount();
    in.after.push_back([rows](db::Database& db, const QString& docNo) {
      writeLog(db, QStringLiteral("增加未审核进货单") + docNo + QStringLiteral("，共") + QString::number(rows) +
                       QStringLiteral("种商品"));
    });
  }
}

double TF_Cgjh::scanPrice(const db::ResultSet& goods) const {
  if (goods.size() == 0) return 0;
  if (settings::csCgdj == QLatin1String("1")) return goods.number(0, QStringLiteral("g_scjj"));
  if (settings::csCgdj == QLatin1String("2")) return goods.number(0, QStringLiteral("g_jj"));
  return goods.number(0, QStringLiteral("g_pjjj"));
}

bool TF_Cgjh::confirmSave() {
  if (!auditsOnSave())
    return msg::ask(QStringLiteral("单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的采购单，"
                                   "可以在“待审核采\r\n\r\n购单”面板中，进行修改及审核操作！"));
  return msg::ask(QStringLiteral("单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“进退货查询”"
                                 "功能中取消审核！"));
}

void TF_Cgjh::afterSave(const QString& docNo, int) {
  if (auditsOnSave()) checkDj(docNo);
}
