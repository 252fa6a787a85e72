/*
 * Runs the cash and bank screen: it builds two tabs, turns their filters into journal queries and
 * passes changes to the finance rules. The constructor wires everything once; FormActivate then
 * sets dates, accounts, rights and formats before its closing searches. Loading, choosing the grid
 * on view, printing and export are left to lists_, so its pointers must match the widgets built
 * here. New entries return their number through state::editMode and may be audited straight away.
 * Changes are followed by a reload of a list, because the grids show only what the last query
 * read.
 */
#include "finance/journal/xjyh.h"

#include <QTableView>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/services/rights.h"
#include "core/state/dates.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/formats.h"
#include "coreui/gridlayout.h"
#include "finance/accounts/yhzh.h"
#include "finance/journal/xjyh_jk.h"
#include "finance/rules/accounts.h"
#include "platform/base/messages.h"
#include "platform/base/usererror.h"
#include "platform/grid/gridview.h"
#include "platform/grid/resultmodel.h"
#include "platform/ui/datebox.h"
#include "platform/ui/forms.h"
#include "platform/ui/guard.h"
#include "platform/ui/windowing.h"
#include "platform/grid/captionedgrid.h"
#include "platform/ui/guardedbutton.h"

namespace {

// First item of both account boxes; filter() and btnRecalcClick() turn it into an empty account
// name for the rules.
const QString kAllAccounts = QStringLiteral("全部账户");

}  // namespace

