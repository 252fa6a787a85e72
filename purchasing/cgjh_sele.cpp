/*
 * Sets up the shared line editor for receipts, reading lines from the document.
 */
#include "purchasing/cgjh_sele.h"

namespace {

LineEditor::Config receiptEditor() {
  LineEditor::Config c;
  c.title = QStringLiteral("商品信息(采购进货)");
  c.prefix = QStringLiteral("CJ");
  c.readsDocumentLine = true;
  return c;
}

}  // namespace

TF_Cgjh_Sele::TF_Cgjh_Sele(QWidget* parent) : LineEditor(receiptEditor(), parent) {}
