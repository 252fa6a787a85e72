/*
 * Builds the stocktake entry window and joins it to its pending and query tabs. The constructor
 * wires a template printer, the save, the pending tab's settings and the query tab; the picker,
 * count editor and import dialog are then opened with the current number, date and warehouse. The
 * entry grid is read back from the database by number and operator, and a reset of its model
 * refreshes totals and buttons. One setting decides whether a save is followed by an audit or
 * leaves the document pending.
 */
#include "stock/pd/kcpd.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include "core/datamodule/datamodule.h"
#include "core/services/oplog.h"
#include "core/services/rights.h"
#include "core/services/text.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/documents/docprint.h"
#include "coreui/documents/pendingtab.h"
#include "coreui/formats.h"
#include "platform/base/messages.h"
#include "platform/base/rounding.h"
#include "platform/base/usererror.h"
#include "platform/grid/gridview.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/forms.h"
#include "platform/ui/guard.h"
#include "platform/ui/windowing.h"
#include "posting/store/docdate.h"
#include "posting/kinds/stocktake_posting.h"
#include "coreui/documents/modidate.h"
#include "stock/pd/kcpd_add.h"
#include "stock/pd/kcpd_import.h"
#include "stock/pd/kcpd_query.h"
#include "stock/pd/kcpd_sele.h"
#include "stock/rules/stocktake_lines.h"
#include "stock/stockpending.h"
#include "stock/warehouses.h"

namespace {

// Read by both confirmSave and afterSave, so the question put to the operator matches what happens
// after the save.
bool auditsOnSave() { return settings::isTrue(settings::csShdj); }
bool hasKcgl(int position) { return hasRight(QStringLiteral("kcgl"), position); }

DocumentForm::Captions captions() {
  DocumentForm::Captions c;
  c.title = QStringLiteral("库存盘点");
  c.pendingTab = QStringLiteral("待审核盘点单");
  c.warehouseLabel = QStringLiteral("盘点仓库：");
  c.dateLabel = QStringLiteral("盘点日期：");
  c.formTag = QStringLiteral("kcpd");
  c.openerTag = QStringLiteral("kcpd");
  c.staffFlag = QStringLiteral("u_kc");
  c.importCaption = QStringLiteral("盘点数据导入");
  // FormActivate addresses kc_sl, pd_sl, cysl, pd_dj and pd_zje by these field names to format or
  // hide them; a field renamed here must be renamed there too.
  c.columns = {{QStringLiteral("商品编号"), QStringLiteral("g_sn"), -1},
               {QStringLiteral("商品名称"), QStringLiteral("g_name"), -1},
               {QStringLiteral("单位"), QStringLiteral("dw_name"), -1},
               {QStringLiteral("款型说明"), QStringLiteral("gg_name"), -1},
               {QStringLiteral("颜色"), QStringLiteral("color_name"), -1},
               {QStringLiteral("库存数量"), QStringLiteral("kc_sl"), -1},
               {QStringLiteral("盘点数量"), QStringLiteral("pd_sl"), -1},
               {QStringLiteral("差异数量"), QStringLiteral("cysl"), -1},
               {QStringLiteral("核算单价"), QStringLiteral("pd_dj"), -1},
               {QStringLiteral("盈亏金额"), QStringLiteral("pd_zje"), -1}};
  c.addCaption = QStringLiteral("产品添加(F2)");
  return c;
}

report::Template stocktakeLayout() {
  // Turns a field name into a report expression: line("g_sn") gives [frxDBDataset1."g_sn"].
  const auto line = [](const char* field) { return QStringLiteral("[frxDBDataset1.\"%1\"]").arg(QLatin1String(field)); };
  const QString qty = QStringLiteral("#,##0.##");
  docprint::DocumentLayout l;
  l.title = QStringLiteral("库存盘点单");
  l.headerFields = {QStringLiteral("单号：[djh]"), QStringLiteral("盘点日期：[jhDate]")};
  l.columns = {
      {QStringLiteral("商品编号"), line("g_sn"), 1.4},
      {QStringLiteral("商品名称"), line("g_name"), 2.2},
      {QStringLiteral("单位"), line("dw_name"), 0.7, report::HAlign::Center},
      {QStringLiteral("库存数量"), line("kc_sl"), 0.9, report::HAlign::Right, qty},
      {QStringLiteral("盘点数量"), line("pd_sl"), 0.9, report::HAlign::Right, qty,
       QStringLiteral("[SUM(frxDBDataset1.\"pd_sl\")]")},
      {QStringLiteral("差异数量"), line("cysl"), 0.9, report::HAlign::Right, qty},
  };
  // Note, comName and comTele are keys of the entryValues map set in the constructor; the names
  // must match on both sides.
  l.footerLines = {QStringLiteral("备注：[Note]"), QStringLiteral("[comName]  [comTele]")};
  return docprint::documentLayout(l);
}

}  // namespace

