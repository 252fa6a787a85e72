#pragma once
#include "masterdata/dossiers/ghslx.h"
#include "masterdata/dossiers/partnerdossier.h"
#include "platform/ui/forms.h"

// "供货商管理": the dossier of one supplier.
class TF_GhsZhgl : public PartnerDossier {
  Q_OBJECT
 public:
  // Opens the supplier list; set by the main window.
  inline static std::function<void()> openSupplierList;
  explicit TF_GhsZhgl(QWidget* parent = nullptr) : PartnerDossier(dossiers::supplierSide(), &openSupplierList, parent) {}

 protected:
  LogEntryDialog& addDialog() override { return forms::get<TF_Ghslx_Add>(); }
  LogEntryDialog& modifyDialog() override { return forms::get<TF_Ghslx_Modi>(); }
};
