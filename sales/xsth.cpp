/*
 * Runs the customer return form, whose lines are picked one by one or copied from a whole sale,
 * and which is audited on saving unless the settings say no. The link between a return and its
 * sale is state::returnOfSaleNo: receiveWholeSale sets it, FormActivate then leaves the filled
 * form alone, addSaveSteps uses it to mark the sale, and afterSave or done clears it. Copying a
 * sale or picking goods can change the document number, so rows are reloaded by the current
 * docNo().
 */
#include "sales/xsth.h"

#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include "core/datamodule/datamodule.h"
#include "core/services/oplog.h"
#include "core/services/rights.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/documents/pendingtab.h"
#include "coreui/documents/sided/returnform.h"
#include "masterdata/partners/partnerdialog.h"
#include "platform/base/messages.h"
#include "platform/base/usererror.h"
#include "platform/grid/gridview.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/forms.h"
#include "platform/ui/windowing.h"
#include "posting/audit/auditframe.h"
#include "posting/kinds/purchase_posting.h"
#include "sales/xscx.h"
#include "sales/xsth_add.h"
#include "sales/xsth_pending.h"
#include "sales/xsth_print.h"
#include "sales/xsth_sele.h"
#include "sales/xsth_whole.h"
#include "core/state/dates.h"
#include "platform/ui/guard.h"

namespace {

// Only an explicit "no" keeps a saved return pending.
bool auditsOnSave() { return settings::csShdj != QLatin1String("0") && settings::csShdj != QLatin1String("False"); }

// Starts from the frame's default captions, so a field not set here keeps its default.
DocumentForm::Captions captions() {
  DocumentForm::Captions c;
  // The partner owes the amount back: the boxes read as what is received.
  c.payableLabel = QStringLiteral("应收金额：");
  c.paidLabel = QStringLiteral("实收金额：");
  c.title = QStringLiteral("顾客退货");
  c.pendingTab = QStringLiteral("待审核退货单");
  c.partnerLabel = QStringLiteral("客户名称：");
  c.warehouseLabel = QStringLiteral("收货仓库：");
  c.dateLabel = QStringLiteral("收货日期：");
  c.partnerSide = PartnerPanel::customers();
  c.partnerSide.searchLabel = QStringLiteral("查找客户(F2)：");
  c.partnerSide.allCaption.clear();
  c.formTag = QStringLiteral("xsth");
  c.openerTag = QStringLiteral("xsth");
  c.staffFlag = QStringLiteral("u_xs");
  c.settleKind = QStringLiteral("xs");
  c.addCaption = QStringLiteral("添加商品(F2)");
  c.importMenu = false;
  return c;
}

// The same right that entryOptions asks for entering lines; here it gates the whole-sale return on
// F7.
bool goodsRight() { return hasRight(dm().db(), QStringLiteral("xsgl"), 1); }

}  // namespace

void auditCustomerReturnDocument(db::Database& db, const documents::TDocKind& kind, const QString& docNo,
                                 const posting::PostingContext& ctx) {
  posting::auditDocument(db, kind, docNo, ctx);
}

TF_Xsth::TF_Xsth(QWidget* parent) : StaffDocumentForm(QStringLiteral("XT"), captions(), parent) {
  setPrinter(makeXsthPrinter(*this));
  pendingTab()->configure(xsthPendingConfig(*this));
  // A return books its remainder against the receivable: no settlement
  // choice, no barcode entry, no import and no customer's own number.
  auto* settle = new QLabel(QStringLiteral("余款记入应收帐款"), settleBox()->parentWidget());
  // replaceWidget hands back the layout item of the replaced box, which the caller must delete.
  // Deleting the item does not delete the box: it stays a child of its parent and settleBox()
  // remains usable.
  if (QLayout* l = settleBox()->parentWidget()->layout()) delete l->replaceWidget(settleBox(), settle);
  settleBox()->hide();
  tabs()->setTabText(0, QStringLiteral("销售退货"));
  pendingTab()->dateButton()->setText(QStringLiteral("更改"));
  // A reload of the rows resets the model, so the locks on customer and warehouse follow the row
  // count without each loader having to ask for it.
  connect(entryGrid()->model(), &QAbstractItemModel::modelReset, this, &TF_Xsth::setButtons);
  openSalesQuery = [] { windowing::runModal(forms::get<TF_Xsdjcx>()); };
  // exists is asked first, so get is reached only for a query form that is already there.
  salesQueryShown = [] { return forms::exists<TF_Xsdjcx>() && forms::get<TF_Xsdjcx>().isVisible(); };
}

