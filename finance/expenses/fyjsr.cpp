/*
 * Shows expenses and income in two tabs, entries waiting for audit in the first and audited ones
 * in the second, where the user switches between a detail list and a summary. Entries are added,
 * changed, deleted and audited from the first tab, and an audit is cancelled from the detail list
 * of the second. Each search turns its tab's filter controls into a finance query and loads it
 * through lists_, which also serves printing and exporting. Actions that change data search again
 * afterwards, so entries move between the lists by being reloaded. FormActivate() has to fill the
 * filters before the first search.
 */
#include "finance/expenses/fyjsr.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/services/rights.h"
#include "core/state/dates.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/combofill.h"
#include "coreui/formats.h"
#include "finance/expenses/fyjsr_add.h"
#include "finance/journal/xjyh_jk.h"
#include "platform/base/messages.h"
#include "platform/base/usererror.h"
#include "platform/grid/gridview.h"
#include "platform/grid/resultmodel.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datebox.h"
#include "platform/ui/forms.h"
#include "platform/ui/guard.h"
#include "platform/ui/inputfilter.h"
#include "platform/ui/periodmenu.h"
#include "platform/ui/windowing.h"
#include "platform/grid/captionedgrid.h"
#include "platform/ui/guardedbutton.h"

TF_Fyjsr::TF_Fyjsr(QWidget* parent) : BaseDialog(parent) {
  setObjectName("TF_Fyjsr");
  setWindowTitle(QStringLiteral("费用及收入"));
  resize(1000, 600);
  auto* v = new QVBoxLayout(this);
  cxPage = new QTabWidget(this);
  v->addWidget(cxPage);
  // Takes a member function pointer, so each button runs its handler through the same guarded path
  // and errors thrown there, such as UserError, are handled in one place.
  const auto button = [this](QHBoxLayout* bar, const char* caption, void (TF_Fyjsr::*slot)()) {
    return ui::guardedButton(this, bar, QString::fromUtf8(caption), [this, slot] { (this->*slot)(); });
  };
  // The control pointers are passed by reference because the lambda creates the widgets and stores
  // them in the members of the tab concerned. The period menu calls searchKey(), which searches
  // the tab being shown.
  const auto filterBar = [this](QWidget* tab, QDateEdit*& from, QDateEdit*& to, QComboBox*& type, QComboBox*& dept) {
    auto* bar = new QHBoxLayout;
    ui::addDateRange(bar, tab, from, to);
    bar->addWidget(period::menuButton(this, from, to, [this] { ui::guard(this, [this] { searchKey(); }); }));
    bar->addWidget(new QLabel(QStringLiteral("类型："), tab));
    type = new QComboBox(tab);
    bar->addWidget(type);
    bar->addWidget(new QLabel(QStringLiteral("部门："), tab));
    dept = new QComboBox(tab);
    bar->addWidget(dept);
    return bar;
  };

  auto* tab1 = new QWidget(cxPage);
  auto* v1 = new QVBoxLayout(tab1);
  auto* bar1 = filterBar(tab1, from1, to1, comFylx, comDept);
  button(bar1, "查询(F2)", &TF_Fyjsr::search1);
  bar1->addStretch();
  v1->addLayout(bar1);
  auto* tools1 = new QHBoxLayout;
  button(tools1, "增加费用", &TF_Fyjsr::btnAddFyClick);
  button(tools1, "增加收入", &TF_Fyjsr::btnAddSrClick);
  button(tools1, "修改", &TF_Fyjsr::btnModiClick);
  button(tools1, "删除", &TF_Fyjsr::btnDeleClick);
  // This button and btnUnCheck are kept as members because FormActivate() enables them according
  // to the audit right.
  btnCheckAll = button(tools1, "审核全部", &TF_Fyjsr::btnCheckAllClick);
  button(tools1, "查看单据", &TF_Fyjsr::btnChaKanClick);
  button(tools1, "导出", &TF_Fyjsr::btnExportClick);
  button(tools1, "打印", &TF_Fyjsr::btnPrinClick);
  button(tools1, "退出", &TF_Fyjsr::closeKey);
  tools1->addStretch();
  v1->addLayout(tools1);
  cxGrid2View = grid::captionedGrid(tab1, {{"gl_djh", "单据号"},
                                           {"fy_rq", "日期"},
                                           {"fy_je", "金额"},
                                           {"de_name", "部门"},
                                           {"fy_kmmc", "账户名称"},
                                           {"fy_lx", "费用类型"},
                                           {"u_name", "经办人"},
                                           {"a_name", "操作员"},
                                           {"fy_note", "备注"}});
  v1->addWidget(cxGrid2View, 1);
  cxPage->addTab(tab1, QStringLiteral("费用及收入"));

  auto* tab2 = new QWidget(cxPage);
  auto* v2 = new QVBoxLayout(tab2);
  auto* bar2 = filterBar(tab2, from2, to2, comFylx2, comDept2);
  bar2->addWidget(new QLabel(QStringLiteral("关键字："), tab2));
  tkey = new QLineEdit(tab2);
  inputfilter::install(tkey);
  bar2->addWidget(tkey);
  // Both radio buttons have the same parent, so Qt lets just one be checked. Listening to rMxb
  // alone is therefore enough to notice a switch either way.
  rMxb = new QRadioButton(QStringLiteral("明细表"), tab2);
  rHzb = new QRadioButton(QStringLiteral("汇总表"), tab2);
  bar2->addWidget(rMxb);
  bar2->addWidget(rHzb);
  button(bar2, "查询(F2)", &TF_Fyjsr::search2);
  bar2->addStretch();
  v2->addLayout(bar2);
  auto* tools2 = new QHBoxLayout;
  btnUnCheck = button(tools2, "取消审核", &TF_Fyjsr::btnUnCheckClick);
  button(tools2, "查看单据", &TF_Fyjsr::btnChaKanClick);
  button(tools2, "导出", &TF_Fyjsr::btnExportClick);
  button(tools2, "打印", &TF_Fyjsr::btnPrinClick);
  button(tools2, "退出", &TF_Fyjsr::closeKey);
  tools2->addStretch();
  v2->addLayout(tools2);
  cxGrid1View = grid::captionedGrid(tab2, {{"gl_djh", "单据号"},
                                           {"fy_rq", "日期"},
                                           {"fy_je", "金额"},
                                           {"de_name", "部门名称"},
                                           {"fy_kmmc", "账户名称"},
                                           {"fy_lx", "费用类型"},
                                           {"a_name", "操作员"},
                                           {"u_name", "经办人"},
                                           {"fy_note", "备注"}});
  // The summary has its own grid because its rows are totals without a document number. Its amount
  // column is fyje, not fy_je, so its sum and formats are set separately.
  cxGrid3View = grid::captionedGrid(
      tab2, {{"de_name", "部门名称"}, {"fy_lx", "项目名称"}, {"fyje", "总金额"}, {"fy_note", "附加说明"}});
  v2->addWidget(cxGrid1View, 1);
  v2->addWidget(cxGrid3View, 1);
  cxPage->addTab(tab2, QStringLiteral("费用及收入统计"));
  for (grid::GridView* g : {cxGrid2View, cxGrid1View}) g->setSummary(QStringLiteral("fy_je"), grid::Summary::Sum);
  cxGrid3View->setSummary(QStringLiteral("fyje"), grid::Summary::Sum);

  lists_.pages = cxPage;
  // Tells lists_ which radio button separates detail from summary. Those two lists share the date
  // boxes of the second tab, while the pending list has its own.
  lists_.detailMode = rMxb;
  lists_.pending = {cxGrid2View, QStringLiteral("fyjsrdsh"), from1, to1};
  lists_.detail = {cxGrid1View, QStringLiteral("fyjsrmxb"), from2, to2};
  lists_.summary = {cxGrid3View, QStringLiteral("fyjsrhzb"), from2, to2};
  lists_.selectFirstRow = true;

  // Creates the action, stores it in the given member and offers it on right click. The dialog
  // owns the action, so it outlives the temporary menu and can be enabled or disabled by
  // FormActivate().
  const auto popup = [this](grid::GridView* g, QAction*& item, const QString& caption, void (TF_Fyjsr::*run)()) {
    item = new QAction(caption, this);
    connect(item, &QAction::triggered, this, [this, run] { ui::guard(this, [this, run] { (this->*run)(); }); });
    g->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    // The item is captured by value, as a copy of the pointer, so it must be created before this
    // line. An empty grid shows no menu. A table view reports the position relative to its
    // viewport, hence the mapping through viewport().
    connect(g->view(), &QWidget::customContextMenuRequested, this, [g, item](const QPoint& p) {
      if (g->recordCount() == 0) return;
      QMenu menu;
      menu.addAction(item);
      menu.exec(g->view()->viewport()->mapToGlobal(p));
    });
  };
  popup(cxGrid2View, itemCheck, QStringLiteral("审核(&Z)"), &TF_Fyjsr::btnRCheckClick);
  popup(cxGrid1View, itemUnCheck, QStringLiteral("取消审核(&Z)"), &TF_Fyjsr::btnUnCheckClick);

  // Swaps the two grids before searching, so the grid that search2() loads is the one on screen.
  connect(rMxb, &QRadioButton::toggled, this, [this](bool detail) {
    cxGrid1View->setVisible(detail);
    cxGrid3View->setVisible(!detail);
    ui::guard(this, [this] { search2(); });
  });
  // Connected after both tabs were added, because adding the first tab to an empty QTabWidget
  // already changes the current page and would start a search before the filters are filled.
  connect(cxPage, &QTabWidget::currentChanged, this, [this] { ui::guard(this, [this] { searchKey(); }); });
  connect(cxGrid2View->view(), &QAbstractItemView::doubleClicked, this,
          [this] { ui::guard(this, [this] { btnModiClick(); }); });
}

