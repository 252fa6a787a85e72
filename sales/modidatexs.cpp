/*
 * Configures the shared date dialog for customers and points it at one pending document, whose
 * number also decides its kind.
 */
#include "sales/modidatexs.h"

namespace {

DocumentDateDialog::Side customerSide() {
  DocumentDateDialog::Side s;
  s.partnerLabel = QStringLiteral("客户名称：");
  s.warehouseLabel = QStringLiteral("出货仓库：");
  s.partners = PartnerPanel::customers();
  s.staffFlag = QStringLiteral("u_xs");
  s.handlerFallsBack = false;
  s.shortageCloses = false;
  return s;
}

}  // namespace

TF_ModiDateXs::TF_ModiDateXs(QWidget* parent) : DocumentDateDialog(customerSide(), parent) {
  setKind(QStringLiteral("XS"));
}

void TF_ModiDateXs::setDocument(const QString& docNo, qint64 headerId, const QString& entryNo) {
  // Every prefix other than XT counts as a sale, so the XS set by the constructor stands only
  // until a return is loaded.
  setKind(docNo.left(2) == QLatin1String("XT") ? QStringLiteral("XT") : QStringLiteral("XS"));
  setHeader(headerId);
  setEntryNo(entryNo);
}
