/*
 * Runs the invoice window of one side, supplier or customer, with a tab of pending invoice rows
 * and a tab of the ledger, each switchable between a summary and a detail grid. Changes of tab,
 * view, period or partner end in btnSearch2Click (pending) or btnSearch1Click (ledger), which
 * build a filter from the page's boxes, query, and replace the rows of the grid shown. Actions
 * read the current row back from the detail grid, hand it to a dialog or a posting function, and
 * search again. The chosen partner's code lives outside the window, behind side_.currentPartner,
 * and both tabs share it. FormActivate must run at each showing to reset this state.
 */
#include "coreui/documents/sided/invoiceledger.h"

#include <QDateEdit>
#include <QColor>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/services/rights.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/documents/docprint.h"
#include "coreui/exportpath.h"
#include "coreui/formats.h"
#include "platform/base/messages.h"
#include "platform/base/paths.h"
#include "platform/grid/gridview.h"
#include "platform/ui/guard.h"
#include "platform/ui/periodmenu.h"
#include "platform/ui/windowing.h"
#include "posting/ledgers/invoiceledger.h"
#include "posting/print/documentprint.h"
#include "core/state/dates.h"

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// The column name is a borrowed pointer, so the text behind it must outlive the setColumns call.
struct Col {
  const char* column;
  QString caption;
};

void setColumns(grid::GridView* g, const std::vector<Col>& cols) {
  QStringList names;
  for (const Col& c : cols) {
    g->setCaption(c.column, c.caption);
    names << c.column;
  }
  g->showColumns(names);
}

// The ledger lists draw a non-zero closing amount in red.
class LedgerModel : public grid::ResultModel {
 public:
  LedgerModel(QString column, QObject* parent) : ResultModel(parent), column_(std::move(column)) {}
  QVariant data(const QModelIndex& index, int role) const override {
    // The column is found by name, not position, so reordering the grid keeps the colour right.
    // Empty or non-numeric cells convert to 0 and stay uncoloured; a negative amount is red as
    // well.
    if (role == Qt::ForegroundRole && columnName(index.column()).compare(column_, Qt::CaseInsensitive) == 0 &&
        value(index.row(), index.column()).toDouble() != 0)
      return QColor(Qt::red);
    return ResultModel::data(index, role);
  }

 private:
  QString column_;
};

// An empty list matches nothing, but an empty string in the list would match every text.
bool startsWithAny(const QString& text, const QStringList& prefixes) {
  for (const QString& p : prefixes)
    if (text.startsWith(p)) return true;
  return false;
}

}  // namespace

InvoiceLedgerScreen::InvoiceLedgerScreen(InvoiceScreenSide side, QWidget* parent)
    : BaseDialog(parent), side_(std::move(side)) {
  setWindowTitle(side_.caption);
  auto* v = new QVBoxLayout(this);
  tabs = new QTabWidget(this);
  v->addWidget(tabs);
  pending = makePage(false);
  ledger = makePage(true);
  tabs->addTab(pending.widget, side_.pendingTab);
  tabs->addTab(ledger.widget, side_.ledgerTab);
  // Connected after both tabs are in: adding the first tab makes it current and emits
  // currentChanged, which would start a query before the columns and the panel are set up.
  ui::connectGuarded(tabs, &QTabWidget::currentChanged, this, [this](int i) { i == 0 ? btnSearch2Click() : btnSearch1Click(); });

  panel = new PartnerPanel(side_.panel, this);
  panel->hidePanel();
  connect(panel, &PartnerPanel::picked, this, &InvoiceLedgerScreen::takePartner);
  // These two grids alone get the colouring model. Each closing column has its own name, fp_ljje
  // in the detail rows and wfje in the sums per partner.
  ledger.detailGrid->setModel(new LedgerModel(QStringLiteral("fp_ljje"), ledger.detailGrid));
  ledger.summaryGrid->setModel(new LedgerModel(QStringLiteral("wfje"), ledger.summaryGrid));
  setupGrids();

  pendingMenu = new QMenu(this);
  auto* rchk = pendingMenu->addAction(QStringLiteral("审核单据(&W)"));
  auto* add = pendingMenu->addAction(QStringLiteral("增加(&X)"));
  auto* modi = pendingMenu->addAction(QStringLiteral("修改(&Y)"));
  auto* dele = pendingMenu->addAction(QStringLiteral("删除(&Z)"));
  ui::connectGuarded(rchk, &QAction::triggered, this, [this] { btnRChkClick(); });
  ui::connectGuarded(add, &QAction::triggered, this, [this] { btn_AddClick(); });
  ui::connectGuarded(modi, &QAction::triggered, this, [this] { btn_ModiClick(); });
  ui::connectGuarded(dele, &QAction::triggered, this, [this] { btn_DeleClick(); });
  // Worked out anew at each opening, as the current row and the rights may have changed. Auditing
  // follows btnCheckAll, which FormActivate enables by the audit right. Changing and deleting are
  // for rows whose number carries the invoice entry prefix; other rows in the list come from
  // elsewhere and are not edited here.
  connect(pendingMenu, &QMenu::aboutToShow, this, [this, rchk, modi, dele] {
    rchk->setEnabled(btnCheckAll->isEnabled());
    const int r = pending.detailGrid->currentRow();
    const bool entry = r >= 0 && pending.detailGrid->model()
                                     ->value(r, "gl_djh")
                                     .toString()
                                     .startsWith(posting::invoiceEntryPrefix(side_.lists.side));
    modi->setEnabled(entry);
    dele->setEnabled(entry);
  });
  ledgerMenu = new QMenu(this);
  auto* unchk = ledgerMenu->addAction(QStringLiteral("排除单据(&Z)"));
  ui::connectGuarded(unchk, &QAction::triggered, this, [this] { btn_UnChkClick(); });
  for (auto [g, m] : {std::pair{pending.detailGrid, pendingMenu}, std::pair{ledger.detailGrid, ledgerMenu}}) {
    g->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(g->view(), &QWidget::customContextMenuRequested, this,
            [g, m](const QPoint& at) { m->popup(g->view()->viewport()->mapToGlobal(at)); });
  }
  // The double click does not pass through the menu's enabling, so btn_ModiClick tests the
  // number's prefix again itself.
  ui::connectGuarded(pending.detailGrid->view(), &QAbstractItemView::doubleClicked, this, [this] { btn_ModiClick(); });
  ui::connectGuarded(ledger.detailGrid->view(), &QAbstractItemView::doubleClicked, this, [this] { btn_ChaKanClick(); });
  resize(1100, 640);
}

