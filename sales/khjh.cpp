/*
 * Runs customer loans through three tabs: entering a new loan, auditing or changing saved ones,
 * and searching them for returns, sales, cancelling and printing. The lines of an unsaved loan are
 * database rows found by docNo_ and the operator's name, so the entry grid is a view that
 * openGridViewData reads again after each change. FormActivate prepares the form and draws the
 * first number, and it runs again after a save. loading_ silences the date and tab signals while
 * code, not the user, sets those widgets. Saving can lead straight into checkDj, which the pending
 * tab also uses.
 */
#include "sales/khjh.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QGridLayout>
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
#include "coreui/stats/rules/conditions.h"
#include "platform/ui/combobox.h"
#include "core/services/lookups.h"
#include "core/services/text.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/combofill.h"
#include "coreui/documents/partnerpanel.h"
#include "platform/base/messages.h"
#include "platform/base/usererror.h"
#include "platform/grid/gridview.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/forms.h"
#include "platform/ui/inputfilter.h"
#include "platform/ui/periodmenu.h"
#include "platform/ui/windowing.h"
#include "core/documents/documents.h"
#include "posting/audit/cancelaudit.h"
#include "posting/store/docdate.h"
#include "posting/kinds/purchase_posting.h"
#include "posting/kinds/loan_posting.h"
#include "sales/khjh_add.h"
#include "sales/khjh_hh.h"
#include "sales/khjh_query.h"
#include "sales/khjh_sele.h"
#include "sales/rules/khjh_store.h"
#include "sales/khjh_support.h"
#include "sales/khjh_xs.h"
#include "coreui/documents/modidate.h"
#include "coreui/detail.h"
#include "coreui/exportpath.h"
#include "platform/base/paths.h"
#include "platform/report/report.h"
#include "posting/print/documentprint.h"
#include "posting/store/printdata.h"
#include "coreui/documents/docprint.h"
#include "core/state/dates.h"
#include "platform/ui/guard.h"

namespace {

// The store and posting calls take dates as text, and this gives them one fixed form, for example
// 2024-03-05.
QString isoDate(const QDateEdit* e) { return e->date().toString(QStringLiteral("yyyy-MM-dd")); }

// An empty result means no restriction. The operator's number comes back only when csCgyh is "1"
// and the role is not admin; the pending list and the choice of warehouses both depend on it.
QString boundOperator() {
  return settings::csCgyh == QLatin1String("1") && !state::isAdminRole() ? state::curOperatorSn : QString();
}

// The question names direct auditing unless the setting says no.
bool auditsOnSave() { return settings::csShdj != QLatin1String("0") && settings::csShdj != QLatin1String("False"); }

// Without a current row the text is empty, and toLongLong turns that into 0. The handlers rely on
// this: they test for an empty number or a zero id instead of checking the selection themselves.
QString rowText(grid::GridView* g, const char* column) {
  const int r = g->currentRow();
  return r < 0 ? QString() : db::valueText(g->model()->value(r, QString::fromLatin1(column)));
}

// The button starts without a parent. Qt gives it one when its layout is attached to a widget, so
// the layout passed in must end up inside the tab, or the button is neither shown nor owned.
QPushButton* button(const char* caption, QBoxLayout* into) {
  auto* b = new QPushButton(QString::fromUtf8(caption));
  into->addWidget(b);
  return b;
}

// Whole rows are selected and cells can't be edited in place, because changes go through the
// dialogs and store calls and the grid is then filled again. The caller's layout gives the grid
// its parent.
grid::GridView* listGrid() {
  auto* g = new grid::GridView;
  g->setFooterVisible(true);
  g->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
  return g;
}

const khjh::Captions kLineCaptions = {{"g_sn", "商品编号"}, {"g_name", "商品名称"}, {"dw_name", "单位"},
                                      {"gg_name", "款型说明"}, {"color_name", "颜色"}, {"jh_sl", "数量"}};

}  // namespace

// The tab signal is connected after the pages are added, so adding them starts no search. The tab
// positions 0, 1 and 2 are also tested in the key handlers, so a change of page order has to be
// made there too.
TF_Khjhgl::TF_Khjhgl(QWidget* parent) : BaseDialog(parent) {
  setWindowTitle(QStringLiteral("客户借货管理"));
  auto* top = new QVBoxLayout(this);
  cxPage = new QTabWidget;
  cxPage->addTab(buildEntryTab(), QStringLiteral("客户借货"));
  cxPage->addTab(buildPendingTab(), QStringLiteral("待审核借货单"));
  cxPage->addTab(buildQueryTab(), QStringLiteral("借货查询"));
  top->addWidget(cxPage);
  connect(cxPage, &QTabWidget::currentChanged, this, [this](int tab) {
    // FormActivate moves to the first tab while loading_ is set, and that move must not start a
    // search.
    if (loading_) return;
    if (tab == 1) {
      tKhName2->clear();
      btnSearch2Click();
    } else if (tab == 2) {
      // Entering the query tab resets the period to the current month up to today: on 17 May it
      // runs from 1 May to 17 May. The dates and the key are set before the search, which would
      // otherwise run with the previous ones.
      const QDate today = dates::currentDate();
      tdate31->setDate(QDate(today.year(), today.month(), 1));
      tdate32->setDate(today);
      tKhName3->clear();
      btnSearch3Click();
    }
  });
  // The size is set after the tabs are built because resizeEvent uses the lower panels and grids
  // that they create.
  resize(1200, 720);
}