TF_Kcpd::TF_Kcpd(QWidget* parent) : StaffDocumentForm(QStringLiteral("PD"), captions(), parent) {
  docprint::PrintDescription d;
  d.printKind = QStringLiteral("kcpd");
  d.linePrefix = QStringLiteral("PD");
  d.templateFile = [] { return QStringLiteral("kcpdd.fr3"); };
  d.builtInLayout = stocktakeLayout;
  d.listTitle = QStringLiteral("待审核库存盘点单");
  d.listColumns = {{QStringLiteral("单据号"), QStringLiteral("gl_djh"), 1.5},
                   {QStringLiteral("盘点日期"), QStringLiteral("pd_rq"), 1.1},
                   {QStringLiteral("盘点数量"), QStringLiteral("pd_sl"), 1},
                   {QStringLiteral("库存数量"), QStringLiteral("kc_sl"), 1}};
  docprint::bindEntry(d, *this);
  // Assigned after bindEntry so that this map is the one d carries into the printer. The boxes are
  // read when the lambda is called, so a print shows the date and note as they stand then, not as
  // they were when the window was built.
  d.entryValues = [this] {
    return QHash<QString, QString>{{"jhDate", dateBox()->date().toString(QStringLiteral("yyyy-MM-dd"))},
                                   {"Note", noteBox()->text()},
                                   {"comName", settings::cName},
                                   {"comTele", settings::cTele},
                                   {"comLxr", settings::cLxr},
                                   {"comAddress", settings::cAddress}};
  };
  auto printer = std::make_unique<docprint::TemplatePrinter>(std::move(d), this);
  // The plain pointer is taken before the move, since the unique_ptr is null afterwards.
  // setPrinter receives the ownership; printer_ only refers to the printer, for the query tab's
  // document view and list print.
  printer_ = printer.get();
  setPrinter(std::move(printer));

  // The save needs neither handler nor warehouse; its guards run again
  // inside its transaction.
  saveThrough = [this](const posting::SaveInput& in) {
    // The note is read straight from its box, trimmed and then sanitized; number, date, warehouse
    // and handler come from the save input.
    return stock::saveStocktake(dm().db(), {in.proposedNo, in.date, in.warehouseSn, in.handlerSn,
                                            sanitizeText(noteBox()->text().trimmed()), state::curOperatorName});
  };

  PendingTab::Config c;
  c.headers = {{"单据号", "gl_djh"},   {"盘点日期", "pd_rq"}, {"盘点仓库", "ck_name"}, {"盘点数量", "pd_sl"},
               {"库存数量", "kc_sl"},  {"经办人", "u_name"},  {"操作员", "a_name"},   {"备注", "pd_note"}};
  c.lines = {{"商品编号", "g_sn"},     {"商品名称", "g_name"}, {"单位", "dw_name"},   {"款型说明", "gg_name"},
             {"颜色", "color_name"},   {"库存数量", "kc_sl"},  {"盘点数量", "pd_sl"}, {"核算单价", "pd_dj"},
             {"盈亏金额", "pd_zje"},   {"操作员", "a_name"}};
  c.lineSums = {"kc_sl", "pd_sl", "pd_zje"};
  c.cells = {{"盘点日期", "pd_rq"},  {"单据号", "gl_djh"},        {"盘点仓库", "ck_name"},
             {"商品名称", "g_name"},  {"颜色", "color_name"},       {"尺码", "cm_name"},
             {"盘点数量", "t_sl"},    {"商品盘点总数", "line_qty"}, {"库存数量", "t_oldsl"},
             {"核算单价", "pd_dj"},   {"金额", "zje"}};
  c.cellSums = {"t_sl", "zje"};
  c.costColumns = {"pd_dj", "pd_zje", "zje"};
  // Cells edited here may no longer add up to their line: the tick finds
  // those lines, whose audit is refused until they agree.
  c.unequalCellsCaption = QStringLiteral("显示盘点明细和总数不一致的商品");
  c.cellQtyEditable = true;
  c.deleteCellsQuestion = QStringLiteral("您确定要删除选中商品信息吗？");
  c.cellsHint = QStringLiteral("可以按住[CTRL]或[Shift]键,用鼠标点击列表中的商品实现多选,鼠标右键删除");
  c.rightModule = QStringLiteral("kcgl");
  // These numbers are right positions within the module named above. Position 2 also enables the
  // save button in FormActivate, where position 13 allows the cancel in the query tab.
  c.auditRight = 9;
  c.addLineRight = 2;
  c.deleteRight = 2;
  c.deleteQuestion = QStringLiteral("您确定要删除“待审核”单据吗！");
  c.deleteLineQuestion = QStringLiteral("您确定要删除当前选中的商品吗！");
  c.auditAllQuestion =
      QStringLiteral("您的操作将审核当前所有未审核的单据，确认吗？\r\n\r\n（如需审核某个单据，请按右键！）");
  c.detailTable = QStringLiteral("qmx_kcpdspmx");
  c.partnerLabel.clear();
  c.partnerSearchLabel.clear();
  // Adds goods to a stored pending document. The header id passed here is what makes
  // TF_Kcpd_Add::moveScratch write to that document instead of the entry tab's count.
  c.addLines = [](const PendingTab::Selected& s) {
    // Held in a named variable so that it lives until the modal picker has closed; a temporary
    // would end with this statement.
    state::HandOver h{{state::docFormTag, QStringLiteral("kcpd_wsh")}};
    auto& picker = forms::get<TF_Kcpd_Add>();
    picker.setOpener({s.docNo, s.date, s.headerId, s.warehouseSn, QString()});
    picker.FormActivate();
    windowing::runModal(picker);
  };
  c.modifyLine = [](const PendingTab::Selected& s, qint64 lineId, const QString& goodsSn) {
    state::HandOver h{{state::editMode, QStringLiteral("kcpd_modi2")},
                      {state::docFormTag, QStringLiteral("kcpd_wsh")},
                      {state::curGoodsSn, goodsSn}};
    auto& editor = forms::get<TF_Kcpd_Sele>();
    // The editor's opener takes warehouse, line id, then header id, while the picker's takes
    // header id before warehouse; the values are positional, so keep the two orders apart.
    editor.setOpener({s.docNo, s.date, s.warehouseSn, lineId, s.headerId, 0});
    editor.FormActivate();
    windowing::runModal(editor);
  };
  // Audits the documents one by one, and a refusal doesn't stop the rest: with three numbers and
  // the second refused, the third is still tried and the second's message is returned. An empty
  // result means no refusal. Only UserError is collected; another kind of exception ends the loop.
  c.auditAll = [](const QStringList& numbers) {
    QStringList refusals;
    for (const QString& no : numbers) {
      try {
        posting::checkStocktake(dm().db(), no, posting::PostingContext::current());
      } catch (const UserError& e) {
        refusals << e.text();
      }
    }
    return refusals.join(QStringLiteral("\r\n\r\n"));
  };
  stock::configureStockPending(*this, c, [this](const QString& no) { checkDj(no); });

  queryTab_ = new StocktakeQueryTab;
  queryTab_->viewDocument = [this](const QString& no) { printer_->viewStored(no); };
  queryTab_->printList = [this](const QString& title, const QList<report::ListColumn>& columns,
                                const db::ResultSet& rows, const QString& from, const QString& to) {
    stock::printPeriodList(*printer_, title, columns, rows, from, to);
  };
  stock::addQueryTab(*this, queryTab_, QStringLiteral("库存盘点查询"), [this] { queryTab_->arrive(); });

  // Created without a parent: when the row joins the layout of the grid's parent below, Qt gives
  // the labels to that widget, which then owns them.
  tkcsl = new QLabel(QStringLiteral("0"));
  tpdsl = new QLabel(QStringLiteral("0"));
  auto* totals = new QHBoxLayout;
  totals->addStretch();
  totals->addWidget(new QLabel(QStringLiteral("库存数量：")));
  totals->addWidget(tkcsl);
  totals->addSpacing(24);
  totals->addWidget(new QLabel(QStringLiteral("盘点数量：")));
  totals->addWidget(tpdsl);
  if (auto* box = qobject_cast<QBoxLayout*>(entryGrid()->parentWidget()->layout())) box->addLayout(totals);
  // Totals and button states hang on the model's reset, so code that changes lines only has to
  // reload the grid.
  connect(entryGrid()->model(), &QAbstractItemModel::modelReset, this, &TF_Kcpd::updateTotals);
}

