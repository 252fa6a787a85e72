#pragma once
#include <optional>

#include "coreui/documents/documentform.h"
#include "platform/ui/codecombo.h"
#include "shell/admin/user2.h"
#include "shell/designer/djbz.h"

// A document window whose handler comes from the staff picker and whose note
// from the remark templates: the receipt, the return and the sale alike.
class StaffDocumentForm : public DocumentForm {
 public:
  using DocumentForm::DocumentForm;

 protected:
  void openHandlerPicker(CodeCombo* handlers) override { TF_User2::pick(handlers); }
  std::optional<QString> openNoteTemplates() override { return TF_Djbz::choose(); }
  // The contract dialog for the document being entered: a new contract
  // (addMode) or the one made before; the contract made, else `pending`.
  QString runContractDialog(const QString& pending, const QString& addMode, const QString& detailTable);
};
