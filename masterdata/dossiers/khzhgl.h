#pragma once
#include "masterdata/dossiers/khlx.h"
#include "masterdata/dossiers/partnerdossier.h"
#include "platform/ui/forms.h"

// "客户管理": the dossier of one customer.
class TF_Khzhgl : public PartnerDossier {
  Q_OBJECT
 public:
  // Opens the customer list; set by the main window.
  inline static std::function<void()> openCustomerList;
  explicit TF_Khzhgl(QWidget* parent = nullptr) : PartnerDossier(dossiers::customerSide(), &openCustomerList, parent) {}

 protected:
  LogEntryDialog& addDialog() override { return forms::get<TF_Khlx_Add>(); }
  LogEntryDialog& modifyDialog() override { return forms::get<TF_Khlx_Modi>(); }
};