DocumentForm::EntryOptions TF_Kcpd::entryOptions() const {
  return stock::stockEntryOptions(2);
}

// The base activation runs first, and docNo() is read only after it. The clean-up comes before the
// grid is loaded, so the entry tab doesn't show the removed lines.
void TF_Kcpd::FormActivate() {
  DocumentForm::FormActivate();
  // A new count starts empty: lines this operator left under the number go.
  db::inTransaction(dm().db(), [this] {
    // Detail rows and lines go in one transaction, so neither can remain without the other. Both
    // deletes match number and operator, which leaves another operator's lines under the same
    // number alone.
    dm().db().exec("DELETE FROM qmx_kcpdspmx WHERE gl_djh=? AND a_name=?", {docNo(), state::curOperatorName});
    dm().db().exec("DELETE FROM qmx_kcpdsp WHERE gl_djh=? AND a_name=?", {docNo(), state::curOperatorName});
  });
  openGridViewData(docNo());
  {
    // Blocks the box's signals so that clearing the tick doesn't set off its handler; the inner
    // scope ends the block before the view is switched.
    const QSignalBlocker b(pendingTab()->unequalCellsBox());
    pendingTab()->unequalCellsBox()->setChecked(false);
  }
  pendingTab()->setView(PendingTab::View::Documents);
  // Counts are entered through the picker, the dialog or the import.
  barcodePanel()->hide();
  partnerBox()->hide();
  partnerButton()->hide();
  saveButton()->setEnabled(hasKcgl(2));
  queryTab_->canCancel = hasKcgl(13);
  // Set in both directions on each activation, so the cost columns come back when the right is
  // present.
  for (const char* c : {"pd_dj", "pd_zje"}) entryGrid()->setColumnVisible(QLatin1String(c), settings::canSeeCost);
  const formats::Decimals d = formats::currentDecimals();
  for (const char* c : {"kc_sl", "pd_sl", "cysl"}) {
    formats::setQtyColumnFormat(*entryGrid(), QLatin1String(c), d);
    formats::setQtyFooterFormat(*entryGrid(), QLatin1String(c), d);
  }
  formats::setAmountColumnFormat(*entryGrid(), QStringLiteral("pd_zje"), d);
  formats::setTotalFooterFormat(*entryGrid(), QStringLiteral("pd_zje"), d);
  state::openerTag.clear();
}