// Used to enable the audit controls and asked again in the handlers, so an action does not depend
// on its button or menu state alone.
bool TF_Fyjsr::holdsAuditRight() const { return hasRight(QStringLiteral("rcgl"), 12); }

void TF_Fyjsr::FormActivate() {
  const QDate today = dates::currentDate();
  for (QDateEdit* d : {from1, from2}) d->setDate(QDate(today.year(), today.month(), 1));
  for (QDateEdit* d : {to1, to2}) d->setDate(today);
  tkey->clear();
  // Entry 0 stands for all types, and for all departments in the loop below. Selecting it makes
  // the first search unrestricted by either.
  for (QComboBox* c : {comFylx, comFylx2}) {
    fillCodeCombo(c, "qmx_fylx", "fy_lx", "fy_lx", "id", finance::kAllTypes);
    c->setCurrentIndex(0);
  }
  for (QComboBox* c : {comDept, comDept2}) {
    fillCodeCombo(c, "qmx_dept", "de_name", "de_sn", "id", QStringLiteral("所有部门"));
    c->setCurrentIndex(0);
  }
  const bool mayAudit = holdsAuditRight();
  for (QPushButton* b : {btnCheckAll, btnUnCheck}) b->setEnabled(mayAudit);
  for (QAction* a : {itemCheck, itemUnCheck}) a->setEnabled(mayAudit);
  for (grid::GridView* g : {cxGrid2View, cxGrid1View}) {
    formats::setAmountColumnFormat(*g, "fy_je");
    formats::setTotalFooterFormat(*g, "fy_je");
  }
  formats::setAmountColumnFormat(*cxGrid3View, "fyje");
  formats::setTotalFooterFormat(*cxGrid3View, "fyje");
  {
    // Without the blocker, checking rMxb could run search2() here, before the form is ready. Its
    // handler also swaps the grids, so that is done by hand below.
    const QSignalBlocker b(rMxb);
    rMxb->setChecked(true);
  }
  cxGrid1View->show();
  cxGrid3View->hide();
  {
    // The form opens on the second tab. The page signal is blocked because both lists are searched
    // explicitly below; otherwise the second could be loaded twice.
    const QSignalBlocker b(cxPage);
    cxPage->setCurrentIndex(1);
  }
  search1();
  search2();
}