// Builds one tab and returns pointers to its widgets, which stay owned by their Qt parents; the
// Page itself is a plain value that may be copied. isLedger picks the buttons and decides which
// search and view functions the controls call, so the rest of the layout is shared.
InvoiceLedgerScreen::Page InvoiceLedgerScreen::makePage(bool isLedger) {
  Page p;
  p.widget = new QWidget(this);
  auto* v = new QVBoxLayout(p.widget);
  auto* buttons = new QHBoxLayout;
  auto button = [&](const QString& caption, std::function<void()> f) {
    auto* b = new QPushButton(caption, p.widget);
    buttons->addWidget(b);
    ui::connectGuarded(b, &QPushButton::clicked, this, f);
    return b;
  };
  if (isLedger) {
    button(QStringLiteral("查看单据"), [this] { btn_ChaKanClick(); });
    button(QStringLiteral("发票登记"), [this] { btn_XgjjClick(); });
    button(QStringLiteral("排除单据"), [this] { btn_UnChkClick(); });
    button(QStringLiteral("重新计算"), [this] { btn_CxjsClick(); });
    button(QStringLiteral("打印"), [this] { btn_PrinClick(); });
    button(QStringLiteral("导出"), [this] { btn_ExportClick(); });
  } else {
    button(QStringLiteral("增加"), [this] { btn_AddClick(); });
    button(QStringLiteral("修改"), [this] { btn_ModiClick(); });
    button(QStringLiteral("删除"), [this] { btn_DeleClick(); });
    // The one button kept in a member, because the audit right switches it on and off later.
    btnCheckAll = button(QStringLiteral("审核全部"), [this] { btn_CheckClick(); });
    button(QStringLiteral("打印"), [this] { btn_Prin2Click(); });
    button(QStringLiteral("导出"), [this] { btn_Export2Click(); });
  }
  button(QStringLiteral("退出"), [this] { reject(); });
  buttons->addStretch(1);
  v->addLayout(buttons);
  if (!isLedger) v->addWidget(new QLabel(side_.entryNote, p.widget));

  auto* filters = new QHBoxLayout;
  p.partner = new QLineEdit(p.widget);
  p.btnPartner = new QPushButton(QStringLiteral("..."), p.widget);
  p.btnPartner->setFixedWidth(28);
  p.key = new QLineEdit(p.widget);
  p.from = new QDateEdit(p.widget);
  p.to = new QDateEdit(p.widget);
  for (QDateEdit* d : {p.from, p.to}) {
    d->setDisplayFormat(kDateFormat);
    d->setCalendarPopup(true);
  }
  p.btnDate = new QPushButton(QStringLiteral("▼"), p.widget);
  p.btnDate->setFixedWidth(28);
  auto* search = new QPushButton(QStringLiteral("查询(F2)"), p.widget);
  p.summary = new QRadioButton(QStringLiteral("汇总表"), p.widget);
  p.detail = new QRadioButton(QStringLiteral("明细表"), p.widget);
  // Checked before the toggled signals are connected further down, so building the page runs no
  // search.
  p.detail->setChecked(true);
  filters->addWidget(new QLabel(side_.partnerLabel, p.widget));
  filters->addWidget(p.partner, 1);
  filters->addWidget(p.btnPartner);
  filters->addWidget(new QLabel(QStringLiteral("单据号/备注："), p.widget));
  filters->addWidget(p.key, 1);
  filters->addWidget(new QLabel(QStringLiteral("查询日期："), p.widget));
  filters->addWidget(p.from);
  filters->addWidget(new QLabel(QStringLiteral("至"), p.widget));
  filters->addWidget(p.to);
  filters->addWidget(p.btnDate);
  filters->addWidget(search);
  filters->addWidget(p.summary);
  filters->addWidget(p.detail);
  v->addLayout(filters);

  p.views = new QStackedWidget(p.widget);
  p.summaryGrid = new grid::GridView(p.views);
  p.detailGrid = new grid::GridView(p.views);
  // The order fixes the meaning of the stack's index: 0 is the summary, 1 the detail. pendingView,
  // ledgerView and the setters all rely on it.
  p.views->addWidget(p.summaryGrid);
  p.views->addWidget(p.detailGrid);
  p.views->setCurrentIndex(1);
  v->addWidget(p.views, 1);

  auto run = [this, isLedger] { isLedger ? btnSearch1Click() : btnSearch2Click(); };
  ui::connectGuarded(search, &QPushButton::clicked, this, run);
  // The period menu calls this function directly, not through a guarded connection, so the guard
  // is put around it here.
  p.btnDate->setMenu(period::makeMenu(p.btnDate, p.from, p.to, [this, run] { ui::guard(this, run); }));
  ui::connectGuarded(p.btnPartner, &QPushButton::clicked, this, [this] { openPanel({}, false); });
  // The lambda takes a copy of the pointer because p is a local that is gone once the page is
  // returned.
  QLineEdit* box = p.partner;
  // textEdited fires for the operator's typing but not for setText or clear, so filling the box
  // from takePartner or emptying it in FormActivate does not open the panel.
  ui::connectGuarded(box, &QLineEdit::textEdited, this, [this, box] { openPanel(box->text().trimmed(), true); });
  // Switching between the two radio buttons emits toggled for both, off for one and on for the
  // other. Dropping the off signal leaves one search per switch.
  ui::connectGuarded(p.summary, &QRadioButton::toggled, this, [this, isLedger](bool on) {
    if (!on) return;
    isLedger ? setLedgerView(View::Summary) : setPendingView(View::Summary);
  });
  ui::connectGuarded(p.detail, &QRadioButton::toggled, this, [this, isLedger](bool on) {
    if (!on) return;
    isLedger ? setLedgerView(View::Detail) : setPendingView(View::Detail);
  });
  return p;
}

