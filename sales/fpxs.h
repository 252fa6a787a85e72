/*
 * Binds the shared ledger screen to the sales invoice dialogs: each override fetches its dialog
 * from forms::get when the base class asks, so this class keeps no dialog pointers of its own.
 */
#pragma once
#include "coreui/documents/sided/invoiceledger.h"
#include "platform/ui/forms.h"
#include "sales/fpxs_sele.h"

// "销售发票管理": the customer side of the invoice ledger screen.
class TF_Fpxs : public InvoiceLedgerScreen {
  Q_OBJECT
 public:
  explicit TF_Fpxs(QWidget* parent = nullptr);
  static InvoiceScreenSide customers();

 protected:
  InvoiceEntryDialog& entryDialog() override { return forms::get<TF_Fpxs_Sele>(); }
  InvoiceRegisterDialog& registerDialog() override { return forms::get<TF_Fpxs_Sele2>(); }
  InvoiceRecalcDialog& recalcDialog() override { return forms::get<TF_Fpxs_Js>(); }
  void viewDocument(const QString& docNo) override;
};
