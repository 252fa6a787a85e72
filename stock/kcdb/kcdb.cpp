/*
 * Enters, saves, audits and prints transfers between two warehouses. The constructor wires three
 * parts together: the entry form, the pending tab and the query tab, with one printer shared by
 * the entry form and the query tab. Lines come in by scan or through the picker and the line
 * editor, which get their context from setOpener and state hand-overs before they are activated.
 * On saving, confirmSave, checkSave, addSaveSteps and afterSave take part, and the auditsOnSave
 * setting decides whether the document stays pending or goes straight on to checkDj.
 */
#include "stock/kcdb/kcdb.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include "core/datamodule/datamodule.h"
#include "core/services/oplog.h"
#include "core/services/rights.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/documents/docprint.h"
#include "coreui/documents/pendingtab.h"
#include "platform/base/messages.h"
#include "platform/base/usererror.h"
#include "platform/grid/gridview.h"
#include "platform/grid/resultmodel.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/forms.h"
#include "platform/ui/guard.h"
#include "platform/ui/windowing.h"
#include "posting/ledgers/avgcost.h"
#include "posting/store/docdate.h"
#include "posting/kinds/purchase_posting.h"
#include "posting/kinds/transfer_posting.h"
#include "coreui/documents/modidate.h"
#include "stock/kcdb/kcdb_add.h"
#include "stock/kcdb_query.h"
#include "stock/kcdb/kcdb_sele.h"
#include "stock/rules/transfer_rules.h"
#include "stock/stockpending.h"
#include "stock/warehouses.h"

namespace {

// Shared by confirmSave, addSaveSteps and afterSave, so that the question asked, the log entry and
// the audit follow the same setting.
bool auditsOnSave() { return settings::isTrue(settings::csShdj); }
bool hasKcgl(int position) { return hasRight(QStringLiteral("kcgl"), position); }

DocumentForm::Captions captions() {
  DocumentForm::Captions c;
  c.title = QStringLiteral("库存调拨");
  c.pendingTab = QStringLiteral("待审核调拨单");
  c.warehouseLabel = QStringLiteral("调出仓库：");
  c.warehouseInLabel = QStringLiteral("调入仓库：");
  c.dateLabel = QStringLiteral("调拨日期：");
  c.formTag = QStringLiteral("kcdb");
  c.openerTag = QStringLiteral("kcdb");
  c.staffFlag = QStringLiteral("u_kc");
  c.addCaption = QStringLiteral("添加商品(F2)");
  c.importMenu = false;
  return c;
}

// Built-in print layout. Names in plain brackets, such as [ckOut] or [Note], must match the keys
// of entryValues in the constructor; line() builds references to dataset columns instead, so
// "t_sl" becomes [frxDBDataset1."t_sl"].
report::Template transferLayout() {
  const auto line = [](const char* field) { return QStringLiteral("[frxDBDataset1.\"%1\"]").arg(QLatin1String(field)); };
  const QString money = QStringLiteral("#,##0.00");
  docprint::DocumentLayout l;
  l.title = QStringLiteral("库存调拨单");
  l.headerFields = {QStringLiteral("单号：") + line("gl_djh"), QStringLiteral("调出仓库：[ckOut]"),
                    QStringLiteral("调入仓库：[ckIn]"), QStringLiteral("调拨日期：[jhDate]")};
  l.columns = {
      {QStringLiteral("商品编号"), line("g_sn"), 1.4},
      {QStringLiteral("商品名称"), line("g_name"), 2.2},
      {QStringLiteral("单位"), line("dw_name"), 0.7, report::HAlign::Center},
      {QStringLiteral("颜色"), line("color_name"), 1},
      {QStringLiteral("尺码"), line("cm_name"), 0.8},
      {QStringLiteral("数量"), line("t_sl"), 0.9, report::HAlign::Right, QStringLiteral("#,##0.##"),
       QStringLiteral("[SUM(frxDBDataset1.\"t_sl\")]")},
      {QStringLiteral("单价"), line("db_dj"), 1, report::HAlign::Right, money},
  };
  l.footerLines = {QStringLiteral("备注：[Note]"), QStringLiteral("经办人：[uName]    [comName]  [comTele]")};
  return docprint::documentLayout(l);
}

}  // namespace

