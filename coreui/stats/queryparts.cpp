/*
 * Cancels the audit of documents by number, singly or as a list, and words the report on such a
 * run. The outcome of each call comes back through the shared text state::cancelResult, which is
 * cleared before the call so that an earlier "ok" is not counted again, and cleared at the end for
 * later readers.
 */
#include "coreui/stats/queryparts.h"

#include "core/state/state.h"
#include "platform/base/messages.h"
#include "posting/audit/cancelaudit.h"

namespace stats {

bool cancelOne(const QString& docNo) {
  state::cancelResult.clear();
  posting::cancelAuditByNumber(docNo);
  const bool done = state::cancelResult == QLatin1String("ok");
  state::cancelResult.clear();
  return done;
}

std::optional<int> cancelListed(const QStringList& numbers) {
  // A No gives nullopt, which callers can tell from 0, a run that cancelled nothing.
  if (!msg::ask(QStringLiteral("您的操作将取消当前界面中所有已审核的单据，\r\n\r\n（如需取消审核某个单据，请按【否(N)】！），"
                               "\r\n\r\n如果在取消审核结束后仍有未取消审核的单据，\r\n\r\n请单独取消审核！")))
    return std::nullopt;
  int done = 0;
  {
    state::HandOver h{{state::detailTable, QStringLiteral("kcpd")}};
    for (const QString& no : numbers) {
      state::cancelResult.clear();
      // A refusal is shown by the routine; the run goes on.
      posting::cancelAuditByNumber(no);
      if (state::cancelResult == QLatin1String("ok")) ++done;
    }
    state::cancelResult.clear();
  }
  return done;
}

QString cancelReport(int listed, int done) {
  return QStringLiteral("取消审核完成，共 ") + QString::number(listed) + QStringLiteral(" 个单据，") +
         QStringLiteral("\r\n\r\n") + QStringLiteral("取消审核 ") + QString::number(done) + QStringLiteral(" 个单据，") +
         QStringLiteral("\r\n\r\n") + QStringLiteral("如果有未取消审核的单据，") + QStringLiteral("\r\n\r\n") +
         QStringLiteral("请单独取消审核！");
}

}  // namespace stats
