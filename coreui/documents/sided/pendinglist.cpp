/*
 * Fills the list part of a print description from a document kind's header fields, so one column
 * layout serves different kinds and the caller supplies only the partner and last columns.
 */
#include "coreui/documents/sided/pendinglist.h"

#include "core/documents/documents.h"

void describePendingList(docprint::PrintDescription& d, const documents::TDocKind& k,
                         const report::ListColumn& partner, const report::ListColumn& last) {
  const documents::Header& h = k.header;
  const QString money = QStringLiteral("#,##0.00");
  // Both lists are assigned, not appended to, so columns set earlier are replaced.
  d.listColumns = {{QStringLiteral("单据号"), h.number, 1.5},
                   {QStringLiteral("开单日期"), h.date, 1.1},
                   partner,
                   {QStringLiteral("仓库"), QStringLiteral("ck_name"), 1},
                   {QStringLiteral("应付金额"), h.payable, 1.1, report::HAlign::Right, money},
                   {QStringLiteral("实付金额"), h.paid, 1.1, report::HAlign::Right, money},
                   {QStringLiteral("经办人"), QStringLiteral("u_name"), 0.8},
                   {QStringLiteral("操作员"), h.operatorName, 0.8},
                   last};
  // The same two fields fill the money columns above; keep them in step.
  d.listSums = {h.payable, h.paid};
}
