/*
 * Prepares and confirms the return of goods from an earlier till sale. Loading a sale, by typed
 * number or through the picker, yields a return number whose lines live in the database; each
 * change is written there and the lines are read back. `all_` holds those lines and `rows` the
 * part that passes the filter, which is what the grid shows. Confirmation needs an approval and an
 * accepted refund dialog, then writes the return, prints a receipt if wanted and starts the next
 * one. Keys pass through keyDown before BaseDialog sees them.
 */
#include "till/returns/posxs_th.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "core/state/tillhandover.h"
#include "coreui/formats.h"
#include "platform/base/messages.h"
#include "platform/base/usererror.h"
#include "platform/grid/gridview.h"
#include "platform/report/report.h"
#include "platform/ui/forms.h"
#include "platform/ui/guard.h"
#include "platform/ui/inputfilter.h"
#include "platform/ui/windowing.h"
#include "posting/print/tillreceipt.h"
#include "till/returns/posxs_login.h"
#include "till/returns/posxs_thimport.h"
#include "till/returns/posxs_thje.h"

namespace {

QPushButton* button(QWidget* parent, const char* name, const char* text) {
  auto* b = new QPushButton(QString::fromUtf8(text), parent);
  b->setObjectName(name);
  // Without a focus policy a click leaves the focus where it was, in the grid or an input field,
  // so keyboard work continues from there.
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

// Runs a step of the screen, telling its refusal; false when refused.
template <class F>
bool told(F&& f) {
  // UserError alone is caught here; any other exception travels on to the caller. Callers use the
  // false result to put the focus back or to stop before later steps.
  try {
    f();
    return true;
  } catch (const UserError& e) {
    msg::notify(e.text());
    return false;
  }
}

}  // namespace

TF_Posxs_Th::TF_Posxs_Th(QWidget* parent) : BaseDialog(parent) {
  setObjectName("TF_Posxs_Th");
  setWindowTitle(QStringLiteral("退货"));
  auto* v = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  gldjh = new QLabel(this);
  gldjh->setObjectName("gldjh");
  txsdh = new QLineEdit(this);
  txsdh->setObjectName("txsdh");
  inputfilter::install(txsdh);
  lblXsrq = new QLabel(this);
  lblXsrq->setObjectName("lblXsrq");
  lblHybh = new QLabel(this);
  lblHybh->setObjectName("lblHybh");
  top->addWidget(gldjh);
  top->addSpacing(16);
  top->addWidget(new QLabel(QStringLiteral("销售单号(F6)："), this));
  top->addWidget(txsdh);
  top->addSpacing(16);
  top->addWidget(lblXsrq);
  top->addSpacing(16);
  top->addWidget(lblHybh);
  top->addStretch();
  v->addLayout(top);
  auto* filter = new QHBoxLayout;
  tspbh = new QLineEdit(this);
  tspbh->setObjectName("tspbh");
  filter->addWidget(new QLabel(QStringLiteral("商品编号/名称/简码(F2)："), this));
  filter->addWidget(tspbh);
  filter->addStretch();
  v->addLayout(filter);
  cxGrid1 = new grid::GridView(this);
  cxGrid1->setObjectName("cxGrid1");
  cxGrid1->setFooterVisible(true);
  cxGrid1->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
  v->addWidget(cxGrid1, 1);
  auto* bar = new QHBoxLayout;
  btnDel = button(this, "btnDel", "删除(F3)");
  btnSl = button(this, "btnSl", "数量(F4)");
  btnOk = button(this, "btnOk", "确定(F5)");
  btnImport = button(this, "btnImport", "查找(F8)");
  btnExit = button(this, "btnExit", "退出(Esc)");
  bar->addStretch();
  for (QPushButton* b : {btnDel, btnSl, btnOk, btnImport, btnExit}) bar->addWidget(b);
  v->addLayout(bar);

  // The quantity panel is a child of the dialog but belongs to no layout, so it can float over the
  // grid. btnSlClick gives it its position each time it opens.
  RzPanel_Sl = new QFrame(this);
  RzPanel_Sl->setObjectName("RzPanel_Sl");
  RzPanel_Sl->setFrameShape(QFrame::Box);
  RzPanel_Sl->setAutoFillBackground(true);
  auto* g = new QGridLayout(RzPanel_Sl);
  lblSpmc = new QLabel(RzPanel_Sl);
  lblSpmc->setObjectName("lblSpmc");
  lblYsl = new QLabel(RzPanel_Sl);
  lblYsl->setObjectName("lblYsl");
  txsl = new QLineEdit(RzPanel_Sl);
  txsl->setObjectName("txsl");
  // The validator limits typing to whole numbers from 0 to 999999. It still lets the field be
  // empty while editing, and btnSlOkClick reads the text directly, so setReturnQuantity can
  // receive an empty text.
  txsl->setValidator(new QIntValidator(0, 999999, txsl));
  btnSlOk = button(RzPanel_Sl, "btnSlOk", "确定(F7)");
  btnSlExit = button(RzPanel_Sl, "btnSlExit", "退出(Esc)");
  g->addWidget(new QLabel(QStringLiteral("商品名称："), RzPanel_Sl), 0, 0);
  g->addWidget(lblSpmc, 0, 1, 1, 2);
  g->addWidget(new QLabel(QStringLiteral("原  数  量："), RzPanel_Sl), 1, 0);
  g->addWidget(lblYsl, 1, 1, 1, 2);
  g->addWidget(new QLabel(QStringLiteral("新  数  量："), RzPanel_Sl), 2, 0);
  g->addWidget(txsl, 2, 1, 1, 2);
  g->addWidget(btnSlOk, 3, 1);
  g->addWidget(btnSlExit, 3, 2);
  RzPanel_Sl->resize(320, 150);
  RzPanel_Sl->hide();

  // Wraps a member function in ui::guard for use as a click handler. It accepts functions
  // returning void, which is why btnOkClick, returning bool, is wrapped by hand below.
  const auto guarded = [this](void (TF_Posxs_Th::*f)()) {
    return [this, f] { ui::guard(this, [this, f] { (this->*f)(); }); };
  };
  connect(btnDel, &QPushButton::clicked, this, guarded(&TF_Posxs_Th::btnDelClick));
  connect(btnSl, &QPushButton::clicked, this, guarded(&TF_Posxs_Th::btnSlClick));
  connect(btnOk, &QPushButton::clicked, this, [this] { ui::guard(this, [this] { btnOkClick(); }); });
  connect(btnImport, &QPushButton::clicked, this, guarded(&TF_Posxs_Th::btnImportClick));
  connect(btnExit, &QPushButton::clicked, this, &TF_Posxs_Th::reject);
  connect(btnSlOk, &QPushButton::clicked, this, guarded(&TF_Posxs_Th::btnSlOkClick));
  connect(btnSlExit, &QPushButton::clicked, this, [this] {
    RzPanel_Sl->hide();
    cxGrid1->setFocus();
  });
  connect(tspbh, &QLineEdit::textChanged, this, [this] { applyFilter(); });
  resize(1000, 600);
}

// Starts a fresh return, both when the screen opens and after a confirmed one. `returnNo` must be
// set before openGrid, which reads the lines by that number. `approvedBy` is deliberately not
// touched, so an approval placed there by the opener survives until the first confirmation.
void TF_Posxs_Th::FormActivate() {
  sale = {};
  returnNo = till::startReturn(dm().db(), state::curOperatorName);
  gldjh->setText(QStringLiteral("退货单号：") + returnNo);
  txsdh->clear();
  {
    // Clearing the filter would otherwise fire textChanged and fill the grid from the previous
    // return's `all_`; openGrid below does the filtering once with the new lines.
    const QSignalBlocker b(tspbh);
    tspbh->clear();
  }
  lblHybh->setText(QStringLiteral("会员编号："));
  lblXsrq->setText(QStringLiteral("销售日期："));
  RzPanel_Sl->hide();
  openGrid();
  txsdh->setFocus();
}

// Reads the lines again from the database, then filters them with whatever text is still typed.
// Call it after each change to the stored lines; for a change of the filter alone applyFilter is
// enough.
void TF_Posxs_Th::openGrid() {
  all_ = till::returnRows(dm().db(), state::curOperatorName, returnNo);
  applyFilter();
}

// Rebuilds `rows` from `all_` without a query. The key is trimmed and both sides are put in upper
// case, so " ab" finds a line whose code is "xAb1". The grid receives the same rows in the same
// order, and currentLine and btnSlClick depend on that when they use the grid's row as an index.
void TF_Posxs_Th::applyFilter() {
  const QString key = tspbh->text().trimmed().toUpper();
  rows = all_;
  if (!key.isEmpty() && !all_.empty()) {
    rows.rows.clear();
    for (int i = 0; i < all_.size(); ++i)
      for (const char* c : {"g_jm", "g_name", "g_sn", "gg_name"})
        if (all_.text(i, c).toUpper().contains(key)) {
          rows.rows.push_back(all_.rows[i]);
          // One matching column is enough; without leaving the inner loop, a line matching by both
          // name and number would be listed twice.
          break;
        }
  }
  cxGrid1->model()->setTable(rows.columns, rows.rows);
  const std::pair<const char*, const char*> captions[] = {
      {"g_sn", "商品编号"},    {"g_name", "商品名称"}, {"th_dj", "单价"},    {"th_zhje", "销售数量"},
      {"th_sl", "退货数量"}, {"th_zje", "总金额"},     {"cm_name", "尺码"}, {"color_name", "颜色"}};
  QStringList shown;
  for (const auto& [column, text] : captions) {
    cxGrid1->setCaption(column, QString::fromUtf8(text));
    shown << column;
  }
  cxGrid1->showColumns(shown);
  formats::setAmountColumnFormat(*cxGrid1, "th_dj");
  formats::setAmountColumnFormat(*cxGrid1, "th_zje");
  formats::setTotalFooterFormat(*cxGrid1, "th_zje");
  for (const char* q : {"th_zhje", "th_sl"}) {
    formats::setQtyColumnFormat(*cxGrid1, q);
    formats::setQtyFooterFormat(*cxGrid1, q);
  }
  for (const char* s : {"th_zhje", "th_sl", "th_zje"}) cxGrid1->setSummary(s, grid::Summary::Sum);
  formats::setTotalFooterFormat(*cxGrid1, "th_zje");
  formats::setQtyFooterFormat(*cxGrid1, "th_zhje");
  formats::setQtyFooterFormat(*cxGrid1, "th_sl");
  // Each refill selects the first line, so a caller that wants to keep its place must remember the
  // row beforehand.
  if (rows.size() > 0) cxGrid1->setCurrentRow(0);
}

qint64 TF_Posxs_Th::currentLine() const {
  const int row = cxGrid1->currentRow();
  return row >= 0 && row < rows.size() ? rows.value(row, "id").toLongLong() : 0;
}

void TF_Posxs_Th::searchKey() { tspbh->setFocus(); }

bool TF_Posxs_Th::enterKey(QWidget* field) {
  // Enter in any other field is reported as unhandled.
  if (field != txsdh) return false;
  setPosxsd();
  return true;
}

void TF_Posxs_Th::setPosxsd() {
  till::LoadedSale loaded;
  // `sale` and `returnNo` are assigned after a successful load, so a refused number leaves the
  // return in hand as it was.
  if (!told([&] { loaded = till::loadSale(dm().db(), state::curOperatorName, returnNo, txsdh->text()); })) {
    txsdh->clear();
    txsdh->setFocus();
    return;
  }
  sale = loaded.sale;
  // The number that comes back replaces the one passed in, and the label and the reload below must
  // use it.
  returnNo = loaded.returnNo;
  gldjh->setText(QStringLiteral("退货单号：") + returnNo);
  lblHybh->setText(QStringLiteral("会员编号：") + sale.memberNo);
  lblXsrq->setText(QStringLiteral("销售日期：") + sale.soldAt);
  txsdh->setText(sale.saleNo);
  openGrid();
  cxGrid1->setFocus();
}

void TF_Posxs_Th::btnDelClick() {
  // The line's id is taken before the question and 0 means there is no current line. Deletion goes
  // by this id, not by the row position.
  const qint64 line = currentLine();
  if (line == 0) return;
  if (!msg::ask(QStringLiteral("您确定要删除该商品信息吗！"))) return;
  till::deleteReturnLine(dm().db(), state::curOperatorName, line);
  openGrid();
}

void TF_Posxs_Th::btnSlClick() {
  const int row = cxGrid1->currentRow();
  // This check also proves that `row` lies within `rows`, so the reads below need no test of their
  // own.
  if (currentLine() == 0) return;
  lblSpmc->setText(rows.text(row, "g_name"));
  lblYsl->setText(rows.text(row, "th_sl"));
  txsl->setText(rows.text(row, "th_sl"));
  // Centres the panel by halving the free space: in a dialog 1000 by 600, a panel of 320 by 150
  // lands at 340, 225. Raising it keeps it above the grid.
  RzPanel_Sl->move((width() - RzPanel_Sl->width()) / 2, (height() - RzPanel_Sl->height()) / 2);
  RzPanel_Sl->raise();
  RzPanel_Sl->show();
  txsl->setFocus();
  txsl->selectAll();
}

void TF_Posxs_Th::btnSlOkClick() {
  const qint64 line = currentLine();
  if (line == 0) return;
  // On a refusal the panel stays open with the text selected, ready to be typed over.
  if (!told([&] { till::setReturnQuantity(dm().db(), state::curOperatorName, line, txsl->text()); })) {
    txsl->setFocus();
    txsl->selectAll();
    return;
  }
  // The row is remembered because openGrid jumps to the first one. If the list has become shorter
  // the old row may no longer exist: row 3 with three lines left fails the test, and the first
  // line stays selected.
  const int row = cxGrid1->currentRow();
  openGrid();
  if (row < rows.size()) cxGrid1->setCurrentRow(row);
  RzPanel_Sl->hide();
  cxGrid1->setFocus();
}

bool TF_Posxs_Th::btnOkClick() {
  if (rows.empty()) return false;
  // The name is copied inside the action because withSupervisor empties `state::supervisorName`
  // before it returns. A name already present skips the question.
  if (approvedBy.isEmpty())
    till::withSupervisor(QStringLiteral("退货-柜长授权"), [this] { approvedBy = state::supervisorName; });
  if (approvedBy.isEmpty()) return false;
  // The total is taken from the stored lines of the return number, so a filter typed in the grid
  // does not lower the refund. The same decimals setting goes into the return written below.
  const till::Micros due =
      till::refundDue(till::returnTotal(dm().db(), state::curOperatorName, returnNo), settings::csPosfkws);
  TF_Posxs_Thje& dialog = forms::get<TF_Posxs_Thje>();
  dialog.due = due;
  dialog.withMember = !sale.memberSn.isEmpty();
  // The flag is reset before the dialog runs and again after it is read, so an earlier
  // confirmation cannot count for this return.
  dialog.confirmed = false;
  windowing::runModal(dialog);
  if (!dialog.confirmed) return false;
  dialog.confirmed = false;
  till::ReturnInput in;
  in.returnNo = returnNo;
  in.sale = sale;
  in.refund = dialog.refund();
  in.supervisor = approvedBy;
  in.decimals = settings::csPosfkws;
  in.now = now();
  QString written;
  // If the write is refused, `approvedBy` is kept and a further attempt needs no new approval.
  // Once it succeeds the approval is used up.
  if (!told([&] { written = till::confirmReturn(dm().db(), in, posting::PostingContext::current()); })) return false;
  approvedBy.clear();
  if (dialog.chkXp->isChecked()) {
    if (printReceipt) {
      printReceipt(written);
    } else {
      report::Report r;
      // The return is already written at this point; a refusal while printing is told to the user
      // and the screen still moves on to the next return.
      told([&] { posting::printTillReceipt(r, written, 1); });
    }
  }
  FormActivate();
  return true;
}

void TF_Posxs_Th::btnImportClick() {
  TF_Posxs_ThImport& picker = forms::get<TF_Posxs_ThImport>();
  // Emptied before the dialog runs, so an empty value afterwards means nothing was chosen. A
  // chosen number then takes the same path as a typed one.
  picker.picked.clear();
  windowing::runModal(picker);
  if (picker.picked.isEmpty()) return;
  txsdh->setText(picker.picked);
  picker.picked.clear();
  setPosxsd();
}

void TF_Posxs_Th::reject() {
  // While the quantity panel is open, the first attempt to close the screen closes just the panel.
  if (!RzPanel_Sl->isHidden()) {
    RzPanel_Sl->hide();
    return;
  }
  if (!rows.empty()) {
    switch (msg::askCancel(QStringLiteral("列表中有退货商品，是否退货？"))) {
      case msg::Answer::Yes: ui::guard(this, [this] { btnOkClick(); }); break;
      case msg::Answer::No:
        ui::guard(this, [this] { till::discardReturn(dm().db(), state::curOperatorName, returnNo); });
        break;
      // Any answer other than yes or no keeps the screen and its lines as they are.
      default: return;
    }
  }
  // Closing drops the approval, the refund flag and the lines, so none of them carries over to the
  // next opening.
  forms::get<TF_Posxs_Thje>().confirmed = false;
  approvedBy.clear();
  rows = all_ = {};
  cxGrid1->model()->setTable({}, {});
  BaseDialog::reject();
}

// Returns true when the key is used up. With the quantity panel open, F7 and Enter accept, Esc
// closes it, and the remaining function keys are swallowed: F3 then deletes nothing. Digits give
// false and reach the input field.
bool TF_Posxs_Th::keyDown(int key, QWidget* field) {
  Q_UNUSED(field);
  if (!RzPanel_Sl->isHidden()) {
    if (key == Qt::Key_F7 || key == Qt::Key_Return || key == Qt::Key_Enter) {
      ui::guard(this, [this] { btnSlOkClick(); });
      return true;
    }
    if (key == Qt::Key_Escape) {
      RzPanel_Sl->hide();
      cxGrid1->setFocus();
      return true;
    }
    // Only the panel's own keys while it is up.
    return (key >= Qt::Key_F1 && key <= Qt::Key_F12) || key == Qt::Key_Return || key == Qt::Key_Enter;
  }
  const auto run = [this](void (TF_Posxs_Th::*f)()) { ui::guard(this, [this, f] { (this->*f)(); }); };
  switch (key) {
    case Qt::Key_F3: run(&TF_Posxs_Th::btnDelClick); return true;
    case Qt::Key_F4: run(&TF_Posxs_Th::btnSlClick); return true;
    case Qt::Key_F6: txsdh->setFocus(); txsdh->selectAll(); return true;
    case Qt::Key_F8: run(&TF_Posxs_Th::btnImportClick); return true;
    default: return false;
  }
}

bool TF_Posxs_Th::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && isVisible()) {
    auto* w = qobject_cast<QWidget*>(watched);
    auto* k = static_cast<QKeyEvent*>(event);
    // Looks at key presses before the watched widget gets them, but just for widgets in this
    // window, so a dialog on top keeps its own keys. Combinations with Ctrl or Alt are left alone.
    if (w && w->window() == this && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
        keyDown(k->key(), focusWidget()))
      return true;
  }
  return BaseDialog::eventFilter(watched, event);
}

void TF_Posxs_Th::keyPressEvent(QKeyEvent* e) {
  // Applies the same rule to presses that arrive at the dialog itself.
  if (!(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && keyDown(e->key(), focusWidget())) return;
  BaseDialog::keyPressEvent(e);
}
