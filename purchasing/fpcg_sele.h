/*
 * Specialises the three shared invoice dialogs for suppliers: each class only passes
 * supplierInvoiceDialogs() to its base, so a change to that set reaches entry, registration and
 * recalculation together.
 */
#pragma once
#include "coreui/documents/sided/invoicedialogs.h"

// The purchase invoice dialogs: the supplier side of the invoice dialogs.
InvoiceDialogSide supplierInvoiceDialogs();

class TF_Fpcg_Sele : public InvoiceEntryDialog {
  Q_OBJECT
 public:
  explicit TF_Fpcg_Sele(QWidget* parent = nullptr) : InvoiceEntryDialog(supplierInvoiceDialogs(), parent) {}
};
class TF_Fpcg_Sele2 : public InvoiceRegisterDialog {
  Q_OBJECT
 public:
  explicit TF_Fpcg_Sele2(QWidget* parent = nullptr) : InvoiceRegisterDialog(supplierInvoiceDialogs(), parent) {}
};
class TF_Fpcg_Js : public InvoiceRecalcDialog {
  Q_OBJECT
 public:
  explicit TF_Fpcg_Js(QWidget* parent = nullptr) : InvoiceRecalcDialog(supplierInvoiceDialogs(), parent) {}
};
