/*
 * Sets up the shared date dialog for suppliers, with CT as the kind for "cgth" and CJ for other
 * values.
 */
#include "purchasing/modidatejh.h"

#include "core/state/state.h"

namespace {

DocumentDateDialog::Side supplierSide() {
  DocumentDateDialog::Side s;
  s.partnerLabel = QStringLiteral("供货商名称：");
  s.warehouseLabel = QStringLiteral("进货仓库：");
  s.partners = PartnerPanel::suppliers();
  s.staffFlag = QStringLiteral("u_cg");
  s.handlerFallsBack = true;
  s.shortageCloses = true;
  return s;
}

QString purchasePrefix() {
  return state::dateDialogKind == QLatin1String("cgth") ? QStringLiteral("CT") : QStringLiteral("CJ");
}

}  // namespace

TF_ModiDateJh::TF_ModiDateJh(QWidget* parent) : DocumentDateDialog(supplierSide(), parent) { setKind(purchasePrefix()); }

// state::dateDialogKind may have changed since construction, so it is read again ahead of the base
// activation.
void TF_ModiDateJh::FormActivate() {
  setKind(purchasePrefix());
  DocumentDateDialog::FormActivate();
}