void TF_Fyjsr::searchKey() {
  if (cxPage->currentIndex() == 0)
    search1();
  else
    search2();
}

// The type is passed as its text, since fy_lx serves as both caption and code in that combo, while
// the department is passed by its code. The keyword stays empty because this tab has no box for
// it.
void TF_Fyjsr::search1() {
  lists_.load(cxGrid2View, finance::pendingExpenses({.from = dates::dateText(from1->date()),
                                                      .to = dates::dateText(to1->date()),
                                                      .type = comFylx->currentText(),
                                                      .deptSn = comboCode(comDept),
                                                      .key = {}}));
}

void TF_Fyjsr::search2() {
  const finance::ExpenseFilter f{.from = dates::dateText(from2->date()),
                                 .to = dates::dateText(to2->date()),
                                 .type = comFylx2->currentText(),
                                 .deptSn = comboCode(comDept2),
                                 .key = tkey->text()};
  // The same filter serves both forms of the list; the radio button decides which query runs and
  // which grid receives it.
  if (rMxb->isChecked())
    lists_.load(cxGrid1View, finance::auditedExpenses(f));
  else
    lists_.load(cxGrid3View, finance::expenseSummary(f));
}

// Gives an empty string when no row is current, which callers then convert to the id 0 or test as
// an empty flag.
QString TF_Fyjsr::currentText(grid::GridView* g, const QString& column) const {
  const int row = g->currentRow();
  return row < 0 ? QString() : db::valueText(g->model()->value(row, column));
}

