/*
 * Sets up the shared staff document form for purchase receipts: settings and user rights become
 * entry options, extra steps are hung on the save, and modal dialogs add or change lines. The
 * dialogs work on the number the form shows; when the picker, the new-product path or the import
 * reports another written number, the form adopts it through takeNumber so that later lines join
 * the same document. One save reads auditsOnSave three times, for the question, for the log step
 * and for the audit afterwards, so these places must stay in agreement.
 */
#include "purchasing/cgjh.h"

#include <QCheckBox>
#include <QLineEdit>

#include "core/datamodule/datamodule.h"
#include "core/services/oplog.h"
#include "core/services/rights.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "masterdata/contracts/htgl_sele.h"
#include "masterdata/partners/partnerdialog.h"
#include "masterdata/products/spxxgl_add.h"
#include "platform/base/messages.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/forms.h"
#include "platform/ui/windowing.h"
#include "posting/store/totalgap.h"
#include "purchasing/cgjh_add.h"
#include "purchasing/cgjh_import.h"
#include "purchasing/cgjh_pending.h"
#include "purchasing/cgjh_print.h"
#include "purchasing/cgjh_sele.h"

namespace {

// Saving also audits unless the parameter says "0" or "False".
bool auditsOnSave() { return settings::isTrue(settings::csShdj); }

DocumentForm::Captions captions() {
  DocumentForm::Captions c;
  c.title = QStringLiteral("采购进货");
  c.pendingTab = QStringLiteral("待审核采购单");
  c.partnerLabel = QStringLiteral("供货商：");
  c.warehouseLabel = QStringLiteral("收货仓库：");
  c.dateLabel = QStringLiteral("收货日期：");
  c.formTag = QStringLiteral("cgjh");
  c.openerTag = QStringLiteral("jh");
  return c;
}

}  // namespace

// The printer is made in the body, not earlier, because makeCgjhPrinter already reads the form's
// store and keeps a reference to the form.
TF_Cgjh::TF_Cgjh(QWidget* parent) : StaffDocumentForm(QStringLiteral("CJ"), captions(), parent) {
  setPrinter(makeCgjhPrinter(*this));
  pendingTab()->configure(cgjhPendingConfig());
}

DocumentForm::EntryOptions TF_Cgjh::entryOptions() const {
  db::Database& db = dm().db();
  EntryOptions o;
  // Each right is a number within a module: 1 and 15 belong to "cggl", 2 to "qtcz".
  o.lines = hasRight(db, QStringLiteral("cggl"), 1);
  o.newProduct = hasRight(db, QStringLiteral("cggl"), 15);
  o.partnerEdit = hasRight(db, QStringLiteral("qtcz"), 2);
  o.canSeeCost = settings::canSeeCost;
  o.tax = settings::isTrueWithRight(settings::csHs, QStringLiteral("cj"));
  // Discounts need both the parameter and the right to see costs; without that right the parameter
  // has no effect.
  o.discount = settings::isTrue(settings::csJhzk) && settings::canSeeCost;
  o.freight = settings::isTrue(settings::csKddy);
  o.weTickedPay = settings::csDjsh == QLatin1String("0");
  o.invoice = settings::isTrue(settings::csKp);
  o.partnerNo = settings::isTrue(settings::csYsdh);
  o.contract = settings::isTrue(settings::csHt);
  o.directReceive = settings::isTrue(settings::csSprk);
  o.accountPanel = settings::isTrue(settings::csXjyh);
  // Negated, unlike its neighbours: a true parameter takes the print buttons away.
  o.printButtons = !settings::isTrue(settings::csBcqdy);
  o.printAfterSave = settings::isTrue(settings::csCs016);
  o.ownWarehouses = settings::csCgyh == QLatin1String("1") && !state::isAdminRole();
  return o;
}

void TF_Cgjh::addSaveSteps(posting::SaveInput& in, double payable, double paid) {
  // Balancing is queued only for the first settlement mode and only when the amounts differ:
  // payable 100 with paid 90 adds a step, 100 with 100 adds none. Both amounts are copied into the
  // step, which gets the document number as an argument.
  if (settleBox()->currentIndex() == 0 && payable != paid)
    in.after.push_back([payable, paid](db::Database& db, const QString& docNo) {
      posting::balancePurchaseTotal(db, docNo, payable, paid, posting::PostingContext::current());
    });
  // The pending document's log line belongs to its save; an audit writes its own.
  if (!auditsOnSave()) {
    // Counted now and copied, so the log keeps the number of rows being saved whatever the grid
    // holds when the step runs.
    const int rows = rowCount();
    in.after.push_back([rows](db::Database& db, const QString& docNo) {
      writeLog(db, QStringLiteral("增加未审核进货单") + docNo + QStringLiteral("，共") + QString::number(rows) +
                       QStringLiteral("种商品"));
    });
  }
}

