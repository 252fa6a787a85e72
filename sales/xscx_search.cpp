/*
 * Gives the advanced search of sales and returns its customer side. The search form opens a
 * customer picker at a given point, and the picker is set up wholly by the data and callbacks
 * passed to its base; its search callback leads back to the same search form through forms::get.
 */
#include "sales/xscx_search.h"

#include "core/services/lookups.h"
#include "masterdata/partners/partnerdialog.h"
#include "platform/ui/forms.h"
#include "platform/ui/windowing.h"

TF_Xsth_Search::TF_Xsth_Search(QWidget* parent)
    : stats::AdvancedSearch(QStringLiteral("TF_Xsth_Search"), QStringLiteral("客户名称："), parent) {}

void TF_Xsth_Search::openPartnerPicker(const QPoint& at) {
  auto& picker = forms::get<TF_Xsth_Search_KhSele>();
  // Moved before the modal run, so that the picker already stands at the requested point when it
  // appears.
  picker.move(at);
  windowing::runModal(picker);
}

TF_Xsth_Search_KhSele::TF_Xsth_Search_KhSele(QWidget* parent)
    : stats::PartnerPicker(
          {.objectName = QStringLiteral("TF_Xsth_Search_KhSele"),
           .title = QStringLiteral("选择客户"),
           .dataset = QStringLiteral("Q_Khxx"),
           .columns = {{"kh_sn", "客户编号"},
                       {"kh_name", "客户名称"},
                       {"kh_lxr", "联系人"},
                       {"kh_tele", "联系电话"},
                       {"kh_address", "联系地址"}},
           .searchFields = {"kh_name", "kh_jm", "kh_sn", "kh_tele", "kh_lxr", "kh_address"},
           .codeField = QStringLiteral("kh_sn"),
           .nameField = QStringLiteral("kh_name"),
           .open = [] { openCustomerList(QString()); },
           .modify =
               [](const QString& code) {
                 auto& dialog = forms::get<TF_Khgl_Modi>();
                 // The code must be set before the dialog runs, as it tells which customer to
                 // edit.
                 dialog.editSn = code;
                 windowing::runModal(dialog);
               },
           .search = []() -> stats::AdvancedSearch& { return forms::get<TF_Xsth_Search>(); }},
          parent) {}
