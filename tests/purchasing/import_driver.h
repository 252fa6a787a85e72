#pragma once
// Runs a line import from its document window as an operator does: the
// window's import item, then in the dialog the file, next, a look at the
// check rows, import. Shared by the receipt's and the sale's import tests.
#include <QPushButton>
#include <QStringList>
#include <QTableWidget>
#include <functional>

#include "platform/sheet/sheet.h"
#include "platform/ui/windowing.h"
#include "coreui/documents/sided/workbookimport.h"

namespace importdriver {

// A workbook of our own writer under the quantity and barcode header.
inline QString workbook(const QString& path, const std::vector<QVariantList>& rows) {
  sheet::writeTable(path, {"明细", {"数量", "商品条形码"}, rows});
  return path;
}

// The check rows as "flag:goods:qty:reason", in list order; empty when the
// file could not be read.
inline QStringList run(const std::function<void()>& openFromWindow, const QString& path) {
  QStringList checked;
  windowing::setModalRunner([&checked, path](QWidget& w) {
    auto& dialog = dynamic_cast<WorkbookImportDialog&>(w);
    dialog.FormActivate();
    dialog.pickFile = [path](QWidget*) { return path; };
    dialog.btnOpenClick();
    if (!dialog.btnNext3->isEnabled()) return;
    dialog.btnNext3Click();
    for (int r = 0; r < dialog.cxGrid->rowCount(); ++r)
      checked << dialog.cxGrid->item(r, 0)->data(Qt::UserRole).toString() + ":" + dialog.cxGrid->item(r, 1)->text() +
                     ":" + dialog.cxGrid->item(r, 6)->text() + ":" + dialog.cxGrid->item(r, 7)->text();
    dialog.btnImportClick();
  });
  openFromWindow();
  windowing::setModalRunner(nullptr);
  return checked;
}

}  // namespace importdriver