void TF_Kcpd::updateTotals() {
  const bool rows = rowCount() > 0;
  modifyButton()->setVisible(rows);
  deleteButton()->setVisible(rows);
  printButton()->setVisible(rows && !settings::isTrue(settings::csBcqdy));
  // The warehouse is fixed while lines exist, because their book quantities belong to it; deleting
  // the last line frees the box again through the grid's reload.
  warehouseBox()->setEnabled(!rows);
  const stock::CountTotals t = stock::countTotals(dm().db(), docNo());
  tpdsl->setText(roundedText(t.counted, 6));
  tkcsl->setText(roundedText(t.book, 6));
}

// Limits the rows to the current operator, the same pair of number and operator that FormActivate
// clears.
db::ResultSet TF_Kcpd::entryRows(const QString& no) const {
  return stock::countLines(dm().db(), no, state::curOperatorName);
}


void TF_Kcpd::checkSave(const posting::SaveInput& in) const {
  posting::refuseStocktakeSave(dm().db(), in.proposedNo, in.date, in.warehouseSn);
}

bool TF_Kcpd::confirmSave() {
  if (auditsOnSave())
    return msg::ask(QStringLiteral("单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“库存盘点查询”"
                                   "功能中取消审核！"));
  return msg::ask(QStringLiteral("单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的单据，"
                                 "可以在“待审核\r\n\r\n单据”面板中，进行修改及审核操作！"));
}

