/*
 * Runs the entry of a sale: it sets the shared document form up for customers and supplies the
 * sale's rules on prices, stock, saving and audit. Lines come in by scan or through the product
 * and gift pickers, and the form takes over the document number a picker wrote. On saving,
 * confirmSave asks its questions, addSaveSteps queues work on the document, and afterSave goes on
 * to the audit where csShdj is set. Settings globals decide many branches, and state::HandOver
 * passes the form tag, edit mode and product to the dialogs, so it must exist before they are
 * prepared.
 */
#include "sales/spxs.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/datamodule/datamodule.h"
#include "core/services/lookups.h"
#include "core/services/oplog.h"
#include "core/services/rights.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/combofill.h"
#include "coreui/documents/pendingtab.h"
#include "masterdata/partners/partnerdialog.h"
#include "platform/base/messages.h"
#include "platform/base/rounding.h"
#include "platform/base/usererror.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/forms.h"
#include "platform/ui/guard.h"
#include "platform/ui/windowing.h"
#include "posting/audit/auditframe.h"
#include "posting/ledgers/avgcost.h"
#include "posting/ledgers/partnerledger.h"
#include "posting/ledgers/tempstock.h"
#include "posting/store/totalgap.h"
#include "sales/spxs_add.h"
#include "sales/spxs_pending.h"
#include "sales/spxs_print.h"
#include "sales/spxs_sele.h"
#include "sales/spxs_sele2.h"
#include "sales/smzf.h"

namespace {

bool auditsOnSave() { return settings::isTrue(settings::csShdj); }

DocumentForm::Captions captions() {
  DocumentForm::Captions c;
  // The partner owes the amount back: the boxes read as what is received.
  c.payableLabel = QStringLiteral("应收金额：");
  c.paidLabel = QStringLiteral("实收金额：");
  c.accountLabel = QStringLiteral("同时选择收款账户：");
  c.title = QStringLiteral("商品销售");
  c.pendingTab = QStringLiteral("待审核销售单");
  c.partnerLabel = QStringLiteral("客户名称：");
  c.warehouseLabel = QStringLiteral("出货仓库：");
  c.dateLabel = QStringLiteral("出货日期：");
  // customers() replaces partnerSide as a whole, so the changes to its search label, order flag
  // and caption have to come after it.
  c.partnerSide = PartnerPanel::customers();
  c.partnerSide.searchLabel = QStringLiteral("查找客户(F2)：");
  c.partnerSide.hasOrder = true;
  c.partnerSide.allCaption.clear();
  c.formTag = QStringLiteral("spxs");
  c.openerTag = QStringLiteral("xs");
  c.staffFlag = QStringLiteral("u_xs");
  c.settleKind = QStringLiteral("xs");
  c.importCaption = QStringLiteral("从Excel导入商品销售单(&E)");
  c.exportCaption = QStringLiteral("导出商品销售单到Excel(&X)");
  c.addCaption = QStringLiteral("商品添加(F2)");
  return c;
}

// A blank box or one that holds no number counts as 0, so the sums built on it need no check of
// their own.
double amountIn(const QLineEdit* e) { return posting::typedNumber(e->text()).value_or(0); }

QString shortPrepayment(double balance) {
  return QStringLiteral("该客户当前的预付款余额为：") + roundedText(balance, 6) + QStringLiteral("，") +
         QStringLiteral("\r\n\r\n") + QStringLiteral("不足以支付本单的金额。") + QStringLiteral("\r\n\r\n") +
         QStringLiteral("继续保存吗？");
}

}  // namespace

void auditSalesDocument(db::Database& db, const documents::TDocKind& kind, const QString& docNo,
                        const posting::PostingContext& ctx) {
  posting::auditDocument(db, kind, docNo, ctx);
}

