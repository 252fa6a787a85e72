/*
 * Handles stock loss (BS) and stock gain (BY) documents in one form, with tabs for entry, pending
 * documents and queries. The combo box picks the kind, and useKind then switches the store, grid
 * columns, captions and printer together. Lines are written through the picker and the line
 * editor. Saving runs checkSave, confirmSave, addSaveSteps and afterSave, and the csShdj setting
 * decides whether the document is audited at once or stays pending. Pending and stored documents
 * carry their kind in the first two letters of their number.
 */
#include "stock/bsby/bsby.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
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
#include "posting/audit/auditframe.h"
#include "posting/store/docdate.h"
#include "posting/kinds/purchase_posting.h"
#include "coreui/documents/modidate.h"
#include "stock/bsby/bsby_add.h"
#include "stock/bsby/bsby_query.h"
#include "stock/bsby/bsby_sele.h"
#include "stock/stockpending.h"
#include "stock/warehouses.h"
#include "core/state/dates.h"

namespace {

// Read by the confirmation, the log step and the step after saving, which must agree: either the
// document is audited at once, or it is logged as unaudited.
bool auditsOnSave() { return settings::isTrue(settings::csShdj); }
bool hasKcgl(int position) { return hasRight(QStringLiteral("kcgl"), position); }
// Any prefix other than BY counts as a loss, so callers that need a strict test, such as checkDj,
// compare both prefixes themselves.
bool isLoss(const QString& prefix) { return prefix != QLatin1String("BY"); }
QString kindName(const QString& prefix) {
  return isLoss(prefix) ? QStringLiteral("商品报损") : QStringLiteral("商品报溢");
}
// The pending number's kind is its prefix.
QString prefixOf(const QString& docNo) { return docNo.left(2).toUpper(); }

DocumentForm::Captions captions() {
  DocumentForm::Captions c;
  c.title = QStringLiteral("商品报损");
  c.pendingTab = QStringLiteral("报损/报溢审核");
  c.warehouseLabel = QStringLiteral("仓库：");
  c.dateLabel = QStringLiteral("报损日期：");
  c.formTag = QStringLiteral("bsby");
  c.openerTag = QStringLiteral("bsby");
  c.staffFlag = QStringLiteral("u_kc");
  c.addCaption = QStringLiteral("添加商品(F2)");
  c.importMenu = false;
  return c;
}

// The entry grid by the kind's line columns.
std::vector<DocumentForm::GridColumn> entryColumns(const QString& prefix) {
  // Price and note columns carry the kind's prefix: BS gives bs_dj and bs_note, BY gives by_dj and
  // by_note. The other columns have the same names for both kinds.
  const QString p = prefix.toLower();
  return {{QStringLiteral("商品编号"), QStringLiteral("g_sn"), -1},
          {QStringLiteral("商品名称"), QStringLiteral("g_name"), -1},
          {QStringLiteral("单位"), QStringLiteral("dw_name"), -1},
          {QStringLiteral("款型说明"), QStringLiteral("gg_name"), -1},
          {QStringLiteral("颜色"), QStringLiteral("color_name"), -1},
          {QStringLiteral("尺码"), QStringLiteral("cm_name"), -1},
          {QStringLiteral("单价"), p + QStringLiteral("_dj"), -1},
          {QStringLiteral("数量"), QStringLiteral("t_sl"), -1},
          {QStringLiteral("总金额"), QStringLiteral("zje"), -1},
          {QStringLiteral("备注"), p + QStringLiteral("_note"), -1}};
}

QString quoted(const QString& text) { return QStringLiteral("'") + text + QStringLiteral("'"); }

// Built-in layout for both kinds. The bracketed names are filled from entryValues in makePrinter,
// so a name changed here must be changed there too; [title] is what tells a loss from a gain on
// paper.
report::Template lossLayout() {
  docprint::DocumentLayout l;
  l.title = QStringLiteral("[title]");
  l.headerFields = {QStringLiteral("单号：[djh]"), QStringLiteral("仓库：[ckName]"), QStringLiteral("日期：[jhDate]"),
                    QStringLiteral("经办人：[uName]")};
  l.columns = {{QStringLiteral("商品编号"), docprint::lineField("g_sn"), 1.4},
               {QStringLiteral("商品名称"), docprint::lineField("g_name"), 2.2},
               {QStringLiteral("单位"), docprint::lineField("dw_name"), 0.7, report::HAlign::Center},
               {QStringLiteral("数量"), docprint::lineField("sl"), 0.9, report::HAlign::Right,
                QStringLiteral("#,##0.##"), QStringLiteral("[SUM(frxDBDataset1.\"sl\")]")},
               {QStringLiteral("备注"), docprint::lineField("dnote"), 1.5}};
  l.footerLines = {QStringLiteral("备注：[dNote]"), QStringLiteral("[comName]  [comTele]  [comAddress]")};
  return docprint::documentLayout(l);
}

// One pending list over both kinds, their columns under the shared names.
PendingTab::Config pendingConfig() {
  PendingTab::Config c;
  c.kinds = {{QStringLiteral("BS"), QStringLiteral("商品报损")}, {QStringLiteral("BY"), QStringLiteral("商品报溢")}};
  c.headers = {{"单据类型", "djlx"}, {"单据号", "gl_djh"},  {"日期", "doc_date"}, {"仓库", "ck_name"},
               {"经办人", "u_name"}, {"操作员", "a_name"}, {"备注", "doc_note"}};
  c.lines = {{"商品编号", "g_sn"},      {"商品名称", "g_name"}, {"单位", "dw_name"},   {"款型说明", "gg_name"},
             {"颜色", "color_name"},    {"单价", "line_dj"},    {"数量", "line_sl"},   {"总金额", "line_zje"},
             {"备注", "line_note"}};
  c.lineSums = {"line_sl", "line_zje"};
  c.cells = {{"日期", "doc_date"},      {"单据类型", "djlx"},    {"单据号", "gl_djh"}, {"商品名称", "g_name"},
             {"款型说明", "gg_name"},   {"颜色", "color_name"},  {"尺码", "cm_name"},  {"数量", "t_sl"},
             {"单价", "line_dj"},       {"总金额", "zje"},       {"单位", "dw_name"},  {"品牌", "g_sccs"},
             {"仓库", "ck_name"}};
  c.cellSums = {"t_sl", "zje"};
  c.amountColumns = {"line_dj", "line_zje", "zje"};
  c.costColumns = {"line_dj", "line_zje", "zje"};  // the price is the average cost
  c.qtyColumns = {"line_sl", "t_sl"};
  c.rightModule = QStringLiteral("kcgl");
  c.auditRight = 10;
  c.addLineRight = 3;
  c.deleteRight = 3;
  c.deleteQuestion = QStringLiteral("您确定要删除“待审核”单据吗！");
  c.deleteLineQuestion = QStringLiteral("您确定要删除当前选中的商品吗！");
  c.auditAllQuestion =
      QStringLiteral("您的操作将审核当前列表中所有未审核的单据，确认吗？\r\n\r\n（如需审核某个单据，请按右键！）");
  c.partnerLabel.clear();
  c.partnerSearchLabel.clear();
  return c;
}

}  // namespace

