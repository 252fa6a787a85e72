/*
 * Runs a window of three tabs: goods reminders by period, stock alarms by warehouse and
 * receivables by customer. TF_Sjtx is itself the list of the first tab and hosts TF_SjtxKc and
 * TF_SjtxSk as child widgets; showPage swaps them and tabChanged then reloads the chosen one.
 * FormActivate loads the first two lists, fills their counts and picks the front tab. Each screen
 * builds its statement in search and passes it to openList. Closing goes through done, which
 * stores the startup switch and closes the hosted lists.
 */
#include "shell/reminders/sjtx.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QToolButton>
#include <QComboBox>
#include <QTabBar>
#include <QVBoxLayout>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>

#include "core/datamodule/datamodule.h"
#include "core/db/dialect.h"
#include "core/services/lookups.h"
#include "core/services/rights.h"
#include "core/services/text.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/combofill.h"
#include "coreui/exportpath.h"
#include "platform/base/errors.h"
#include "platform/base/messages.h"
#include "platform/base/paths.h"
#include "platform/grid/gridview.h"
#include "platform/report/report.h"
#include "platform/ui/combobox.h"
#include "platform/ui/forms.h"
#include "platform/ui/guard.h"
#include "platform/ui/periodmenu.h"
#include "platform/ui/windowing.h"
#include "shell/session/artwork.h"
#include "shell/rules/reminders.h"
#include "shell/reminders/sjtxgl_add.h"
#include "shell/reminders/sjtxgl_modi.h"

namespace {

// "导出" of every tab: the tab's whole list with its footer, nothing when empty.
void exportShown(lists::ListScreen& list) {
  // The row test comes first, so an empty list does not even ask for a path.
  if (!list.hasRows()) return;
  const QString path = coreui::askExportPath(&list);
  if (!path.isEmpty()) list.exportList(path);
}

}  // namespace

