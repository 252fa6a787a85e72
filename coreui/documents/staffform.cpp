/*
 * Runs the contract dialog for a document form. Mode, detail table and contract number are passed
 * in through shared state instead of arguments, and the resulting number comes back through the
 * same slot that carried `pending`.
 */
#include "coreui/documents/staffform.h"

#include <QLineEdit>

#include "core/state/state.h"
#include "masterdata/contracts/htgl_sele.h"
#include "platform/ui/forms.h"
#include "platform/ui/windowing.h"

QString StaffDocumentForm::runContractDialog(const QString& pending, const QString& addMode,
                                             const QString& detailTable) {
  // A non-empty `pending` selects "modi", so addMode counts only for a first contract.
  state::HandOver h{{state::editMode, pending.isEmpty() ? addMode : QStringLiteral("modi")},
                    {state::detailTable, detailTable},
                    {state::handOverText, pending}};
  h.handBack(state::handOverText);
  auto& dialog = forms::get<TF_Htgl_Sele>();
  dialog.setCaller(partnerBox()->text().trimmed(), handlerBox()->currentText());
  windowing::runModal(dialog);
  const QString made = h.result(state::handOverText);
  // Both conditions must hold for a new number: cancelling, or accepting without one, returns
  // `pending` unchanged.
  return dialog.result() == QDialog::Accepted && !made.isEmpty() ? made : pending;
}
