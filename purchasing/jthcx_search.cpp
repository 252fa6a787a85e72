/*
 * Connects the advanced search of the purchase and return query with its supplier picker. The
 * search opens the picker modally at a given point, and the picker's callbacks lead on to the
 * supplier list, the supplier edit dialog and back to the search. Both classes mainly pass
 * settings to their stats bases.
 */
#include "purchasing/jthcx_search.h"

#include "core/services/lookups.h"
#include "masterdata/partners/partnerdialog.h"
#include "platform/ui/forms.h"
#include "platform/ui/windowing.h"

TF_Cgth_Zdth_Search::TF_Cgth_Zdth_Search(QWidget* parent)
    : stats::AdvancedSearch(QStringLiteral("TF_Cgth_Zdth_Search"), QStringLiteral("供货商："), parent) {}

void TF_Cgth_Zdth_Search::openPartnerPicker(const QPoint& at) {
  auto& picker = forms::get<TF_Cgth_Zdth_Search_GhsSele>();
  picker.move(at);
  windowing::runModal(picker);
}

// The callbacks fetch their forms when run, so building the picker does not build the search
// dialog that opens it.
TF_Cgth_Zdth_Search_GhsSele::TF_Cgth_Zdth_Search_GhsSele(QWidget* parent)
    : stats::PartnerPicker(
          {.objectName = QStringLiteral("TF_Cgth_Zdth_Search_GhsSele"),
           .title = QStringLiteral("选择供货商"),
           .dataset = QStringLiteral("Q_Ghsxx"),
           .columns = {{"ghs_sn", "供货商编号"},
                       {"ghs_name", "供货商名称"},
                       {"ghs_jm", "拼音简码"},
                       {"ghs_lxr", "联系人"},
                       {"ghs_tele", "联系电话"},
                       {"ghs_address", "联系地址"}},
           .searchFields = {"ghs_name", "ghs_jm", "ghs_sn", "ghs_tele", "ghs_address"},
           .codeField = QStringLiteral("ghs_sn"),
           .nameField = QStringLiteral("ghs_name"),
           .open = [] { openSupplierList(QString()); },
           .modify =
               [](const QString& code) {
                 // The code is set first, so the dialog has it when it opens.
                 auto& dialog = forms::get<TF_Ghsgl_Modi>();
                 dialog.editSn = code;
                 windowing::runModal(dialog);
               },
           .search = []() -> stats::AdvancedSearch& { return forms::get<TF_Cgth_Zdth_Search>(); }},
          parent) {}