TF_Kcdb::TF_Kcdb(QWidget* parent) : StaffDocumentForm(QStringLiteral("DB"), captions(), parent) {
  docprint::PrintDescription d;
  d.printKind = QStringLiteral("kcdb");
  d.linePrefix = QStringLiteral("DB");
  // Evaluated when called, so a changed csDbdj takes effect without rebuilding the form: "1" picks
  // kcdbd2.fr3, other values kcdbd.fr3.
  d.templateFile = [] {
    return settings::csDbdj == QLatin1String("1") ? QStringLiteral("kcdbd2.fr3") : QStringLiteral("kcdbd.fr3");
  };
  d.builtInLayout = transferLayout;
  d.listTitle = QStringLiteral("待审核库存调拨货品单据表");
  d.listColumns = {{QStringLiteral("单据号"), QStringLiteral("gl_djh"), 1.5},
                   {QStringLiteral("调拨日期"), QStringLiteral("db_dbrq"), 1.1},
                   {QStringLiteral("调出仓库"), QStringLiteral("ck_name"), 1.2},
                   {QStringLiteral("调入仓库"), QStringLiteral("ck_name2"), 1.2},
                   {QStringLiteral("经办人"), QStringLiteral("u_name"), 0.8},
                   {QStringLiteral("操作员"), QStringLiteral("a_name"), 0.8},
                   {QStringLiteral("备注"), QStringLiteral("db_note"), 1.5}};
  docprint::bindEntry(d, *this);
  // Reads the widgets at call time, so the values are those on screen then. Renaming a key here
  // also means changing the placeholder in transferLayout.
  d.entryValues = [this] {
    return QHash<QString, QString>{{"jhDate", dateBox()->date().toString(QStringLiteral("yyyy-MM-dd"))},
                                   {"uName", handlerBox()->currentText()},
                                   {"ckOut", warehouseBox()->currentText()},
                                   {"ckIn", warehouseInBox()->currentText()},
                                   {"Note", noteBox()->text().trimmed()},
                                   {"comName", settings::cName},
                                   {"comTele", settings::cTele},
                                   {"comLxr", settings::cLxr},
                                   {"comAddress", settings::cAddress}};
  };
  auto printer = std::make_unique<docprint::TemplatePrinter>(std::move(d), this);
  // The raw pointer is taken before ownership moves to setPrinter; the query tab's callbacks below
  // use it to view and print.
  printer_ = printer.get();
  setPrinter(std::move(printer));

  PendingTab::Config c;
  c.headers = {{"单据号", "gl_djh"},  {"调拨日期", "db_dbrq"}, {"调出仓库", "ck_name"}, {"调入仓库", "ck_name2"},
               {"经办人", "u_name"},  {"操作员", "a_name"},    {"备注", "db_note"}};
  c.lines = {{"商品编号", "g_sn"}, {"商品名称", "g_name"}, {"单位", "dw_name"}, {"款型说明", "gg_name"},
             {"颜色", "color_name"}, {"数量", "db_sl"},   {"单价", "db_dj"},   {"总金额", "db_zje"},
             {"操作员", "a_name"}};
  c.lineSums = {"db_sl", "db_zje"};
  c.cells = {{"调拨日期", "db_dbrq"}, {"单据号", "gl_djh"}, {"商品名称", "g_name"}, {"款型说明", "gg_name"},
             {"颜色", "color_name"}, {"尺码", "cm_name"},  {"数量", "t_sl"},      {"单价", "db_dj"},
             {"总金额", "zje"},      {"单位", "dw_name"},  {"品牌", "g_sccs"},    {"调出仓库", "ck_name"}};
  c.cellSums = {"t_sl", "zje"};
  c.rightModule = QStringLiteral("kcgl");
  c.auditRight = 8;
  c.addLineRight = 1;
  c.deleteRight = 1;
  c.deleteQuestion = QStringLiteral("您确定要删除“待审核”单据吗！");
  c.deleteLineQuestion = QStringLiteral("您确定要删除当前选中的商品吗！");
  c.auditAllQuestion =
      QStringLiteral("您的操作将审核当前列表中所有未审核的单据，确认吗？\r\n\r\n（如需审核某个单据，请按右键！）");
  c.detailTable = QStringLiteral("qmx_dbspmx");
  c.partnerLabel.clear();
  c.partnerSearchLabel.clear();
  // Adds lines to a pending document. The opener carries that document's own header id, whereas
  // openProductPicker passes 0, and it must be set before FormActivate because the goods list is
  // filtered by its warehouse.
  c.addLines = [this](const PendingTab::Selected& s) {
    state::HandOver h{{state::docFormTag, QStringLiteral("kcdbsh")}};
    auto& picker = forms::get<TF_Kcdb_Add>();
    picker.setOpener({s.docNo, s.date, s.headerId, s.warehouseSn, QString()});
    picker.FormActivate();
    windowing::runModal(picker);
    Q_UNUSED(this);
  };
  // Edits a line of a pending document. The "modish" mode makes the editor load the stored line
  // and save it through updatePendingLine, which needs the header id as well as the line id.
  c.modifyLine = [](const PendingTab::Selected& s, qint64 lineId, const QString& goodsSn) {
    state::HandOver h{{state::editMode, QStringLiteral("modish")},
                      {state::docFormTag, QStringLiteral("kcdbsh")},
                      {state::curGoodsSn, goodsSn}};
    auto& editor = forms::get<TF_Kcdb_Sele>();
    // The stock shown is the pending transfer's sending warehouse.
    editor.setOpener({s.docNo, s.date, s.warehouseSn, lineId, s.headerId, 0});
    editor.FormActivate();
    windowing::runModal(editor);
  };
  // The pending tab audits through the same checkDj that afterSave uses, so both routes post a
  // transfer alike.
  stock::configureStockPending(*this, c, [this](const QString& no) { checkDj(no); });

  queryTab_ = new TransferQueryTab;
  // The query tab knows nothing of printing; it hands over a document number or a list through
  // these two callbacks.
  queryTab_->viewDocument = [this](const QString& no) { printer_->viewStored(no); };
  queryTab_->printList = [this](const QString& title, const QList<report::ListColumn>& columns,
                                const db::ResultSet& rows, const QString& from, const QString& to) {
    stock::printPeriodList(*printer_, title, columns, rows, from, to);
  };
  stock::addQueryTab(*this, queryTab_, QStringLiteral("库存调拨查询"), [this] { queryTab_->arrive(); });
  // A model reset may have emptied the grid, and setButtons then unlocks the sending warehouse.
  connect(entryGrid()->model(), &QAbstractItemModel::modelReset, this, &TF_Kcdb::setButtons);
}