TF_Bsby::TF_Bsby(QWidget* parent) : StaffDocumentForm(QStringLiteral("BS"), captions(), parent) {
  setWindowTitle(QStringLiteral("商品报损/报溢"));
  tabs()->setTabText(0, QStringLiteral("报损/报溢"));
  comDjlx = new QComboBox;
  comDjlx->addItems({QStringLiteral("商品报损"), QStringLiteral("商品报溢")});
  // The combo box has to go into the row that already holds the warehouse box, so the layouts are
  // searched for it. Both inserts are at 0, so the label, inserted second, ends up left of the
  // combo box.
  for (QHBoxLayout* row : findChildren<QHBoxLayout*>())
    if (row->indexOf(warehouseBox()) >= 0) {
      row->insertWidget(0, comDjlx);
      row->insertWidget(0, new QLabel(QStringLiteral("单据类型：")));
    }
  connect(comDjlx, &QComboBox::currentIndexChanged, this, [this] {
    // switching_ is up while the form itself moves the combo box, so that only an operator's
    // choice is treated as a change of kind.
    if (!switching_) ui::guard(this, [this] { comDjlxPropertiesChange(); });
  });
  // No scanning and no import here: lines come through the picker.
  barcodePanel()->hide();

  queryTab_ = new LossQueryTab;
  queryTab_->viewDocument = [this](const QString& no) { viewStored(no); };
  queryTab_->printList = [this](const QString& title, const QList<report::ListColumn>& columns,
                                const db::ResultSet& rows, const QString& from, const QString& to) {
    report::Report r = docprint::listReport(title, columns, {}, rows, dates::currentDateTime());
    r.setVariable(QStringLiteral("bTitle"), quoted(title));
    r.setVariable(QStringLiteral("date1"), quoted(from));
    r.setVariable(QStringLiteral("date2"), quoted(to));
    printer_->showReport(r);
  };
  stock::addQueryTab(*this, queryTab_, QStringLiteral("报损/报溢查询"), [this] { queryTab_->arrive(); });
  makePrinter(QStringLiteral("BS"));
  configurePending();
  // Filling or emptying the grid resets its model, and this then locks or frees the kind and
  // warehouse boxes.
  connect(entryGrid()->model(), &QAbstractItemModel::modelReset, this, &TF_Bsby::setButtons);
}