void TF_Fyjsr::runEntry(ExpenseDialog& d, const QString& mode) {
  QString number;
  {
    // editMode works in both directions: it carries the mode into the dialog and brings back the
    // document number. The number is taken while h still exists, then used for the audit below.
    state::HandOver h{{state::editMode, mode}};
    h.handBack(state::editMode);
    windowing::runModal(d);
    number = h.result(state::editMode);
  }
  // Reloads even if the dialog was cancelled. When the audit after saving succeeds, a second
  // search follows, because the entry no longer belongs in the pending list.
  search1();
  // "Save also audits" posts only for an operator who may audit.
  if (d.ok && mode == QLatin1String("fy_add") &&
      finance::auditAfterExpenseSave(dm().db(), number, state::curOperatorName, settings::isTrue(settings::csShdj),
                                     holdsAuditRight()))
    search1();
  // The preview comes last, after saving and any audit, so the voucher is read from the stored
  // entry. A printId of 0 means no printing.
  if (d.printId > 0) setPrinPara(d.printId).showPreview(this);
}

// Expense and income use the same mode text; the dialog class tells them apart.
void TF_Fyjsr::btnAddFyClick() { runEntry(forms::get<TF_Fyjsr_Add>(), QStringLiteral("fy_add")); }
void TF_Fyjsr::btnAddSrClick() { runEntry(forms::get<TF_Fyjsr_Add1>(), QStringLiteral("fy_add")); }

void TF_Fyjsr::btnModiClick() {
  if (cxGrid2View->recordCount() == 0) return;
  const QString flag = currentText(cxGrid2View, "fy_flag");
  // A flag that belongs to neither the expense nor the income side ends the call silently, whereas
  // an entry made by another document is refused with a message.
  if (!finance::sideOfFlag(flag)) return;
  if (!finance::isOwnEntry(currentText(cxGrid2View, "gl_djh")))
    throw UserError(QStringLiteral("该信息由其它单据生成，不能修改！"));
  // The flag picks the dialog. The cast gives both branches the common base type, so one reference
  // can hold either. editId must be set before runEntry() opens the dialog.
  ExpenseDialog& d = flag == finance::expenseSide().flag ? static_cast<ExpenseDialog&>(forms::get<TF_Fyjsr_Add>())
                                                         : forms::get<TF_Fyjsr_Add1>();
  d.editId = currentText(cxGrid2View, "id").toLongLong();
  runEntry(d, QStringLiteral("fy_modi"));
}

void TF_Fyjsr::btnDeleClick() {
  if (cxGrid2View->recordCount() == 0 || currentText(cxGrid2View, "fy_flag").isEmpty()) return;
  const QString no = currentText(cxGrid2View, "gl_djh");
  if (!finance::isOwnEntry(no)) throw UserError(QStringLiteral("该信息由其它单据生成，不能删除！"));
  if (!msg::ask(QStringLiteral("您确定要删除该信息吗！"))) return;
  // Deletes by document number, not by row id, which is why ownership is tested on that number
  // before the question is asked.
  finance::deleteExpense(dm().db(), no);
  search1();
}

