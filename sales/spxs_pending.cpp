#include "sales/spxs_pending.h"

#include "core/state/state.h"
#include "platform/ui/forms.h"
#include "sales/modidatexs.h"
#include "sales/spxs_check.h"
#include "sales/spxs_sele.h"

std::function<void(QDialog&)>& spxsPendingDialogRunner() {
  static std::function<void(QDialog&)> run = [](QDialog& d) { d.exec(); };
  return run;
}

PendingTab::Config spxsPendingConfig() {
  PendingTab::Config c;
  c.headers = {{"单据号", "gl_djh"},    {"开单日期", "ls_xsrq"}, {"客户名称", "kh_name"}, {"仓库名称", "ck_name"},
               {"应收金额", "ls_yfje"}, {"实收金额", "ls_sfje"}, {"结算方式", "ls_kmmc"}, {"经办人", "u_name"},
               {"操作员", "a_name"},    {"备注", "ls_note"}};
  c.headerSums = {"ls_yfje", "ls_sfje"};
  c.lines = {{"单据号", "gl_djh"},    {"商品编号", "g_sn"},     {"商品名称", "g_name"},   {"款型说明", "gg_name"},
             {"单位", "dw_name"},     {"单价", "ls_dj"},        {"打折率", "ls_dzl"},     {"数量", "ls_sl"},
             {"金额", "ls_je"},       {"税率", "ls_tax"},       {"含税单价", "ls_taxdj"}, {"税额", "ls_taxje"},
             {"总金额", "ls_zje"},    {"成本价", "ls_cbj"},     {"总成本", "ls_zcb"},     {"操作员", "a_name"},
             {"备注", "ls_bz"}};
  c.lineSums = {"ls_sl", "ls_je", "ls_taxje", "ls_zje", "ls_zcb"};
  c.cells = {{"开单日期", "ls_xsrq"}, {"单据号", "gl_djh"},    {"仓库", "ck_name"},    {"商品编号", "g_sn"},
             {"商品名称", "g_name"},  {"款型说明", "gg_name"}, {"颜色", "color_name"}, {"尺码", "cm_name"},
             {"数量", "t_sl"},        {"单价", "ls_taxdj"},    {"总金额", "zje"},      {"单位", "dw_name"}};
  c.cellSums = {"t_sl", "zje"};
  c.partnerSide = PartnerPanel::customers();
  c.partnerSearchLabel = QStringLiteral("客户名称：");
  c.partnerLabel = QStringLiteral("客户：");
  c.allPartners = {QStringLiteral("全部客户"), QStringLiteral("当前客户")};
  c.rightModule = QStringLiteral("xsgl");
  c.auditRight = 7;
  c.deleteRight = 16;
  c.deleteQuestion = QStringLiteral("您确定要删除“待审核”单据吗！");
  c.deleteLineQuestion = QStringLiteral("您确定要删除当前选中的商品吗！");
  c.auditAllQuestion =
      QStringLiteral("您的操作将审核当前列表中所有未审核的单据，确认吗？\r\n\r\n（如需审核某个单据，请按右键！）");
  c.explanation = {QStringLiteral("“待审核”的销售单只有变成“已审核”状态后，"),
                   QStringLiteral("才能使库存量、账务等信息发生变化。“已审核”状态"),
                   QStringLiteral("的单据不允许再修改，“待审核”的允许修改。")};
  c.detailTable = QStringLiteral("qmx_lsxsspmx");
  c.modifyLine = [](const PendingTab::Selected& s, qint64 lineId, const QString& goodsSn) {
    state::HandOver h{{state::editMode, QStringLiteral("spxs_modish")},
                      {state::docFormTag, QStringLiteral("spxssh")},
                      {state::curGoodsSn, goodsSn}};
    auto& editor = forms::get<TF_Spxs_Sele>();
    editor.setOpener({s.docNo, s.date, s.warehouseSn, lineId, s.headerId, 0});
    editor.prepare();
    spxsPendingDialogRunner()(editor);
  };
  c.auditDialog = [](const PendingTab::Selected& s) {
    auto& dialog = forms::get<TF_Spxs_Check>();
    dialog.setHeader(s.headerId);
    dialog.FormActivate();
    spxsPendingDialogRunner()(dialog);
  };
  c.changeDate = [](const PendingTab::Selected& s) {
    auto& dialog = forms::get<TF_ModiDateXs>();
    dialog.setDocument(s.docNo, s.headerId, s.entryNo);
    dialog.FormActivate();
    spxsPendingDialogRunner()(dialog);
  };
  c.entryFollowsDateChange = true;
  return c;
}