// Without csCs001 the sale passes unasked. The ledger keeps a prepayment as a negative balance,
// hence the minus sign: a balance of -500 is 500 available, so 300 owed passes and 800 brings up
// the question. A balance that can't be read counts as 0, and then any positive amount owed is
// asked about.
bool prepaymentAllows(db::Database& db, const QString& customerSn, double owed) {
  if (!settings::isTrue(settings::csCs001)) return true;
  const double balance =
      -posting::typedNumber(posting::partnerBalanceBefore(db, customerSn, QStringLiteral("kh"), QStringLiteral("0"),
                                                          QStringLiteral("9999-12-31")))
           .value_or(0);
  if (owed <= balance) return true;
  return msg::ask(shortPrepayment(balance));
}

TF_Spxs::TF_Spxs(QWidget* parent) : StaffDocumentForm(QStringLiteral("XS"), captions(), parent) {
  pendingTab()->configure(spxsPendingConfig());
  setPrinter(makeSpxsPrinter(*this));
  directReceiveTick()->setText(QStringLiteral("本单商品直接出库"));
  // Each reset of the grid's model sets the warehouse lock again, so it follows the lines however
  // they were added or removed.
  connect(entryGrid()->model(), &QAbstractItemModel::modelReset, this, &TF_Spxs::setButtons);
  addLineCommand(QStringLiteral("添加赠品"), [this] { openGiftPicker(); });
  // The button is kept because FormActivate shows or hides it by the settings and F6 looks at its
  // state.
  wxButton_ = addLineCommand(QStringLiteral("微信收款(F6)"), [this] { openWxfk(); }, false);
}

// Turns settings and rights into the switches of the entry tab. Discount needs its setting and the
// right to see sale prices, since a discount beside a known price would give the other away. The
// printing setting csBcqdy works in reverse: when it is on, the print buttons go.
DocumentForm::EntryOptions TF_Spxs::entryOptions() const {
  db::Database& db = dm().db();
  EntryOptions o;
  o.lines = hasRight(db, QStringLiteral("xsgl"), 1);
  o.newProduct = false;
  o.partnerEdit = hasRight(db, QStringLiteral("qtcz"), 3);
  o.canSeeCost = settings::canSeeSalePrice;
  o.tax = settings::isTrueWithRight(settings::csHs, QStringLiteral("xs"));
  o.discount = settings::isTrue(settings::csJhzk) && settings::canSeeSalePrice;
  o.freight = settings::isTrue(settings::csKddy);
  // Every value of csDjsh other than "0" turns this on, an empty one included.
  o.weTickedPay = settings::csDjsh != QLatin1String("0");
  o.invoice = settings::isTrue(settings::csKp);
  o.partnerNo = settings::isTrue(settings::csYsdh);
  o.contract = settings::isTrue(settings::csHt);
  // The tick for issuing directly goes with csSpck, the same setting that makes receivesAtOnce()
  // false; without it goods leave at once and there is nothing to choose.
  o.directReceive = settings::isTrue(settings::csSpck);
  o.accountPanel = settings::isTrue(settings::csXjyh);
  o.printButtons = !settings::isTrue(settings::csBcqdy);
  o.printAfterSave = settings::isTrue(settings::csDjzddy);
  // Administrators are exempt from the limit to their own warehouses, even with csCgyh at "1".
  o.ownWarehouses = settings::csCgyh == QLatin1String("1") && !state::isAdminRole();
  return o;
}

void TF_Spxs::FormActivate() {
  DocumentForm::FormActivate();
  // The payment button needs its switch and both csMchid and csKey filled in; values of blanks
  // alone count as empty. It is worked out on each activation, so changed settings show when the
  // form is next activated.
  wxButton_->setVisible(settings::isTrue(settings::csWxzf) && !settings::csMchid.trimmed().isEmpty() &&
                        !settings::csKey.trimmed().isEmpty());
  setButtons();
}

// Stock checks and cost prices are taken for the warehouse in the box as lines go in, so changing
// it later would leave lines checked and costed against another warehouse.
void TF_Spxs::setButtons() { warehouseBox()->setEnabled(rowCount() == 0); }


bool TF_Spxs::receivesAtOnce() const { return !settings::isTrue(settings::csSpck); }

// Prices change in the grid only where the shop allows it; tax and
// discount always.
bool TF_Spxs::fieldEditable(posting::LineField field) const {
  if (field == posting::LineField::Price || field == posting::LineField::TaxedPrice)
    return settings::isTrue(settings::csXgdj);
  return true;
}