// Builds the new-loan page. The customer panel sits hidden between the header and the lines until
// the button or typing in the name box brings it up, and its picked signal ends in setCustomer.
QWidget* TF_Khjhgl::buildEntryTab() {
  auto* tab = new QWidget;
  auto* v = new QVBoxLayout(tab);
  auto* head = new QGridLayout;
  gldjh = new QLabel;
  head->addWidget(new QLabel(QStringLiteral("单号")), 0, 0);
  head->addWidget(gldjh, 0, 1);
  tkh = new QLineEdit;
  tkh->setMaxLength(32);
  tkh->setPlaceholderText(QStringLiteral("输入编号,名称,拼音简码,联系电话,联系地址进行查询"));
  auto* btnSeleGhs = new QToolButton;
  btnSeleGhs->setText(QStringLiteral("…"));
  head->addWidget(new QLabel(QStringLiteral("客户名称：")), 0, 2);
  head->addWidget(tkh, 0, 3);
  head->addWidget(btnSeleGhs, 0, 4);
  comCk = new CodeCombo;
  head->addWidget(new QLabel(QStringLiteral("出货仓库：")), 0, 5);
  head->addWidget(comCk, 0, 6);
  dateCg = new QDateEdit;
  dateCg->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  dateCg->setCalendarPopup(true);
  head->addWidget(new QLabel(QStringLiteral("借货日期：")), 1, 0);
  head->addWidget(dateCg, 1, 1);
  comUser = new CodeCombo;
  head->addWidget(new QLabel(QStringLiteral("经办人：")), 1, 2);
  head->addWidget(comUser, 1, 3);
  tnote = new QLineEdit;
  tnote->setMaxLength(100);
  head->addWidget(new QLabel(QStringLiteral("备注：")), 1, 5);
  head->addWidget(tnote, 1, 6);
  v->addLayout(head);
  RzPanelKh = new PartnerPanel(PartnerPanel::customers(), tab);
  RzPanelKh->hidePanel();
  v->addWidget(RzPanelKh);
  cxGrid = listGrid();
  cxGrid->setSummary(QStringLiteral("jh_sl"), grid::Summary::Sum);
  v->addWidget(cxGrid, 1);
  auto* buttons = new QHBoxLayout;
  auto* btnAddOld = button("添加商品(F2)", buttons);
  btnModi = button("修改", buttons);
  btnDel = button("删除", buttons);
  btnPrin = button("打印", buttons);
  buttons->addStretch();
  btnOK = button("保存(F5)", buttons);
  auto* btnCancel = button("退出(Esc)", buttons);
  v->addLayout(buttons);

  connect(btnSeleGhs, &QToolButton::clicked, this, [this] { RzPanelKh->showAll(); });
  // textEdited fires for typing but not for setText, so the name that setCustomer writes into the
  // box doesn't start another filter.
  connect(tkh, &QLineEdit::textEdited, this, [this](const QString& t) { RzPanelKh->showFiltered(t.trimmed()); });
  connect(RzPanelKh, &PartnerPanel::picked, this, &TF_Khjhgl::setCustomer);
  // FormActivate and dateCgChange both set the date themselves. Without the flag each of these
  // would run the change handler again and renumber the loan in the middle of their work.
  connect(dateCg, &QDateEdit::dateChanged, this, [this] {
    if (!loading_) dateCgChange();
  });
  connect(btnAddOld, &QPushButton::clicked, this, &TF_Khjhgl::btnAddOldClick);
  connect(btnModi, &QPushButton::clicked, this, &TF_Khjhgl::btnModiClick);
  connect(btnDel, &QPushButton::clicked, this, &TF_Khjhgl::btnDelClick);
  connect(btnOK, &QPushButton::clicked, this, &TF_Khjhgl::btnOKClick);
  connect(btnCancel, &QPushButton::clicked, this, &TF_Khjhgl::reject);
  connect(btnPrin, &QPushButton::clicked, this, &TF_Khjhgl::btnPrinClick);
  return tab;
}

