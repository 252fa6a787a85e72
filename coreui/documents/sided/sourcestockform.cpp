/*
 * The window for entering, auditing and querying documents that take their goods from a source
 * document. It reuses the common document form but carries quantities instead of money, so the
 * payable's place shows the quantity total and the payment boxes are hidden. Lines arrive by
 * barcode, picker or whole source document; each of these may return a new document number, which
 * the form must take over before reloading its grid. Saving goes through the posting layer, and
 * pending, query and awaiting tabs share the form's follower.
 */
#include "coreui/documents/sided/sourcestockform.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include "core/datamodule/datamodule.h"
#include "core/services/rights.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "platform/base/messages.h"
#include "platform/base/usererror.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/forms.h"
#include "platform/ui/windowing.h"
#include "posting/store/stockin_entry.h"
#include "posting/store/stockin_lines.h"
#include "posting/kinds/stockin_posting.h"
#include "coreui/documents/sided/sourceawaiting.h"
#include "coreui/documents/sided/follower.h"
#include "core/db/statement.h"
#include "core/documents/documents.h"
#include "coreui/documents/partnerpanel.h"
#include "posting/kinds/stockin_followup.h"
#include "posting/kinds/purchase_return_posting.h"
#include "coreui/documents/sided/sourcepending.h"
#include "coreui/documents/sided/sourceprint.h"
#include "coreui/documents/sided/sourcequery.h"
#include "coreui/documents/sided/sourcelineeditor.h"
#include "core/state/dates.h"
#include "platform/ui/guard.h"

namespace {

// Read both for the question in confirmSave and for the save itself, so that what the operator is
// told matches what is done.
bool auditsOnSave() { return settings::isTrue(settings::csShdj); }

const documents::TDocKind& docKind(const Follower& f) { return *documents::kindByPrefix(f.kind().prefix); }

DocumentForm::Captions captions(const Follower& f) {
  DocumentForm::Captions c;
  // The payable's label is reused for the quantity, since these documents have no amount to pay.
  c.payableLabel = f.qtyCaption + QStringLiteral("：");
  c.title = f.title;
  c.pendingTab = f.pendingTab;
  c.partnerLabel = f.partnerLabel;
  c.warehouseLabel = f.warehouseLabel;
  c.dateLabel = f.dateLabel;
  c.formTag = f.entryTag;
  c.openerTag = f.kind().prefix.toLower();
  c.addCaption = QStringLiteral("商品添加(F2)");
  c.importMenu = false;
  // Only a customer-side kind sets the partner side; otherwise the default of Captions stays.
  if (docKind(f).side == documents::Side::Customer) c.partnerSide = PartnerPanel::customers();
  c.columns = {{"商品编号", "g_sn", -1},
               {"商品名称", "g_name", -1},
               {"单位", "dw_name", -1},
               {"款型说明", "gg_name", -1},
               {"颜色", "color_name", -1},
               {"尺码", "cm_name", -1},
               {f.qtyCaption, "t_sl", -1},
               {f.sourceNoCaption, docKind(f).follows.lineColumn, -1},
               {"交货日期", "t_jhrq", -1}};
  return c;
}

}  // namespace

// Decides whether a whole source document may be taken; the picker asks it before writing. A
// follower without a stock check always passes. Otherwise the check returns the name of a product
// that is short, or an empty text when there is enough. With csKc on, the operator may go on
// regardless; with it off, the take is refused.
bool stockAllowsWholeTake(const Follower& f, const QString& sourceNo, const QString& warehouseSn) {
  if (!f.shortOfStock) return true;
  const QString goods = f.shortOfStock(dm().db(), sourceNo, warehouseSn);
  if (goods.isEmpty()) return true;
  const QString head = QStringLiteral("至少有一种商品库存小于出库数量，\r\n\r\n如：‘") + goods;
  if (settings::isTrue(settings::csKc)) return msg::ask(head + QStringLiteral("’继续出库吗？"));
  msg::notify(head + QStringLiteral("’不能整单出库！"));
  return false;
}

bool SourceStockForm::mayEnterLines() const { return hasRight(dm().db(), f_.rightModule, f_.entryRight); }

SourceStockForm::SourceStockForm(const Follower& f, QWidget* parent)
    : StaffDocumentForm(f.kind().prefix, captions(f), parent), f_(f) {
  auto printer = makeSourceStockPrinter(*this);
  // The plain pointer is taken before the move, because afterwards the local unique_ptr is empty.
  // It stays valid as long as the base keeps the printer.
  printer_ = printer.get();
  setPrinter(std::move(printer));
  pendingTab()->configure(sourceStockPendingConfig(*this));
  payableBox()->setReadOnly(true);
  // Quantities only: no money, settlement, partner number or import.
  for (QWidget* w : std::initializer_list<QWidget*>{paidBox(), settleBox(), partnerNoBox()}) w->hide();
  query_ = new SourceQueryTab(*this);
  awaiting_ = new SourceAwaitingTab(*this);
  tabs()->addTab(query_, f.queryTab);
  tabs()->addTab(awaiting_, f.awaitingTab);
  // Whenever the entry grid is reloaded, the locks on partner and warehouse are worked out again
  // from the new row count.
  connect(entryGrid()->model(), &QAbstractItemModel::modelReset, this, &SourceStockForm::setButtons);
}

