/*
 * Fills the configuration of a pending tab with the columns, texts and partner settings of
 * customer documents, leaving the date and taxed price columns to the caller.
 */
#include "sales/customer_pending.h"

#include "platform/ui/forms.h"
#include "platform/ui/windowing.h"
#include "sales/modidatexs.h"

void setCustomerPending(PendingTab::Config& c, const QString& dateColumn, const QString& taxedPriceColumn) {
  c.cells = {{"开单日期", dateColumn},  {"单据号", "gl_djh"},    {"仓库", "ck_name"},    {"商品编号", "g_sn"},
             {"商品名称", "g_name"},    {"款型说明", "gg_name"}, {"颜色", "color_name"}, {"尺码", "cm_name"},
             {"数量", "t_sl"},          {"单价", taxedPriceColumn}, {"总金额", "zje"},   {"单位", "dw_name"}};
  // These are the quantity and total amount columns named in the cells above.
  c.cellSums = {"t_sl", "zje"};
  c.partnerSide = PartnerPanel::customers();
  c.partnerSearchLabel = QStringLiteral("客户名称：");
  c.partnerLabel = QStringLiteral("客户：");
  c.allPartners = {QStringLiteral("全部客户"), QStringLiteral("当前客户")};
  c.rightModule = QStringLiteral("xsgl");
  c.deleteQuestion = QStringLiteral("您确定要删除“待审核”单据吗！");
  c.deleteLineQuestion = QStringLiteral("您确定要删除当前选中的商品吗！");
  c.auditAllQuestion =
      QStringLiteral("您的操作将审核当前列表中所有未审核的单据，确认吗？\r\n\r\n（如需审核某个单据，请按右键！）");
  c.changeDate = [](const PendingTab::Selected& s) {
    // The dialog gets its document before FormActivate and is shown last, so it opens on the
    // selected entry.
    auto& dialog = forms::get<TF_ModiDateXs>();
    dialog.setDocument(s.docNo, s.headerId, s.entryNo);
    dialog.FormActivate();
    windowing::runModal(dialog);
  };
  c.entryFollowsDateChange = true;
}