// Builds the pending page: documents above, the lines of the selected one below. The lower part is
// one widget so that resizeEvent can give it a fixed height.
QWidget* TF_Khjhgl::buildPendingTab() {
  auto* tab = new QWidget;
  auto* v = new QVBoxLayout(tab);
  auto* search = new QHBoxLayout;
  search->addWidget(new QLabel(QStringLiteral("请输入客户/单据号/备注/仓库信息进行查询：")));
  tKhName2 = new QLineEdit;
  tKhName2->setPlaceholderText(QStringLiteral("回车键开始查询"));
  search->addWidget(tKhName2);
  auto* btnSearch2 = button("查询(F2)", search);
  auto* btnCheck = button("审核全部", search);
  auto* btnDeleDoc = button("删除单据", search);
  auto* btnDate = button("更改日期", search);
  auto* btnChaKan1 = button("查看单据", search);
  auto* btnExport = button("导出", search);
  auto* btnExit1 = button("退出", search);
  search->addStretch();
  v->addLayout(search);
  cxGrid21 = listGrid();
  v->addWidget(cxGrid21, 1);
  lowerPanel2 = new QWidget;
  auto* lowerBox = new QVBoxLayout(lowerPanel2);
  lowerBox->setContentsMargins(0, 0, 0, 0);
  auto* lower = new QHBoxLayout;
  lower->addWidget(new QLabel(QStringLiteral("客户借货明细：")));
  gname = new QLabel;
  lower->addWidget(gname);
  auto* linkMx = new QPushButton(QStringLiteral("查看详细数量"));
  linkMx->setFlat(true);
  lower->addWidget(linkMx);
  lower->addStretch();
  btnAdd = button("新增商品", lower);
  btnTab2Modi = button("修改商品", lower);
  btnDele = button("删除商品", lower);
  lowerBox->addLayout(lower);
  cxGrid22 = listGrid();
  cxGrid22->setSummary(QStringLiteral("jh_sl"), grid::Summary::Sum);
  lowerBox->addWidget(cxGrid22);
  v->addWidget(lowerPanel2);

  auto* menu = new QMenu(this);
  menu->addAction(QStringLiteral("审核单据(&X)"), this, &TF_Khjhgl::checkSelected);
  menu->addAction(QStringLiteral("查看单据(&Y)"), this, &TF_Khjhgl::btnChaKan1Click);
  menu->addAction(QStringLiteral("删除单据(&Z)"), this, &TF_Khjhgl::btn_DeleClick);
  // The menu acts on the current row, so it is withheld when the list is empty. Positions in this
  // signal are relative to the viewport of a scrolling view, which is why the viewport does the
  // mapping.
  cxGrid21->view()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(cxGrid21->view(), &QWidget::customContextMenuRequested, this, [this, menu](const QPoint& at) {
    if (cxGrid21->recordCount() > 0) menu->popup(cxGrid21->view()->viewport()->mapToGlobal(at));
  });
  inputfilter::install(tKhName2);
  connect(btnSearch2, &QPushButton::clicked, this, &TF_Khjhgl::btnSearch2Click);
  connect(btnCheck, &QPushButton::clicked, this, &TF_Khjhgl::btn_CheckClick);
  connect(btnDeleDoc, &QPushButton::clicked, this, &TF_Khjhgl::btn_DeleClick);
  connect(btnDate, &QPushButton::clicked, this, &TF_Khjhgl::btn_DateClick);
  connect(btnChaKan1, &QPushButton::clicked, this, &TF_Khjhgl::btnChaKan1Click);
  connect(btnExport, &QPushButton::clicked, this, &TF_Khjhgl::btn_ExportClick);
  connect(btnExit1, &QPushButton::clicked, this, &TF_Khjhgl::reject);
  connect(linkMx, &QPushButton::clicked, this, &TF_Khjhgl::linkMxClick);
  connect(cxGrid21->view(), &QAbstractItemView::doubleClicked, this, &TF_Khjhgl::btnChaKan1Click);
  connect(btnAdd, &QPushButton::clicked, this, &TF_Khjhgl::btnAddClick);
  connect(btnTab2Modi, &QPushButton::clicked, this, &TF_Khjhgl::btnTab2ModiClick);
  connect(btnDele, &QPushButton::clicked, this, &TF_Khjhgl::btnDeleClick);
  // Moving through the documents reloads the lines below. The connection belongs to the selection
  // model that the view has at this point, so giving the view another model later would need a new
  // connection.
  connect(cxGrid21->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this] { setShspList(); });
  return tab;
}

// The page is a LoanQueryTab that builds its own widgets, and the members set here are aliases
// into it. The rest of the form can then use its boxes and grids by the same kind of names as on
// the other tabs. The buttons appear in the order in which they are added below.
QWidget* TF_Khjhgl::buildQueryTab() {
  auto* tab = new LoanQueryTab;
  queryTab_ = tab;
  tdate31 = tab->fromBox();
  tdate32 = tab->toBox();
  btnMenu3 = tab->periodButton();
  btnMenu3->setText(QStringLiteral("▼"));
  lMsg = tab->keyLabel;
  tKhName3 = tab->keyBox();
  tKhName1 = tab->partnerBox();
  RzPanel_Kh = tab->partnerPanel(stats::Partners::Customers);
  rDjb = qobject_cast<QRadioButton*>(tab->viewButton(LoanQueryTab::Documents));
  rMxb = qobject_cast<QRadioButton*>(tab->viewButton(LoanQueryTab::Lines));
  cxGrid31 = tab->mainGrid(LoanQueryTab::Documents);
  cxGrid32 = tab->lowerGrid(LoanQueryTab::Documents);
  cxGrid33 = tab->mainGrid(LoanQueryTab::Lines);
  gname3 = tab->customer;
  lowerPanel3 = tab->lowerPanel;
  auto* btnSearch3 = new QPushButton(QStringLiteral("查询(F2)"));
  tab->filterLayout()->addWidget(btnSearch3);
  connect(btnSearch3, &QPushButton::clicked, this, &TF_Khjhgl::btnSearch3Click);

  tab->addButton(QStringLiteral("客户还货"), [this] { btn_KhhhClick(); });
  tab->addButton(QStringLiteral("借转销售"), [this] { btn_JzxsClick(); });
  tab->addButton(QStringLiteral("取消审核"), [this] { btn_unCheckClick(); });
  tab->buttonLayout()->addWidget(tab->printButton());
  tab->onPrint = [this] { btn_Prin3Click(); };
  tab->addButton(QStringLiteral("查看单据"), [this] { btnChakan2Click(); });
  tab->buttonLayout()->addWidget(tab->exportButton());
  tab->onExport = [this] { btn_Export3Click(); };
  tab->buttonLayout()->addWidget(tab->exitButton());
  tab->buttonLayout()->addStretch();
  // This removes just the links from the exit button to the tab itself. The button then closes the
  // whole form through reject, which asks about unsaved lines.
  disconnect(tab->exitButton(), nullptr, tab, nullptr);
  connect(tab->exitButton(), &QPushButton::clicked, this, &TF_Khjhgl::reject);
  connect(tab->linkMx, &QPushButton::clicked, this, &TF_Khjhgl::linkMx3Click);
  // Both main grids share one handler, which uses rMxb to find out which of them is in view.
  for (grid::GridView* g : {cxGrid31, cxGrid33})
    connect(g->view(), &QAbstractItemView::doubleClicked, this, &TF_Khjhgl::btnChakan2Click);
  return tab;
}

// ---------------------------------------------------------------- new loan

