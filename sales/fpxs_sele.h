/*
 * Gives the shared entry, register and recalculation dialogs their customer side. Each class adds
 * just a constructor that passes customerInvoiceDialogs() to its base, which leaves the behaviour
 * there and gives forms::get a distinct type to look up.
 */
#pragma once
#include "coreui/documents/sided/invoicedialogs.h"

// The sales invoice dialogs: the customer side of the invoice dialogs.
InvoiceDialogSide customerInvoiceDialogs();

class TF_Fpxs_Sele : public InvoiceEntryDialog {
  Q_OBJECT
 public:
  explicit TF_Fpxs_Sele(QWidget* parent = nullptr) : InvoiceEntryDialog(customerInvoiceDialogs(), parent) {}
};
class TF_Fpxs_Sele2 : public InvoiceRegisterDialog {
  Q_OBJECT
 public:
  explicit TF_Fpxs_Sele2(QWidget* parent = nullptr) : InvoiceRegisterDialog(customerInvoiceDialogs(), parent) {}
};
class TF_Fpxs_Js : public InvoiceRecalcDialog {
  Q_OBJECT
 public:
  explicit TF_Fpxs_Js(QWidget* parent = nullptr) : InvoiceRecalcDialog(customerInvoiceDialogs(), parent) {}
};