DocumentForm::EntryOptions SourceStockForm::entryOptions() const {
  EntryOptions o;
  o.lines = mayEnterLines();
  o.newProduct = false;
  o.partnerEdit = false;
  o.canSeeCost = true;  // shows the quantity total in the payable's place
  o.partnerNo = false;
  o.printButtons = !settings::isTrue(settings::csBcqdy);
  // Limits the operator to his own warehouses when the setting is "1"; an administrator is exempt.
  o.ownWarehouses = settings::csCgyh == QLatin1String("1") && !state::isAdminRole();
  return o;
}

// The base must be activated first, because it shows again the boxes hidden here.
void SourceStockForm::FormActivate() {
  DocumentForm::FormActivate();
  // The form shows the paid box and the settlement with the payable's: a
  // stock-in has neither.
  paidBox()->hide();
  settleBox()->hide();
  paidLabel()->hide();
  if (query_) query_->FormActivate();
  if (awaiting_) awaiting_->FormActivate();
  setButtons();
}

// Lines belong to one partner and one warehouse, so neither can be changed while any line exists.
// Without lines both are free again and the total is emptied.
void SourceStockForm::setButtons() {
  const bool lines = rowCount() > 0;
  partnerBox()->setEnabled(!lines);
  warehouseBox()->setEnabled(!lines);
  partnerButton()->setEnabled(!lines);
  if (!lines) totalBox()->clear();
}

// The search key serves the tab in front; only when that is neither the query nor the awaiting tab
// does the base handle it.
void SourceStockForm::searchKey() {
  if (query_ && tabs()->currentWidget() == query_) return query_->btnSearch3Click();
  if (awaiting_ && tabs()->currentWidget() == awaiting_) return awaiting_->btnSearch4Click();
  DocumentForm::searchKey();
}

void SourceStockForm::tSptmKeyDown(const QString& typed) {
  if (!mayEnterLines()) return;
  QString code = typed.trimmed();
  // Only the part before a full-width comma is used as the code: "6901，2" becomes "6901". Without
  // one, indexOf gives -1 and the text stays whole.
  const int comma = code.indexOf(QStringLiteral("，"));
  if (comma >= 0) code = code.left(comma);
  barcodeBox()->setText(code);
  if (code.isEmpty()) return;
  const QString today = dates::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
  const bool ok = ui::guard(this, [&] {
    const posting::followup::Scanned s = posting::followup::scan(dm().db(), f_.kind(), state::curOperatorName, code,
                                                                 warehouseBox()->code(), docNo(), entryDate(), today);
    // The scan can book the line under another number than the form shows. The form must adopt it
    // here, or the reload below would read the wrong document.
    if (s.docNo != docNo()) takeNumber(s.docNo);
  });
  // After a failed scan the code is left in the box, since the box is cleared only further down.
  if (!ok) return;
  openGridViewData(docNo());
  // The last row is made current before the line editor may be opened at the end.
  if (rowCount() > 0) entryGrid()->setCurrentRow(rowCount() - 1);
  updateBottomJe();
  barcodeBox()->clear();
  setButtons();
  if (openEditorAction()->isChecked()) btnModiClick();
}

// Checks for lines, handler and warehouse come before the question, so the operator confirms only
// an entry that can be sent to saving.
void SourceStockForm::btnOKClick() {
  if (!saveButton()->isEnabled()) return;
  posting::followup::Save in{docNo(),          entryDate(),           warehouseBox()->code(), partnerSn(),
                          handlerBox()->code(), noteBox()->text(), auditsOnSave()};
  if (rowCount() == 0) return msg::notify(QStringLiteral("单据中没有业务发生，不能保存！"));
  if (in.handlerSn.isEmpty()) return msg::notify(QStringLiteral("请选择经办人！"));
  if (in.warehouseSn.isEmpty()) return msg::notify(QStringLiteral("请选择仓库！"));
  if (!confirmSave()) return;
  // The button is disabled and painted at once, because the save blocks the event loop. Being
  // disabled also stops a second call at the top of this method.
  saveButton()->setEnabled(false);
  repaint();
  posting::followup::Saved saved;
  try {
    saved = posting::followup::save(dm().db(), f_.kind(), in, posting::PostingContext::current());
  } catch (const UserError& e) {
    // After a refusal the entry is kept and can be corrected, so saving is allowed again.
    saveButton()->setEnabled(true);
    msg::notify(e.text());
    return;
  }
  // The document is saved even when its audit was refused; the reason is shown and the form still
  // starts a new entry.
  if (!saved.auditRefusal.isEmpty()) msg::notify(saved.auditRefusal);
  initTab();
  setButtons();
}