// Builds a new printer for the kind, because the print kind, line prefix and document title are
// fixed in it. Called from the constructor and from useKind.
void TF_Bsby::makePrinter(const QString& prefix) {
  docprint::PrintDescription d;
  d.printKind = isLoss(prefix) ? QStringLiteral("spbs") : QStringLiteral("spby");
  d.linePrefix = prefix;
  // A function and not a value, so the cost setting is read when the template is asked for:
  // bsby.fr3 with sight of costs, bsby2.fr3 without.
  d.templateFile = [] { return settings::canSeeCost ? QStringLiteral("bsby.fr3") : QStringLiteral("bsby2.fr3"); };
  d.builtInLayout = lossLayout;
  d.builtInWhenMissing = true;
  // The pending list holds both kinds.
  d.listTitle = QStringLiteral("商品报损/报溢待审核单据表");
  d.listColumns = {{QStringLiteral("单据类型"), QStringLiteral("djlx"), 1},
                   {QStringLiteral("单据号"), QStringLiteral("gl_djh"), 1.5},
                   {QStringLiteral("仓库"), QStringLiteral("ck_name"), 1.2},
                   {QStringLiteral("经办人"), QStringLiteral("u_name"), 0.8},
                   {QStringLiteral("操作员"), QStringLiteral("a_name"), 0.8}};
  docprint::bindEntry(d, *this);
  // The prefix is copied into the function, while the boxes are read when it runs, so the print
  // shows what is on the form at that moment.
  d.entryValues = [this, prefix] {
    return QHash<QString, QString>{{"title", isLoss(prefix) ? QStringLiteral("商品报损单") : QStringLiteral("商品报溢单")},
                                   {"jhDate", dateBox()->date().toString(QStringLiteral("yyyy-MM-dd"))},
                                   {"aName", state::curOperatorName},
                                   {"ckName", warehouseBox()->currentText()},
                                   {"uName", handlerBox()->currentText()},
                                   {"dNote", noteBox()->text().trimmed()},
                                   {"comName", settings::cName},
                                   {"comTele", settings::cTele},
                                   {"comAddress", settings::cAddress}};
  };
  auto printer = std::make_unique<docprint::TemplatePrinter>(std::move(d), this);
  // The raw pointer is taken before ownership moves to the form through setPrinter. It does not
  // own the printer and is replaced at each change of kind.
  printer_ = printer.get();
  setPrinter(std::move(printer));
}

void TF_Bsby::viewStored(const QString& no) {
  // The stored document prints by its own kind.
  if (prefixOf(no) != kindPrefix() && rowCount() == 0) {
    // useKind moves the combo box, which would otherwise run the change handler in the middle of
    // the switch.
    const QSignalBlocker b(comDjlx);
    useKind(prefixOf(no));
  }
  if (prefixOf(no) == store().kind().prefix) printer_->viewStored(no);
}