// The partner's name column differs between the sides, so it is asked from the list definition;
// the other column names are the same for both. Names must match what the queries of invoicelists
// return.
void InvoiceLedgerScreen::setupGrids() {
  const QString name = side_.lists.nameColumn();
  // Keeps the bytes alive for all four calls below; taking constData() from a temporary stored in
  // a Col variable would leave a dangling pointer.
  const QByteArray n = name.toLatin1();
  setColumns(pending.detailGrid, {{"gl_djh", QStringLiteral("单据号")},
                                  {"fp_rq", QStringLiteral("开单日期")},
                                  {"fp_no", QStringLiteral("发票号码")},
                                  {"fp_yfje", QStringLiteral("应开票金额")},
                                  {"fp_kpje", QStringLiteral("已开票金额")},
                                  {"fp_djtxt", QStringLiteral("单据类型")},
                                  {n.constData(), side_.nameCaption},
                                  {"u_name", QStringLiteral("经办人")},
                                  {"a_name", QStringLiteral("操作员")},
                                  {"fp_note", QStringLiteral("备注")}});
  setColumns(pending.summaryGrid, {{"fp_ghskh", side_.codeCaption},
                                   {n.constData(), side_.nameCaption},
                                   {"yfje", QStringLiteral("未开票金额")}});
  setColumns(ledger.detailGrid, {{"fp_ghskh", side_.codeCaption},
                                 {n.constData(), side_.nameCaption},
                                 {"fp_rq", QStringLiteral("开单日期")},
                                 {"gl_djh", QStringLiteral("单据号")},
                                 {"fp_no", QStringLiteral("发票号码")},
                                 {"fp_qcje", QStringLiteral("期初应开")},
                                 {"fp_yfje", QStringLiteral("本期应开")},
                                 {"fp_kpje", QStringLiteral("本期已开")},
                                 {"fp_ljje", QStringLiteral("期末应开金额")},
                                 {"fp_djtxt", QStringLiteral("单据类型")},
                                 {"fp_kprq", QStringLiteral("开票日期")},
                                 {"u_name", QStringLiteral("经办人")},
                                 {"a_name", QStringLiteral("操作员")},
                                 {"fp_note", QStringLiteral("备注")}});
  setColumns(ledger.summaryGrid, {{"fp_ghskh", side_.codeCaption},
                                  {n.constData(), side_.nameCaption},
                                  {"qcje", QStringLiteral("期初应开")},
                                  {"yfje", QStringLiteral("本期应开")},
                                  {"kpje", QStringLiteral("本期已开")},
                                  {"wfje", QStringLiteral("期末应开票金额")}});
}