// The signals that start a search on a tab or mode change are connected at the very end, so adding
// the tabs sends no query while the form is half built.
TF_Xjyh::TF_Xjyh(QWidget* parent) : BaseDialog(parent) {
  setObjectName("TF_Xjyh");
  setWindowTitle(QStringLiteral("现金银行"));
  resize(1000, 600);
  auto* v = new QVBoxLayout(this);
  cxPage = new QTabWidget(this);
  v->addWidget(cxPage);
  const auto button = [this](QHBoxLayout* bar, const char* caption, void (TF_Xjyh::*slot)()) {
    return ui::guardedButton(this, bar, QString::fromUtf8(caption), [this, slot] { (this->*slot)(); });
  };
  const auto filterBar = [this](QWidget* tab, QDateEdit*& from, QDateEdit*& to, QComboBox*& account, QLineEdit*& key) {
    auto* bar = new QHBoxLayout;
    ui::addDateRange(bar, tab, from, to);
    bar->addWidget(new QLabel(QStringLiteral("账户："), tab));
    account = new QComboBox(tab);
    bar->addWidget(account);
    bar->addWidget(new QLabel(QStringLiteral("关键字："), tab));
    key = new QLineEdit(tab);
    key->setToolTip(QStringLiteral("单据号、单据类型、往来单位、备注信息进行查询"));
    bar->addWidget(key);
    return bar;
  };

  auto* tab1 = new QWidget(cxPage);
  auto* v1 = new QVBoxLayout(tab1);
  auto* bar1 = filterBar(tab1, from1, to1, comYhzh, tKey1);
  button(bar1, "查询(F2)", &TF_Xjyh::search1);
  bar1->addStretch();
  v1->addLayout(bar1);
  auto* tools1 = new QHBoxLayout;
  button(tools1, "进款", &TF_Xjyh::btnJkClick);
  button(tools1, "出款", &TF_Xjyh::btnCkClick);
  button(tools1, "银行转账", &TF_Xjyh::btnZzClick);
  button(tools1, "修改", &TF_Xjyh::btnModiClick);
  button(tools1, "删除", &TF_Xjyh::btnDeleClick);
  btnCheck = button(tools1, "审核", &TF_Xjyh::btnCheckClick);
  button(tools1, "期初建账", &TF_Xjyh::btnQcjzClick);
  button(tools1, "查看单据", &TF_Xjyh::btnChaKanClick);
  button(tools1, "导出", &TF_Xjyh::btnExportClick);
  button(tools1, "打印", &TF_Xjyh::btnPrinClick);
  button(tools1, "退出", &TF_Xjyh::closeKey);
  tools1->addStretch();
  v1->addLayout(tools1);
  const grid::Captions pending{{"xj_rq", "日期"},     {"gl_djh", "单据号"},    {"xj_dlx", "单据类型"},
                               {"xj_je", "发生金额"}, {"xj_kmmc", "账户名称"}, {"ghs_name", "往来单位"},
                               {"u_name", "经办人"},  {"a_name", "操作员"},    {"xj_note", "备注"}};
  cxGrid2View = grid::captionedGrid(tab1, pending);
  v1->addWidget(cxGrid2View, 1);
  cxPage->addTab(tab1, QStringLiteral("现金银行"));

  auto* tab2 = new QWidget(cxPage);
  auto* v2 = new QVBoxLayout(tab2);
  auto* bar2 = filterBar(tab2, from2, to2, comYhzh2, tKey2);
  rMxb = new QRadioButton(QStringLiteral("明细表"), tab2);
  rHzb = new QRadioButton(QStringLiteral("汇总表"), tab2);
  bar2->addWidget(rMxb);
  bar2->addWidget(rHzb);
  button(bar2, "查询(F2)", &TF_Xjyh::search2);
  bar2->addStretch();
  v2->addLayout(bar2);
  auto* tools2 = new QHBoxLayout;
  btnUnCheck = button(tools2, "取消审核", &TF_Xjyh::btnUnCheckClick);
  button(tools2, "重新计算", &TF_Xjyh::btnRecalcClick);
  button(tools2, "导出", &TF_Xjyh::btnExportClick);
  button(tools2, "打印", &TF_Xjyh::btnPrinClick);
  button(tools2, "退出", &TF_Xjyh::closeKey);
  tools2->addStretch();
  v2->addLayout(tools2);
  cxGrid3View = grid::captionedGrid(tab2, {{"xj_rq", "日期"},
                                           {"gl_djh", "单据号"},
                                           {"xj_dlx", "单据类型"},
                                           {"xj_je", "发生金额"},
                                           {"xj_ljje", "累计余额"},
                                           {"xj_kmmc", "账户名称"},
                                           {"ghs_name", "往来单位"},
                                           {"u_name", "经办人"},
                                           {"a_name", "操作员"},
                                           {"xj_note", "备注"}});
  cxGrid1View = grid::captionedGrid(tab2, {{"xj_kmmc", "账户名称"}, {"sfje", "发生金额"}, {"ljje", "累计余额"}});
  v2->addWidget(cxGrid3View, 1);
  v2->addWidget(cxGrid1View, 1);
  cxPage->addTab(tab2, QStringLiteral("现金银行统计"));
  for (grid::GridView* g : {cxGrid2View, cxGrid3View})
    for (const char* c : {"xj_je", "xj_ljje"}) g->setSummary(QString::fromLatin1(c), grid::Summary::Sum);
  for (const char* c : {"sfje", "ljje"}) cxGrid1View->setSummary(QString::fromLatin1(c), grid::Summary::Sum);

  // Only now do all the widgets exist. Detail and summary share from2 and to2 because they sit on
  // the same tab, so either print carries that tab's period.
  lists_.pages = cxPage;
  lists_.detailMode = rMxb;
  lists_.pending = {cxGrid2View, QStringLiteral("xjyhdsh"), from1, to1};
  lists_.detail = {cxGrid3View, QStringLiteral("xjyhmxb"), from2, to2};
  lists_.summary = {cxGrid1View, QStringLiteral("xjyhhzb"), from2, to2};

  addPopup(cxGrid2View, itemCheck, QStringLiteral("审核(&Z)"), &TF_Xjyh::btnCheckClick, QStringLiteral("xjyh"));
  addPopup(cxGrid3View, itemUnCheck, QStringLiteral("取消审核(&Z)"), &TF_Xjyh::btnUnCheckClick,
           QStringLiteral("xjyhtj"));

  // The two radio buttons exclude each other within tab2, so this one signal covers a switch in
  // both directions. The grid just shown is then queried, as search2() loads only that one.
  connect(rMxb, &QRadioButton::toggled, this, [this](bool detail) {
    cxGrid3View->setVisible(detail);
    cxGrid1View->setVisible(!detail);
    ui::guard(this, [this] { search2(); });
  });
  // Reloads on arrival, so an entry audited on one tab can appear on the other without a manual
  // search.
  connect(cxPage, &QTabWidget::currentChanged, this, [this] { ui::guard(this, [this] { searchKey(); }); });
  connect(cxGrid2View->view(), &QAbstractItemView::doubleClicked, this,
          [this] { ui::guard(this, [this] { btnModiClick(); }); });
}

