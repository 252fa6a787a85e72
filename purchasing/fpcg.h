/*
 * Binds the shared invoice ledger screen to the supplier dialogs by overriding its dialog getters
 * and its document preview.
 */
#pragma once
#include "coreui/documents/sided/invoiceledger.h"
#include "platform/ui/forms.h"
#include "purchasing/fpcg_sele.h"

// "进货发票管理": the supplier side of the invoice ledger screen.
class TF_Fpcg : public InvoiceLedgerScreen {
  Q_OBJECT
 public:
  explicit TF_Fpcg(QWidget* parent = nullptr);
  static InvoiceScreenSide suppliers();

 protected:
  // The getters return references to forms held by the forms registry, so callers must not delete
  // them.
  InvoiceEntryDialog& entryDialog() override { return forms::get<TF_Fpcg_Sele>(); }
  InvoiceRegisterDialog& registerDialog() override { return forms::get<TF_Fpcg_Sele2>(); }
  InvoiceRecalcDialog& recalcDialog() override { return forms::get<TF_Fpcg_Js>(); }
  void viewDocument(const QString& docNo) override;
};
