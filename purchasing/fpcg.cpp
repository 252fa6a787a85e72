/*
 * Configures the shared invoice ledger screen for suppliers and previews the document behind a
 * ledger row. suppliers() fills the settings that the constructor passes to the base class, and
 * viewDocument picks a report by the prefix of the document number.
 */
#include "purchasing/fpcg.h"

#include "core/state/settings.h"
#include "core/state/state.h"
#include "posting/print/documentprint.h"

InvoiceScreenSide TF_Fpcg::suppliers() {
  InvoiceScreenSide s;
  s.lists = invoicelists::suppliers();
  s.panel = PartnerPanel::suppliers();
  s.caption = QStringLiteral("进货发票管理");
  s.pendingTab = QStringLiteral("进货发票管理");
  s.ledgerTab = QStringLiteral("进货发票统计");
  s.partnerLabel = QStringLiteral("供货商名称：");
  s.codeCaption = QStringLiteral("供货商编号");
  s.nameCaption = QStringLiteral("供货商名称");
  s.entryNote = QStringLiteral("注：修改、删除功能只对单据号以“CP”开头的单据起作用。");
  s.noPartner = QStringLiteral("请选择供货商！");
  s.registerPrefixes = {QStringLiteral("CJ")};
  s.registerRefused = QStringLiteral("只能登记采购单的发票信息！");
  s.modifyOutsideDetail = QStringLiteral("修改操作只能在“明细表”进行。");
  s.deleteOutsideDetail = QStringLiteral("删除操作只能在“明细表”进行。");
  s.auditRight = 14;
  // The address is stored, not the value, so the screen can follow later changes of the current
  // supplier.
  s.currentPartner = &state::curSupplierSn;
  s.detailTemplate = QStringLiteral("fpcgmxb.fr3");
  s.detailDataSet = QStringLiteral("fpcgmxb");
  s.summaryTemplate = QStringLiteral("fpcghzb.fr3");
  s.summaryDataSet = QStringLiteral("fpcghzb");
  s.pendingDetailTitle = QStringLiteral("待审核进货发票明细表");
  return s;
}

TF_Fpcg::TF_Fpcg(QWidget* parent) : InvoiceLedgerScreen(suppliers(), parent) { setObjectName("TF_Fpcg"); }

void TF_Fpcg::viewDocument(const QString& docNo) {
  // A showReport hook, when set, receives the report in place of the preview window.
  auto preview = [this](report::Report& r) { showReport ? showReport(r) : r.showPreview(this); };
  if (docNo.startsWith(QLatin1String("CJ"))) {
    // A report file named in the settings wins; an empty setting falls back to the built-in name.
    // The return branch works the same way, and a number with neither prefix shows nothing.
    posting::showDocument(settings::purchaseReportFile.isEmpty() ? QStringLiteral("cgjh.fr3")
                                                                 : settings::purchaseReportFile,
                          docNo, QStringLiteral("cgjh"), preview);
  } else if (docNo.startsWith(QLatin1String("CT"))) {
    posting::showDocument(settings::purchaseReturnReportFile.isEmpty() ? QStringLiteral("cgth.fr3")
                                                                       : settings::purchaseReturnReportFile,
                          docNo, QStringLiteral("cgth"), preview);
  }
}