bool TF_Fyjsr::checkDj(const QString& docNo) { return finance::auditExpense(dm().db(), docNo, state::curOperatorName); }

void TF_Fyjsr::btnRCheckClick() {
  if (cxGrid2View->recordCount() == 0 || !holdsAuditRight()) return;
  if (!msg::ask(QStringLiteral("您确定要审核当前信息吗！"))) return;
  checkDj(currentText(cxGrid2View, "gl_djh"));
  search1();
}

void TF_Fyjsr::btnCheckAllClick() {
  if (cxGrid2View->recordCount() == 0 || !holdsAuditRight()) return;
  if (!msg::ask(QStringLiteral("您的操作将审核当前列表中所有未审核的单据，确认吗？\r\n\r\n（如需审核某个单据，请按右键！）")))
    return;
  // Works on the rows taken from the list at this point, and the list is searched again just once,
  // after the loop.
  const db::ResultSet rows = lists_.rowsOf(cxGrid2View);
  QStringList seen;
  for (int i = 0; i < rows.size(); ++i) {
    const QString no = rows.text(i, "gl_djh");
    // Several rows can carry the same document number, and each number is audited once. Rows
    // numbered A1, A1 and A2 lead to two calls of checkDj().
    if (seen.contains(no)) continue;
    seen << no;
    checkDj(no);
  }
  search1();
}

void TF_Fyjsr::btnUnCheckClick() {
  // Requires the detail list, because a summary row has no single document to cancel. The button
  // stays on the tab in both forms, so this is tested here.
  if (!rMxb->isChecked() || cxGrid1View->recordCount() == 0 || !holdsAuditRight()) return;
  if (!finance::sideOfFlag(currentText(cxGrid1View, "fy_flag"))) return;
  const QString no = currentText(cxGrid1View, "gl_djh");
  if (!finance::isOwnEntry(no)) throw UserError(QStringLiteral("该信息由其它单据生成，不能取消审核！"));
  if (!msg::ask(QStringLiteral("您确定要取消审核当前信息吗！"))) return;
  finance::cancelExpense(dm().db(), no);
  search2();
}

// Reads the entry again by id and builds its voucher; a missing entry gives an empty report. The
// section decides between receipt and payment. Expense amounts have their sign reversed, so a
// stored -120 is passed to the voucher as 120, while income passes unchanged.
report::Report TF_Fyjsr::setPrinPara(qint64 id) const {
  const auto r = dm().db().query(finance::expenseById(id));
  if (r.empty()) return {};
  const bool income = r.text(0, "fy_sc") == finance::incomeSide().section;
  return journalVoucher({.title = settings::cJc + (income ? QStringLiteral("收款单") : QStringLiteral("付款单")),
                         .operatorName = r.text(0, "a_name"),
                         .handler = r.text(0, "u_name"),
                         .kindText = r.text(0, "fy_lx"),
                         .account = r.text(0, "fy_kmmc"),
                         .note = r.text(0, "fy_note"),
                         .date = r.text(0, "fy_rq"),
                         .number = r.text(0, "gl_djh"),
                         .amount = income ? r.number(0, "fy_je") : -r.number(0, "fy_je"),
                         .templateFile = QStringLiteral("report/fyd.fr3")});
}

void TF_Fyjsr::btnChaKanClick() {
  // The summary yields no grid, since its rows do not stand for single entries, and the call then
  // ends without a preview.
  grid::GridView* g = cxPage->currentIndex() == 0 ? cxGrid2View : rMxb->isChecked() ? cxGrid1View : nullptr;
  if (!g || g->recordCount() == 0) return;
  setPrinPara(currentText(g, "id").toLongLong()).showPreview(this);
}

// This and the methods below leave the choice of list to lists_, which was given the tabs and the
// radio button in the constructor, so printing and exporting follow what is on screen.
grid::GridView* TF_Fyjsr::shownGrid() const { return lists_.shownGrid(); }

report::Report TF_Fyjsr::listReport() const { return lists_.listReport(); }

void TF_Fyjsr::btnPrinClick() { lists_.print(this); }

void TF_Fyjsr::btnExportClick() { lists_.exportShown(this, askExportPath); }