// Chooses the price column of a scanned product from csCgdj: "1" takes g_scjj, "2" takes g_jj, and
// any other value, an empty one included, falls through to g_pjjj. No product found gives 0.
double TF_Cgjh::scanPrice(const db::ResultSet& goods) const {
  if (goods.size() == 0) return 0;
  if (settings::csCgdj == QLatin1String("1")) return goods.number(0, QStringLiteral("g_scjj"));
  if (settings::csCgdj == QLatin1String("2")) return goods.number(0, QStringLiteral("g_jj"));
  return goods.number(0, QStringLiteral("g_pjjj"));
}

bool TF_Cgjh::confirmSave() {
  if (!auditsOnSave())
    return msg::ask(QStringLiteral("单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的采购单，"
                                   "可以在“待审核采\r\n\r\n购单”面板中，进行修改及审核操作！"));
  return msg::ask(QStringLiteral("单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“进退货查询”"
                                 "功能中取消审核！"));
}

void TF_Cgjh::afterSave(const QString& docNo, int) {
  // The audit is a second step on the stored document, so it needs the number the save hands over.
  if (auditsOnSave()) checkDj(docNo);
}

void TF_Cgjh::openProductPicker() {
  auto& picker = forms::get<TF_Cgjh_Add>();
  // The 0 sits where the pending tab passes its header id; here the receipt is still being
  // entered.
  picker.setOpener({docNo(), entryDate(), 0, warehouseBox()->code(),
                    partnerSn()});
  picker.prepare();
  windowing::runModal(picker);
  if (!picker.writtenDocNo().isEmpty() && picker.writtenDocNo() != docNo()) takeNumber(picker.writtenDocNo());
}

void TF_Cgjh::openNewProduct() {
  // Declared outside the block so that it outlives the first hand-over, which must end before the
  // second one sets the same curGoodsSn.
  QString goods;
  {
    state::HandOver h{{state::curGoodsSn, QString()}};
    h.handBack(state::curGoodsSn);
    auto& dialog = forms::get<TF_Spxxgl_Add>();
    windowing::runModal(dialog);
    goods = h.result(state::curGoodsSn);
  }
  // No product came back from the dialog, so there is nothing to open the line editor for.
  if (goods.isEmpty()) return;
  state::HandOver h{{state::editMode, QStringLiteral("cgjh_new")}, {state::curGoodsSn, goods}};
  auto& editor = forms::get<TF_Cgjh_Sele>();
  editor.setOpener({docNo(), entryDate(), warehouseBox()->code(), 0, 0, 0});
  editor.prepare();
  windowing::runModal(editor);
  // An accepted editor alone is not enough: the number must also be filled and differ from the one
  // shown.
  if (editor.result() == QDialog::Accepted && !editor.written().docNo.isEmpty() && editor.written().docNo != docNo())
    takeNumber(editor.written().docNo);
}

void TF_Cgjh::openLineEditor(const QString& goodsSn, qint64 lineId) {
  state::HandOver h{{state::editMode, QStringLiteral("cgjh")}, {state::curGoodsSn, goodsSn}};
  auto& editor = forms::get<TF_Cgjh_Sele>();
  // The non-zero argument is the line to edit; the new-product path passes 0 there. No number is
  // taken back afterwards.
  editor.setOpener({docNo(), entryDate(), warehouseBox()->code(), lineId,
                    0, 0});
  editor.prepare();
  windowing::runModal(editor);
}

void TF_Cgjh::openImport() {
  auto& dialog = forms::get<TF_Cgjh_Import>();
  dialog.setOpener(docNo(), entryDate());
  windowing::runModal(dialog);
  if (!dialog.writtenDocNo().isEmpty() && dialog.writtenDocNo() != docNo()) takeNumber(dialog.writtenDocNo());
}

void TF_Cgjh::openPartnerAdd() {
  auto& dialog = forms::get<TF_Ghsgl_Add>();
  windowing::runModal(dialog);
}

void TF_Cgjh::openPartnerModify(const QString& sn) {
  auto& dialog = forms::get<TF_Ghsgl_Modi>();
  dialog.editSn = sn;
  windowing::runModal(dialog);
}

QString TF_Cgjh::openContract(const QString& pending) {
  return runContractDialog(pending, QStringLiteral("cgddadd"), QStringLiteral("0"));
}
