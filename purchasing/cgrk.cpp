#include "purchasing/cgrk.h"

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
#include "posting/stockin_entry.h"
#include "posting/stockin_lines.h"
#include "posting/stockin_posting.h"
#include "purchasing/cgrk_add.h"
#include "purchasing/cgrk_awaiting.h"
#include "purchasing/cgrk_follower.h"
#include "core/db/statement.h"
#include "core/documents/documents.h"
#include "coreui/documents/partnerpanel.h"
#include "posting/stockin_followup.h"
#include "posting/purchase_return_posting.h"
#include "purchasing/cgrk_pending.h"
#include "purchasing/cgrk_print.h"
#include "purchasing/cgrk_query.h"
#include "purchasing/cgrk_sele.h"
#include "core/state/dates.h"

namespace {

bool auditsOnSave() { return settings::isTrue(settings::csShdj); }

const documents::TDocKind& docKind(const Follower& f) { return *documents::kindByPrefix(f.kind().prefix); }

DocumentForm::Captions captions(const Follower& f) {
  DocumentForm::Captions c;
  c.payableLabel = f.qtyCaption + QStringLiteral("：");
  c.title = f.title;
  c.pendingTab = f.pendingTab;
  c.partnerLabel = f.partnerLabel;
  c.warehouseLabel = f.warehouseLabel;
  c.dateLabel = f.dateLabel;
  c.formTag = f.entryTag;
  c.openerTag = f.kind().prefix.toLower();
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

const Follower& stockInWindows() {
  static const Follower f{.kind = []() -> const posting::followup::Kind& { return posting::stockInKind(); },
                          .title = QStringLiteral("商品入库"),
                          .pendingTab = QStringLiteral("待审核入库单"),
                          .partnerLabel = QStringLiteral("供货商："),
                          .warehouseLabel = QStringLiteral("入库仓库："),
                          .dateLabel = QStringLiteral("入库日期："),
                          .entryTag = QStringLiteral("cgjh"),
                          .pendingTag = QStringLiteral("cgjhsh"),
                          .qtyCaption = QStringLiteral("入库数量"),
                          .sourceNoCaption = QStringLiteral("进货单号"),
                          .sourceQtyCaption = QStringLiteral("进货数量"),
                          .doneCaption = QStringLiteral("已入库数"),
                          .sourceWord = QStringLiteral("采购"),
                          .detailTab = QStringLiteral("进货详细信息"),
                          .wholeButton = QStringLiteral("整单入库"),
                          .queryTab = QStringLiteral("入库查询"),
                          .partnerName = QStringLiteral("供货商名称"),
                          .rightModule = QStringLiteral("cggl"),
                          .entryRight = 8,
                          .auditRight = 9,
                          .awaitingTab = QStringLiteral("待入库单据查询"),
                          .cancelAuditRight = 12,
                          .queryDateCaption = QStringLiteral("入库日期"),
                          .awaitingPartnerCaption = QStringLiteral("供货商名称"),
                          .payableCaption = QStringLiteral("应付金额"),
                          .paidCaption = QStringLiteral("实付金额"),
                          .queryKeyHint = QStringLiteral("单据号或供货商"),
                          .awaitingKeyHint = QStringLiteral("单据号、供货商或备注"),
                          .cancelRestButton = QStringLiteral("取消入库"),
                          .cancelRestQuestion = QStringLiteral(
                              "您的操作将取消当前单据所有未入库的商品，\r\n\r\n未入库的商品数量将不再入库，\r\n\r\n"
                              "将会自动生成一个新的采购退货单据\r\n\r\n冲平本单据未入库商品的数量，确认吗？"),
                          .cancelRest = posting::cancelNotReceived,
                          .seesAmounts = [] { return settings::canSeeCost; },
                          .printKind = QStringLiteral("cgrk"),
                          .printTitle = QStringLiteral("商品入库单"),
                          .printPartnerBlock = QStringLiteral("供货单位"),
                          .editor = []() -> TF_Cgrk_Sele& { return forms::get<TF_Cgrk_Sele>(); },
                          .picker = []() -> TF_Cgrk_Add& { return forms::get<TF_Cgrk_Add>(); }};
  return f;
}


bool stockAllowsWholeTake(const Follower& f, const QString& sourceNo, const QString& warehouseSn) {
  if (!f.shortOfStock) return true;
  const QString goods = f.shortOfStock(dm().db(), sourceNo, warehouseSn);
  if (goods.isEmpty()) return true;
  const QString head = QStringLiteral("至少有一种商品库存小于出库数量，\r\n\r\n如：‘") + goods;
  if (settings::isTrue(settings::csKc)) return msg::ask(head + QStringLiteral("’继续出库吗？"));
  msg::notify(head + QStringLiteral("’不能整单出库！"));
  return false;
}

TF_Cgrk::TF_Cgrk(QWidget* parent) : TF_Cgrk(stockInWindows(), parent) {}

bool TF_Cgrk::mayEnterLines() const { return hasRight(dm().db(), f_.rightModule, f_.entryRight); }

TF_Cgrk::TF_Cgrk(const Follower& f, QWidget* parent)
    : StaffDocumentForm(f.kind().prefix, captions(f), parent), f_(f) {
  auto printer = makeCgrkPrinter(*this);
  printer_ = printer.get();
  setPrinter(std::move(printer));
  pendingTab()->configure(cgrkPendingConfig(*this));
  payableBox()->setReadOnly(true);
  // Quantities only: no money, settlement, partner number or import.
  for (QWidget* w : std::initializer_list<QWidget*>{paidBox(), settleBox(), partnerNoBox()}) w->hide();
  for (QLabel* l : findChildren<QLabel*>())
    if (l->text() == QStringLiteral("实付金额：")) paidLabel_ = l;
  for (QToolButton* b : findChildren<QToolButton*>())
    if (b->text() == QStringLiteral("导入、导出")) b->hide();
  for (QPushButton* b : findChildren<QPushButton*>())
    if (b->text() == QStringLiteral("老商品添加(F2)")) b->setText(QStringLiteral("商品添加(F2)"));
  query_ = new CgrkQueryTab(*this);
  awaiting_ = new CgrkAwaitingTab(*this);
  tabs()->addTab(query_, f.queryTab);
  tabs()->addTab(awaiting_, f.awaitingTab);
  connect(entryGrid()->model(), &QAbstractItemModel::modelReset, this, &TF_Cgrk::setButtons);
}

DocumentForm::EntryOptions TF_Cgrk::entryOptions() const {
  EntryOptions o;
  o.lines = mayEnterLines();
  o.newProduct = false;
  o.partnerEdit = false;
  o.canSeeCost = true;  // shows the quantity total in the payable's place
  o.partnerNo = false;
  o.printButtons = !settings::isTrue(settings::csBcqdy);
  o.ownWarehouses = settings::csCgyh == QLatin1String("1") && !state::isAdminRole();
  return o;
}

void TF_Cgrk::FormActivate() {
  DocumentForm::FormActivate();
  // The form shows the paid box and the settlement with the payable's: a
  // stock-in has neither.
  paidBox()->hide();
  settleBox()->hide();
  if (paidLabel_) paidLabel_->hide();
  if (query_) query_->FormActivate();
  if (awaiting_) awaiting_->FormActivate();
  setButtons();
}

void TF_Cgrk::setButtons() {
  const bool lines = rowCount() > 0;
  partnerBox()->setEnabled(!lines);
  warehouseBox()->setEnabled(!lines);
  partnerButton()->setEnabled(!lines);
  if (!lines) totalBox()->clear();
}

void TF_Cgrk::searchKey() {
  if (query_ && tabs()->currentWidget() == query_) return query_->btnSearch3Click();
  if (awaiting_ && tabs()->currentWidget() == awaiting_) return awaiting_->btnSearch4Click();
  DocumentForm::searchKey();
}

void TF_Cgrk::tSptmKeyDown(const QString& typed) {
  if (!mayEnterLines()) return;
  QString code = typed.trimmed();
  const int comma = code.indexOf(QStringLiteral("，"));
  if (comma >= 0) code = code.left(comma);
  barcodeBox()->setText(code);
  if (code.isEmpty()) return;
  const QString today = dates::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
  try {
    const posting::followup::Scanned s = posting::followup::scan(dm().db(), f_.kind(), state::curOperatorName, code,
                                                                 warehouseBox()->code(), docNo(), entryDate(), today);
    if (s.docNo != docNo()) takeNumber(s.docNo);
  } catch (const UserError& e) {
    msg::notify(e.text());
    return;
  }
  openGridViewData(docNo());
  if (rowCount() > 0) entryGrid()->setCurrentRow(rowCount() - 1);
  updateBottomJe();
  barcodeBox()->clear();
  setButtons();
  if (openEditorAction()->isChecked()) btnModiClick();
}

void TF_Cgrk::btnOKClick() {
  if (!saveButton()->isEnabled()) return;
  posting::followup::Save in{docNo(),          entryDate(),           warehouseBox()->code(), partnerSn(),
                          handlerBox()->code(), noteBox()->text(), auditsOnSave()};
  if (rowCount() == 0) return msg::notify(QStringLiteral("单据中没有业务发生，不能保存！"));
  if (in.handlerSn.isEmpty()) return msg::notify(QStringLiteral("请选择经办人！"));
  if (in.warehouseSn.isEmpty()) return msg::notify(QStringLiteral("请选择仓库！"));
  if (!confirmSave()) return;
  saveButton()->setEnabled(false);
  repaint();
  posting::followup::Saved saved;
  try {
    saved = posting::followup::save(dm().db(), f_.kind(), in, posting::PostingContext::current());
  } catch (const UserError& e) {
    saveButton()->setEnabled(true);
    msg::notify(e.text());
    return;
  }
  if (!saved.auditRefusal.isEmpty()) msg::notify(saved.auditRefusal);
  initTab();
  setButtons();
}

bool TF_Cgrk::confirmSave() {
  if (auditsOnSave())
    return msg::ask(QStringLiteral("单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“") + f_.queryTab +
                    QStringLiteral("”功能中取消审核！"));
  const QString doc = f_.kind().docWord;
  return msg::ask(QStringLiteral("单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的") + doc +
                  QStringLiteral("，可以在“待审核\r\n\r\n") + doc + QStringLiteral("”面板中，进行修改及审核操作！"));
}

// The stock-in saves through its own routine; these hooks of the priced
// save are never reached.
double TF_Cgrk::scanPrice(const db::ResultSet&) const { return 0; }
void TF_Cgrk::afterSave(const QString&, int) {}

void TF_Cgrk::checkDj(const QString& docNo) {
  try {
    posting::followup::checkDj(dm().db(), f_.kind(), docNo, posting::PostingContext::current());
  } catch (const UserError& e) {
    msg::notify(e.text());
  }
}

void TF_Cgrk::receiveWholeOrder(const QString& receiptNo) {
  if (!mayEnterLines()) return;
  db::Database& db = dm().db();
  try {
    takeNumber(posting::receiveWholeOrder(db, state::curOperatorName, receiptNo, docNo(), entryDate(), f_.kind()));
  } catch (const UserError& e) {
    msg::notify(e.text());
    return;
  }
  const documents::TDocKind& src = *documents::kindByPrefix(f_.kind().sourcePrefix);
  const bool customer = src.side == documents::Side::Customer;
  const QString p = customer ? QStringLiteral("kh") : QStringLiteral("ghs");
  const QString partners = customer ? QStringLiteral("qmx_khxx") : QStringLiteral("qmx_ghsxx");
  const auto r = db.query(QStringLiteral("select a.%1 as partner_sn, a.%2 as note, b.%3_name as partner_name, c.ck_name, "
                                         "d.u_name from %4 a left join %5 b on b.%3_sn=a.%1 left join qmx_ckxx c on "
                                         "c.ck_sn=a.ck_sn left join qmx_user d on d.u_sn=a.u_sn where a.%6=?")
                              .arg(db::checkedName(src.header.partner), db::checkedName(src.header.note), p,
                                   db::checkedName(src.header.table), partners, db::checkedName(src.header.number)),
                          {receiptNo});
  if (r.size() > 0) {
    setPartner(r.text(0, QStringLiteral("partner_sn")), r.text(0, QStringLiteral("partner_name")));
    warehouseBox()->setCurrentIndex(warehouseBox()->findText(r.text(0, QStringLiteral("ck_name"))));
    handlerBox()->setCurrentIndex(handlerBox()->findText(r.text(0, QStringLiteral("u_name"))));
    noteBox()->setText(r.text(0, QStringLiteral("note")));
  }
  openGridViewData(docNo());
  updateBottomJe();
  setButtons();
  tabs()->setCurrentIndex(0);
}

void TF_Cgrk::openProductPicker() {
  state::HandOver h{{state::docFormTag, f_.entryTag}};
  auto& picker = f_.picker();
  picker.setOpener({docNo(), entryDate(), 0, warehouseBox()->code(), partnerSn()});
  picker.FormActivate();
  cgrkDialogRunner()(picker);
  if (!picker.writtenDocNo().isEmpty() && picker.writtenDocNo() != docNo()) takeNumber(picker.writtenDocNo());
  setButtons();
}

void TF_Cgrk::openLineEditor(const QString&, qint64 lineId) {
  const documents::TDocKind& d = docKind(f_);
  const auto line = dm().db().query(QStringLiteral("select id2, %1 as src_no from %2 where id=?")
                                        .arg(db::checkedName(d.follows.lineColumn), db::checkedName(d.lines.table)),
                                    {lineId});
  if (line.size() == 0) return;
  state::HandOver h{{state::editMode, f_.entryTag},
                    {state::curGoodsSn, line.text(0, QStringLiteral("id2"))},
                    {state::detailTable, line.text(0, QStringLiteral("src_no"))}};
  auto& editor = f_.editor();
  editor.setOpener({docNo(), entryDate(), warehouseBox()->code(), lineId, 0, 0});
  editor.FormActivate();
  cgrkDialogRunner()(editor);
}