// Brings the window back to its starting state: partner panel closed, both filters on the current
// month, detail views, pending tab in front. Signals are held back meanwhile so that a single
// search runs, at the end. The ledger is not queried until its tab is opened.
void InvoiceLedgerScreen::FormActivate() {
  // Empties the shared variable itself, so whatever else reads it loses the partner too.
  if (side_.clearPartnerOnShow && side_.currentPartner) side_.currentPartner->clear();
  panel->hidePanel();
  const QDate today = dates::currentDate();
  for (Page* p : {&pending, &ledger}) {
    const QSignalBlocker b1(p->summary), b2(p->detail);
    // From the first of the month to today: on 2024-03-17 the period is 2024-03-01 to 2024-03-17.
    p->from->setDate(QDate(today.year(), today.month(), 1));
    p->to->setDate(today);
    p->partner->clear();
    p->key->clear();
    p->detail->setChecked(true);
    p->views->setCurrentIndex(1);
  }
  btnCheckAll->setEnabled(hasRight(side_.rightModule, side_.auditRight));
  // Money columns by the decimal settings of this login.
  for (auto [g, cols] : {std::pair{pending.detailGrid, QStringList{"fp_yfje", "fp_kpje"}},
                         std::pair{pending.summaryGrid, QStringList{"yfje"}},
                         std::pair{ledger.detailGrid, QStringList{"fp_qcje", "fp_yfje", "fp_kpje", "fp_ljje"}},
                         std::pair{ledger.summaryGrid, QStringList{"qcje", "yfje", "kpje", "wfje"}}}) {
    for (const QString& c : cols) {
      formats::setAmountColumnFormat(*g, c);
      // fp_ljje is a closing amount carried from row to row, so adding it up would count the same
      // money repeatedly. The summary's wfje stands once per partner and can be totalled.
      if (c != QLatin1String("fp_ljje")) {
        g->setSummary(c, grid::Summary::Sum);
        formats::setTotalFooterFormat(*g, c);
      }
    }
    g->setFooterVisible(true);
  }
  for (auto [g, c] : {std::pair{pending.detailGrid, "gl_djh"}, std::pair{ledger.detailGrid, "fp_ghskh"},
                      std::pair{ledger.summaryGrid, "fp_ghskh"}})
    g->setSummary(c, grid::Summary::Count);
  {
    // Without the blocker, coming back from the ledger tab would search through currentChanged and
    // then again below.
    const QSignalBlocker b(tabs);
    tabs->setCurrentIndex(0);
  }
  panel->reload();
  btnSearch2Click();
}

int InvoiceLedgerScreen::currentTab() const { return tabs->currentIndex(); }

// Ends in one search either way. Setting the index that is already current emits no signal, so
// that case searches directly; otherwise currentChanged does it.
void InvoiceLedgerScreen::showTab(int index) {
  if (tabs->currentIndex() == index) {
    index == 0 ? btnSearch2Click() : btnSearch1Click();
  } else {
    tabs->setCurrentIndex(index);
  }
}

InvoiceLedgerScreen::Page& InvoiceLedgerScreen::shownPage() { return currentTab() == 0 ? pending : ledger; }

// The view is read from the stacked widget, not from the radio buttons, so the setters must move
// both together.
InvoiceLedgerScreen::View InvoiceLedgerScreen::pendingView() const {
  return pending.views->currentIndex() == 0 ? View::Summary : View::Detail;
}
InvoiceLedgerScreen::View InvoiceLedgerScreen::ledgerView() const {
  return ledger.views->currentIndex() == 0 ? View::Summary : View::Detail;
}