// With basis "1" the cost display is switched off even for operators allowed to see costs; with
// other values it follows their right.
DocumentForm::EntryOptions TF_Kcdb::entryOptions() const {
  EntryOptions o = stock::stockEntryOptions(1);
  o.canSeeCost = settings::canSeeCost && settings::csDbdj != QLatin1String("1");
  return o;
}

// Passes the operator's rights to the query tab before any switch of tabs, since arrive() sets its
// buttons from them.
void TF_Kcdb::FormActivate() {
  DocumentForm::FormActivate();
  queryTab_->canCancel = hasKcgl(12);
  queryTab_->canPrint = settings::canSeeCost;
  if (state::openerTag == QLatin1String("yyfx")) tabs()->setCurrentIndex(1);
  // Cleared once used, so that a later activation does not jump to the second tab again.
  state::openerTag.clear();
  setButtons();
}

// Only unlocks. The lock is set in openProductPicker, so a form with lines keeps whatever state
// the warehouse box has.
void TF_Kcdb::setButtons() {
  if (rowCount() == 0) warehouseBox()->setEnabled(true);
}


// Two checks run before the save: checkTransferSave gets the line count, handler and both
// warehouses, with names beside the codes, and checkLinesHoldCells looks at the lines stored under
// the proposed number for this operator.
void TF_Kcdb::checkSave(const posting::SaveInput& in) const {
  stock::TransferSave s;
  s.lines = rowCount();
  s.handlerSn = in.handlerSn;
  s.fromSn = in.warehouseSn;
  s.toSn = warehouseInBox()->code();
  s.fromName = warehouseBox()->currentText();
  s.toName = warehouseInBox()->currentText();
  stock::checkTransferSave(s);
  stock::checkLinesHoldCells(dm().db(), in.proposedNo, state::curOperatorName);
}

// Queues steps that run with the save's own database and document number. The operator name is
// captured by value, so the steps do not depend on the global state when they run. The two money
// arguments are unused, as a transfer has no payment.
void TF_Kcdb::addSaveSteps(posting::SaveInput& in, double, double) {
  const QString op = state::curOperatorName;
  // Checked again inside the save: another workstation may have changed a line.
  in.after.push_back([op](db::Database& db, const QString& no) { stock::checkLinesHoldCells(db, no, op); });
  // The log text speaks of an unaudited transfer, so it is left out when the document is audited
  // at once.
  if (auditsOnSave()) return;
  in.after.push_back([op](db::Database& db, const QString& no) {
    const int lines = db.scalar("SELECT count(*) FROM qmx_dbsp WHERE gl_djh=? AND a_name=?", {no, op}).toInt();
    writeLog(db, QStringLiteral("增加未审核库存调拨单") + no + QStringLiteral("，共") + QString::number(lines) +
                     QStringLiteral("种商品"));
  });
}