void TF_Bsby::configurePending() {
  PendingTab::Config c = pendingConfig();
  c.viewDocument = [this](const PendingTab::Selected& s) { viewStored(s.docNo); };
  c.addLines = [this](const PendingTab::Selected& s) {
    // A named local, so the hand-over object lives until the modal picker has returned.
    state::HandOver h{{state::docFormTag, QStringLiteral("bsby_sh")}};
    auto& picker = forms::get<TF_Bsby_Add>();
    // The kind comes from the selected document and not from the entry tab, which may be set to
    // the other kind. Kind and opener are set before FormActivate, because the picker is a shared
    // instance that may still hold its last use.
    picker.setKind(prefixOf(s.docNo));
    picker.setOpener({s.docNo, s.date, s.headerId, s.warehouseSn, QString()});
    picker.FormActivate();
    windowing::runModal(picker);
  };
  c.modifyLine = [](const PendingTab::Selected& s, qint64 lineId, const QString& goodsSn) {
    state::HandOver h{{state::editMode, QStringLiteral("bsby_sh")},
                      {state::docFormTag, QStringLiteral("bsby_sh")},
                      {state::curGoodsSn, goodsSn}};
    auto& editor = forms::get<TF_Bsby_Sele>();
    editor.setKind(prefixOf(s.docNo));
    // Unlike openLineEditor, this passes the id of the stored header, as the line belongs to a
    // pending document.
    editor.setOpener({s.docNo, s.date, s.warehouseSn, lineId, s.headerId, 0});
    editor.FormActivate();
    windowing::runModal(editor);
  };
  stock::configureStockPending(*this, c, [this](const QString& no) { checkDj(no); });
}

DocumentForm::EntryOptions TF_Bsby::entryOptions() const {
  return stock::stockEntryOptions(3);
}

QString TF_Bsby::kindPrefix() const {
  // This is the kind shown in the combo box; store().kind() is the kind in force. They differ
  // between an operator's choice and the useKind call that carries it out.
  return comDjlx->currentIndex() == 1 ? QStringLiteral("BY") : QStringLiteral("BS");
}

// Callers hold back the combo box's change handler, by switching_ or by a signal blocker, since
// this moves the combo box itself.
void TF_Bsby::useKind(const QString& prefix) {
  switchKind(prefix, entryColumns(prefix));
  comDjlx->setCurrentIndex(isLoss(prefix) ? 0 : 1);
  titleLabel()->setText(kindName(prefix));
  dateLabel()->setText(isLoss(prefix) ? QStringLiteral("报损日期：") : QStringLiteral("报溢日期："));
  makePrinter(prefix);
}

void TF_Bsby::FormActivate() {
  // Every opening starts a loss; the lines left under another kind's
  // number stay for that number.
  {
    switching_ = true;
    useKind(QStringLiteral("BS"));
    switching_ = false;
  }
  // Runs after the kind is set, so the common activation already finds the loss store and columns
  // in place.
  DocumentForm::FormActivate();
  queryTab_->canCancel = hasKcgl(14);
  queryTab_->canPrint = settings::canSeeCost;
  barcodePanel()->hide();
  if (state::openerTag == QLatin1String("yyfx")) tabs()->setCurrentIndex(1);
  // The tag counts for one opening; left in place, it would send the next one to the same tab
  // again.
  state::openerTag.clear();
  setButtons();
}

void TF_Bsby::comDjlxPropertiesChange() {
  const QString prefix = kindPrefix();
  if (prefix == store().kind().prefix) return;
  // A document with lines keeps its kind.
  if (rowCount() > 0) {
    // Puts the combo box back to the kind in force. With BS lines entered and BY chosen, the index
    // returns from 1 to 0 and nothing else changes.
    switching_ = true;
    comDjlx->setCurrentIndex(isLoss(store().kind().prefix) ? 0 : 1);
    switching_ = false;
    return;
  }
  switching_ = true;
  {
    // The date goes back to today for the new kind, without running the handlers of a date change.
    const QSignalBlocker b(dateBox());
    dateBox()->setDate(dates::currentDate());
  }
  useKind(prefix);
  switching_ = false;
}

// Kind and warehouse are fixed once there is a line: the picker and editor receive both from the
// form, so a change halfway would give later lines a different kind or warehouse from the earlier
// ones.
void TF_Bsby::setButtons() {
  const bool lines = rowCount() > 0;
  comDjlx->setEnabled(!lines);
  warehouseBox()->setEnabled(!lines);
}