// Compares with the text "0", so the received amount follows the payable one at that value and at
// no other.
bool TF_Spxs::paidFollowsPayable() const { return settings::csXsje == QLatin1String("0"); }

// The price is the one for the customer in state::curCustomerSn, not the product's list price. No
// product found, or a price that can't be read, gives 0.
double TF_Spxs::scanPrice(const db::ResultSet& goods) const {
  if (goods.size() == 0) return 0;
  const QString price =
      customerPriceFor(dm().db(), state::curCustomerSn, goods.text(0, QStringLiteral("g_sn")));
  return posting::typedNumber(price).value_or(0);
}

// With csKc on, sales below stock are allowed and nothing is looked up. Otherwise the exact size
// and colour must have a row above zero in this warehouse; the test is for some stock, not for
// enough to cover the scanned quantity.
bool TF_Spxs::acceptScan(const QString& goodsSn, const posting::CellQty& cell) {
  if (settings::isTrue(settings::csKc)) return true;
  const bool stocked =
      dm().db()
          .scalar(QStringLiteral("select count(*) from qmx_tkc where g_sn=? and cm_sn=? and color_sn=? and ck_sn=? "
                                 "and t_sl>0"),
                  {goodsSn, cell.sizeSn, cell.colorSn, warehouseBox()->code()})
          .toInt() > 0;
  if (!stocked) msg::notify(QStringLiteral("库存数量出现负数，不能销售！"));
  return stocked;
}

void TF_Spxs::shapeScanLine(const db::ResultSet& goods, posting::LineInput& line) const {
  const double tax = posting::typedNumber(settings::csTax).value_or(0);
  posting::LineAmounts& a = line.amounts;
  a.tax = tax;
  // The price before tax must already be in the line. With a price of 200 and a tax of 10 this
  // gives (1 + 10 / 100) * 200 = 220, rounded to the shop's amount decimals.
  a.taxedPrice = roundTo((1 + tax / 100) * a.price, settings::amountDecimals);
  const double discount = goods.size() > 0 ? goods.number(0, QStringLiteral("g_dzll")) : 1;
  // The discount is a factor, where 1 means none. A stored 0 or negative value would wipe out or
  // turn round the amount, so it becomes 1.
  a.discount = discount > 0 ? discount : 1;
  const double cost = goods.size() > 0 ? posting::costPrice(dm().db(), goods.text(0, QStringLiteral("g_sn")),
                                                             warehouseBox()->code(), entryDate())
                                       : 0;
  // These values go into the line's own columns beside the amounts. The cost is the one for this
  // warehouse at the entry date and fills both cost columns; the empty t_zp marks the line as not
  // a gift.
  line.extra = {{QStringLiteral("ls_zhje"), a.price},
                {QStringLiteral("ls_lsj"), goods.size() > 0 ? goods.number(0, QStringLiteral("g_lsj")) : 0.0},
                {QStringLiteral("ls_cbj"), cost},
                {QStringLiteral("ls_cbj2"), cost},
                {QStringLiteral("t_zp"), QString()}};
}

QString TF_Spxs::adjustTyped(posting::LineField field, const QString& typed) {
  return field == posting::LineField::Discount ? heldToDiscountFloor(typed) : typed;
}

void TF_Spxs::addSaveSteps(posting::SaveInput& in, double payable, double paid) {
  // Under the first settlement mode a gap between payable and paid is balanced, say 100 payable
  // against 98 paid; equal amounts add no step. The step gets the document number when it runs and
  // holds the two amounts by value, since it outlives this call.
  if (settleBox()->currentIndex() == 0 && payable != paid)
    in.after.push_back([payable, paid](db::Database& db, const QString& docNo) {
      posting::balanceSalesTotal(db, docNo, payable, paid, posting::PostingContext::current());
    });
  if (!auditsOnSave()) {
    // Counted now, because the step runs later, when the grid may have changed.
    const int rows = rowCount();
    in.after.push_back([rows](db::Database& db, const QString& docNo) {
      writeLog(db, QStringLiteral("增加未审核销售单") + docNo + QStringLiteral("，共") + QString::number(rows) +
                       QStringLiteral("种商品"));
    });
  }
}