// Prices a scanned product at the sending warehouse's cost on the entry date, so both must be
// chosen before scanning.
double TF_Kcdb::scanPrice(const db::ResultSet& goods) const {
  return posting::costPrice(dm().db(), goods.text(0, QStringLiteral("g_sn")), warehouseBox()->code(), entryDate(),
                            posting::LedgerSettings::current());
}

// With csKc on, the stock query is skipped and the scan accepted. Otherwise stock is checked for
// the exact colour and size in the sending warehouse; a refusal tells the operator why.
bool TF_Kcdb::acceptScan(const QString& goodsSn, const posting::CellQty& cell) {
  if (settings::isTrue(settings::csKc) ||
      stock::cellInStock(dm().db(), goodsSn, cell.sizeSn, cell.colorSn, warehouseBox()->code()))
    return true;
  msg::notify(QStringLiteral("库存数量出现负数，不能出库！"));
  return false;
}

// With basis "1", a line priced 50 for goods sold at 80 keeps price 50 and gets taxedPrice 80;
// with other values the line is left as it came.
void TF_Kcdb::shapeScanLine(const db::ResultSet& goods, posting::LineInput& line) const {
  // The amount follows the sale price by the shop's transfer price basis;
  // the line keeps the transfer price.
  if (settings::csDbdj == QLatin1String("1")) line.amounts.taxedPrice = goods.number(0, QStringLiteral("g_sj"));
}

// The wording must match what afterSave does: it announces either an immediate audit or a pending
// document.
bool TF_Kcdb::confirmSave() {
  if (auditsOnSave())
    return msg::ask(QStringLiteral("单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“库存调拨查询”"
                                   "功能中取消审核！"));
  return msg::ask(QStringLiteral("单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的调拨单，"
                                 "可以在“待审核调\r\n\r\n拨单”面板中，进行修改及审核操作！"));
}

// The document is already stored here. checkPeriod returns "ok" or the message to show; in the
// latter case the audit is skipped, but the saved document remains.
void TF_Kcdb::afterSave(const QString& docNo, int) {
  if (!auditsOnSave()) return;
  const QString period = posting::checkPeriod(docNo, entryDate());
  if (period != QLatin1String("ok")) {
    msg::notify(period);
    return;
  }
  checkDj(docNo);
}

// Posts the audit under a guard, with the posting settings taken at the moment of the call.
void TF_Kcdb::checkDj(const QString& docNo) {
  ui::guard(this, [&] { posting::checkTransfer(dm().db(), docNo, posting::PostingContext::current()); });
}

// Without a warehouse there is no stock to pick from, so the picker is not opened.
void TF_Kcdb::openProductPicker() {
  if (warehouseBox()->count() == 0) {
    msg::notify(QStringLiteral("请添加仓库信息！"));
    return;
  }
  auto& picker = forms::get<TF_Kcdb_Add>();
  picker.setOpener({docNo(), entryDate(), 0, warehouseBox()->code(), QString()});
  picker.FormActivate();
  windowing::runModal(picker);
  // The picker may have stored its lines under another number than the form proposed; the form
  // then takes that number over so that the lines stay with this document.
  if (!picker.writtenDocNo().isEmpty() && picker.writtenDocNo() != docNo()) takeNumber(picker.writtenDocNo());
  // Picked lines hold the sending warehouse's stock: it stays until the grid is empty.
  warehouseBox()->setEnabled(false);
  handlerBox()->setFocus();
}

// Opens one line of the document being entered. In "kcdb" mode the editor saves by line id through
// updateLine, so the header id is passed as 0.
void TF_Kcdb::openLineEditor(const QString& goodsSn, qint64 lineId) {
  state::HandOver h{{state::editMode, QStringLiteral("kcdb")}, {state::curGoodsSn, goodsSn}};
  auto& editor = forms::get<TF_Kcdb_Sele>();
  editor.setOpener({docNo(), entryDate(), warehouseBox()->code(), lineId, 0, 0});
  editor.FormActivate();
  windowing::runModal(editor);
}