DocumentForm::EntryOptions TF_Xsth::entryOptions() const {
  db::Database& db = dm().db();
  EntryOptions o;
  o.lines = hasRight(db, QStringLiteral("xsgl"), 1);
  o.newProduct = false;
  o.partnerEdit = hasRight(db, QStringLiteral("qtcz"), 3);
  o.canSeeCost = settings::canSeeSalePrice;
  o.tax = settings::isTrueWithRight(settings::csHs, QStringLiteral("xs"));
  o.discount = settings::isTrueWithRight(settings::csJhzk, QStringLiteral("xs"));
  o.invoice = settings::isTrue(settings::csKp);
  o.partnerNo = false;
  o.accountPanel = settings::isTrue(settings::csXjyh);
  o.printButtons = !settings::isTrue(settings::csBcqdy);
  // Takes both the setting "1" and a role other than administrator; for an administrator it is off
  // whatever the setting.
  o.ownWarehouses = settings::csCgyh == QLatin1String("1") && !state::isAdminRole();
  return o;
}

void TF_Xsth::FormActivate() {
  // A whole sale handed over by the sales query keeps what it filled in.
  if (!state::returnOfSaleNo.isEmpty()) {
    // Only the entry tab is brought forward and the rows reloaded; running the frame's activation
    // here would put the filled-in entry at risk.
    tabs()->setCurrentIndex(0);
    openGridViewData(docNo());
    setButtons();
    return;
  }
  DocumentForm::FormActivate();
  // The frame shows its settlement choice again; a return has none.
  settleBox()->hide();
  barcodePanel()->hide();
  partnerNoBox()->hide();
  setButtons();
}

// The goods picker is opened for one customer and one warehouse, so both are locked from the first
// line on. With 0 rows they can be chosen again.
void TF_Xsth::setButtons() {
  const bool lines = rowCount() > 0;
  partnerBox()->setEnabled(!lines);
  warehouseBox()->setEnabled(!lines);
  partnerButton()->setEnabled(!lines);
}

void TF_Xsth::done(int r) {
  // Closing ends a prepared whole-sale return; a cancelled close keeps it.
  state::returnOfSaleNo.clear();
  StaffDocumentForm::done(r);
}

bool TF_Xsth::paidFollowsPayable() const { return settings::csXsje == QLatin1String("0"); }


// Adds the return's own steps to the save: a log entry if the document stays pending, and the mark
// on the sale if one was copied.
void TF_Xsth::addSaveSteps(posting::SaveInput& in, double, double) {
  if (!auditsOnSave()) addPendingLog(in, QStringLiteral("销售退货单"), rowCount());
  if (!state::returnOfSaleNo.isEmpty()) {
    // The step holds its own copy of the sale number, so it does not depend on when the shared
    // state is cleared. It sets ls_th to 1 on the sale and writes the number of the return into
    // ls_fdmc.
    const QString sale = state::returnOfSaleNo;
    in.after.push_back([sale](db::Database& db, const QString& docNo) {
      db.exec(QStringLiteral("update qmx_lsxsd set ls_th=1, ls_fdmc=? where gl_djh=?"), {docNo, sale});
    });
  }
}

bool TF_Xsth::confirmSave() {
  if (!auditsOnSave())
    return msg::ask(QStringLiteral("单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的退货单，"
                                   "可以在“待审核\r\n\r\n退货单”面板中，进行修改及审核操作！"));
  return msg::ask(QStringLiteral("单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“销售退货查询”"
                                 "功能中取消审核！"));
}

void TF_Xsth::afterSave(const QString& docNo, int) {
  // Cleared once saved, so that the next return is not tied to the same sale.
  state::returnOfSaleNo.clear();
  if (auditsOnSave()) checkDj(docNo);
}

// Each check stops with its own message before anything is opened. Existing lines block the call
// because a whole sale is meant to fill an empty return.
void TF_Xsth::wholeSaleReturn() {
  if (warehouseBox()->count() == 0) {
    msg::notify(QStringLiteral("请添加仓库信息！"));
    return;
  }
  if (rowCount() > 0) {
    msg::notify(QStringLiteral("请先保存本次的退货单据！"));
    return;
  }
  if (partnerBox()->text().trimmed().isEmpty()) {
    msg::notify(QStringLiteral("请选择客户！"));
    return;
  }
  if (salesQueryShown && salesQueryShown()) {
    msg::notify(QStringLiteral("“销售单据查询”已经打开，请先关闭“顾客退货”窗口再选择退货单据！"));
    return;
  }
  if (!openSalesQuery) return;
  {
    // The inner block ends the hand-over with the query, before the rows are reloaded.
    state::HandOver h{{state::editMode, QStringLiteral("xsth")}};
    openSalesQuery();
  }
  // docNo() is read only now, since a sale received meanwhile may have brought another number.
  openGridViewData(docNo());
  setButtons();
}