TF_Sjtx::TF_Sjtx(QWidget* parent) : ListScreen("TF_Sjtx", QStringLiteral("今日事件提醒"), "Q_Sjtx3", parent) {
  setColumns({{"g_sn", QStringLiteral("商品编号")},
              {"g_name", QStringLiteral("商品名称")},
              {"dw_name", QStringLiteral("单位")},
              {"gg_name", QStringLiteral("规格型号")},
              {"color_name", QStringLiteral("颜色")},
              {"tx_sj", QStringLiteral("提醒时间")},
              {"tx_dx", QStringLiteral("提醒对象")},
              {"tx_note", QStringLiteral("提醒内容")}});
  addActions({{.button = QStringLiteral("增加"), .item = QStringLiteral("增加(&W)"), .run = [this] { btnAddClick(); }},
              {.button = QStringLiteral("修改"), .item = QStringLiteral("修改(&X)"), .run = [this] { btnModiClick(); }},
              {.button = QStringLiteral("删除"), .item = QStringLiteral("删除(&Y)"), .run = [this] { btnDelClick(); }},
              {.button = QStringLiteral("导出"),
               .item = QStringLiteral("导出到Excel(&E)"),
               .run = [this] { btnExportClick(); }},
              {.button = QStringLiteral("打印"), .item = QStringLiteral("打印(&Z)"), .run = [this] { btnPrintClick(); }},
              {.button = QStringLiteral("退出"), .run = [this] { reject(); }}});
  // The rule names the key field, the question and the removal; btnDelClick only calls
  // deleteCurrent.
  setDeleteRule({.keyField = "id",
                 .question = QStringLiteral("您确定要删除该提醒信息吗！"),
                 .remove = [](db::Database& db, const QString& id) { reminders::remove(db, id.toInt()); }});
  setQuickSearch(QStringLiteral("输入商品或事件信息进行查询："), {"g_sn", "g_name", "g_jm", "tx_note"},
                 [](const QString& t) { return sanitizeText(t); });

  // Printing hands the finished report to this function, so where the report goes can be changed
  // without touching btnPrintClick.
  showReport = [this](report::Report& r) { r.showPreview(this); };
  date1 = new QDateEdit(this);
  date2 = new QDateEdit(this);
  for (QDateEdit* d : {date1, date2}) {
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
  }
  periodMenu = new QMenu(this);
  const QStringList periods = {QStringLiteral("今天(&T)"),     QStringLiteral("昨天(&U)"), QStringLiteral("前天(&V)"),
                               QStringLiteral("最近七天(&W)"), QStringLiteral("最近一月(&X)"),
                               QStringLiteral("本月(&Y)"),     QStringLiteral("上月(&Z)"),
                               QStringLiteral("所有时间(&A)")};
  // The position of a text is the number that periodChosen casts to period::Period, so reordering
  // the texts changes which period they select.
  for (int i = 0; i < periods.size(); ++i)
    connect(periodMenu->addAction(periods[i]), &QAction::triggered, this,
            [this, i] { ui::guard(this, [&] { periodChosen(i); }); });
  btnPeriod = new QToolButton(this);
  btnPeriod->setObjectName("btnPeriod");
  btnPeriod->setText(QStringLiteral("…"));
  btnPeriod->setMenu(periodMenu);
  btnPeriod->setPopupMode(QToolButton::InstantPopup);
  toolbar()->addWidget(new QLabel(QStringLiteral("提醒时间："), this));
  toolbar()->addWidget(date1);
  toolbar()->addWidget(new QLabel(QStringLiteral("至"), this));
  toolbar()->addWidget(date2);
  toolbar()->addWidget(btnPeriod);
  toolbar()->addStretch();

  // The reminder tab is this screen's own list; the other two tabs sit
  // below the tab bar in its place when chosen.
  auto* box = static_cast<QVBoxLayout*>(layout());
  stockTab = new TF_SjtxKc(this);
  // The hosted tab cannot end the window by itself; its exit button calls onClose, which rejects
  // the whole reminder window.
  stockTab->onClose = [this] { reject(); };
  stockTab->hide();
  box->addWidget(stockTab, 1);
  debtTab = new TF_SjtxSk(this);
  debtTab->onClose = [this] { reject(); };
  // The receivables count arrives through this callback after each search of that tab.
  // FormActivate does not search it, so the label stays blank until then.
  debtTab->onSearched = [this](int rows) { lblDebt->setText(QStringLiteral("%1 条").arg(rows)); };
  debtTab->hide();
  box->addWidget(debtTab, 1);

  top_ = new QWidget(this);
  auto* topRow = new QHBoxLayout(top_);
  topRow->setContentsMargins(0, 0, 0, 0);
  auto* picture = new QLabel(top_);
  picture->setPixmap(artwork::symbolIcon(artwork::Symbol::Note, QColor(214, 112, 40), 40).pixmap(40, 40));
  tabs = new QTabBar(top_);
  tabs->addTab(QStringLiteral("商品事件提醒"));
  tabs->addTab(QStringLiteral("商品库存量报警"));
  tabs->addTab(QStringLiteral("我方收款提醒"));
  topRow->addWidget(picture);
  topRow->addWidget(tabs);
  topRow->addStretch();
  // Position 0 puts the tab bar above the widgets the base class has already laid out.
  box->insertWidget(0, top_);
  // Connected after the tabs are added: adding the first one makes it current, and that signal
  // would call tabChanged before the footer exists.
  connect(tabs, &QTabBar::currentChanged, this, [this](int i) { ui::guard(this, [&] { tabChanged(i); }); });

  footer_ = new QWidget(this);
  auto* foot = new QHBoxLayout(footer_);
  foot->setContentsMargins(0, 0, 0, 0);
  lblGoods = new QLabel(footer_);
  lblGoods->setObjectName("lblGoods");
  lblStock = new QLabel(footer_);
  lblStock->setObjectName("lblStock");
  lblDebt = new QLabel(footer_);
  lblDebt->setObjectName("lblDebt");
  cbNoPopup = new QCheckBox(QStringLiteral("程序启动时不再弹出本窗口"), footer_);
  const std::pair<QString, QLabel*> counts[] = {{QStringLiteral("商品提醒："), lblGoods},
                                                {QStringLiteral("库存提醒："), lblStock},
                                                {QStringLiteral("欠款提醒："), lblDebt}};
  for (const auto& [caption, label] : counts) {
    foot->addWidget(new QLabel(caption, footer_));
    label->setMinimumWidth(60);
    foot->addWidget(label);
  }
  foot->addStretch();
  foot->addWidget(cbNoPopup);
  box->addWidget(footer_);
  // The reminder count follows the list: a reminder added, changed or
  // deleted here counts at once.
  const auto count = [this] { lblGoods->setText(QStringLiteral("%1 条").arg(shownRows().size())); };
  connect(grid()->model(), &QAbstractItemModel::modelReset, this, count);
  // Rows filtered or read again under the same columns change in place.
  connect(grid()->model(), &QAbstractItemModel::layoutChanged, this, count);
  resize(1000, 600);
}