void TF_Khjhgl::FormActivate() {
  loading_ = true;
  cxPage->setCurrentIndex(0);
  RzPanelKh->hidePanel();
  db::Database& db = dm().db();
  setCustomer(defaultCustomerSn(db), defaultCustomerName(db));
  tnote->clear();
  rDjb->setChecked(true);
  dateCg->setDate(dates::currentDate());
  // The handler chosen earlier is remembered by name across the refill. An empty box selects the
  // first entry, and a name that is no longer listed gives -1, which leaves nothing selected.
  const QString shown = comUser->currentText();
  fillUserCombo(comUser, QStringLiteral("u_xs"), {});
  comUser->setCurrentIndex(shown.isEmpty() ? 0 : comUser->findText(shown));
  // An unrestricted operator gets the entries of qmx_ckxx, while a bound one gets what
  // stats::warehouseItems returns.
  if (boundOperator().isEmpty())
    fillCodeCombo(comCk, QStringLiteral("qmx_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                  QStringLiteral("id"), {});
  else
    fillCombo(comCk, stats::warehouseItems(db));
  const int def = comCk->findText(defaultWarehouseName(db));
  // The default warehouse wins if it is listed, then the first entry, and an empty list leaves no
  // selection. btnAddOldClick catches that last case before lines can be added.
  comCk->setCurrentIndex(def >= 0 ? def : (comCk->count() > 0 ? 0 : -1));
  RzPanelKh->reload();
  RzPanel_Kh->reload();
  queryTab_->setPartner({}, {});
  loading_ = false;
  newLoan();
}

// Takes a free number for the date shown and opens the grid on it. The grid can already hold lines
// here if working rows exist under that number for this operator.
void TF_Khjhgl::newLoan() {
  docNo_ = khjh::freeLoanNo(dm().db(), isoDate(dateCg));
  gldjh->setText(docNo_);
  openGridViewData();
}

// Sets the number and the name together, since saving uses curCustomerSn_ and not the text in the
// box.
void TF_Khjhgl::setCustomer(const QString& sn, const QString& name) {
  curCustomerSn_ = sn;
  tkh->setText(name);
  RzPanelKh->hidePanel();
  if (settings::csXsyh == QLatin1String("1")) {
    // The handover object stays alive through the fill call, which gets the customer from shared
    // state and not as an argument.
    const state::HandOver h{{state::curCustomerSn, sn}};
    fillCustomerUserCombo(comUser, QStringLiteral("u_name"), QStringLiteral("u_sn"), {});
  }
}

void TF_Khjhgl::openGridViewData() {
  khjh::fillGrid(cxGrid, khjh::workingLines(dm().db(), docNo_, state::curOperatorName), kLineCaptions);
  setButtons();
}

// The warehouse is locked once a line exists, because the picker was opened with the warehouse
// chosen at that time. Deleting the last line unlocks it. Printing needs a line too, and a true
// csBcqdy hides it altogether.
void TF_Khjhgl::setButtons() {
  const bool lines = cxGrid->recordCount() > 0;
  btnModi->setVisible(lines);
  btnDel->setVisible(lines);
  btnPrin->setVisible(lines && !settings::isTrue(settings::csBcqdy));
  comCk->setEnabled(!lines);
}

// A refused future date is put back to today, and the work then goes on with today.
// changeEntryDate gets the old number and returns the one to use from now on, so docNo_ has to be
// replaced before the grid is read, or the lines would be looked up under the old number.
void TF_Khjhgl::dateCgChange() {
  if (!khjh::futureDateAllowed(dateCg->date())) {
    loading_ = true;
    dateCg->setDate(dates::currentDate());
    loading_ = false;
  }
  docNo_ = khjh::changeEntryDate(dm().db(), docNo_, isoDate(dateCg), state::curOperatorName);
  gldjh->setText(docNo_);
  openGridViewData();
}

// Serves both new and pending loans: a header id of 0 stands for a loan not saved yet. The opener
// data must be set before prepare, and both before the modal run.
void TF_Khjhgl::openPicker(const QString& docNo, const QString& date, const QString& warehouse, qint64 headerId) {
  auto& picker = forms::get<TF_Khjhgl_Add>();
  picker.setOpener({docNo, date, headerId, warehouse, {}});
  // The picker gets its way of running the line editor from here. True means that the editor was
  // accepted.
  picker.runEditor = [](LineEditor& editor) {
    windowing::runModal(editor);
    return editor.result() == QDialog::Accepted;
  };
  picker.prepare();
  windowing::runModal(picker);
}

void TF_Khjhgl::btnAddOldClick() {
  if (comCk->count() == 0) {
    msg::notify(QStringLiteral("请添加仓库信息！"));
    return;
  }
  {
    const state::HandOver h{{state::docFormTag, QStringLiteral("khjh")}};
    openPicker(docNo_, isoDate(dateCg), comCk->code(), 0);
  }
  const QString written = forms::get<TF_Khjhgl_Add>().writtenDocNo();
  // The lines can end up under another number than the one passed in. The form then follows that
  // number, since the grid and the save both go by docNo_.
  if (!written.isEmpty() && written != docNo_) {
    docNo_ = written;
    gldjh->setText(docNo_);
  }
  openGridViewData();
  comUser->setFocus();
}

// The mode and the goods number travel through shared state, the other values through setOpener.
// The mode is "khjh" for lines of the new loan and "khjh_modish" for lines of a pending one.
void TF_Khjhgl::openEditor(const QString& mode, const QString& goods, qint64 lineId, const QString& warehouse,
                           const QString& date) {
  const state::HandOver h{{state::editMode, mode}, {state::curGoodsSn, goods}};
  auto& editor = forms::get<TF_Khjhgl_Sele>();
  editor.setOpener({docNo_, date, warehouse, lineId, 0, 0});
  editor.prepare();
  windowing::runModal(editor);
}

qint64 TF_Khjhgl::selectedLineId(grid::GridView* g) const { return rowText(g, "id").toLongLong(); }
QString TF_Khjhgl::selectedGoods(grid::GridView* g) const { return rowText(g, "g_sn"); }

void TF_Khjhgl::btnModiClick() {
  const qint64 id = selectedLineId(cxGrid);
  if (!id) return;
  openEditor(QStringLiteral("khjh"), selectedGoods(cxGrid), id, comCk->code(), isoDate(dateCg));
  openGridViewData();
}

void TF_Khjhgl::btnDelClick() {
  const qint64 id = selectedLineId(cxGrid);
  if (!id || !msg::ask(QStringLiteral("您确定要删除当前选中的商品吗！"))) return;
  khjh::deleteLine(dm().db(), id);
  openGridViewData();
}

// The checks come before the question, so the user isn't asked to confirm a loan that would be
// refused. The save has a guard of its own, and a refusal there also returns early and leaves the
// form as it is.
void TF_Khjhgl::btnOKClick() {
  db::Database& db = dm().db();
  const khjh::LoanHeader h{docNo_, isoDate(dateCg), curCustomerSn_, comCk->code(), comUser->code(), tnote->text()};
  if (!ui::guard(this, [&] { khjh::checkSave(db, h, state::curOperatorName); })) return;
  const bool audit = auditsOnSave();
  const QString question =
      audit ? QStringLiteral("单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“借货查询”功能中取消审核！")
            : QStringLiteral("单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的借货单，可以在“待审核借货"
                             "\r\n\r\n单”面板中，进行修改及审核操作！");
  if (!msg::ask(question)) return;
  QString saved;
  if (!ui::guard(this, [&] { saved = khjh::saveLoan(db, h, state::curOperatorName); })) return;
  // The question said the loan is audited at once: it is, unless its
  // period is closed.
  if (audit) {
    // The number returned by the save is used from here on, not docNo_. The loan is already stored
    // at this point, so a refused period gives a message and leaves it unaudited.
    const QString period = posting::checkPeriod(saved, h.date);
    if (period != QLatin1String("ok")) msg::notify(period);
    else checkDj(saved);
  }
  // Starting over clears the note, returns to the first tab and draws the next number.
  FormActivate();
}

bool TF_Khjhgl::FormClose() {
  if (cxGrid->recordCount() > 0) {
    switch (msg::askCancel(QStringLiteral("当前单据还未保存，是否保存？"))) {
      case msg::Answer::Yes:
        btnOKClick();
        break;
      case msg::Answer::No:
        // The working lines are database rows, so they would outlive the form if they were not
        // removed here.
        khjh::discardWorking(dm().db(), docNo_, state::curOperatorName);
        break;
      default:
        return false;
    }
  }
  // The base version is called by name because this class's reject leads back to FormClose; a
  // plain reject() would recurse without end.
  BaseDialog::reject();
  return true;
}

// The exit buttons come through here, so leaving by them asks about unsaved lines as well.
void TF_Khjhgl::reject() { FormClose(); }

// F5 confirms the query's customer panel when it is up, otherwise it saves
// the new loan, and only from its own tab.
void TF_Khjhgl::confirmKey() {
  if (RzPanel_Kh->shown()) RzPanel_Kh->btnGhsOKClick();
  else if (cxPage->currentIndex() == 0) btnOKClick();
}

// With the query's customer panel up, the key puts away the panel and leaves the form open. A
// second press then closes the form.
void TF_Khjhgl::closeKey() {
  if (RzPanel_Kh->shown()) RzPanel_Kh->hidePanel();
  else FormClose();
}

void TF_Khjhgl::searchKey() {
  if (cxPage->currentIndex() == 1) btnSearch2Click();
  else if (cxPage->currentIndex() == 2) btnSearch3Click();
}

// ---------------------------------------------------------------- pending

void TF_Khjhgl::btnSearch2Click() {
  khjh::fillGrid(cxGrid21, khjh::pendingLoans(dm().db(), sanitizeText(tKhName2->text().trimmed()), boundOperator()),
                 {{"gl_djh", "单据号"},
                  {"jh_rq", "借货日期"},
                  {"kh_name", "客户名称"},
                  {"ck_name", "仓库"},
                  {"u_name", "经办人"},
                  {"a_name", "操作员"},
                  {"jh_note", "备注"}});
  if (cxGrid21->recordCount() > 0) cxGrid21->setCurrentRow(0);
  // The lines are loaded explicitly because an empty result selects no row, and the lines of a
  // former document would otherwise stay below. Focus moves only when this tab is in front.
  setShspList();
  if (cxPage->currentIndex() == 1) cxGrid21->view()->setFocus();
}

QString TF_Khjhgl::selectedPendingNo() const { return rowText(cxGrid21, "gl_djh"); }
qint64 TF_Khjhgl::selectedPendingId() const { return rowText(cxGrid21, "id").toLongLong(); }

// Without a selected document the caption is cleared, the three line buttons are disabled and an
// empty result set empties the lower grid.
void TF_Khjhgl::setShspList() {
  const QString no = selectedPendingNo();
  gname->setText(no.isEmpty() ? QString() : rowText(cxGrid21, "kh_name") + " " + no);
  for (QPushButton* b : {btnAdd, btnTab2Modi, btnDele}) b->setEnabled(!no.isEmpty());
  khjh::fillGrid(cxGrid22, no.isEmpty() ? db::ResultSet{} : khjh::loanLines(dm().db(), no),
                 {{"gl_djh", "单据号"},
                  {"g_sn", "商品编号"},
                  {"g_name", "商品名称"},
                  {"dw_name", "单位"},
                  {"gg_name", "款型说明"},
                  {"jh_sl", "数量"},
                  {"a_name", "操作员"}});
}

// Audits one loan inside its own guard, so callers need none.
void TF_Khjhgl::checkDj(const QString& docNo) {
  ui::guard(this, [&] {
    // The owner is read before posting, while the loan is still pending: the query accepts a
    // status of 0 or null. Should several rows match, the one with the lowest id counts.
    const QString owner = db::valueText(dm().db().scalar(
        "SELECT a_name FROM qmx_khjh WHERE gl_djh=? AND coalesce(jh_status,0)=0 ORDER BY id LIMIT 1", {docNo}));
    posting::checkLoan(dm().db(), docNo, posting::PostingContext::current(), owner);
  });
}

void TF_Khjhgl::btn_CheckClick() {
  if (cxGrid21->recordCount() == 0 ||
      !msg::ask(QStringLiteral("您的操作将审核当前列表中所有未审核的单据，确认吗？\r\n\r\n（如需审核某个单据，请按右键！）")))
    return;
  // The numbers are collected first, so the loop does not depend on the grid while documents are
  // posted. The list is read again once, at the end.
  QStringList numbers;
  for (int r = 0; r < cxGrid21->recordCount(); ++r)
    numbers << db::valueText(cxGrid21->model()->value(r, QStringLiteral("gl_djh")));
  for (const QString& no : numbers) checkDj(no);
  btnSearch2Click();
}

void TF_Khjhgl::checkSelected() {
  const QString no = selectedPendingNo();
  if (no.isEmpty() || !msg::ask(QStringLiteral("您确定要审核当前选中的单据吗！"))) return;
  checkDj(no);
  btnSearch2Click();
}

void TF_Khjhgl::btn_DeleClick() {
  const qint64 id = selectedPendingId();
  if (id && msg::ask(QStringLiteral("您确定要删除“待审核”单据吗！")))
    khjh::deletePendingLoan(dm().db(), id, state::curOperatorName);
  btnSearch2Click();
}

void TF_Khjhgl::btn_DateClick() {
  const qint64 id = selectedPendingId();
  if (!id) return;
  // The tag serves as the dialog's answer: still empty afterwards means that nothing was
  // confirmed. It is cleared before, so an old value can't pass for a confirmation, and again at
  // the end for the next user of the tag.
  state::handoverTag.clear();
  auto& dialog = forms::get<TF_ModiDate>();
  dialog.setDocument(selectedPendingNo(), rowText(cxGrid21, "jh_rq"));
  windowing::runModal(dialog);
  if (!state::handoverTag.isEmpty()) {
    // The loan's own lines and cells go with it; the number of the new-loan
    // tab is never taken, so its lines stay where they are.
    ui::guard(this, [&] {
      posting::Redate r;
      r.headerId = id;
      r.newDate = dialog.chosenDate();
      r.proposedNo = dialog.gldjh->text();
      r.avoidNo = docNo_;
      const posting::RedateResult moved = posting::moveToDate(dm().db(), *documents::kindByPrefix(QStringLiteral("JH")), r);
      if (!moved.refusal.isEmpty()) msg::notify(moved.refusal);
      btnSearch2Click();
      // The move can change the number, so the row is found again by the number returned, not by
      // its former position.
      for (int r = 0; r < cxGrid21->recordCount(); ++r)
        if (db::valueText(cxGrid21->model()->value(r, QStringLiteral("gl_djh"))) == moved.docNo)
          cxGrid21->setCurrentRow(r);
      setShspList();
    });
  }
  state::handoverTag.clear();
}

void TF_Khjhgl::btnAddClick() {
  const QString no = selectedPendingNo();
  if (no.isEmpty()) return;
  {
    // Another tag than for a new loan, together with the real header id, tells the picker that it
    // adds to a saved pending document.
    const state::HandOver h{{state::docFormTag, QStringLiteral("khjhsh")}};
    openPicker(no, rowText(cxGrid21, "jh_rq"), rowText(cxGrid21, "ck_sn"), selectedPendingId());
  }
  setShspList();
}

// The date is cut to ten characters, so "2024-03-05 10:20:00" is passed as "2024-03-05". The row
// position is restored after the reload if the list still reaches that far.
void TF_Khjhgl::btnTab2ModiClick() {
  const qint64 id = selectedLineId(cxGrid22);
  if (!id) return;
  const int row = cxGrid22->currentRow();
  openEditor(QStringLiteral("khjh_modish"), selectedGoods(cxGrid22), id, rowText(cxGrid21, "ck_sn"),
             rowText(cxGrid21, "jh_rq").left(10));
  setShspList();
  if (row < cxGrid22->recordCount()) cxGrid22->setCurrentRow(row);
}

void TF_Khjhgl::btnDeleClick() {
  const qint64 id = selectedLineId(cxGrid22);
  if (!id || !msg::ask(QStringLiteral("您确定要删除当前选中的商品吗！"))) return;
  // A true result calls for reading the document list again, not just the lines of the selected
  // document.
  if (khjh::deletePendingLine(dm().db(), selectedPendingId(), id)) btnSearch2Click();
  else setShspList();
}

// ---------------------------------------------------------------- query

void TF_Khjhgl::setQueryCustomer(const QString& sn, const QString& name) {
  queryTab_->setPartner(sn, name);
  btnSearch3Click();
}

void TF_Khjhgl::showLines(bool lines) {
  queryTab_->setCurrentView(lines ? LoanQueryTab::Lines : LoanQueryTab::Documents);
}

void TF_Khjhgl::btnSearch3Click() { queryTab_->search(); }

// Returns true if the field was one of the two search boxes and its search has run; false tells
// the caller that nothing was done.
bool TF_Khjhgl::enterKey(QWidget* field) {
  if (field == tKhName2) btnSearch2Click();
  else if (field == tKhName3) btnSearch3Click();
  else return false;
  return true;
}

// Forms up to 650 high get a fixed 245. Above that, 260 is taken off and the rest halved, so a
// height of 720 gives 230.
int TF_Khjhgl::lowerPanelHeight(int formHeight) { return formHeight <= 650 ? 245 : (formHeight - 260) / 2; }

void TF_Khjhgl::resizeEvent(QResizeEvent* e) {
  BaseDialog::resizeEvent(e);
  const int h = lowerPanelHeight(height());
  for (QWidget* panel : {lowerPanel2, lowerPanel3}) panel->setFixedHeight(h);
  // The grids are 36 lower than their panels to leave room for what stands above them: a panel of
  // 230 holds a grid of 194.
  for (grid::GridView* g : {cxGrid22, cxGrid32}) g->setFixedHeight(h - 36);
}

void TF_Khjhgl::setKhjh6Value() { queryTab_->loadLower(); }

void TF_Khjhgl::btn_unCheckClick() {
  if (rMxb->isChecked()) {
    msg::notify(QStringLiteral("取消审核操作只能在“单据表”进行。"));
    return;
  }
  const QString no = rowText(cxGrid31, "gl_djh");
  if (no.isEmpty()) return;
  // The cancel routines report through this shared value, so it is cleared first. A prefix other
  // than JH or HH leaves it empty, and the list is then not searched again.
  state::cancelResult.clear();
  // The cancel routines move the colour x size stock back themselves.
  if (no.startsWith(QLatin1String("JH"))) posting::cancelAuditLoan(no);
  else if (no.startsWith(QLatin1String("HH"))) posting::cancelAuditLoanReturn(no);
  if (state::cancelResult == QLatin1String("ok")) btnSearch3Click();
}

// Decides whether the selected line can still be returned or sold, for both buttons. It needs the
// line view, since a document row carries no single line to settle.
bool TF_Khjhgl::settleGate(const char* settledText) {
  if (rDjb->isChecked()) {
    msg::notify(QStringLiteral("商品还货操作只能在“明细表”进行。"));
    return false;
  }
  // A missing row gives an empty number and fails the JH test too, so the row index below is
  // valid. This refusal is silent.
  if (cxGrid33->recordCount() == 0 || !rowText(cxGrid33, "gl_djh").startsWith(QLatin1String("JH"))) return false;
  const int r = cxGrid33->currentRow();
  const auto num = [&](const char* c) { return cxGrid33->model()->value(r, QString::fromLatin1(c)).toDouble(); };
  // Sold and returned quantities count together. Of 10 lent, 4 sold and 6 returned make 10 and the
  // line is settled; with 5 returned the sum is 9 and the line passes.
  if (num("jh_xssl") + num("jh_hhsl") >= num("jh_sl")) {
    msg::notify(QString::fromUtf8(settledText));
    return false;
  }
  return true;
}

namespace {
// Needs a current row, which settleGate has already ensured for both callers. The values are given
// by position, so their order must follow the fields of LentLineView.
LentLineView lentLineOf(grid::GridView* g) {
  const int r = g->currentRow();
  const auto t = [&](const char* c) { return db::valueText(g->model()->value(r, QString::fromLatin1(c))); };
  const auto n = [&](const char* c) { return g->model()->value(r, QString::fromLatin1(c)).toDouble(); };
  return {t("id").toLongLong(), t("gl_djh"), t("g_sn"), t("g_name"), t("jh_rq"), t("kh_sn"), t("kh_name"),
          t("ck_sn"), t("ck_name"), n("jh_sl"), n("jh_dj"), n("g_sj"), n("g_lsj")};
}
}  // namespace

void TF_Khjhgl::btn_KhhhClick() {
  if (!settleGate("该商品已经还货结束，无需还货！")) return;
  auto& dialog = forms::get<TF_Khjhgl_Hh>();
  dialog.setLine(lentLineOf(cxGrid33));
  windowing::runModal(dialog);
  btnSearch3Click();
}

void TF_Khjhgl::btn_JzxsClick() {
  if (!settleGate("该商品已经还货结束，不能销售！")) return;
  auto& dialog = forms::get<TF_Khjhgl_Xs>();
  dialog.setLine(lentLineOf(cxGrid33));
  windowing::runModal(dialog);
  btnSearch3Click();
}

// ---------------------------------------------------------------- printing

db::Statement TF_Khjhgl::setPrinPara(report::Report& r, const QString& docNo, const QString& mode) {
  db::Database& db = dm().db();
  const db::Statement lines = posting::buildPrintSql(db, docNo, QStringLiteral("khjh"), state::curOperatorName);
  r.load(paths::inProgram(QStringLiteral("report/khjh.fr3")));
  if (mode == QLatin1String("2")) {
    posting::printDocument(r, docNo, QStringLiteral("khjh"));
  } else if (mode == QLatin1String("1")) {
    const db::ResultSet k =
        db.query("SELECT kh_lxr, kh_tele, kh_address FROM qmx_khxx WHERE kh_sn=?", {curCustomerSn_});
    // A customer without a row in qmx_khxx prints with empty contact fields.
    const auto customer = [&](const char* c) { return k.empty() ? QString() : k.text(0, QString::fromLatin1(c)); };
    const QList<std::pair<const char*, QString>> values = {
        {"comName", settings::cName},        {"comTele", settings::cTele},
        {"comLxr", settings::cLxr},          {"comAddress", settings::cAddress},
        {"djh", docNo},                      {"ckName", comCk->currentText()},
        {"jhDate", isoDate(dateCg)},         {"Note", tnote->text().trimmed()},
        {"uName", comUser->currentText()},   {"khName", tkh->text().trimmed()},
        {"khLxr", customer("kh_lxr")},       {"khTele", customer("kh_tele")},
        {"khAddress", customer("kh_address")}};
    // The values go through posting::quoted because a report variable is set as an expression, not
    // as plain text.
    for (const auto& [name, value] : values) r.setVariable(QString::fromLatin1(name), posting::quoted(value));
  }
  return lines;
}

void TF_Khjhgl::previewLoan(const QString& docNo, const QString& mode) {
  report::Report r;
  const db::Statement lines = setPrinPara(r, docNo, mode);
  // The callback goes to the showReport hook if one is set, otherwise to the preview window.
  posting::showWithLines(r, lines, [this](report::Report& shown) {
    showReport ? showReport(shown) : shown.showPreview(this);
  });
}

void TF_Khjhgl::btnPrinClick() {
  if (cxGrid->recordCount() > 0) previewLoan(docNo_, QStringLiteral("1"));
}

void TF_Khjhgl::btnChaKan1Click() {
  const QString no = selectedPendingNo();
  if (!no.isEmpty()) previewLoan(no, QStringLiteral("2"));
}

void TF_Khjhgl::btnChakan2Click() {
  // The radio button decides which grid is asked, because each view keeps its own current row.
  grid::GridView* g = rMxb->isChecked() ? cxGrid33 : cxGrid31;
  const QString no = rowText(g, "gl_djh");
  if (!no.isEmpty()) previewLoan(no, QStringLiteral("2"));
}

namespace {

void exportList(TF_Khjhgl& form, const grid::GridView& g) {
  if (g.recordCount() == 0) return;
  // The form's hook replaces the file dialog when set. An empty path is taken as cancelled and
  // writes nothing.
  const QString path = form.askExportPath ? form.askExportPath() : coreui::askExportPath(&form);
  if (!path.isEmpty()) coreui::exportGridTo(g, path);
}

void showCells(grid::GridView* g) {
  if (g->recordCount() == 0) return;
  showLineDetail(QStringLiteral("qmx_khjhspmx"), rowText(g, "g_sn"), rowText(g, "tid"));
}

}  // namespace

void TF_Khjhgl::btn_ExportClick() { exportList(*this, *cxGrid21); }
void TF_Khjhgl::btn_Export3Click() { exportList(*this, rMxb->isChecked() ? *cxGrid33 : *cxGrid31); }
void TF_Khjhgl::linkMxClick() { showCells(cxGrid22); }
void TF_Khjhgl::linkMx3Click() { showCells(cxGrid32); }

// The list reports of the query: one row per document or per line, with
// the period searched at their head.
void TF_Khjhgl::btn_Prin3Click() {
  const bool lines = rMxb->isChecked();
  grid::GridView* g = lines ? cxGrid33 : cxGrid31;
  if (g->recordCount() == 0) return;
  using C = report::ListColumn;
  const QString qty = QStringLiteral("#,##0.##");
  const QList<C> columns =
      lines ? QList<C>{C(QStringLiteral("商品编号"), "g_sn", 1.1),    C(QStringLiteral("商品名称"), "g_name", 1.5),
                       C(QStringLiteral("单位"), "dw_name", 0.5),     C(QStringLiteral("款型说明"), "gg_name", 1),
                       C(QStringLiteral("借货数量"), "jh_sl", 0.7, report::HAlign::Right, qty),
                       C(QStringLiteral("单据号"), "gl_djh", 1.3),    C(QStringLiteral("日期"), "jh_rq", 0.9),
                       C(QStringLiteral("还货数量"), "jh_hhsl", 0.7, report::HAlign::Right, qty),
                       C(QStringLiteral("销售数量"), "jh_xssl", 0.7, report::HAlign::Right, qty),
                       C(QStringLiteral("客户"), "kh_name", 1),       C(QStringLiteral("仓库"), "ck_name", 0.8),
                       C(QStringLiteral("经办人"), "u_name", 0.7),    C(QStringLiteral("备注"), "jh_note", 1)}
            : QList<C>{C(QStringLiteral("客户名称"), "kh_name", 1.5), C(QStringLiteral("单据号"), "gl_djh", 1.3),
                       C(QStringLiteral("日期"), "jh_rq", 0.9),       C(QStringLiteral("仓库名称"), "ck_name", 1),
                       C(QStringLiteral("经办人"), "u_name", 0.8),    C(QStringLiteral("操作员"), "a_name", 0.8),
                       C(QStringLiteral("备注"), "jh_note", 1.5)};
  // The rows are taken from the grid through khjh::shownRows, so nothing is queried again for the
  // printout.
  report::Report r = docprint::listReport(lines ? QStringLiteral("借货商品明细表") : QStringLiteral("客户借货单据表"),
                                          columns, {}, khjh::shownRows(*g), dates::currentDateTime());
  for (report::Band& b : r.layout().bands) {
    if (b.kind != report::BandKind::ReportTitle) continue;
    for (report::ReportObject& o : b.objects)
      if (o.text.startsWith(QStringLiteral("打印时间："))) {
        // The copy is made before the original is changed, so the period keeps the old position
        // and alignment while the print date moves to the right.
        report::ReportObject period = o;
        period.text = QStringLiteral("统计日期：[date1]至[date2]");
        o.text = QStringLiteral("打印日期：[printTime]");
        o.halign = report::HAlign::Right;
        b.objects.append(period);
        // Appending can move the list's storage, which invalidates both the loop's iterator and
        // the reference o. Leaving the loop at once keeps them from being used again.
        break;
      }
  }
  // These fill the [date1] and [date2] placeholders put into the title above.
  r.setVariable(QStringLiteral("date1"), posting::quoted(isoDate(tdate31)));
  r.setVariable(QStringLiteral("date2"), posting::quoted(isoDate(tdate32)));
  showReport ? showReport(r) : r.showPreview(this);
}