// Goes from refusals to questions, and the first "no" stops the save: first products without a
// stock row here, then the prepayment under the second settlement mode, then the final question,
// worded by whether the save also audits. A product whose stock row stands at 0 passes the first
// check.
bool TF_Spxs::confirmSave() {
  db::Database& db = dm().db();
  // The first product, in the grid's order, the warehouse has never stocked.
  const auto missing = db.query(
      QStringLiteral("select g.g_name, b.t_zp from qmx_lsxssp b join qmx_goods g on g.g_sn=b.g_sn "
                     "where b.gl_djh=? and b.a_name=? and b.g_sn<>? and not exists "
                     "(select 1 from qmx_kcsp k where k.ck_sn=? and k.g_sn=b.g_sn) order by b.id limit 1"),
      {docNo(), state::curOperatorName, documents::kPlaceholderGoods, warehouseBox()->code()});
  if (missing.size() > 0) {
    const QString name = missing.text(0, QStringLiteral("g_name")) + missing.text(0, QStringLiteral("t_zp"));
    // Without csKc the sale is refused outright; with it the operator may go on into negative
    // stock.
    if (!settings::isTrue(settings::csKc)) {
      msg::notify(QStringLiteral("当前仓库中商品‘") + name + QStringLiteral("’库存不足，") + QStringLiteral("\r\n\r\n") +
                  QStringLiteral("不能销售。"));
      return false;
    }
    if (!msg::ask(QStringLiteral("当前仓库中商品‘") + name + QStringLiteral("’不存在，") + QStringLiteral("\r\n\r\n") +
                  QStringLiteral("销售将会出现负库存，是否继续？")))
      return false;
  }
  if (settleBox()->currentIndex() == 1 &&
      !prepaymentAllows(db, partnerSn(), amountIn(payableBox()) - amountIn(paidBox())))
    return false;
  if (!auditsOnSave())
    return msg::ask(QStringLiteral("单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的销售单，"
                                   "可以在“待审核销\r\n\r\n售单”面板中，进行修改及审核操作！"));
  return msg::ask(QStringLiteral("单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“销售退货查询”"
                                 "功能中取消审核！"));
}

void TF_Spxs::afterSave(const QString& docNo, int) {
  if (auditsOnSave()) checkDj(docNo);
}

// Asks the same prepayment question as confirmSave, but from the saved header, since the pending
// sale need not be the one on the entry tab. ls_jsfs "1" matches index 1 of the settlement box. If
// no unaudited header is found there is nothing to ask, and the audit goes on.
bool TF_Spxs::confirmAudit(const QString& docNo) {
  db::Database& db = dm().db();
  const auto h = db.query(QStringLiteral("select kh_sn, ls_jsfs, ls_yfje, ls_sfje from qmx_lsxsd where gl_djh=? and "
                                         "coalesce(ls_status,0)=0 order by id limit 1"),
                          {docNo});
  if (h.size() > 0 && h.text(0, QStringLiteral("ls_jsfs")) == QLatin1String("1") &&
      !prepaymentAllows(db, h.text(0, QStringLiteral("kh_sn")),
                        h.number(0, QStringLiteral("ls_yfje")) - h.number(0, QStringLiteral("ls_sfje"))))
    return false;
  return true;
}

// A gift is known by the exact mark in t_zp, so the text here must match what is stored in the
// line.
bool isGiftLine(qint64 lineId) {
  return db::valueText(dm().db().scalar(QStringLiteral("select t_zp from qmx_lsxssp where id=?"), {lineId})) ==
         QStringLiteral("(赠品)");
}

TF_Spxs_Sele& salesLineEditor(qint64 lineId) {
  if (isGiftLine(lineId)) return forms::get<TF_Spxs_Sele2>();
  return forms::get<TF_Spxs_Sele>();
}