// The two questions differ in what follows: an audited document can be undone from the query tab,
// while an unaudited one waits among the pending documents.
bool SourceStockForm::confirmSave() {
  if (auditsOnSave())
    return msg::ask(QStringLiteral("单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“") + f_.queryTab +
                    QStringLiteral("”功能中取消审核！"));
  const QString doc = f_.kind().docWord;
  return msg::ask(QStringLiteral("单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的") + doc +
                  QStringLiteral("，可以在“待审核\r\n\r\n") + doc + QStringLiteral("”面板中，进行修改及审核操作！"));
}

// The stock-in saves through its own routine; these hooks of the priced
// save are never reached.
double SourceStockForm::scanPrice(const db::ResultSet&) const { return 0; }
void SourceStockForm::afterSave(const QString&, int) {}

void SourceStockForm::checkDj(const QString& docNo) {
  ui::guard(this, [&] { posting::followup::checkDj(dm().db(), f_.kind(), docNo, posting::PostingContext::current()); });
}

void SourceStockForm::receiveWholeOrder(const QString& receiptNo) {
  if (!mayEnterLines()) return;
  db::Database& db = dm().db();
  if (!ui::guard(this, [&] {
        // The number is taken over inside the guard, so a failed take leaves the form's number as
        // it was.
        takeNumber(posting::receiveWholeOrder(db, state::curOperatorName, receiptNo, docNo(), entryDate(), f_.kind()));
      }))
    return;
  // The partner's table is chosen by the source kind's side, because the header read below is the
  // source document's.
  const documents::TDocKind& src = *documents::kindByPrefix(f_.kind().sourcePrefix);
  const PartnerPanel::Side partnerSide =
      src.side == documents::Side::Customer ? PartnerPanel::customers() : PartnerPanel::suppliers();
  const QString& p = partnerSide.prefix;
  const QString& partners = partnerSide.table;
  // Table and column names cannot be bound, so they are put in as text, those of the source header
  // through checkedName. The left joins keep the header row even when its partner, warehouse or
  // handler is not found.
  const auto r = db.query(QStringLiteral("select a.%1 as partner_sn, a.%2 as note, b.%3_name as partner_name, c.ck_name, "
                                         "d.u_name from %4 a left join %5 b on b.%3_sn=a.%1 left join qmx_ckxx c on "
                                         "c.ck_sn=a.ck_sn left join qmx_user d on d.u_sn=a.u_sn where a.%6=?")
                              .arg(db::checkedName(src.header.partner), db::checkedName(src.header.note), p,
                                   db::checkedName(src.header.table), partners, db::checkedName(src.header.number)),
                          {receiptNo});
  if (r.size() > 0) {
    setPartner(r.text(0, QStringLiteral("partner_sn")), r.text(0, QStringLiteral("partner_name")));
    // The boxes are set by name. A name that is not listed gives index -1, which leaves the box
    // without a selection for the operator to fill.
    warehouseBox()->setCurrentIndex(warehouseBox()->findText(r.text(0, QStringLiteral("ck_name"))));
    handlerBox()->setCurrentIndex(handlerBox()->findText(r.text(0, QStringLiteral("u_name"))));
    noteBox()->setText(r.text(0, QStringLiteral("note")));
  }
  // The lines are loaded first, since the total and the locks set next depend on them. Then the
  // first tab is brought forward to show the result.
  openGridViewData(docNo());
  updateBottomJe();
  setButtons();
  tabs()->setCurrentIndex(0);
}

void SourceStockForm::openProductPicker() {
  // The entry's tag tells the picker that it works for the entry; with the pending tag it would
  // look up its target by header id.
  state::HandOver h{{state::docFormTag, f_.entryTag}};
  const QString written = f_.pick({docNo(), entryDate(), 0, warehouseBox()->code(), partnerSn()});
  // An empty result means no number came back from the picker. A different one replaces the form's
  // own.
  if (!written.isEmpty() && written != docNo()) takeNumber(written);
  setButtons();
}

void SourceStockForm::openLineEditor(const QString&, qint64 lineId) {
  const documents::TDocKind& d = docKind(f_);
  // The source line's id2 and document number are read from the stored line, as the editor needs
  // both. If the line is gone, nothing is opened.
  const auto line = dm().db().query(QStringLiteral("select id2, %1 as src_no from %2 where id=?")
                                        .arg(db::checkedName(d.follows.lineColumn), db::checkedName(d.lines.table)),
                                    {lineId});
  if (line.size() == 0) return;
  state::HandOver h{{state::editMode, f_.entryTag},
                    {state::curGoodsSn, line.text(0, QStringLiteral("id2"))},
                    {state::detailTable, line.text(0, QStringLiteral("src_no"))}};
  auto& editor = f_.editor();
  // Only the line id is filled; header id and scratch id are 0, which marks a line already in the
  // entry. The picker does the reverse and leaves the line id at 0.
  editor.setOpener({docNo(), entryDate(), warehouseBox()->code(), lineId, 0, 0});
  editor.FormActivate();
  windowing::runModal(editor);
}
