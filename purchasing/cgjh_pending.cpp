/*
 * Describes the receipt's pending tab as data plus callbacks. The grids, sums, rights and
 * questions are fixed values, while the callbacks receive the selected document and open a modal
 * dialog for it. Values reach the dialogs in two ways, through their setters or through a HandOver
 * of shared state that lives until the callback returns, so it covers the whole modal run.
 */
#include "purchasing/cgjh_pending.h"

#include "core/state/settings.h"
#include "core/state/state.h"
#include "masterdata/contracts/htgl_chakan.h"
#include "platform/ui/forms.h"
#include "platform/ui/windowing.h"
#include "purchasing/cgjh_add.h"
#include "purchasing/cgjh_check.h"
#include "purchasing/cgjh_sele.h"
#include "purchasing/modidatejh.h"

PendingTab::Config cgjhPendingConfig() {
  using LF = posting::LineField;
  PendingTab::Config c;
  // Each entry pairs a caption with the result column it shows. The sums below refer to these
  // column names, so renaming one means changing both lists.
  c.headers = {{"单据号", "j_sn"},     {"开单日期", "j_jhrq"}, {"供货商", "ghs_name"}, {"仓库名称", "ck_name"},
               {"应付金额", "j_yfje"}, {"实付金额", "j_sfje"}, {"欠款金额", "wfje"},   {"优惠金额", "j_yhje"},
               {"结算方式", "j_kmmc"}, {"运费", "j_yf"},       {"包装费", "j_bzf"},    {"付费方式", "j_yffs"},
               {"合同编号", "ht_sn"},  {"操作员", "a_name"},   {"经办人", "u_name"},   {"原始单号", "j_sn2"},
               {"备注", "j_note"}};
  c.headerSums = {"j_yfje", "j_sfje", "wfje", "j_yhje", "j_yf", "j_bzf"};
  // The optional third value ties a column to a posting line field; price, tax rate, taxed price
  // and discount have one.
  c.lines = {{"单据号", "j_sn"},
             {"商品编号", "g_sn"},
             {"商品名称", "g_name"},
             {"款型说明", "gg_name"},
             {"单位", "dw_name"},
             {"单价", "jh_dj", int(LF::Price)},
             {"税率", "jh_tax", int(LF::Tax)},
             {"含税单价", "jh_taxdj", int(LF::TaxedPrice)},
             {"折扣", "jh_dzl", int(LF::Discount)},
             {"折后价", "dj"},
             {"数量", "jh_sl"},
             {"金额", "jh_je"},
             {"税金", "jh_taxje"},
             {"总金额", "jh_zje"},
             {"操作员", "a_name"},
             {"备注", "jh_bz"}};
  c.lineSums = {"jh_sl", "jh_je", "jh_taxje", "jh_zje"};
  c.cells = {{"开单日期", "j_jhrq"}, {"单据号", "gl_djh"},    {"仓库", "ck_name"},    {"商品编号", "g_sn"},
             {"商品名称", "g_name"}, {"款型说明", "gg_name"}, {"颜色", "color_name"}, {"尺码", "cm_name"},
             {"数量", "t_sl"},       {"单价", "jh_taxdj"},    {"总金额", "zje"},      {"单位", "dw_name"},
             {"品牌厂家", "g_sccs"}, {"操作员", "a_name"}};
  c.cellSums = {"t_sl", "zje"};
  // One list serves all three grids by column name: jh_taxdj, for instance, appears both in the
  // lines and in the cells.
  c.amountColumns = {"j_yfje",   "j_sfje", "wfje",  "j_yhje",   "j_yf",   "j_bzf", "jh_dj",
                     "jh_taxdj", "dj",     "jh_je", "jh_taxje", "jh_zje", "zje"};
  c.qtyColumns = {"jh_sl", "t_sl"};
  c.rightModule = QStringLiteral("cggl");
  // The three numbers that follow are rights within the module named above.
  c.auditRight = 6;
  c.addLineRight = 13;
  c.deleteRight = 14;
  c.deleteQuestion = QStringLiteral("您确定要删除“待审核”单据吗！");
  c.deleteLineQuestion = QStringLiteral("您确定要删除当前选中的商品吗！");
  c.auditAllQuestion =
      QStringLiteral("您的操作将审核当前列表中所有未审核的单据，确认吗？\r\n\r\n（如需审核某个单据，请按右键！）");
  c.printAllQuestion = QStringLiteral("您的操作将打印当前查询中的所有单据，\r\n\r\n将直接打印不做预览，确认打印吗？");
  c.explanation = {QStringLiteral("“待审核”的采购单只有变成“已审核”状态后，"),
                   QStringLiteral("才能使库存量、账务等信息发生变化。“已审核”状态"),
                   QStringLiteral("的单据不允许再修改，“待审核”的允许修改。")};
  c.detailTable = QStringLiteral("qmx_jhspmx");
  // Asked through a function so that the current parameter decides, not its value when the tab was
  // configured.
  c.contractShown = [] { return settings::isTrue(settings::csHt); };

  c.addLines = [](const PendingTab::Selected& s) {
    state::HandOver h{{state::docFormTag, QStringLiteral("cgjhsh")}};
    auto& picker = forms::get<TF_Cgjh_Add>();
    // Here the third value is a real header id, where the entry form passes 0.
    picker.setOpener({s.docNo, s.date, s.headerId, s.warehouseSn, s.partnerSn});
    picker.prepare();
    windowing::runModal(picker);
  };
  c.modifyLine = [](const PendingTab::Selected& s, qint64 lineId, const QString& goodsSn) {
    state::HandOver h{{state::editMode, QStringLiteral("cgjh_modish")},
                      {state::docFormTag, QStringLiteral("cgjhsh")},
                      {state::curGoodsSn, goodsSn}};
    auto& editor = forms::get<TF_Cgjh_Sele>();
    // The order differs from the picker's opener: warehouse third, then the line id, then the
    // header id. Swapping the two ids would still compile.
    editor.setOpener({s.docNo, s.date, s.warehouseSn, lineId, s.headerId, 0});
    editor.prepare();
    windowing::runModal(editor);
  };
  c.auditDialog = [](const PendingTab::Selected& s) {
    auto& dialog = forms::get<TF_Cgjh_Check>();
    // The header is set before FormActivate, and both come before the modal run; the date dialog
    // below keeps the same order.
    dialog.setHeader(s.headerId);
    dialog.FormActivate();
    windowing::runModal(dialog);
  };
  c.changeDate = [](const PendingTab::Selected& s) {
    state::HandOver h{{state::dateDialogKind, QStringLiteral("cgjh")}};
    auto& dialog = forms::get<TF_ModiDateJh>();
    dialog.setHeader(s.headerId);
    dialog.FormActivate();
    windowing::runModal(dialog);
  };
  c.viewContract = [](const QString& contract) {
    // The contract number travels in state::detailTable, which is separate from c.detailTable
    // above. The hand-over must be in place before FormActivate is called.
    state::HandOver h{{state::detailTable, contract}};
    auto& viewer = forms::get<TF_Htgl_Chakan>();
    viewer.FormActivate();
    windowing::runModal(viewer);
  };
  return c;
}
