/*
 * Shows a wizard modally and asks importedAny() once the window has closed. The wizard comes from
 * forms::get by reference and is not deleted here, so it can be shown again.
 */
#include "masterdata/import/openers.h"

#include "masterdata/import/partnerimport.h"
#include "masterdata/import/spxxgl_import.h"
#include "platform/ui/forms.h"
#include "platform/ui/windowing.h"

namespace importing {
namespace {

template <class Wizard>
bool show() {
  Wizard& w = forms::get<Wizard>();
  windowing::runModal(w);
  return w.importedAny();
}

}  // namespace

bool showGoodsImport() { return show<TF_Spxxgl_Import>(); }
bool showCustomerImport() { return show<TF_Khgl_Import>(); }
bool showSupplierImport() { return show<TF_Ghsgl_Import>(); }

}  // namespace importing
