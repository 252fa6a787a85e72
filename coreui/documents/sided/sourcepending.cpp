/*
 * Describes the pending tab of a follower kind as data and handlers: columns, sums, captions,
 * questions and the actions on a selected document. Column names come from the document kind's
 * descriptor and wording from the Follower, so one function serves both the supplier side and the
 * customer side. The handlers run later, when the tab calls them; they pass the selection on
 * through shared state and the dialog's opener before a dialog is shown.
 */
#include "coreui/documents/sided/sourcepending.h"

#include "core/db/statement.h"
#include "core/documents/documents.h"
#include "coreui/documents/partnerpanel.h"
#include "coreui/documents/sided/follower.h"

#include "core/datamodule/datamodule.h"
#include "core/state/state.h"
#include "platform/base/messages.h"
#include "platform/ui/forms.h"
#include "platform/ui/windowing.h"
#include "coreui/documents/sided/sourcestockform.h"
#include "coreui/documents/sided/sourcelineeditor.h"

// The handlers in the returned configuration keep references to the form, its Follower and the
// document kind, so all three must outlive the tab that uses it.
PendingTab::Config sourceStockPendingConfig(SourceStockForm& form) {
  const Follower& f = form.follower();
  const documents::TDocKind& d = *documents::kindByPrefix(f.kind().prefix);
  const QString date = d.header.date, total = d.header.quantityTotal, qty = d.lines.quantity,
                source = d.follows.lineColumn;
  PendingTab::Config c;
  const bool customers = d.side == documents::Side::Customer;
  const PendingTab::Column partner{f.partnerName, customers ? "kh_name" : "ghs_name"};
  c.headers = {{"单据号", "gl_djh"}, {"开单日期", date}, {"仓库", "ck_name"}, {f.qtyCaption, total}};
  // The stock-in leads with its supplier, the stock-out names its customer after the quantity.
  c.headers.insert(customers ? c.headers.end() : c.headers.begin(), partner);
  // These close both column orders: a supplier kind shows partner, number, date, warehouse,
  // quantity and then these, a customer kind has the partner just before them.
  c.headers.insert(c.headers.end(), {{"经办人", "u_name"}, {"操作员", "a_name"}, {"备注", d.header.note}});
  c.partnerSearchLabel = f.partnerName + QStringLiteral("：");
  c.headerSums = {total};
  c.lines = {{"单据号", "gl_djh"},  {"商品编号", "g_sn"}, {"商品名称", "g_name"}, {"款型说明", "gg_name"},
             {"颜色", "color_name"}, {"单位", "dw_name"},  {"数量", qty},         {f.sourceNoCaption, source},
             {"交货日期", "t_jhrq"}};
  c.lineSums = {qty};
  c.cells = {{"开单日期", date},    {"单据号", "gl_djh"},    {"仓库", "ck_name"},    {"商品编号", "g_sn"},
             {"商品名称", "g_name"}, {"款型说明", "gg_name"}, {"颜色", "color_name"}, {"尺码", "cm_name"},
             {"数量", "t_sl"},       {"单位", "dw_name"}};
  c.cellSums = {"t_sl"};
  // Covers the quantity columns of all three lists: the header total, the line quantity and the
  // cell quantity t_sl.
  c.qtyColumns = {total, qty, "t_sl"};
  // Supplier kinds keep the defaults of the configuration, so only the customer side is set here.
  if (customers) {
    c.partnerSide = PartnerPanel::customers();
    c.allPartners = {QStringLiteral("全部客户"), QStringLiteral("当前客户")};
  }
  // The lines are those of the document's warehouse.
  c.partnerLabel = QStringLiteral("仓库：");
  c.linesCaptionColumn = QStringLiteral("ck_name");
  c.rightModule = f.rightModule;
  c.auditRight = f.auditRight;
  c.deleteQuestion = QStringLiteral("您确定要删除“待审核”单据吗！");
  c.deleteLineQuestion = QStringLiteral("您确定要删除当前选中的商品吗！");
  c.auditAllQuestion =
      QStringLiteral("您的操作将审核当前列表中所有未审核的单据，确认吗？\r\n\r\n（如需审核某个单据，请按右键！）");
  c.explanation = {QStringLiteral("“待审核”的") + f.kind().docWord + QStringLiteral("只有变成“已审核”状态后，"),
                   QStringLiteral("才能使库存量等信息发生变化。“已审核”状态"),
                   QStringLiteral("的单据不允许再修改，“待审核”的允许修改。")};
  c.detailTable = d.sizes.table;

  c.addLines = [&f](const PendingTab::Selected& s) {
    // docFormTag is handed over before the picker opens, and h lives until the handler returns,
    // after the pick.
    state::HandOver h{{state::docFormTag, f.pendingTag}};
    f.pick({s.docNo, s.date, s.headerId, s.warehouseSn, s.partnerSn});
  };
  // Reads the line's source reference from the database, since the tab supplies only the line's
  // own id. If the line has gone in the meantime, nothing opens.
  c.modifyLine = [&f, &d](const PendingTab::Selected& s, qint64 lineId, const QString&) {
    const auto line = dm().db().query(QStringLiteral("select id2, %1 as src_no from %2 where id=?")
                                          .arg(db::checkedName(d.follows.lineColumn), db::checkedName(d.lines.table)),
                                      {lineId});
    if (line.size() == 0) return;
    // curGoodsSn receives the source line's id2 here, not a product number, because the editor
    // finds the source line by it. The "_modish" suffix makes the editor load and save the pending
    // document's stored line.
    state::HandOver h{{state::editMode, f.entryTag + QStringLiteral("_modish")},
                      {state::docFormTag, f.pendingTag},
                      {state::curGoodsSn, line.text(0, QStringLiteral("id2"))},
                      {state::detailTable, line.text(0, QStringLiteral("src_no"))}};
    auto& editor = f.editor();
    // The order matters: FormActivate loads the cells and stock by the opener's line and
    // warehouse, so the opener is set first and the dialog shown last.
    editor.setOpener({s.docNo, s.date, s.warehouseSn, lineId, s.headerId, 0});
    editor.FormActivate();
    windowing::runModal(editor);
  };
  // The popup's audit of the selected document: a question, no dialog.
  c.auditDialog = [&form](const PendingTab::Selected& s) {
    if (!msg::ask(QStringLiteral("您确定要审核当前选中的单据吗！"))) return;
    form.checkDj(s.docNo);
  };
  return c;
}