void InvoiceLedgerScreen::setPendingView(View v) {
  // Needed when the view is set from code: setChecked would emit toggled, which calls this
  // function again and makes two queries out of one.
  const QSignalBlocker b1(pending.summary), b2(pending.detail);
  (v == View::Summary ? pending.summary : pending.detail)->setChecked(true);
  pending.views->setCurrentIndex(v == View::Summary ? 0 : 1);
  btnSearch2Click();
}

void InvoiceLedgerScreen::setLedgerView(View v) {
  const QSignalBlocker b1(ledger.summary), b2(ledger.detail);
  (v == View::Summary ? ledger.summary : ledger.detail)->setChecked(true);
  ledger.views->setCurrentIndex(v == View::Summary ? 0 : 1);
  btnSearch1Click();
}

// Turns a page's boxes into the conditions of a query. Emptying the partner box lifts the partner
// condition but leaves the shared code as it was, so btn_AddClick still adds for that partner.
invoicelists::Filter InvoiceLedgerScreen::filterOf(const Page& p) const {
  invoicelists::Filter f;
  f.from = p.from->date().toString(kDateFormat);
  f.to = p.to->date().toString(kDateFormat);
  // The chosen partner counts only while its box holds a name.
  if (!p.partner->text().trimmed().isEmpty() && side_.currentPartner) f.partnerSn = *side_.currentPartner;
  f.key = p.key->text();
  return f;
}

// Refreshes the visible grid alone. The hidden one keeps its older rows, which does no harm to the
// display because setPendingView searches again after switching.
void InvoiceLedgerScreen::btnSearch2Click() {
  const auto f = filterOf(pending);
  const bool detail = pendingView() == View::Detail;
  grid::GridView* g = detail ? pending.detailGrid : pending.summaryGrid;
  const auto rs = dm().ADOConn.query(detail ? invoicelists::pendingDetail(side_.lists, f)
                                            : invoicelists::pendingSummary(side_.lists, f));
  g->model()->setTable(rs.columns, rs.rows);
}

// The ledger's counterpart of btnSearch2Click, with the same rule that the hidden grid is left
// until the view changes.
void InvoiceLedgerScreen::btnSearch1Click() {
  const auto f = filterOf(ledger);
  const bool detail = ledgerView() == View::Detail;
  grid::GridView* g = detail ? ledger.detailGrid : ledger.summaryGrid;
  const auto rs = dm().ADOConn.query(detail ? invoicelists::ledgerDetail(side_.lists, f)
                                            : invoicelists::ledgerSummary(side_.lists, f));
  g->model()->setTable(rs.columns, rs.rows);
}

// Ignored while the partner panel is open, so the key does not reload the list behind it.
void InvoiceLedgerScreen::searchKey() {
  if (panel->shown()) return;
  currentTab() == 0 ? btnSearch2Click() : btnSearch1Click();
}

// The window has nothing of its own to confirm; the key matters only for taking the partner in the
// open panel.
void InvoiceLedgerScreen::confirmKey() {
  if (panel->shown()) panel->btnGhsOKClick();
}

// Leaves one level at a time: the first press closes the panel, the next one the window.
void InvoiceLedgerScreen::closeKey() {
  if (panel->shown()) {
    panel->hidePanel();
  } else {
    reject();
  }
}

void InvoiceLedgerScreen::openPanel(const QString& key, bool filtered) {
  const Page& p = shownPage();
  // The box sits inside nested widgets while the panel is a child of the window, so the position
  // is mapped to window coordinates first.
  const QPoint below = p.partner->mapTo(this, QPoint(0, p.partner->height()));
  // At the initial 1100 by 640 the panel is 1084 wide and 320 high; in a small window it keeps at
  // least 600 by 240, even if that reaches past the edge.
  panel->setGeometry(8, below.y() + 4, qMax(600, width() - 16), qMax(240, height() / 2));
  panel->raise();
  filtered ? panel->showFiltered(key) : panel->showAll();
}

void InvoiceLedgerScreen::resizeEvent(QResizeEvent* e) {
  BaseDialog::resizeEvent(e);
  // Follows the window's width with the same minimum as openPanel; the height chosen at opening is
  // kept.
  if (panel && panel->shown()) panel->resize(qMax(600, width() - 16), panel->height());
}

// The code and the name must both be in place before the search, because filterOf uses the code
// only while the box holds a name. The name goes to the page in front, so the other tab's filter
// is not switched on by it.
void InvoiceLedgerScreen::takePartner(const QString& sn, const QString& name) {
  panel->hidePanel();
  if (side_.currentPartner) *side_.currentPartner = sn;
  shownPage().partner->setText(name);
  currentTab() == 0 ? btnSearch2Click() : btnSearch1Click();
}