void TF_Xjyh::addPopup(grid::GridView* g, QAction*& item, const QString& caption, void (TF_Xjyh::*run)(),
                       const QString& layoutName) {
  // The action must exist before the menu lambda below, which copies the pointer. It belongs to
  // this dialog rather than to the menu, so it outlives each menu and FormActivate can enable or
  // disable it.
  item = new QAction(caption, this);
  connect(item, &QAction::triggered, this, [this, run] { ui::guard(this, [this, run] { (this->*run)(); }); });
  g->view()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(g->view(), &QWidget::customContextMenuRequested, this, [this, g, item, layoutName](const QPoint& p) {
    if (g->recordCount() == 0) return;
    QMenu menu;
    menu.addAction(item);
    menu.addAction(gridLayoutMenuCaption(), [this, g, layoutName] {
      ui::guard(this, [g, layoutName] { gridLayoutMenuClick(layoutName, *g); });
    });
    // exec() waits until the menu closes, so the local QMenu lives long enough. The position
    // arrives in viewport coordinates, hence the mapping from the viewport.
    menu.exec(g->view()->viewport()->mapToGlobal(p));
  });
}

void TF_Xjyh::FormActivate() {
  const QDate today = dates::currentDate();
  // From the first of the current month to today: on 17 May, both tabs start with 1 May to 17 May.
  for (QDateEdit* d : {from1, from2}) d->setDate(QDate(today.year(), today.month(), 1));
  for (QDateEdit* d : {to1, to2}) d->setDate(today);
  for (QLineEdit* k : {tKey1, tKey2}) k->clear();
  for (QComboBox* c : {comYhzh, comYhzh2}) {
    c->clear();
    c->addItem(kAllAccounts);
    c->addItems(finance::accountNames(dm().db()));
    c->setCurrentIndex(0);
  }
  loadGridLayout(QStringLiteral("xjyh"), *cxGrid2View);
  loadGridLayout(QStringLiteral("xjyhtj"), *cxGrid3View);
  // One right governs the buttons and the menu actions alike; afterEntry() asks for the same one
  // before it audits a new entry.
  const bool mayAudit = hasRight(QStringLiteral("rcgl"), 13);
  for (QPushButton* b : {btnCheck, btnUnCheck}) b->setEnabled(mayAudit);
  for (QAction* a : {itemCheck, itemUnCheck}) a->setEnabled(mayAudit);
  for (grid::GridView* g : {cxGrid2View, cxGrid3View}) {
    formats::setAmountColumnFormat(*g, "xj_je");
    formats::setTotalFooterFormat(*g, "xj_je");
  }
  formats::setAmountColumnFormat(*cxGrid3View, "xj_ljje");
  formats::setTotalFooterFormat(*cxGrid3View, "xj_ljje");
  for (const char* c : {"sfje", "ljje"}) {
    formats::setAmountColumnFormat(*cxGrid1View, c);
    formats::setTotalFooterFormat(*cxGrid1View, c);
  }
  // setChecked and setCurrentIndex send their signals only on a change, so a form reopened in the
  // same state would not reload by itself. The two explicit searches below fill both tabs in
  // either case, after the account boxes have been refilled.
  rMxb->setChecked(true);
  cxGrid1View->hide();
  cxPage->setCurrentIndex(1);
  search1();
  search2();
}