namespace {

template <class Picker>
QString runSalesPicker(const ProductPicker::Opener& o, const QString& formTag) {
  // Named so that it lives until the function returns and covers both prepare() and the modal run.
  // The opener comes before prepare() because the list query takes the warehouse and customer from
  // it.
  state::HandOver h{{state::docFormTag, formTag}};
  auto& picker = forms::get<Picker>();
  picker.setOpener(o);
  picker.prepare();
  windowing::runModal(picker);
  return picker.writtenDocNo();
}

}  // namespace

void runSalesPickerFor(const PendingTab::Selected& s, bool gifts) {
  // The header id marks the sale as a pending one. It already has its number, so the number the
  // picker returns is not needed.
  const ProductPicker::Opener o{s.docNo, s.date, s.headerId, s.warehouseSn, s.partnerSn};
  if (gifts) runSalesPicker<TF_Spxs_Add2>(o, QStringLiteral("spxssh"));
  else runSalesPicker<TF_Spxs_Add>(o, QStringLiteral("spxssh"));
}

// The salesmen bound to the customer, where the shop binds them.
void TF_Spxs::partnerChanged() {
  if (settings::csXsyh == QLatin1String("1"))
    fillCustomerUserCombo(handlerBox(), QStringLiteral("u_name"), QStringLiteral("u_sn"), {});
}

void TF_Spxs::keyPressEvent(QKeyEvent* e) {
  // Shift is not looked at, so Shift+F6 charges too. With a customer panel up the key goes to the
  // base form; with the button hidden, F6 is swallowed and does nothing.
  const bool plain = !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
  const auto panelUp = [](const PartnerPanel* p) { return p && p->shown(); };
  if (plain && e->key() == Qt::Key_F6 && !panelUp(partnerPanel()) && !panelUp(pendingTab()->partnerPanel())) {
    if (!wxButton_->isHidden()) ui::guard(this, [this] { openWxfk(); });
    return;
  }
  StaffDocumentForm::keyPressEvent(e);
}

void TF_Spxs::openWxfk() {
  if (rowCount() == 0) {
    msg::notify(QStringLiteral("单据中没有业务发生，不能收款！"));
    return;
  }
  auto& dialog = forms::get<TF_Wxfk>();
  dialog.setCharge(docNo(), paidBox()->text(), QStringLiteral("spxs"));
  windowing::runModal(dialog);
  paidBox()->setText(dialog.handBack());
}

void TF_Spxs::openProductPicker() {
  // Header id 0 stands for a sale still being entered. If the lines were written under another
  // number than the form shows, the form moves to that number, or its grid would miss them; an
  // empty result changes nothing.
  const QString written = runSalesPicker<TF_Spxs_Add>({docNo(), entryDate(), 0, warehouseBox()->code(), partnerSn()},
                                                      QStringLiteral("spxs"));
  if (!written.isEmpty() && written != docNo()) takeNumber(written);
}

void TF_Spxs::openGiftPicker() {
  const QString written = runSalesPicker<TF_Spxs_Add2>({docNo(), entryDate(), 0, warehouseBox()->code(), partnerSn()},
                                                       QStringLiteral("spxs"));
  if (!written.isEmpty() && written != docNo()) takeNumber(written);
}

void TF_Spxs::openLineEditor(const QString& goodsSn, qint64 lineId) {
  // Mode and product are handed over before prepare(), and the editor is chosen by the line's gift
  // mark, so a gift line opens in the gift editor.
  state::HandOver h{{state::editMode, QStringLiteral("spxs")}, {state::curGoodsSn, goodsSn}};
  TF_Spxs_Sele& editor = salesLineEditor(lineId);
  editor.setOpener({docNo(), entryDate(), warehouseBox()->code(), lineId, 0, 0});
  editor.prepare();
  windowing::runModal(editor);
}

QString TF_Spxs::openContract(const QString& pending) {
  return runContractDialog(pending, QStringLiteral("spddadd"), QStringLiteral("1"));
}

void TF_Spxs::openPartnerAdd() {
  auto& dialog = forms::get<TF_Khgl_Add>();
  windowing::runModal(dialog);
}

void TF_Spxs::openPartnerModify(const QString& sn) {
  auto& dialog = forms::get<TF_Khgl_Modi>();
  dialog.editSn = sn;
  windowing::runModal(dialog);
}