// Copies a row out of the grid, so it stays valid when a search replaces the table. The id is read
// here although no grid shows it, so the queries must go on returning it. The caller checks that r
// is not negative.
InvoiceLedgerRow InvoiceLedgerScreen::rowAt(grid::GridView* g, int r) const {
  const auto* m = g->model();
  InvoiceLedgerRow row;
  row.id = m->value(r, "id").toLongLong();
  row.docNo = m->value(r, "gl_djh").toString();
  row.date = m->value(r, "fp_rq").toString();
  row.partnerSn = m->value(r, "fp_ghskh").toString();
  row.partnerName = m->value(r, side_.lists.nameColumn()).toString();
  row.handlerName = m->value(r, "u_name").toString();
  row.note = m->value(r, "fp_note").toString();
  row.invoiceNo = m->value(r, "fp_no").toString();
  row.toInvoice = m->value(r, "fp_yfje").toDouble();
  row.invoiced = m->value(r, "fp_kpje").toDouble();
  return row;
}

// ---------------------------------------------------------------- management

void InvoiceLedgerScreen::btn_AddClick() {
  // Taken from the shared variable, not from the box, and the pointer may be null, which counts as
  // no partner.
  const QString partner = side_.currentPartner ? *side_.currentPartner : QString();
  if (partner.isEmpty()) {
    msg::notify(side_.noPartner);
    return;
  }
  auto& d = entryDialog();
  d.partnerSn = partner;
  // The dialog decides between adding and changing when it is activated, so the mode is handed
  // over before it is shown.
  state::HandOver h{{state::editMode, QStringLiteral("add")}};
  windowing::runModal(d);
  if (d.saved()) btnSearch2Click();
}

void InvoiceLedgerScreen::btn_ModiClick() {
  if (pendingView() != View::Detail) {
    msg::notify(side_.modifyOutsideDetail);
    return;
  }
  const int r = pending.detailGrid->currentRow();
  if (r < 0) return;
  // Copied before the dialog opens, and the dialog gets its own copy, so it does not depend on the
  // grid's rows.
  const InvoiceLedgerRow row = rowAt(pending.detailGrid, r);
  // Quietly ignores rows without the entry prefix, since a double click on any row ends up here.
  if (!row.docNo.startsWith(posting::invoiceEntryPrefix(side_.lists.side))) return;
  auto& d = entryDialog();
  d.row = row;
  state::HandOver h{{state::editMode, QStringLiteral("modi")}};
  windowing::runModal(d);
  if (d.saved()) btnSearch2Click();
}

void InvoiceLedgerScreen::btn_DeleClick() {
  if (pendingView() != View::Detail) {
    msg::notify(side_.deleteOutsideDetail);
    return;
  }
  const int r = pending.detailGrid->currentRow();
  if (r < 0) return;
  const InvoiceLedgerRow row = rowAt(pending.detailGrid, r);
  // Tested before the question is asked, so the operator is not asked about a row that would not
  // be deleted.
  if (!row.docNo.startsWith(posting::invoiceEntryPrefix(side_.lists.side))) return;
  if (!msg::ask(QStringLiteral("您确定要删除该发票信息吗！"))) return;
  posting::deleteInvoiceEntry(dm().ADOConn, row.id, side_.lists.side);
  btnSearch2Click();
}

// Audits a single row through the same posting call as btn_CheckClick, given a list of one id, so
// both ways follow the same path.
void InvoiceLedgerScreen::checkDj(qint64 id) {
  posting::auditInvoiceRows(dm().ADOConn, {id}, state::curOperatorName, dates::currentDate().toString(kDateFormat));
}

void InvoiceLedgerScreen::btn_CheckClick() {
  // The summary rows stand for partners, not documents, so there are no ids to audit from there.
  if (pendingView() != View::Detail || pending.detailGrid->recordCount() == 0) return;
  if (!msg::ask(QStringLiteral("您的操作将审核当前列表中所有未审核的单据，确认吗？\r\n\r\n（如需审核某个单据，请按右键！）")))
    return;
  QList<qint64> ids;
  // The ids come from the grid in the order shown, not from a new query: a row added since the
  // last search is not audited unseen. All of them go to posting in one call.
  for (int r : pending.detailGrid->rowsInViewOrder()) ids << pending.detailGrid->model()->value(r, "id").toLongLong();
  posting::auditInvoiceRows(dm().ADOConn, ids, state::curOperatorName, dates::currentDate().toString(kDateFormat));
  btnSearch2Click();
}