// Shows one page by walking the window's layout, because the first tab's widgets belong to the
// base class's own layout and have no container that could be hidden as a whole.
void TF_Sjtx::showPage(int index) {
  auto* box = layout();
  for (int i = 0; i < box->count(); ++i) {
    QLayoutItem* item = box->itemAt(i);
    QWidget* w = item->widget();
    // The tab bar and footer stay on all pages; the two hosted tabs are switched after the loop.
    if (w == top_ || w == footer_ || w == stockTab || w == debtTab) continue;
    if (w) w->setVisible(index == RemindersTab);
    // A layout has no visibility of its own, so the widgets inside a row are switched one by one.
    // This reaches one level down; widgets in a deeper layout would keep their state.
    if (QLayout* l = item->layout())
      for (int j = 0; j < l->count(); ++j)
        if (QWidget* c = l->itemAt(j)->widget()) c->setVisible(index == RemindersTab);
  }
  stockTab->setVisible(index == StockTab);
  debtTab->setVisible(index == DebtTab);
  // Otherwise an open customer picker would still be open on returning to the tab.
  if (index != DebtTab) debtTab->hidePicker();
}

// Serves both the tab bar's signal and direct calls. A direct call for another tab only moves the
// tab bar; the signal then enters again with a matching index, so the page is loaded once, not
// twice.
void TF_Sjtx::tabChanged(int index) {
  if (tabs->currentIndex() != index) {
    tabs->setCurrentIndex(index);  // comes back here through the signal
    return;
  }
  showPage(index);
  switch (index) {
    case RemindersTab:
      // Choosing this tab starts afresh with today's reminders; an earlier period or keyword is
      // dropped.
      date1->setDate(today);
      date2->setDate(today);
      setSearchText({});
      search();
      break;
    case StockTab: stockTab->refill(); break;
    case DebtTab:
      debtTab->tKh->clear();
      // Clearing the box from code does not emit textEdited, so the handler that drops the picked
      // code does not run and the code has to be cleared here.
      debtTab->customerSn.clear();
      debtTab->search();
      break;
  }
}

void TF_Sjtx::periodChosen(int item) {
  // The dates belong to the reminder list, so a period has no effect while another tab is in
  // front.
  if (tabs->currentIndex() != RemindersTab) return;
  // The menu position becomes the period: item 0 is the first text, today. Ranges are reckoned
  // from the window's own today.
  const period::Range r = period::rangeOf(period::Period(item), today);
  date1->setDate(r.from);
  date2->setDate(r.to);
  search();
}

// One key serves all tabs. The first two use their quick search, while the receivables tab sets
// none up and runs its query again.
void TF_Sjtx::searchKey() {
  switch (tabs->currentIndex()) {
    case StockTab: stockTab->quickSearch(); break;
    case DebtTab: debtTab->search(); break;
    default: quickSearch();
  }
}

// Outside an open customer picker the confirm key does nothing in this window.
void TF_Sjtx::confirmKey() {
  if (tabs->currentIndex() == DebtTab && debtTab->pickerShown()) debtTab->pickCustomer();
}

// With the picker open the first press closes just the picker, and the next one closes the window.
// The tab is tested too, as pickerShown does not depend on which tab is in front.
void TF_Sjtx::closeKey() {
  if (tabs->currentIndex() == DebtTab && debtTab->pickerShown())
    debtTab->hidePicker();
  else
    reject();
}