// Fills the form from one sale with ls_status 1 and returns true, or false if no such sale is
// found or the copy fails. Without keepEntry the form is first activated afresh.
bool TF_Xsth::receiveWholeSale(const QString& saleNo, bool keepEntry) {
  db::Database& db = dm().db();
  if (!keepEntry) {
    // Must come before FormActivate, which would otherwise take its short path and skip the full
    // activation.
    state::returnOfSaleNo.clear();
    FormActivate();
  }
  const auto sale = db.query(QStringLiteral("select a.*, b.kh_name, c.ck_name, d.u_name from qmx_lsxsd a "
                                            "left join qmx_khxx b on b.kh_sn=a.kh_sn left join qmx_ckxx c on "
                                            "c.ck_sn=a.ck_sn left join qmx_user d on d.u_sn=a.u_sn "
                                            "where a.gl_djh=? and a.ls_status=1"),
                             {saleNo});
  if (sale.empty()) return false;
  // Today's date first: a date change may take another number.
  dateBox()->setDate(dates::currentDate());
  // The copy may settle on another number than the one offered, and takeNumber adopts what it
  // returns. The sale is linked to the form only after this has succeeded.
  if (!ui::guard(this, [&] {
        takeNumber(copySaleIntoReturn(db, saleNo, docNo(), entryDate(), settings::isTrue(settings::csSpck)));
      }))
    return false;
  state::returnOfSaleNo = saleNo;
  state::curCustomerSn = sale.text(0, QStringLiteral("kh_sn"));
  setPartner(sale.text(0, QStringLiteral("kh_sn")), sale.text(0, QStringLiteral("kh_name")));
  warehouseBox()->setCurrentIndex(warehouseBox()->findText(sale.text(0, QStringLiteral("ck_name"))));
  const int handler = handlerBox()->findText(sale.text(0, QStringLiteral("u_name")));
  // findText gives -1 for a handler who is not listed; the present choice is then kept.
  if (handler >= 0) handlerBox()->setCurrentIndex(handler);
  if (accountBox()->count() > 0) accountBox()->setCurrentIndex(0);
  noteBox()->setText(sale.text(0, QStringLiteral("ls_note")));
  openGridViewData(docNo());
  updateBottomJe();
  // Set after updateBottomJe, so both boxes end up with the sale's own ls_yfje and ls_sfje,
  // whatever the recalculation left there.
  payableBox()->setText(sale.text(0, QStringLiteral("ls_yfje")));
  paidBox()->setText(sale.text(0, QStringLiteral("ls_sfje")));
  setButtons();
  return true;
}

void TF_Xsth::keyPressEvent(QKeyEvent* e) {
  // F7 is used up here even when the right is missing. While the partner panel is visible it goes
  // on to the frame like other keys.
  if (e->key() == Qt::Key_F7 && !partnerPanel()->isVisible()) {
    if (goodsRight()) wholeSaleReturn();
    return;
  }
  StaffDocumentForm::keyPressEvent(e);
}

void TF_Xsth::openProductPicker() {
  if (warehouseBox()->count() == 0) {
    msg::notify(QStringLiteral("请添加仓库信息！"));
    return;
  }
  if (partnerBox()->text().trimmed().isEmpty()) {
    msg::notify(QStringLiteral("请选择客户！"));
    return;
  }
  state::HandOver h{{state::docFormTag, QStringLiteral("xsth")}};
  auto& picker = forms::get<TF_Xsth_Add>();
  // Opener and customer are set before FormActivate, and that before the modal run, so the picker
  // starts with this document's number, date, warehouse and customer.
  picker.setOpener({docNo(), entryDate(), 0, warehouseBox()->code(), partnerSn()});
  picker.setCustomer(partnerSn());
  picker.FormActivate();
  windowing::runModal(picker);
  // An empty number means the picker reports no document written. If the form held number A and
  // the picker wrote under B, the form moves to B.
  if (!picker.writtenDocNo().isEmpty() && picker.writtenDocNo() != docNo()) takeNumber(picker.writtenDocNo());
  setButtons();
}

void TF_Xsth::openLineEditor(const QString& goodsSn, qint64 lineId) {
  // The hand-over lives to the end of the method and so covers both prepare and the modal run. The
  // goods code travels in it, the line id in the opener.
  state::HandOver h{{state::editMode, QStringLiteral("xsth")}, {state::curGoodsSn, goodsSn}};
  auto& editor = forms::get<TF_Xsth_Sele>();
  editor.setOpener({docNo(), entryDate(), warehouseBox()->code(), lineId, 0, 0});
  editor.prepare();
  windowing::runModal(editor);
}

void TF_Xsth::openPartnerModify(const QString& sn) {
  auto& dialog = forms::get<TF_Khgl_Modi>();
  dialog.editSn = sn;
  windowing::runModal(dialog);
}
