/*
 * Describes the pending tab of the purchase return as data plus four callbacks. The tab passes the
 * selected document to a callback, which hands it to a shared dialog, activates the dialog and
 * runs it modally. Where a dialog also serves other callers, a state::HandOver tells it who is
 * calling.
 */
#include "purchasing/cgth_pending.h"

#include "core/state/state.h"
#include "platform/ui/forms.h"
#include "platform/ui/windowing.h"
#include "purchasing/cgth.h"
#include "purchasing/cgth_add.h"
#include "purchasing/cgth_check.h"
#include "purchasing/cgth_sele.h"
#include "purchasing/modidatejh.h"

// The form is not used: the callbacks work only from the selection they are given, so they hold no
// reference to it.
PendingTab::Config cgthPendingConfig(TF_Cgth&) {
  PendingTab::Config c;
  // Amounts as stored: a return's are negative.
  c.headers = {{"单据号", "gl_djh"},     {"开单日期", "th_thrq"}, {"供货商", "ghs_name"}, {"仓库名称", "ck_name"},
               {"应付金额", "th_yfje"},  {"实付金额", "th_sfje"}, {"结算方式", "th_kmmc"}, {"经办人", "u_name"},
               {"操作员", "a_name"},     {"备注", "th_note"}};
  c.headerSums = {"th_yfje", "th_sfje"};
  c.lines = {{"单据号", "gl_djh"},    {"商品编号", "g_sn"},     {"商品名称", "g_name"},  {"款型说明", "gg_name"},
             {"单位", "dw_name"},     {"单价", "th_dj"},        {"打折率", "th_dzl"},    {"数量", "th_sl"},
             {"金额", "th_je"},       {"税率", "th_tax"},       {"含税单价", "th_taxdj"}, {"税额", "th_taxje"},
             {"总金额", "th_zje"},    {"操作员", "a_name"},     {"备注", "th_bz"}};
  c.lineSums = {"th_sl", "th_je", "th_taxje", "th_zje"};
  // The price column here is th_taxdj, the price with tax. In the line list above, 单价 is th_dj and
  // the price with tax has a column of its own.
  c.cells = {{"开单日期", "th_thrq"}, {"单据号", "gl_djh"},    {"仓库", "ck_name"},    {"商品编号", "g_sn"},
             {"商品名称", "g_name"},  {"款型说明", "gg_name"}, {"颜色", "color_name"}, {"尺码", "cm_name"},
             {"数量", "t_sl"},        {"单价", "th_taxdj"},    {"总金额", "zje"},      {"单位", "dw_name"}};
  c.cellSums = {"t_sl", "zje"};
  // Correcting and deleting pending returns need no right of their own.
  c.rightModule = QStringLiteral("cggl");
  c.auditRight = 7;
  c.deleteQuestion = QStringLiteral("您确定要删除“待审核”单据吗！");
  c.deleteLineQuestion = QStringLiteral("您确定要删除当前选中的商品吗！");
  c.auditAllQuestion =
      QStringLiteral("您的操作将审核当前列表中所有未审核的单据，确认吗？\r\n\r\n（如需审核某个单据，请按右键！）");
  c.explanation = {QStringLiteral("“待审核”的退货单只有变成“已审核”状态后，"),
                   QStringLiteral("才能使库存量、账务等信息发生变化。“已审核”状态"),
                   QStringLiteral("的单据不允许再修改，“待审核”的允许修改。")};
  c.detailTable = QStringLiteral("qmx_thspmx");

  // Uses the same picker as the entry tab, but with the tag cgthsh and the real header id, where
  // the entry passes cgth and 0.
  c.addLines = [](const PendingTab::Selected& s) {
    state::HandOver h{{state::docFormTag, QStringLiteral("cgthsh")}};
    auto& picker = forms::get<TF_Cgth_Add>();
    picker.setOpener({s.docNo, s.date, s.headerId, s.warehouseSn, s.partnerSn});
    picker.FormActivate();
    windowing::runModal(picker);
  };
  // Three values are handed over because the editor is shared with the entry tab; the edit mode
  // differs too, cgth_modish here against cgth there.
  c.modifyLine = [](const PendingTab::Selected& s, qint64 lineId, const QString& goodsSn) {
    state::HandOver h{{state::editMode, QStringLiteral("cgth_modish")},
                      {state::docFormTag, QStringLiteral("cgthsh")},
                      {state::curGoodsSn, goodsSn}};
    auto& editor = forms::get<TF_Cgth_Sele>();
    // The stock shown is the pending return's warehouse, whatever the entry tab has.
    editor.setOpener({s.docNo, s.date, s.warehouseSn, lineId, s.headerId, 0});
    editor.FormActivate();
    windowing::runModal(editor);
  };
  c.auditDialog = [](const PendingTab::Selected& s) {
    auto& dialog = forms::get<TF_Cgth_Check>();
    // The dialog instance is fetched from the forms registry, so the header is set before
    // activation each time; otherwise it could start on the document of an earlier call.
    dialog.setHeader(s.headerId);
    dialog.FormActivate();
    windowing::runModal(dialog);
  };
  c.changeDate = [](const PendingTab::Selected& s) {
    // The date dialog is not specific to returns. The kind set here tells it which sort of
    // document the header id belongs to.
    state::HandOver h{{state::dateDialogKind, QStringLiteral("cgth")}};
    auto& dialog = forms::get<TF_ModiDateJh>();
    dialog.setHeader(s.headerId);
    dialog.FormActivate();
    windowing::runModal(dialog);
  };
  return c;
}