TF_SjtxKc::TF_SjtxKc(QWidget* parent) : ListScreen("TF_SjtxKc", QStringLiteral("商品库存量报警"), "Q_Sjtx2", parent) {
  // Drops the window flags, so the screen sits inside the reminder window as a plain child instead
  // of opening as a window of its own.
  setWindowFlags(Qt::Widget);
  setColumns({{"g_sn", QStringLiteral("商品编号")},
              {"g_name", QStringLiteral("商品名称")},
              {"dw_name", QStringLiteral("单位")},
              {"gg_name", QStringLiteral("规格型号")},
              {"color_name", QStringLiteral("颜色")},
              {"kc", QStringLiteral("当前库存"), QStringLiteral("0.00")},
              {"g_zdkc", QStringLiteral("最低库存"), QStringLiteral("0.00")}});
  setCountCaption(QStringLiteral("商品合计："));
  grid()->setSummary(QStringLiteral("kc"), grid::Summary::Sum, QStringLiteral("0.00"));
  addButton(QStringLiteral("导出"), [this] { btnExportClick(); });
  addButton(QStringLiteral("打印"), [this] { btnPrintClick(); });
  addButton(QStringLiteral("退出"), [this] {
    // The owner sets onClose after construction; calling an empty std::function would throw.
    if (onClose) onClose();
  });
  addMenuItem(QStringLiteral("导出到Excel(&E)"), [this] { btnExportClick(); });
  addMenuItem(QStringLiteral("打印(&Z)"), [this] { btnPrintClick(); });
  setQuickSearch(QStringLiteral("输入商品相关信息进行查询："), {"g_sn", "g_name", "g_jm"},
                 [](const QString& t) { return sanitizeText(t); });
  showReport = [this](report::Report& r) { r.showPreview(this); };
  comCk = new QComboBox(this);
  toolbar()->addWidget(new QLabel(QStringLiteral("当前仓库："), this));
  toolbar()->addWidget(comCk);
  // Without it the three buttons spread over the row, and a click where the
  // reminder tab keeps "退出" lands on "打印" of this tab instead.
  toolbar()->addStretch();
  connect(comCk, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int) {
    // While refill rebuilds the combo box its index changes, and those changes must not start
    // searches.
    if (!loading_) ui::guard(this, [&] { search(); });
  });
}

