/*
 * Adapts the shared document form to purchase returns: captions, rights, stock questions, save
 * steps and the dialogs for lines. Lines come either from the product picker or from
 * receiveWholeReturn, which copies a whole receipt. In the second case state::returnSourceDocNo
 * carries the receipt number until the save, where addSaveSteps uses it to mark the receipt;
 * afterSave and reject clear it. confirmSave puts the questions, and afterSave audits at once if
 * the settings ask for it.
 */
#include "purchasing/cgth.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "core/datamodule/datamodule.h"
#include "core/services/oplog.h"
#include "core/services/rights.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "masterdata/partners/partnerdialog.h"
#include "platform/base/messages.h"
#include "platform/base/usererror.h"
#include "platform/grid/gridview.h"
#include "platform/grid/resultmodel.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/forms.h"
#include "platform/ui/windowing.h"
#include "posting/kinds/purchase_return_posting.h"
#include "purchasing/cgth_add.h"
#include "purchasing/cgth_pending.h"
#include "purchasing/cgth_print.h"
#include "purchasing/cgth_sele.h"

namespace {

// This one setting decides three things that must agree: whether a pending log is written, which
// question confirmSave asks and whether afterSave audits the document.
bool auditsOnSave() { return settings::isTrue(settings::csShdj); }

DocumentForm::Captions captions() {
  DocumentForm::Captions c;
  // The partner owes the amount back: the boxes read as what is received.
  c.payableLabel = QStringLiteral("应收金额：");
  c.paidLabel = QStringLiteral("实收金额：");
  c.accountLabel = QStringLiteral("同时选择收款账户：");
  c.title = QStringLiteral("采购退货");
  c.pendingTab = QStringLiteral("待审核退货单");
  c.partnerLabel = QStringLiteral("供货商：");
  c.warehouseLabel = QStringLiteral("出货仓库：");
  c.dateLabel = QStringLiteral("退货日期：");
  c.formTag = QStringLiteral("cgth");
  c.openerTag = QStringLiteral("th");
  c.addCaption = QStringLiteral("添加商品(F2)");
  c.importMenu = false;
  return c;
}

}  // namespace

TF_Cgth::TF_Cgth(QWidget* parent) : StaffDocumentForm(QStringLiteral("CT"), captions(), parent) {
  setPrinter(makeCgthPrinter(*this));
  pendingTab()->configure(cgthPendingConfig(*this));
  // A return always leaves its remainder on the supplier's account, has no
  // barcode entry, no import and no supplier's own number.
  settleBox()->hide();
  // The locks follow the row count, so they are worked out again whenever the grid's model is
  // reset, whichever action caused the reload.
  connect(entryGrid()->model(), &QAbstractItemModel::modelReset, this, &TF_Cgth::setButtons);
}

DocumentForm::EntryOptions TF_Cgth::entryOptions() const {
  db::Database& db = dm().db();
  EntryOptions o;
  o.lines = hasRight(db, QStringLiteral("cggl"), 2);
  o.newProduct = false;
  o.partnerEdit = hasRight(db, QStringLiteral("qtcz"), 2);
  o.canSeeCost = settings::canSeeCost;
  o.tax = settings::isTrueWithRight(settings::csHs, QStringLiteral("cj"));
  // A discount would reveal the purchase price, so it takes both the setting and the right to see
  // cost.
  o.discount = settings::isTrue(settings::csJhzk) && settings::canSeeCost;
  o.invoice = settings::isTrue(settings::csKp);
  o.partnerNo = false;
  o.accountPanel = settings::isTrue(settings::csXjyh);
  // The setting is inverted: when it is on, the print buttons go away.
  o.printButtons = !settings::isTrue(settings::csBcqdy);
  return o;
}

