#pragma once
#include "masterdata/products/spxxgl.h"
#include "masterdata/products/spxxgl_class.h"
#include "masterdata/products/spxxgl_dele.h"
#include "masterdata/products/spxxgl_jmmodi.h"
#include "masterdata/products/spxxgl_move.h"
#include "masterdata/products/spxxgl_pfj.h"
#include "masterdata/products/spxxgl_zdkc.h"
#include "platform/ui/forms.h"
#include "platform/ui/windowing.h"

// Opens one of the product list's dialogs (kept after first use) on the
// list; the product dialogs only while the list shows rows.
template <class T>
void openListDialog(TF_Spxxgl* list, bool needsRows = true) {
  if (needsRows && list->shownRows().empty()) return;
  T& f = forms::get<T>();
  f.list = list;
  windowing::runModal(f);
}