// Rebuilds the warehouse choice for the current operator, selects its first entry and then
// searches once.
void TF_SjtxKc::refill() {
  // Bound operators see only their own warehouses, without "所有仓库".
  const bool bound = settings::csCgyh == QLatin1String("1") && !state::isAdminRole();
  SqlWhere where;
  if (bound) where = warehousesListing(state::curOperatorSn);
  loading_ = true;
  try {
    fillWarehouseCombo(comCk, QStringLiteral("qmx_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                       QStringLiteral("id"), where, bound ? QString() : QStringLiteral("所有仓库"));
    comCk->setCurrentIndex(0);
  } catch (...) {
    // The flag has to be reset on failure too; left set, it would stop later warehouse changes
    // from searching.
    loading_ = false;
    throw;
  }
  loading_ = false;
  setSearchText({});
  search();
}

void TF_SjtxKc::search() {
  // An empty combo box, as when a bound operator has no warehouse listed, keeps index -1 even
  // after setCurrentIndex(0). The list is then closed instead of queried.
  if (comCk->currentIndex() < 0) {
    closeList();
    return;
  }
  const db::Statement s = reminders::stockAlarmStatement(comboCode(comCk), {});
  openList(s.sql, s.params);
}

void TF_SjtxKc::btnExportClick() {
  exportShown(*this);
}

void TF_SjtxKc::btnPrintClick() {
  if (!hasRows()) return;
  report::Report r;
  r.load(paths::inProgram(QStringLiteral("report/sjtxkc.fr3")));
  r.setDataSet(QStringLiteral("sjtxkc"), shownTable());
  // The name carries its own single quotes, so the report receives it as a quoted text.
  r.setVariable(QStringLiteral("ckName"), QLatin1Char('\'') + comCk->currentText() + QLatin1Char('\''));
  showReport(r);
}

// Prepares a fresh showing: switch, customer list, today's reminders and stock alarms, then the
// counts, and last the front tab, which depends on what the two searches found.
void TF_Sjtx::FormActivate() {
  cbNoPopup->setChecked(db::valueText(dm().db().scalar(
                            QStringLiteral("select t_sjtx from qmx_txdisp order by id limit 1"))) == QLatin1String("1"));
  // Loads the customers that the receivables picker later filters in memory.
  openCustomerList(QStringLiteral("0"));
  date1->setDate(today);
  date2->setDate(today);
  setSearchText({});
  search();
  stockTab->refill();
  // Set after the searches, whose model signals may already have written the reminder count; the
  // tests below replace the zeros where rows exist.
  lblGoods->setText(QStringLiteral("0 条"));
  lblStock->setText(QStringLiteral("0 条"));
  lblDebt->clear();
  // Due reminders win the front over a stock alarm.
  int front = RemindersTab;
  if (stockTab->hasRows()) {
    lblStock->setText(QStringLiteral("%1 条").arg(stockTab->shownRows().size()));
    front = StockTab;
  }
  // Tested second, so it overrides the stock choice: 3 reminders and 5 alarms show both counts
  // with the reminders in front, while 0 and 5 bring the stock tab forward.
  if (hasRows()) {
    lblGoods->setText(QStringLiteral("%1 条").arg(shownRows().size()));
    front = RemindersTab;
  }
  // The right is checked at each activation, and without it the receivables tab is not offered.
  const bool debts = hasRight(QStringLiteral("wlzk"), 3);
  {
    // Bringing a tab to the front here does not search it again.
    const QSignalBlocker quiet(tabs);
    tabs->setTabVisible(DebtTab, debts);
    tabs->setCurrentIndex(front);
  }
  // With the tab bar's signals blocked, tabChanged did not run, so the page has to be switched by
  // hand.
  showPage(front);
}

void TF_Sjtx::search() {
  // The keyword box filters the loaded rows; the period and today pick them.
  const db::Statement s = reminders::searchStatement({}, date1->date(), date2->date(), today);
  openList(s.sql, s.params);
}

void TF_Sjtx::btnAddClick() {
  windowing::runModal(forms::get<TF_Sjtxgl_Add>());
  // The list is read again after the dialog however it was closed.
  reopen();
}

void TF_Sjtx::btnModiClick() {
  if (!hasRows()) return;
  TF_Sjtxgl_Modi& f = forms::get<TF_Sjtxgl_Modi>();
  // The form learns which reminder to edit through this field, so it has to be set before the form
  // runs.
  f.reminderId = currentValue("id").toInt();
  windowing::runModal(f);
  reopen();
}

void TF_Sjtx::btnDelClick() { deleteCurrent(); }

void TF_Sjtx::btnExportClick() {
  exportShown(*this);
}

void TF_Sjtx::btnPrintClick() {
  if (!hasRows()) return;
  report::Report r;
  r.load(paths::inProgram(QStringLiteral("report/sjtxsp.fr3")));
  r.setDataSet(QStringLiteral("sjtxsp"), shownTable());
  // The report gets both dates as quoted text, e.g. '2024-05-01'.
  r.setVariable(QStringLiteral("date1"), QLatin1Char('\'') + date1->date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\''));
  r.setVariable(QStringLiteral("date2"), QLatin1Char('\'') + date2->date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\''));
  showReport(r);
}

void TF_Sjtx::storeSwitch() {
  // Without a where clause the update covers all rows, so the row FormActivate reads, the one with
  // the lowest id, is among them.
  dm().db().exec(QStringLiteral("update qmx_txdisp set t_sjtx = ?"),
                 {cbNoPopup->isChecked() ? QStringLiteral("1") : QStringLiteral("0")});
}