void TF_Xjyh::searchKey() {
  if (cxPage->currentIndex() == 0)
    search1();
  else
    search2();
}

finance::JournalFilter TF_Xjyh::filter(QDateEdit* from, QDateEdit* to, QComboBox* account, QLineEdit* key) const {
  return {.from = dates::dateText(from->date()),
          .to = dates::dateText(to->date()),
          .account = account->currentText() == kAllAccounts ? QString() : account->currentText(),
          .key = key->text()};
}

void TF_Xjyh::search1() { lists_.load(cxGrid2View, finance::pendingList(filter(from1, to1, comYhzh, tKey1))); }

void TF_Xjyh::search2() {
  const finance::JournalFilter f = filter(from2, to2, comYhzh2, tKey2);
  if (rMxb->isChecked())
    lists_.load(cxGrid3View, finance::detailList(f));
  else
    lists_.load(cxGrid1View, finance::summaryList(f));
}

QString TF_Xjyh::currentText(grid::GridView* g, const QString& column) const {
  const int row = g->currentRow();
  return row < 0 ? QString() : db::valueText(g->model()->value(row, column));
}

// The reload comes first, so the pending list is up to date even when nothing is audited;
// checkDj() reloads once more after auditing.
void TF_Xjyh::afterEntry(const QString& number) {
  search1();
  // "Save also audits" posts only for an operator who may audit.
  if (!number.isEmpty() && settings::isTrue(settings::csShdj) && hasRight(QStringLiteral("rcgl"), 13)) checkDj(number);
}

// editMode goes in as "add" and comes back as whatever the dialog left there. A value still equal
// to "add" means no number was assigned, so afterEntry() gets an empty string and only refreshes
// the list.
void TF_Xjyh::runEntry(QWidget& dialog) {
  state::HandOver h{{state::editMode, QStringLiteral("add")}};
  h.handBack(state::editMode);
  windowing::runModal(dialog);
  const QString no = h.result(state::editMode);
  afterEntry(no == QLatin1String("add") ? QString() : no);
}

void TF_Xjyh::btnJkClick() { runEntry(forms::get<TF_Xjyh_Jk>()); }
void TF_Xjyh::btnCkClick() { runEntry(forms::get<TF_Xjyh_Ck>()); }
void TF_Xjyh::btnZzClick() { runEntry(forms::get<TF_Xjyh_Zz>()); }

void TF_Xjyh::btnModiClick() {
  if (cxGrid2View->recordCount() == 0) return;
  const QString no = currentText(cxGrid2View, "gl_djh");
  // The first two letters of the number pick the dialog: XC0001 opens TF_Xjyh_Ck and XJ0001 opens
  // TF_Xjyh_Jk, while XZ0001, a transfer, is refused like any other prefix.
  if (!no.startsWith(QLatin1String("XC")) && !no.startsWith(QLatin1String("XJ")))
    throw UserError(QStringLiteral("只能修改出款和入款信息！"));
  MovementDialog& d = no.startsWith(QLatin1String("XC")) ? static_cast<MovementDialog&>(forms::get<TF_Xjyh_Ck>())
                                                         : forms::get<TF_Xjyh_Jk>();
  // id has no caption in the grid, but the model is given all columns of the query. It has to be
  // set before the dialog runs, which is told only "modi".
  d.editId = currentText(cxGrid2View, "id").toLongLong();
  {
    state::HandOver h{{state::editMode, QStringLiteral("modi")}};
    windowing::runModal(d);
  }
  search1();
}

// The empty-list test comes first, so no question appears without a row to delete. The document
// number, not the row id, tells the rule what to delete.
void TF_Xjyh::btnDeleClick() {
  if (cxGrid2View->recordCount() == 0 || !msg::ask(QStringLiteral("您确定要删除该信息吗！"))) return;
  finance::deleteMovement(dm().db(), currentText(cxGrid2View, "gl_djh"));
  search1();
}

