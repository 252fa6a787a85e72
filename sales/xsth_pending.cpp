/*
 * Describes the pending tab of customer returns as data and callbacks: columns, sums, the audit
 * right, and what adding, correcting and auditing do. Each callback receives the selected return
 * and passes its number, date, warehouse or header id on to a modal dialog. The picker and the
 * line editor are shared forms, so they are given their opener afresh before each showing, while
 * the audit dialog is created anew each time.
 */
#include "sales/xsth_pending.h"

#include "core/state/state.h"
#include "platform/base/messages.h"
#include "platform/ui/forms.h"
#include "platform/ui/windowing.h"
#include "posting/kinds/purchase_posting.h"
#include "sales/customer_pending.h"
#include "sales/xsth.h"
#include "sales/xsth_add.h"
#include "sales/xsth_check.h"
#include "sales/xsth_sele.h"

PendingTab::Config xsthPendingConfig(TF_Xsth&) {
  PendingTab::Config c;
  // Amounts as stored: a return's are negative.
  c.headers = {{"单据号", "gl_djh"},    {"开单日期", "th_xsrq"}, {"客户名称", "kh_name"}, {"仓库名称", "ck_name"},
               {"应付金额", "th_yfje"}, {"实付金额", "th_sfje"}, {"欠款金额", "wfje"},    {"结算方式", "th_kmmc"},
               {"经办人", "u_name"},    {"操作员", "a_name"},    {"备注", "th_note"}};
  c.headerSums = {"th_yfje", "th_sfje", "wfje"};
  c.lines = {{"商品编号", "g_sn"},     {"商品名称", "g_name"},   {"款型说明", "gg_name"}, {"单位", "dw_name"},
             {"成本价", "th_cbj"},     {"零售价", "th_lsj"},     {"单价", "th_dj"},       {"打折率", "th_dzl"},
             {"数量", "th_sl"},        {"总成本", "th_zcb"},     {"金额", "th_je"},       {"税率", "th_tax"},
             {"含税单价", "th_taxdj"}, {"税额", "th_taxje"},     {"总金额", "th_zje"},    {"操作员", "a_name"},
             {"备注", "th_bz"}};
  c.lineSums = {"th_sl", "th_zcb", "th_je", "th_taxje", "th_zje"};
  c.amountColumns = {"th_yfje", "th_sfje", "wfje",  "th_cbj",   "th_lsj", "th_dj",
                     "th_zcb",  "th_je",   "th_taxdj", "th_taxje", "th_zje", "zje"};
  c.qtyColumns = {"th_sl", "t_sl"};
  setCustomerPending(c, QStringLiteral("th_xsrq"), QStringLiteral("th_taxdj"));
  // Correcting and deleting pending returns need no right of their own.
  c.auditRight = 8;
  // Set after setCustomerPending, so that what stands here is kept over the shared customer setup.
  c.explanation = {QStringLiteral("“待审核”的退货单不会使库存变化，"),
                   QStringLiteral("不影响帐务，且允许修改。“已审核”的单据会影响"), QStringLiteral("帐务，且不允许修改。")};
  c.detailTable = QStringLiteral("qmx_xsthspmx");

  // The customer travels two ways: setCustomer limits the list, and curCustomerSn is what
  // TF_Xsth_Sele::prepare looks up the price by for a picked product. Leaving out either would use
  // the customer of an earlier document.
  c.addLines = [](const PendingTab::Selected& s) {
    // The picker limits its list to the pending return's customer.
    state::curCustomerSn = s.partnerSn;
    state::HandOver h{{state::docFormTag, QStringLiteral("xsthsh")}};
    auto& picker = forms::get<TF_Xsth_Add>();
    picker.setOpener({s.docNo, s.date, s.headerId, s.warehouseSn, s.partnerSn});
    picker.setCustomer(s.partnerSn);
    picker.FormActivate();
    windowing::runModal(picker);
  };
  c.modifyLine = [](const PendingTab::Selected& s, qint64 lineId, const QString& goodsSn) {
    // The mode and the tag must be in place before prepare, which chooses by the mode where the
    // retail price is read from.
    state::HandOver h{{state::editMode, QStringLiteral("xsth_modish")},
                      {state::docFormTag, QStringLiteral("xsthsh")},
                      {state::curGoodsSn, goodsSn}};
    auto& editor = forms::get<TF_Xsth_Sele>();
    // left(10) cuts a time off the date, leaving yyyy-MM-dd.
    editor.setOpener({s.docNo, s.date.left(10), s.warehouseSn, lineId, s.headerId, 0});
    editor.prepare();
    windowing::runModal(editor);
  };
  c.auditDialog = [](const PendingTab::Selected& s) {
    // checkPeriod answers "ok" or the text to show the user; with any other answer the audit
    // dialog is not opened.
    const QString period = posting::checkPeriod(s.docNo, s.date.left(10));
    if (period != QLatin1String("ok")) {
      msg::notify(period);
      return;
    }
    TF_Xsth_Check dialog;
    dialog.setHeader(s.headerId);
    dialog.FormActivate();
    windowing::runModal(dialog);
  };
  return c;
}