// Storing the switch must not hold the window open: a failure is reported and closing goes on.
void TF_Sjtx::done(int r) {
  try {
    storeSwitch();
  } catch (...) {
    errors::handle(std::current_exception());
  }
  // The hosted lists are closed along with the window; FormActivate and tabChanged fill them
  // again.
  stockTab->closeList();
  debtTab->closeList();
  debtTab->hidePicker();
  ListScreen::done(r);
}

TF_SjtxSk::TF_SjtxSk(QWidget* parent) : ListScreen("TF_SjtxSk", QStringLiteral("我方收款提醒"), "Q_Sjtx1", parent) {
  setWindowFlags(Qt::Widget);
  const QString money = QStringLiteral("￥,0.00");
  setColumns({{"kh_name", QStringLiteral("客户名称")},
              {"gl_djh", QStringLiteral("单据号")},
              {"k_rq", QStringLiteral("开单日期")},
              {"k_ljje", QStringLiteral("欠款金额"), money},
              {"k_fkfs", QStringLiteral("收款方式")},
              {"u_name", QStringLiteral("经办人")},
              {"k_djtxt", QStringLiteral("单据类型")},
              {"k_note", QStringLiteral("备注")}});
  // Marks the owed amounts in red; the footer adds up the same column in the same money format.
  grid()->model()->setColor(QStringLiteral("k_ljje"), Qt::red);
  grid()->setSummary(QStringLiteral("k_ljje"), grid::Summary::Sum, money);
  addButton(QStringLiteral("导出"), [this] { btnExportClick(); });
  addButton(QStringLiteral("退出"), [this] {
    if (onClose) onClose();
  });
  tKh = new QLineEdit(this);
  tKh->setObjectName("tKh");
  btnKh = new QToolButton(this);
  btnKh->setText(QStringLiteral("…"));
  btnQuery = new QPushButton(QStringLiteral("查询(F2)"), this);
  btnQuery->setAutoDefault(false);
  toolbar()->addWidget(new QLabel(QStringLiteral("客户名称："), this));
  toolbar()->addWidget(tKh, 1);
  toolbar()->addWidget(btnKh);
  toolbar()->addWidget(btnQuery);

  picker = new QFrame(this);
  picker->setObjectName("picker");
  picker->setFrameShape(QFrame::StyledPanel);
  auto* pl = new QVBoxLayout(picker);
  cbAll = new QCheckBox(QStringLiteral("查询全部客户"), picker);
  khGrid = new grid::GridView(picker);
  khGrid->setObjectName("khGrid");
  khGrid->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
  khGrid->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
  khGrid->view()->setSelectionMode(QAbstractItemView::SingleSelection);
  const std::pair<const char*, const char*> khColumns[] = {{"kh_sn", "编号"},
                                                           {"kh_name", "客户名称"},
                                                           {"kh_lxr", "联系人"},
                                                           {"kh_tele", "联系电话"},
                                                           {"kh_address", "联系地址"}};
  for (const auto& [field, caption] : khColumns) khGrid->setCaption(field, QString::fromUtf8(caption));
  btnPick = new QPushButton(QStringLiteral("确定(F5)"), picker);
  btnPickExit = new QPushButton(QStringLiteral("退出(Esc)"), picker);
  auto* pb = new QHBoxLayout;
  pb->addWidget(cbAll);
  pb->addStretch();
  for (QPushButton* b : {btnPick, btnPickExit}) {
    b->setAutoDefault(false);
    pb->addWidget(b);
  }
  pl->addLayout(pb);
  pl->addWidget(khGrid, 1);
  picker->setMinimumHeight(220);
  picker->hide();
  // Position 1 places the picker near the top of the layout rather than below the list; it stays
  // hidden until showPicker.
  static_cast<QVBoxLayout*>(layout())->insertWidget(1, picker);

  ui::connectGuarded(btnQuery, &QPushButton::clicked, this, [this] { search(); });
  ui::connectGuarded(btnKh, &QToolButton::clicked, this, [this] { showPicker({}); });
  ui::connectGuarded(btnPick, &QPushButton::clicked, this, [this] { pickCustomer(); });
  connect(btnPickExit, &QPushButton::clicked, this, [this] { hidePicker(); });
  ui::connectGuarded(khGrid->view(), &QAbstractItemView::doubleClicked, this, [this] { pickCustomer(); });
  // The clicked signal comes from the user alone, so unticking the box in code while a name is
  // typed starts nothing. Unticking it by hand has no effect either.
  ui::connectGuarded(cbAll, &QCheckBox::clicked, this, [this](bool on) {
    if (on) allCustomers();
  });
  // Typing names a customer still to be picked: the last pick is dropped.
  ui::connectGuarded(tKh, &QLineEdit::textEdited, this, [this](const QString& text) {
    // This handler hangs on textEdited, which setText and clear do not emit; pickCustomer and
    // allCustomers can therefore change the box without opening the picker again.
    cbAll->setChecked(false);
    customerSn.clear();
    showPicker(text);
  });
}