void InvoiceLedgerScreen::btnRChkClick() {
  if (pendingView() != View::Detail) {
    msg::notify(QStringLiteral("审核操作只能在“明细表”进行。"));
    return;
  }
  const int r = pending.detailGrid->currentRow();
  // With no row selected nothing is asked and nothing happens; the other row actions do the same.
  if (r < 0) return;
  if (!msg::ask(QStringLiteral("您确定要审核当前选中的单据吗！"))) return;
  checkDj(pending.detailGrid->model()->value(r, "id").toLongLong());
  btnSearch2Click();
}

// ---------------------------------------------------------------- ledger

void InvoiceLedgerScreen::btn_UnChkClick() {
  if (ledgerView() != View::Detail) {
    msg::notify(QStringLiteral("排除发票只能在明细表进行！"));
    return;
  }
  const int r = ledger.detailGrid->currentRow();
  if (r < 0) return;
  const InvoiceLedgerRow row = rowAt(ledger.detailGrid, r);
  // Opening rows have no document number. They carry the id of a real row, so excluding by id
  // without this test would hit the document they were derived from.
  if (row.docNo.isEmpty()) {
    msg::notify(QStringLiteral("单据号为空不能排除！"));
    return;
  }
  if (!msg::ask(QStringLiteral("该单据不开发票或发票不正确，从列表中排除，\r\n\r\n转到发票管理中等待处理，继续吗？"))) return;
  posting::excludeInvoiceRow(dm().ADOConn, row.id);
  btnSearch1Click();
}

void InvoiceLedgerScreen::btn_XgjjClick() {
  if (ledgerView() != View::Detail) {
    msg::notify(QStringLiteral("发票登记只能在“明细表”进行！"));
    return;
  }
  const int r = ledger.detailGrid->currentRow();
  if (r < 0) return;
  const InvoiceLedgerRow row = rowAt(ledger.detailGrid, r);
  // Registration is open to the kinds of document listed for this side, recognised by the start of
  // their number. Opening rows have an empty number and are normally refused here too.
  if (!startsWithAny(row.docNo, side_.registerPrefixes)) {
    msg::notify(side_.registerRefused);
    return;
  }
  // An amount already invoiced calls for a confirmation, because the dialog then proposes the
  // whole amount again, not the remainder: with 1000 due and 400 invoiced it shows 1000.
  if (row.invoiced != 0 && !msg::ask(QStringLiteral("该单据发票已开，需要继续开票吗？"))) return;
  auto& d = registerDialog();
  d.row = row;
  windowing::runModal(d);
  if (d.saved()) reloadLedgerOn(row.id);
}

// Searches again and puts the cursor back on the registered row, so the operator can go on from
// there. The row is looked up by id because its position may have changed; if the filter no longer
// includes it, no row is set.
void InvoiceLedgerScreen::reloadLedgerOn(qint64 id) {
  btnSearch1Click();
  auto* g = ledger.detailGrid;
  for (int r = 0; r < g->recordCount(); ++r) {
    // The opening rows carry the id of the row they come from.
    if (g->model()->value(r, "id").toLongLong() == id && !g->model()->value(r, "gl_djh").toString().isEmpty()) {
      g->setCurrentRow(r);
      return;
    }
  }
}

void InvoiceLedgerScreen::btn_ChaKanClick() {
  if (ledgerView() != View::Detail) return;
  const int r = ledger.detailGrid->currentRow();
  if (r < 0) return;
  viewDocument(ledger.detailGrid->model()->value(r, "gl_djh").toString());
}

void InvoiceLedgerScreen::btn_CxjsClick() {
  auto& d = recalcDialog();
  // The same condition as in filterOf, so the recalculation covers the partner the list is
  // filtered by. With an empty box an empty code is passed, which prepare takes as all partners.
  const bool chosen = !ledger.partner->text().trimmed().isEmpty() && side_.currentPartner;
  d.prepare(ledger.from->date().toString(kDateFormat), chosen ? *side_.currentPartner : QString(),
            ledger.partner->text().trimmed());
  // Starts out empty and the dialog writes "1" after a completed run, so an empty result means it
  // was cancelled and the list needs no reload.
  state::HandOver h{{state::editMode, QString()}};
  h.handBack(state::editMode);
  windowing::runModal(d);
  if (!h.result(state::editMode).isEmpty()) btnSearch1Click();
}

// ---------------------------------------------------------------- print, export

