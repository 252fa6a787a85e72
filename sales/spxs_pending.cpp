/*
 * Describes the tab of sales waiting for audit: its grids of headers, lines and cells, the rights
 * and questions around them, and what its commands open. The tab calls the lambdas with the
 * selected document, and they pass its number, warehouse and header id on to the dialogs. Settings
 * are read inside the lambdas, so a change takes effect without building the configuration again.
 */
#include "sales/spxs_pending.h"

#include "core/state/settings.h"
#include "core/state/state.h"
#include "masterdata/contracts/htgl_chakan.h"
#include "platform/ui/forms.h"
#include "platform/ui/windowing.h"
#include "sales/modidatexs.h"
#include "sales/spxs.h"
#include "sales/spxs_check.h"
#include "sales/spxs_sele.h"

PendingTab::Config spxsPendingConfig() {
  PendingTab::Config c;
  using LF = posting::LineField;
  c.headers = {{"单据号", "gl_djh"},   {"开单日期", "ls_xsrq"}, {"客户名称", "kh_name"}, {"仓库名称", "ck_name"},
               {"应收金额", "ls_yfje"}, {"实收金额", "ls_sfje"}, {"优惠金额", "ls_yhje"}, {"欠款金额", "wfje"},
               {"结算方式", "ls_kmmc"}, {"运费", "ls_yf"},       {"包装费", "ls_bzf"},   {"付费方式", "ls_yffs"},
               {"合同编号", "ht_sn"},   {"经办人", "u_name"},    {"操作员", "a_name"},   {"原始单号", "gl_djh2"},
               {"备注", "ls_note"}};
  c.headerSums = {"ls_yfje", "ls_sfje", "ls_yhje", "wfje", "ls_yf", "ls_bzf"};
  // A third value ties a column to the line field it edits; price, tax, taxed price and discount
  // have one. Field names must match the columns of the tab's query.
  c.lines = {{"商品编号", "g_sn"},
             {"商品名称", "g_name"},
             {"款型说明", "gg_name"},
             {"单位", "dw_name"},
             {"成本价", "ls_cbj"},
             {"零售价", "ls_lsj"},
             {"单价", "ls_dj", int(LF::Price)},
             {"税率", "ls_tax", int(LF::Tax)},
             {"含税单价", "ls_taxdj", int(LF::TaxedPrice)},
             {"打折率", "ls_dzl", int(LF::Discount)},
             {"数量", "ls_sl"},
             {"总成本", "ls_zcb"},
             {"金额", "ls_je"},
             {"税额", "ls_taxje"},
             {"总金额", "ls_zje"},
             {"操作员", "a_name"},
             {"备注", "ls_bz"}};
  c.lineSums = {"ls_sl", "ls_zcb", "ls_je", "ls_taxje", "ls_zje"};
  // The unit price in this grid is the taxed one, unlike the lines above, where ls_dj and ls_taxdj
  // stand side by side.
  c.cells = {{"开单日期", "ls_xsrq"}, {"单据号", "gl_djh"},    {"仓库", "ck_name"},    {"商品编号", "g_sn"},
             {"商品名称", "g_name"},  {"款型说明", "gg_name"}, {"颜色", "color_name"}, {"尺码", "cm_name"},
             {"数量", "t_sl"},        {"单价", "ls_taxdj"},    {"总金额", "zje"},      {"单位", "dw_name"},
             {"品牌厂家", "g_sccs"},  {"操作员", "a_name"}};
  c.cellSums = {"t_sl", "zje"};
  // One list serves the three grids, so a money column added to one of them belongs here too.
  c.amountColumns = {"ls_yfje", "ls_sfje", "ls_yhje", "wfje",     "ls_yf",  "ls_bzf", "ls_cbj", "ls_lsj",
                     "ls_dj",   "ls_taxdj", "ls_zcb", "ls_je",    "ls_taxje", "ls_zje", "zje"};
  c.qtyColumns = {"ls_sl", "t_sl"};
  // Prices take input where the shop allows changing them; a discount
  // below the floor goes back to none, as on the entry tab.
  c.lineFieldEditable = [](LF f) {
    // Tax and discount pass the first test and stay open; price and taxed price depend on csXgdj.
    return (f != LF::Price && f != LF::TaxedPrice) || settings::isTrue(settings::csXgdj);
  };
  c.adjustTyped = [](LF f, const QString& typed) { return f == LF::Discount ? heldToDiscountFloor(typed) : typed; };
  c.partnerSide = PartnerPanel::customers();
  c.partnerSearchLabel = QStringLiteral("客户名称：");
  c.partnerLabel = QStringLiteral("客户：");
  c.allPartners = {QStringLiteral("全部客户"), QStringLiteral("当前客户")};
  c.rightModule = QStringLiteral("xsgl");
  c.auditRight = 7;
  c.addLineRight = 15;
  c.deleteRight = 16;
  c.deleteQuestion = QStringLiteral("您确定要删除“待审核”单据吗！");
  c.printAllQuestion =
      QStringLiteral("您的操作将打印当前查询中的所有单据，\r\n\r\n将直接打印不做预览，确认打印吗？");
  c.deleteLineQuestion = QStringLiteral("您确定要删除当前选中的商品吗！");
  c.auditAllQuestion =
      QStringLiteral("您的操作将审核当前列表中所有未审核的单据，确认吗？\r\n\r\n（如需审核某个单据，请按右键！）");
  c.explanation = {QStringLiteral("“待审核”的销售单不会使库存减少，"), QStringLiteral("不影响帐务，且允许修改。“已审核”的单据会影响"),
                   QStringLiteral("帐务，且不允许修改。")};
  c.detailTable = QStringLiteral("qmx_lsxsspmx");
  c.contractShown = [] { return settings::isTrue(settings::csHt); };
  c.modifyLine = [](const PendingTab::Selected& s, qint64 lineId, const QString& goodsSn) {
    // Must be a named variable: a temporary would be gone before prepare() and the modal run. The
    // mode and form tag differ from those of the entry tab, and the opener carries the real header
    // id where the entry tab passes 0.
    state::HandOver h{{state::editMode, QStringLiteral("spxs_modish")},
                      {state::docFormTag, QStringLiteral("spxssh")},
                      {state::curGoodsSn, goodsSn}};
    TF_Spxs_Sele& editor = salesLineEditor(lineId);
    editor.setOpener({s.docNo, s.date, s.warehouseSn, lineId, s.headerId, 0});
    editor.prepare();
    windowing::runModal(editor);
  };
  // Both add commands share one function; the flag picks products or gifts.
  c.addLines = [](const PendingTab::Selected& s) { runSalesPickerFor(s, false); };
  c.addOtherCaption = QStringLiteral("添加赠品");
  c.addOtherLines = [](const PendingTab::Selected& s) { runSalesPickerFor(s, true); };
  c.auditDialog = [](const PendingTab::Selected& s) {
    auto& dialog = forms::get<TF_Spxs_Check>();
    // The header has to be set before FormActivate(), which is called by hand here ahead of the
    // modal run, so that the dialog comes up for this sale and not an earlier one.
    dialog.setHeader(s.headerId);
    dialog.FormActivate();
    windowing::runModal(dialog);
  };
  c.changeDate = [](const PendingTab::Selected& s) {
    auto& dialog = forms::get<TF_ModiDateXs>();
    dialog.setDocument(s.docNo, s.headerId, s.entryNo);
    dialog.FormActivate();
    windowing::runModal(dialog);
  };
  c.entryFollowsDateChange = true;
  c.viewContract = [](const QString& contract) {
    // The contract number travels in state::detailTable, whatever that name suggests, and must be
    // there before the viewer is activated.
    state::HandOver h{{state::detailTable, contract}};
    auto& viewer = forms::get<TF_Htgl_Chakan>();
    viewer.FormActivate();
    windowing::runModal(viewer);
  };
  return c;
}