// Reads receivables for one customer or for all. A blank box or the text 全部客户 leaves the filter
// unset; other text sets it to customerSn. After picking a customer with code K01 the filter is
// K01, while a name typed but not picked sets it to the cleared code, which is not the same as no
// filter.
void TF_SjtxSk::search() {
  const QString box = tKh->text().trimmed();
  std::optional<QString> only;
  if (!box.isEmpty() && box != QStringLiteral("全部客户")) only = customerSn;
  const db::Statement s =
      reminders::receivablesStatement(dm().db(), listsBoundToWarehouses(), state::curOperatorSn, only);
  openList(s.sql, s.params);
  // Called after openList, so the number reported is that of the new rows.
  if (onSearched) onSearched(int(shownRows().size()));
}

void TF_SjtxSk::btnExportClick() {
  exportShown(*this);
}

// Fills the picker with the customers whose name, short code or number field contains the typed
// text, and opens it. The filter runs over the loaded customer rows, so typing does not query the
// database as long as that dataset is open.
void TF_SjtxSk::showPicker(const QString& filter) {
  db::Dataset& customers = dm().dataset(QStringLiteral("Q_Khxx"));
  if (!customers.isActive()) openCustomerList(QStringLiteral("0"));
  const db::ResultSet& rows = customers.result();
  const QString text = filter.trimmed();
  const QStringList names = {"kh_sn", "kh_name", "kh_lxr", "kh_tele", "kh_address"};
  std::vector<QVariantList> cells;
  // Both lists grow in step with the grid's lines, so a grid row is also an index into them. If
  // customers 0 and 2 match, grid row 1 leads to customer 2.
  pickerCodes_.clear();
  pickerNames_.clear();
  for (int r = 0; r < rows.size(); ++r) {
    if (!lists::rowContains(rows, r, {"kh_name", "kh_jm", "kh_sn"}, text)) continue;
    QVariantList line;
    for (const QString& f : names) line << rows.value(r, f);
    cells.push_back(line);
    pickerCodes_ << rows.text(r, "kh_sn");
    pickerNames_ << rows.text(r, "kh_name");
  }
  khGrid->model()->setTable(names, std::move(cells));
  // Selecting the first match lets the confirm key pick it straight away.
  if (!pickerCodes_.isEmpty()) khGrid->setCurrentRow(0);
  picker->show();
}

void TF_SjtxSk::hidePicker() { picker->hide(); }

// isHidden tells whether the picker itself was hidden, whereas isVisible would also be false
// whenever the tab around it is not on screen.
bool TF_SjtxSk::pickerShown() const { return !picker->isHidden(); }

void TF_SjtxSk::pickCustomer() {
  const int row = khGrid->currentRow();
  // Without a selected row, as when nothing matched, the picker stays open and the earlier choice
  // is kept.
  if (row < 0 || row >= pickerCodes_.size()) return;
  tKh->setText(pickerNames_[row]);
  // The code must be stored before search, which reads it as the filter.
  customerSn = pickerCodes_[row];
  hidePicker();
  search();
}

void TF_SjtxSk::allCustomers() {
  // The cleared box is what makes search leave the customer filter out; clearing the code as well
  // keeps an earlier pick from coming back.
  tKh->clear();
  customerSn.clear();
  hidePicker();
  search();
}