void TF_Cgth::FormActivate() {
  // A whole receipt handed over keeps what it filled in.
  if (!state::returnSourceDocNo.isEmpty()) {
    // Only the grid, the totals and the locks are refreshed here. The base activation is skipped
    // so that supplier, warehouse, handler and note stay as receiveWholeReturn set them.
    openGridViewData(docNo());
    updateBottomJe();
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

// The picker lists goods by the chosen warehouse and, by setting, by supplier. Changing either
// under existing lines would leave lines chosen for another one, so both boxes open up again only
// when the last line is gone.
void TF_Cgth::setButtons() {
  const bool lines = rowCount() > 0;
  partnerBox()->setEnabled(!lines);
  warehouseBox()->setEnabled(!lines);
  partnerButton()->setVisible(!lines);
}

void TF_Cgth::reject() {
  // Every closing attempt ends the whole return, also one that stays open.
  state::returnSourceDocNo.clear();
  DocumentForm::reject();
}


// Adds the return's own work to the save: the pending log when no audit follows, and the marking
// of the source receipt when a whole receipt is being sent back.
void TF_Cgth::addSaveSteps(posting::SaveInput& in, double, double) {
  if (!auditsOnSave()) addPendingLog(in, QStringLiteral("采购退货单"), rowCount());
  if (!state::returnSourceDocNo.isEmpty()) {
    // The step gets its own copy of the receipt number, so it does not depend on the shared state
    // still being filled when it runs.
    const QString receipt = state::returnSourceDocNo;
    in.after.push_back(
        [receipt](db::Database& db, const QString& docNo) { posting::markWholeReturn(db, receipt, docNo); });
  }
}

double TF_Cgth::scanPrice(const db::ResultSet&) const { return 0; }

// Returning false stops the save. The stock question comes first and the general confirmation
// last, so a user may have to agree twice.
bool TF_Cgth::confirmSave() {
  // Goods the warehouse has no stock row of, in the grid's order.
  db::Database& db = dm().db();
  // Looks only at this operator's lines under the current number and fetches the first product
  // without a stock row. Quantities are not compared here: a product whose row says 0 is not
  // reported.
  const auto missing = db.query(
      QStringLiteral("select g.g_name from qmx_thsp b join qmx_goods g on g.g_sn=b.g_sn "
                     "where b.gl_djh=? and b.a_name=? and not exists "
                     "(select 1 from qmx_kcsp k where k.ck_sn=? and k.g_sn=b.g_sn) order by b.id limit 1"),
      {docNo(), state::curOperatorName, warehouseBox()->code()});
  if (missing.size() > 0) {
    const QString name = missing.text(0, QStringLiteral("g_name"));
    // Without permission for returns at zero stock the save ends here; with it, the user decides
    // whether stock may go negative.
    if (!settings::isTrue(settings::csKc)) {
      msg::notify(QStringLiteral("当前仓库中商品‘") + name + QStringLiteral("’库存不足，") + QStringLiteral("\r\n\r\n") +
                  QStringLiteral("不能退货。"));
      return false;
    }
    if (!msg::ask(QStringLiteral("当前仓库中商品‘") + name + QStringLiteral("’不存在，") + QStringLiteral("\r\n\r\n") +
                  QStringLiteral("退货将会出现负库存，是否继续？")))
      return false;
  }
  if (!auditsOnSave())
    return msg::ask(QStringLiteral("单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的退货单，"
                                   "可以在“待审核\r\n\r\n退货单”面板中，进行修改及审核操作！"));
  return msg::ask(QStringLiteral("单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“进退货查询”"
                                 "功能中取消审核！"));
}

// The receipt number is dropped before the audit starts, so the next return does not inherit it.
void TF_Cgth::afterSave(const QString& docNo, int) {
  state::returnSourceDocNo.clear();
  if (auditsOnSave()) checkDj(docNo);
}

// The order matters. Clearing the state first makes FormActivate take its normal path and prepare
// a fresh entry. The number is set again only after the lines have been taken over, so a refused
// receipt leaves nothing that a later save would mark as returned.
void TF_Cgth::receiveWholeReturn(const QString& receiptNo) {
  state::returnSourceDocNo.clear();
  FormActivate();
  db::Database& db = dm().db();
  const auto r = db.query(QStringLiteral("select a.*, b.ghs_name, c.ck_name, d.u_name from qmx_jhd a "
                                         "left join qmx_ghsxx b on b.ghs_sn=a.ghs_sn left join qmx_ckxx c on "
                                         "c.ck_sn=a.ck_sn left join qmx_user d on d.u_sn=a.u_sn where a.j_sn=?"),
                          {receiptNo});
  try {
    // The lines are written under the number this call gives back, and the form adopts it before
    // the grid is opened by docNo().
    takeNumber(posting::receiveWholeReturn(db, receiptNo, docNo(), entryDate(), settings::isTrue(settings::csSprk)));
  } catch (const UserError& e) {
    msg::notify(e.text());
    return;
  }
  state::returnSourceDocNo = receiptNo;
  setPartner(r.text(0, QStringLiteral("ghs_sn")), r.text(0, QStringLiteral("ghs_name")));
  // Warehouse and handler are matched by their displayed names. A name that is not in the list
  // gives index -1, which leaves the box without a selection.
  warehouseBox()->setCurrentIndex(warehouseBox()->findText(r.text(0, QStringLiteral("ck_name"))));
  handlerBox()->setCurrentIndex(handlerBox()->findText(r.text(0, QStringLiteral("u_name"))));
  noteBox()->setText(r.text(0, QStringLiteral("j_note")));
  openGridViewData(docNo());
  updateBottomJe();
  paidBox()->setText(r.text(0, QStringLiteral("j_sfje")));
  setButtons();
}

// A supplier is required first because the picker may limit its list to goods bought from that
// supplier.
void TF_Cgth::openProductPicker() {
  if (partnerBox()->text().trimmed().isEmpty()) {
    msg::notify(QStringLiteral("请选择供货商！"));
    return;
  }
  state::HandOver h{{state::docFormTag, QStringLiteral("cgth")}};
  auto& picker = forms::get<TF_Cgth_Add>();
  // The 0 stands where the pending tab passes its header id: the entry has no saved header yet.
  picker.setOpener({docNo(), entryDate(), 0, warehouseBox()->code(), partnerSn()});
  picker.FormActivate();
  windowing::runModal(picker);
  // The picker can write its lines under another number than the one it was given. The form then
  // moves to that number, or it would go on showing the old one.
  if (!picker.writtenDocNo().isEmpty() && picker.writtenDocNo() != docNo()) takeNumber(picker.writtenDocNo());
  setButtons();
}

void TF_Cgth::openLineEditor(const QString& goodsSn, qint64 lineId) {
  state::HandOver h{{state::editMode, QStringLiteral("cgth")}, {state::curGoodsSn, goodsSn}};
  auto& editor = forms::get<TF_Cgth_Sele>();
  // Unlike in the pending tab, the header id in the fifth place is 0, since these lines belong to
  // an unsaved entry.
  editor.setOpener({docNo(), entryDate(), warehouseBox()->code(), lineId, 0, 0});
  editor.FormActivate();
  windowing::runModal(editor);
}

void TF_Cgth::openPartnerModify(const QString& sn) {
  auto& dialog = forms::get<TF_Ghsgl_Modi>();
  dialog.editSn = sn;
  windowing::runModal(dialog);
}