void TF_Bsby::checkSave(const posting::SaveInput& in) const {
  // The first missing item is reported and stops the save; the store's own checks run after these.
  if (rowCount() == 0) throw UserError(QStringLiteral("请选择商品！"));
  if (in.handlerSn.isEmpty()) throw UserError(QStringLiteral("请选择经办人！"));
  if (in.warehouseSn.isEmpty()) throw UserError(QStringLiteral("请选择仓库！"));
  store().checkSave(in);
}

void TF_Bsby::addSaveSteps(posting::SaveInput& in, double, double) {
  // This entry is for documents that stay pending, so nothing is logged here when saving also
  // audits.
  if (auditsOnSave()) return;
  const QString op = state::curOperatorName;
  const documents::Lines l = store().kind().lines;
  const QString text = isLoss(store().kind().prefix) ? QStringLiteral("增加未审核商品报损单")
                                                     : QStringLiteral("增加未审核商品报溢单");
  // Captures by copy, because the function is kept in the save input and runs after this method
  // has returned. The document number arrives as its argument.
  in.after.push_back([op, l, text](db::Database& db, const QString& no) {
    const int lines =
        db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2=? AND a_name=?").arg(db::checkedName(l.table),
                                                                                        db::checkedName(l.number)),
                  {no, op})
            .toInt();
    writeLog(db, text + no + QStringLiteral("，共") + QString::number(lines) + QStringLiteral("种商品"));
  });
}

double TF_Bsby::scanPrice(const db::ResultSet& goods) const {
  // The price is read for the chosen warehouse, so the same goods can have another price in
  // another warehouse.
  return dm().db()
      .scalar(QStringLiteral("select kc_cbj from qmx_kcsp where g_sn=? and ck_sn=?"),
              {goods.text(0, QStringLiteral("g_sn")), warehouseBox()->code()})
      .toDouble();
}

bool TF_Bsby::confirmSave() {
  if (auditsOnSave())
    return msg::ask(QStringLiteral("单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以取消审核！"));
  return msg::ask(QStringLiteral("单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的报损报溢单，"
                                 "可以在“待审核报损\r\n\r\n报溢单”面板中，进行修改及审核操作！"));
}

void TF_Bsby::afterSave(const QString& docNo, int) {
  // The document is already stored at this point; the audit is a separate step after the save.
  if (auditsOnSave()) checkDj(docNo);
}

void TF_Bsby::checkDj(const QString& docNo) {
  const QString prefix = prefixOf(docNo);
  const documents::TDocKind* k = documents::kindByPrefix(prefix);
  // Also called from the pending list, so the number is checked here: a prefix without a known
  // kind, or of a kind other than BS and BY, is left alone.
  if (!k || (prefix != QLatin1String("BS") && prefix != QLatin1String("BY"))) return;
  ui::guard(this, [&] {
    posting::DocumentStore::forPrefix(dm().db(), prefix).audit(docNo, posting::PostingContext::current());
  });
}

void TF_Bsby::openProductPicker() {
  // With no warehouse to choose from, the operator is told to add one and the picker is not
  // opened.
  if (warehouseBox()->count() == 0) {
    msg::notify(QStringLiteral("请添加仓库信息！"));
    return;
  }
  auto& picker = forms::get<TF_Bsby_Add>();
  picker.setKind(store().kind().prefix);
  // The 0 stands where the pending list passes a header id; the entry tab identifies its document
  // by number alone.
  picker.setOpener({docNo(), entryDate(), 0, warehouseBox()->code(), QString()});
  picker.FormActivate();
  windowing::runModal(picker);
  // The picker may have written its lines under another number than the one offered; the form then
  // takes that number over, so that it shows those lines. An empty result means there is no number
  // to take.
  if (!picker.writtenDocNo().isEmpty() && picker.writtenDocNo() != docNo()) takeNumber(picker.writtenDocNo());
}

void TF_Bsby::openLineEditor(const QString& goodsSn, qint64 lineId) {
  // The mode bsby marks a line of the entry tab, while configurePending uses bsby_sh for a line of
  // a pending document.
  state::HandOver h{{state::editMode, QStringLiteral("bsby")}, {state::curGoodsSn, goodsSn}};
  auto& editor = forms::get<TF_Bsby_Sele>();
  editor.setKind(store().kind().prefix);
  editor.setOpener({docNo(), entryDate(), warehouseBox()->code(), lineId, 0, 0});
  editor.FormActivate();
  windowing::runModal(editor);
}