// Audits without asking, so that afterEntry() can use it too; the question belongs to
// btnCheckClick(). The pending list is reloaded whether auditMovement returns true or false.
bool TF_Xjyh::checkDj(const QString& docNo) {
  const bool done = finance::auditMovement(dm().db(), docNo);
  search1();
  return done;
}

void TF_Xjyh::btnCheckClick() {
  if (cxGrid2View->recordCount() == 0 || !msg::ask(QStringLiteral("您确定要审核当前信息吗！"))) return;
  checkDj(currentText(cxGrid2View, "gl_djh"));
}

void TF_Xjyh::btnUnCheckClick() {
  // Summary rows stand for whole accounts and show no document number, so cancelling works from
  // the detail grid only.
  if (!rMxb->isChecked() || cxGrid3View->recordCount() == 0) return;
  const QString no = currentText(cxGrid3View, "gl_djh");
  const QString p = no.left(2);
  if (p != QLatin1String("XC") && p != QLatin1String("XJ") && p != QLatin1String("XZ"))
    throw UserError(QStringLiteral("只能取消审核出款、入款和转账信息！"));
  if (!msg::ask(QStringLiteral("您确定要取消审核当前信息吗！"))) return;
  finance::cancelMovement(dm().db(), no);
  search2();
}

// Works on the account and start date of the statistics tab; the end date plays no part. The
// prompt names both values, since they decide what is recalculated.
void TF_Xjyh::btnRecalcClick() {
  if (!msg::ask(QStringLiteral("当前账户：") + comYhzh2->currentText() + QStringLiteral("，") +
                QStringLiteral("开始计算日期：") + dates::dateText(from2->date()) + QStringLiteral("\r\n\r\n") +
                QStringLiteral("重新计算可能会修改期末金额，") + QStringLiteral("\r\n\r\n") +
                QStringLiteral("并且不可恢复。现在是否重新计算？")))
    return;
  finance::recalcAccounts(dm().db(), comYhzh2->currentText() == kAllAccounts ? QString() : comYhzh2->currentText(),
                          dates::dateText(from2->date()));
  msg::notify(QStringLiteral("重新计算完成！"));
  search2();
}

void TF_Xjyh::btnQcjzClick() {
  windowing::runModal(forms::get<TF_Yhzh>());
  search1();
}

// A row that no longer exists gives an empty report. Receipts keep their amount; any other kind is
// titled 付款单 and has its sign turned, so a payment stored as -200 prints as 200.
report::Report TF_Xjyh::setPrinPara(qint64 rowId) const {
  const auto r = dm().db().query("SELECT * FROM qmx_xjyh WHERE id=?", {rowId});
  if (r.empty()) return {};
  const bool in = r.text(0, "xj_dlx") == QStringLiteral("现金银行收款");
  return journalVoucher({.title = settings::cJc + (in ? QStringLiteral("收款单") : QStringLiteral("付款单")),
                         .operatorName = r.text(0, "a_name"),
                         .handler = r.text(0, "u_name"),
                         .kindText = r.text(0, "xj_dlx"),
                         .account = r.text(0, "xj_kmmc"),
                         .note = r.text(0, "xj_note"),
                         .date = r.text(0, "xj_rq"),
                         .number = r.text(0, "gl_djh"),
                         .amount = in ? r.number(0, "xj_je") : -r.number(0, "xj_je")});
}

void TF_Xjyh::btnChaKanClick() {
  if (cxGrid2View->recordCount() == 0) return;
  setPrinPara(currentText(cxGrid2View, "id").toLongLong()).showPreview(this);
}

grid::GridView* TF_Xjyh::shownGrid() const { return lists_.shownGrid(); }

report::Report TF_Xjyh::listReport() const { return lists_.listReport(); }

void TF_Xjyh::btnPrinClick() { lists_.print(this); }

void TF_Xjyh::btnExportClick() { lists_.exportShown(this, askExportPath); }
