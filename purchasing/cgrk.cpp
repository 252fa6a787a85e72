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
#include "purchasing/cgrk_pending.h"
#include "purchasing/cgrk_print.h"
#include "purchasing/cgrk_query.h"
#include "purchasing/cgrk_sele.h"
#include "purchasing/cgth_sele.h"

namespace {

bool auditsOnSave() { return settings::isTrue(settings::csShdj); }

DocumentForm::Captions captions() {
  DocumentForm::Captions c;
  c.title = QStringLiteral("商品入库");
  c.pendingTab = QStringLiteral("待审核入库单");
  c.partnerLabel = QStringLiteral("供货商：");
  c.warehouseLabel = QStringLiteral("入库仓库：");
  c.dateLabel = QStringLiteral("入库日期：");
  c.formTag = QStringLiteral("cgjh");
  c.openerTag = QStringLiteral("rk");
  c.columns = {{"商品编号", "g_sn", -1},  {"商品名称", "g_name", -1}, {"单位", "dw_name", -1},
               {"款型说明", "gg_name", -1}, {"颜色", "color_name", -1}, {"尺码", "cm_name", -1},
               {"入库数量", "t_sl", -1},   {"进货单号", "j_sn", -1},    {"交货日期", "t_jhrq", -1}};
  return c;
}

bool mayEnterLines() { return hasRight(dm().db(), QStringLiteral("cggl"), 8); }

}  // namespace

TF_Cgrk::TF_Cgrk(QWidget* parent) : StaffDocumentForm(QStringLiteral("RK"), captions(), parent) {
  auto printer = makeCgrkPrinter(*this);
  printer_ = printer.get();
  setPrinter(std::move(printer));
  pendingTab()->configure(cgrkPendingConfig(*this));
  relabelReturn(*this, "应付金额：", "入库数量：");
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
  tabs()->addTab(query_, QStringLiteral("入库查询"));
  tabs()->addTab(awaiting_, QStringLiteral("待入库单据查询"));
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
  // The form shows the paid box with the payable's: a stock-in has none.
  paidBox()->hide();
  if (paidLabel_) paidLabel_->hide();
  query_->FormActivate();
  awaiting_->FormActivate();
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
  if (tabs()->currentWidget() == query_) return query_->btnSearch3Click();
  if (tabs()->currentWidget() == awaiting_) return awaiting_->btnSearch4Click();
  DocumentForm::searchKey();
}

void TF_Cgrk::tSptmKeyDown(const QString& typed) {
  if (!mayEnterLines()) return;
  QString code = typed.trimmed();
  const int comma = code.indexOf(QStringLiteral("，"));
  if (comma >= 0) code = code.left(comma);
  barcodeBox()->setText(code);
  if (code.isEmpty()) return;
  const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
  try {
    const posting::ScannedLine s = posting::scanStockIn(dm().db(), state::curOperatorName, code,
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
  posting::StockInSave in{docNo(),          entryDate(),           warehouseBox()->code(), partnerSn(),
                          handlerBox()->code(), noteBox()->text(), auditsOnSave()};
  if (rowCount() == 0) return msg::notify(QStringLiteral("单据中没有业务发生，不能保存！"));
  if (in.handlerSn.isEmpty()) return msg::notify(QStringLiteral("请选择经办人！"));
  if (in.warehouseSn.isEmpty()) return msg::notify(QStringLiteral("请选择仓库！"));
  if (!confirmSave()) return;
  saveButton()->setEnabled(false);
  repaint();
  posting::SavedStockIn saved;
  try {
    saved = posting::saveStockIn(dm().db(), in, posting::PostingContext::current());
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
    return msg::ask(QStringLiteral("单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“入库查询”"
                                   "功能中取消审核！"));
  return msg::ask(QStringLiteral("单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的入库单，"
                                 "可以在“待审核\r\n\r\n入库单”面板中，进行修改及审核操作！"));
}

// The stock-in saves through its own routine; these hooks of the priced
// save are never reached.
db::Row TF_Cgrk::headerFields(double, double) const { return {}; }
double TF_Cgrk::scanPrice(const db::ResultSet&) const { return 0; }
void TF_Cgrk::afterSave(const QString&, int) {}

void TF_Cgrk::checkDj(const QString& docNo) {
  try {
    posting::checkDj(dm().db(), docNo, posting::PostingContext::current());
  } catch (const UserError& e) {
    msg::notify(e.text());
  }
}

void TF_Cgrk::receiveWholeOrder(const QString& receiptNo) {
  if (!mayEnterLines()) return;
  db::Database& db = dm().db();
  try {
    takeNumber(posting::receiveWholeOrder(db, state::curOperatorName, receiptNo, docNo(), entryDate()));
  } catch (const UserError& e) {
    msg::notify(e.text());
    return;
  }
  const auto r = db.query(QStringLiteral("select a.ghs_sn, a.j_note, b.ghs_name, c.ck_name, d.u_name from qmx_jhd a "
                                         "left join qmx_ghsxx b on b.ghs_sn=a.ghs_sn left join qmx_ckxx c on "
                                         "c.ck_sn=a.ck_sn left join qmx_user d on d.u_sn=a.u_sn where a.j_sn=?"),
                          {receiptNo});
  if (r.size() > 0) {
    setPartner(r.text(0, QStringLiteral("ghs_sn")), r.text(0, QStringLiteral("ghs_name")));
    warehouseBox()->setCurrentIndex(warehouseBox()->findText(r.text(0, QStringLiteral("ck_name"))));
    handlerBox()->setCurrentIndex(handlerBox()->findText(r.text(0, QStringLiteral("u_name"))));
    noteBox()->setText(r.text(0, QStringLiteral("j_note")));
  }
  openGridViewData(docNo());
  updateBottomJe();
  setButtons();
  tabs()->setCurrentIndex(0);
}

void TF_Cgrk::openProductPicker() {
  state::HandOver h{{state::docFormTag, QStringLiteral("cgjh")}};
  auto& picker = forms::get<TF_Cgrk_Add>();
  picker.setOpener({docNo(), entryDate(), 0, warehouseBox()->code(), partnerSn()});
  picker.FormActivate();
  cgrkDialogRunner()(picker);
  if (!picker.writtenDocNo().isEmpty() && picker.writtenDocNo() != docNo()) takeNumber(picker.writtenDocNo());
  setButtons();
}

void TF_Cgrk::openLineEditor(const QString&, qint64 lineId) {
  const auto line = dm().db().query(QStringLiteral("select id2, j_sn from qmx_rksp where id=?"), {lineId});
  if (line.size() == 0) return;
  state::HandOver h{{state::editMode, QStringLiteral("cgjh")},
                    {state::curGoodsSn, line.text(0, QStringLiteral("id2"))},
                    {state::detailTable, line.text(0, QStringLiteral("j_sn"))}};
  auto& editor = forms::get<TF_Cgrk_Sele>();
  editor.setOpener({docNo(), entryDate(), warehouseBox()->code(), lineId, 0, 0});
  editor.FormActivate();
  cgrkDialogRunner()(editor);
}
