/*
 * Supplies the customer-side wording, report templates and prefixes that configure the shared
 * invoice ledger screen, and previews the document behind a ledger row. customers() fills one
 * plain settings object, and the constructor passes it to the base class before its own body runs.
 * viewDocument picks a report by number prefix and passes it to posting::showDocument with a
 * preview callback.
 */
#include "sales/fpxs.h"

#include "core/state/settings.h"
#include "core/state/state.h"
#include "platform/ui/windowing.h"
#include "posting/print/documentprint.h"
#include "shell/settings/prinsele.h"

InvoiceScreenSide TF_Fpxs::customers() {
  InvoiceScreenSide s;
  s.lists = invoicelists::customers();
  s.panel = PartnerPanel::customers();
  s.panel.allCaption.clear();  // no "all customers" tick on this screen
  s.caption = QStringLiteral("销售发票管理");
  s.pendingTab = QStringLiteral("销售发票管理");
  s.ledgerTab = QStringLiteral("销售发票统计");
  s.partnerLabel = QStringLiteral("客户名称：");
  s.codeCaption = QStringLiteral("客户编号");
  s.nameCaption = QStringLiteral("客户名称");
  s.entryNote = QStringLiteral("注：修改、删除功能只对单据号以“XP”开头的单据起作用。");
  s.noPartner = QStringLiteral("请选择客户！");
  s.registerPrefixes = {QStringLiteral("XS"), QStringLiteral("WX")};
  s.registerRefused = QStringLiteral("只能登记销售单的发票信息！");
  // The sales screen answers both with the audit's words.
  s.modifyOutsideDetail = QStringLiteral("审核操作只能在“明细表”进行。");
  s.deleteOutsideDetail = QStringLiteral("审核操作只能在“明细表”进行。");
  s.auditRight = 15;
  // This is the address of the global, not a copy, so the base screen works on the same current
  // customer as the rest of the program.
  s.currentPartner = &state::curCustomerSn;
  s.clearPartnerOnShow = true;
  s.detailTemplate = QStringLiteral("fpxsmxb.fr3");
  s.detailDataSet = QStringLiteral("fpxsmxb");
  s.summaryTemplate = QStringLiteral("fpxshzb.fr3");
  s.summaryDataSet = QStringLiteral("fpxshzb");
  s.pendingDetailTitle = QStringLiteral("待审核销售发票明细表");
  return s;
}

TF_Fpxs::TF_Fpxs(QWidget* parent) : InvoiceLedgerScreen(customers(), parent) { setObjectName("TF_Fpxs"); }

// XS and XT numbers are handled, and another prefix falls through with nothing shown. The callback
// prefers the showReport hook when one is set.
void TF_Fpxs::viewDocument(const QString& docNo) {
  auto preview = [this](report::Report& r) { showReport ? showReport(r) : r.showPreview(this); };
  if (docNo.startsWith(QLatin1String("XS"))) {
    if (settings::isTrue(settings::csCs010)) {
      state::HandOver h{{state::printStyleKind, QStringLiteral("spxs")}};
      windowing::runModal(forms::get<TF_PrinSele>());
    }
    // The file setting is read after the style dialog has closed, so a change made there counts.
    // An empty setting falls back to spxs.fr3.
    posting::showDocument(settings::salesReportFile.isEmpty() ? QStringLiteral("spxs.fr3") : settings::salesReportFile,
                          docNo, QStringLiteral("spxs"), preview);
  } else if (docNo.startsWith(QLatin1String("XT"))) {
    posting::showDocument(settings::returnReportFile.isEmpty() ? QStringLiteral("xsth.fr3")
                                                               : settings::returnReportFile,
                          docNo, QStringLiteral("xsth"), preview);
  }
}