// Runs on the number the save produced. With the audit setting on, control goes to checkDj and the
// log entry below is skipped; it is written only for a document left pending.
void TF_Kcpd::afterSave(const QString& no, int rows) {
  if (auditsOnSave()) {
    checkDj(no);
    return;
  }
  writeLog(dm().db(), QStringLiteral("增加库存盘点单") + no + QStringLiteral("，共") + QString::number(rows) +
                          QStringLiteral("种商品"));
}

// Single audit, used after a save and by the pending tab. It runs under ui::guard with this
// window, while auditAll calls the posting directly because it gathers the refusals itself.
void TF_Kcpd::checkDj(const QString& no) {
  ui::guard(this, [&] { posting::checkStocktake(dm().db(), no, posting::PostingContext::current()); });
}

// Deletes by goods number, not by line id. A negative row means nothing is selected, and the
// reload afterwards also renews the totals.
void TF_Kcpd::btnDelClick() {
  const int row = currentRow();
  if (!entryOptions().lines || row < 0) return;
  if (!msg::ask(QStringLiteral("您确定要删除当前选中的商品吗！"))) return;
  stock::deleteCountGoods(dm().db(), docNo(), goodsAt(row));
  openGridViewData(docNo());
}

void TF_Kcpd::btnInOutClick() {
  auto& dialog = forms::get<TF_Kcpd_Import>();
  dialog.setTarget(docNo(), entryDate(), warehouseBox()->code(), warehouseBox()->currentText());
  dialog.FormActivate();
  windowing::runModal(dialog);
  // The import may have written under another number, which the form must take before the reload
  // below reads docNo(). An empty number leaves the form's own in place.
  if (!dialog.writtenDocNo().isEmpty() && dialog.writtenDocNo() != docNo()) takeNumber(dialog.writtenDocNo());
  openGridViewData(docNo());
}

void TF_Kcpd::openProductPicker() {
  auto& picker = forms::get<TF_Kcpd_Add>();
  // Header id 0 marks the entry tab's count, so the picker's moveScratch takes its second branch
  // and may return a new number.
  picker.setOpener({docNo(), entryDate(), 0, warehouseBox()->code(), QString()});
  picker.FormActivate();
  windowing::runModal(picker);
  if (!picker.writtenDocNo().isEmpty() && picker.writtenDocNo() != docNo()) takeNumber(picker.writtenDocNo());
}

// Edits a line of the entry tab: mode "kcpd" and header id 0, against "kcpd_modi2" and a real
// header id for a pending document's line.
void TF_Kcpd::openLineEditor(const QString& goodsSn, qint64 lineId) {
  state::HandOver h{{state::editMode, QStringLiteral("kcpd")}, {state::curGoodsSn, goodsSn}};
  auto& editor = forms::get<TF_Kcpd_Sele>();
  editor.setOpener({docNo(), entryDate(), warehouseBox()->code(), lineId, 0, 0});
  editor.FormActivate();
  windowing::runModal(editor);
}