void InvoiceLedgerScreen::btn_PrinClick() {
  const bool detail = ledgerView() == View::Detail;
  grid::GridView* g = detail ? ledger.detailGrid : ledger.summaryGrid;
  // An empty grid prints nothing, and no template is loaded for it.
  if (g->recordCount() == 0) return;
  report::Report r;
  r.load(paths::inProgram(QStringLiteral("report/") + (detail ? side_.detailTemplate : side_.summaryTemplate)));
  // The report gets what the grid holds, in the order the operator sorted it, without a second
  // query. All of the model's columns go along, also those the grid does not show, so a template
  // can use them.
  r.setDataSet(detail ? side_.detailDataSet : side_.summaryDataSet,
               {g->model()->columnNames(), [&] {
                  std::vector<QVariantList> rows;
                  for (int i : g->rowsInViewOrder()) {
                    QVariantList row;
                    for (int c = 0; c < g->model()->columnCount(); ++c) row << g->model()->value(i, c);
                    rows.push_back(row);
                  }
                  return rows;
                }()});
  // The quotes are part of the value, so the date arrives as '2024-03-01' with them.
  r.setVariable("date1", "'" + ledger.from->date().toString(kDateFormat) + "'");
  r.setVariable("date2", "'" + ledger.to->date().toString(kDateFormat) + "'");
  // showReport, when set, receives the finished report in place of the preview window.
  showReport ? showReport(r) : r.showPreview(this);
}

// Prints the pending list. Unlike the ledger's print it loads no template: the layout is built
// here from the columns named below, so a new column has to be added in this function.
void InvoiceLedgerScreen::btn_Prin2Click() {
  const bool detail = pendingView() == View::Detail;
  grid::GridView* g = detail ? pending.detailGrid : pending.summaryGrid;
  if (g->recordCount() == 0) return;
  const QString name = side_.lists.nameColumn();
  const QString money = QStringLiteral("#,##0.00");
  // Copies the grid's rows in view order, so the print matches the screen. Column names go along
  // because the layout refers to its columns by name.
  db::ResultSet rows{g->model()->columnNames(), {}};
  for (int i : g->rowsInViewOrder()) {
    QVariantList row;
    for (int c = 0; c < g->model()->columnCount(); ++c) row << g->model()->value(i, c);
    rows.rows.push_back(row);
  }
  // Put into the title, so the period is printed on the list itself.
  const QString period = QStringLiteral("统计日期：%1至%2").arg(pending.from->date().toString(kDateFormat),
                                                              pending.to->date().toString(kDateFormat));
  report::Report r =
      detail ? docprint::listReport(side_.pendingDetailTitle + "  " + period,
                                    {{QStringLiteral("单据号"), "gl_djh", 1.3},
                                     {side_.nameCaption, name, 1.5},
                                     {QStringLiteral("应开发票"), "fp_yfje", 1, report::HAlign::Right, money},
                                     {QStringLiteral("已开发票"), "fp_kpje", 1, report::HAlign::Right, money},
                                     {QStringLiteral("发生日期"), "fp_rq", 1},
                                     {QStringLiteral("单据类型"), "fp_djtxt", 1},
                                     {QStringLiteral("备注"), "fp_note", 1.5}},
                                    {"fp_yfje", "fp_kpje"}, rows, dates::currentDateTime())
             : docprint::listReport(QStringLiteral("未开发票汇总表") + "  " + period,
                                    {{side_.codeCaption, "fp_ghskh", 1},
                                     {side_.nameCaption, name, 2},
                                     {QStringLiteral("未开票金额"), "yfje", 1, report::HAlign::Right, money}},
                                    {"yfje"}, rows, dates::currentDateTime());
  r.setVariable("date1", "'" + pending.from->date().toString(kDateFormat) + "'");
  r.setVariable("date2", "'" + pending.to->date().toString(kDateFormat) + "'");
  showReport ? showReport(r) : r.showPreview(this);
}

void InvoiceLedgerScreen::btn_ExportClick() {
  // Exports whichever of the two grids is in view, as last searched.
  grid::GridView* g = ledgerView() == View::Detail ? ledger.detailGrid : ledger.summaryGrid;
  if (g->recordCount() == 0) return;
  // askExportPath, when set, supplies the path without the file dialog. An empty path means no
  // file was chosen, and nothing is written.
  const QString path = askExportPath ? askExportPath() : coreui::askExportPath(this);
  if (!path.isEmpty()) coreui::exportGridTo(*g, path);
}

void InvoiceLedgerScreen::btn_Export2Click() {
  // The pending tab's counterpart of btn_ExportClick, with the same handling of an empty grid and
  // an empty path.
  grid::GridView* g = pendingView() == View::Detail ? pending.detailGrid : pending.summaryGrid;
  if (g->recordCount() == 0) return;
  const QString path = askExportPath ? askExportPath() : coreui::askExportPath(this);
  if (!path.isEmpty()) coreui::exportGridTo(*g, path);
}
