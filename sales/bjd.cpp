/*
 * Builds the quotation screen, with one page for quotes to customers and one for quotes from
 * suppliers, and the dialog for its advanced search. makePage builds both pages, and the later
 * steps take a Page, so searching, printing and editing share their code. A search turns the
 * page's dates and texts into a statement in statementOf and refills the grid; adding, deleting
 * and a saved change end by searching again. The dialogs communicate through globals in state:
 * formParam for the answer, curGoodsSn and editMode for the price dialog. FormActivate has to run
 * before use, since it sets the dates, clears leftovers of an earlier opening and runs the first
 * search.
 */
#include "sales/bjd.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/combofill.h"
#include "coreui/documents/docprint.h"
#include "coreui/exportpath.h"
#include "coreui/formats.h"
#include "platform/base/messages.h"
#include "platform/grid/gridview.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/guard.h"
#include "platform/ui/inputfilter.h"
#include "platform/ui/periodmenu.h"
#include "platform/ui/windowing.h"
#include "sales/bjd_add.h"
#include "core/state/dates.h"

namespace {

// Used for the date boxes, the limits handed to the quotes filter and the printout alike, so a
// change here also changes the text the search works with.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// Puts the panel just under the given box, in the owner's coordinates, because the panel is a
// child of the owner and not of the box's page. In an owner of 1100 by 620 it becomes 1084 wide
// and 310 high; small owners get at least 560 by 220.
void placePanel(QWidget* owner, PartnerPanel* panel, QWidget* below) {
  const QPoint at = below->mapTo(owner, QPoint(0, below->height()));
  panel->setGeometry(8, at.y() + 4, qMax(560, owner->width() - 16), qMax(220, owner->height() / 2));
  // The panel overlaps its sibling widgets, so without this the grid or the tabs could cover it.
  panel->raise();
}

}  // namespace

// ------------------------------------------------------------ advanced search

TF_Bjgl_Cx::TF_Bjgl_Cx(QWidget* parent) : BaseDialog(parent) {
  setWindowTitle(QStringLiteral("我方报价高级查询"));
  auto* v = new QVBoxLayout(this);
  auto* f = new QFormLayout;
  comUser = new CodeCombo(this);
  edtGoods = new QLineEdit(this);
  inputfilter::install(edtGoods);
  edtCustomer = new QLineEdit(this);
  inputfilter::install(edtCustomer);
  auto* pick = new QPushButton(QStringLiteral("..."), this);
  pick->setFixedWidth(28);
  auto* row = new QHBoxLayout;
  row->addWidget(edtCustomer, 1);
  row->addWidget(pick);
  f->addRow(QStringLiteral("操 作员："), comUser);
  f->addRow(QStringLiteral("商品信息："), edtGoods);
  f->addRow(QStringLiteral("客户名称："), row);
  v->addLayout(f);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* ok = new QPushButton(QStringLiteral("确定(F5)"), this);
  auto* exit = new QPushButton(QStringLiteral("退出(Esc)"), this);
  buttons->addWidget(ok);
  buttons->addWidget(exit);
  v->addLayout(buttons);
  PartnerPanel::Side ps = PartnerPanel::customers();
  // This dialog connects only to picked, not to allPicked, so the caption for choosing all
  // customers is emptied.
  ps.allCaption.clear();
  panel = new PartnerPanel(ps, this);
  panel->hidePanel();
  connect(panel, &PartnerPanel::picked, this, [this](const QString& sn, const QString& name) {
    panel->hidePanel();
    // The picked customer's code goes into the global, while btn_ChaKanClick later reads only the
    // name from the box.
    state::curCustomerSn = sn;
    // setText does not emit textEdited, so filling in the name does not open the panel again
    // through the handler below.
    edtCustomer->setText(name);
  });
  ui::connectGuarded(pick, &QPushButton::clicked, this, [this] {
    placePanel(this, panel, edtCustomer);
    panel->showAll();
  });
  ui::connectGuarded(edtCustomer, &QLineEdit::textEdited, this, [this] {
    placePanel(this, panel, edtCustomer);
    panel->showFiltered(edtCustomer->text().trimmed());
  });
  ui::connectGuarded(ok, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(exit, &QPushButton::clicked, this, &QDialog::reject);
  resize(560, 360);
}

// Resets the shared customer code, refills the staff list and reloads the panel's customers on
// each activation. The texts in edtGoods and edtCustomer are left as they were.
void TF_Bjgl_Cx::FormActivate() {
  state::curCustomerSn.clear();
  // Lists staff with u_jy=0 and a non-empty name; coalesce makes a NULL name count as empty. The
  // extra entry for all staff is the case btn_ChaKanClick recognises by the code -1.
  fillCodeComboWhereAll(comUser, QStringLiteral("qmx_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"),
                        QStringLiteral("id"), {"where u_jy=0 and coalesce(u_name, '')<>''", {}},
                        QStringLiteral("所有报价人"));
  comUser->setCurrentIndex(0);
  panel->hidePanel();
  panel->reload();
  edtCustomer->setFocus();
}

// Closing goes in two steps: with the panel open the first call only hides it, and the next one
// leaves the dialog.
void TF_Bjgl_Cx::closeKey() {
  if (panel->shown()) {
    panel->hidePanel();
  } else {
    reject();
  }
}

// The caller hands formParam over empty and takes "1" as confirmation, so leaving by reject counts
// as cancelled. It must be set before accept ends the modal run.
void TF_Bjgl_Cx::btnOKClick() {
  state::formParam = QStringLiteral("1");
  accept();
}

// ------------------------------------------------------------ the screen

TF_Bjgl::TF_Bjgl(QWidget* parent) : BaseDialog(parent) {
  setObjectName(QStringLiteral("TF_Bjgl"));
  setWindowTitle(QStringLiteral("报价管理"));
  auto* v = new QVBoxLayout(this);
  tabs = new QTabWidget(this);
  v->addWidget(tabs);
  customerPage = makePage(true);
  supplierPage = makePage(false);
  tabs->addTab(customerPage.widget, QStringLiteral("我方报价"));
  tabs->addTab(supplierPage.widget, QStringLiteral("供货商报价"));
  // Opening the supplier tab starts it afresh: the period runs from the first of the month to
  // today, both texts are emptied and the search runs at once. On the 17th that means the 1st to
  // the 17th. Filters typed on an earlier visit to the tab are therefore lost.
  ui::connectGuarded(tabs, &QTabWidget::currentChanged, this, [this](int i) {
    if (i != 1) return;
    Page& p = supplierPage;
    const QDate today = dates::currentDate();
    p.from->setDate(QDate(today.year(), today.month(), 1));
    p.to->setDate(today);
    p.partner->clear();
    p.goods->clear();
    state::curSupplierSn.clear();
    p.panel->reload();
    btnSearch2Click();
  });
  // Created after both pages, although their grids already refer to it. Their handlers read the
  // member when the menu is requested, so it is set by then.
  popup = new QMenu(this);
  ui::connectGuarded(popup->addAction(QStringLiteral("增加报价(&X)")), &QAction::triggered, this,
                     [this] { btn_AddClick(); });
  ui::connectGuarded(popup->addAction(QStringLiteral("修改报价(&Y)")), &QAction::triggered, this,
                     [this] { btn_ModiClick(); });
  ui::connectGuarded(popup->addAction(QStringLiteral("删除报价(&Z)")), &QAction::triggered, this,
                     [this] { btn_DeleClick(); });
  resize(1100, 620);
}

// Builds one page and returns it by value, so the local Page is gone once the caller has its copy.
// The widgets belong to their Qt parents, and the copy holds only pointers to them. Handlers that
// need the page later must go through the member, not through p.
TF_Bjgl::Page TF_Bjgl::makePage(bool customers) {
  Page p;
  p.customers = customers;
  p.side = customers ? quotes::customers() : quotes::suppliers();
  // Points at the global code for this kind of partner, so code that writes through partnerSn
  // needs no test for customers or suppliers.
  p.partnerSn = customers ? &state::curCustomerSn : &state::curSupplierSn;
  p.widget = new QWidget(this);
  auto* v = new QVBoxLayout(p.widget);
  auto* buttons = new QHBoxLayout;
  auto button = [&](const QString& caption, std::function<void()> run) {
    auto* b = new QPushButton(caption, p.widget);
    buttons->addWidget(b);
    // run is copied into the connection, so it outlives both this helper and makePage.
    ui::connectGuarded(b, &QPushButton::clicked, this, run);
  };
  button(QStringLiteral("增加报价"), [this] { btn_AddClick(); });
  button(QStringLiteral("修改"), [this] { btn_ModiClick(); });
  button(QStringLiteral("删除单据"), [this] { btn_DeleClick(); });
  button(QStringLiteral("打印"), [this] { btn_PrinClick(); });
  button(QStringLiteral("导出"), [this] { btn_ExportClick(); });
  // Only customers get the advanced search, because its staff and goods filters are read only for
  // that page in statementOf.
  if (customers) button(QStringLiteral("高级查询"), [this] { btn_ChaKanClick(); });
  button(QStringLiteral("退出"), [this] { reject(); });
  buttons->addStretch(1);
  v->addLayout(buttons);

  auto* filters = new QHBoxLayout;
  p.from = new QDateEdit(p.widget);
  p.to = new QDateEdit(p.widget);
  for (QDateEdit* d : {p.from, p.to}) {
    d->setDisplayFormat(kDateFormat);
    d->setCalendarPopup(true);
  }
  auto* dates = new QPushButton(QStringLiteral("▼"), p.widget);
  dates->setFixedWidth(28);
  p.partner = new QLineEdit(p.widget);
  p.partner->setPlaceholderText(QStringLiteral("回车键开始查询"));
  inputfilter::install(p.partner);
  auto* pick = new QPushButton(QStringLiteral("..."), p.widget);
  pick->setFixedWidth(28);
  p.goods = new QLineEdit(p.widget);
  p.goods->setPlaceholderText(QStringLiteral("回车键开始查询"));
  inputfilter::install(p.goods);
  auto* search = new QPushButton(QStringLiteral("查询(F2)"), p.widget);
  filters->addWidget(new QLabel(QStringLiteral("查询日期："), p.widget));
  filters->addWidget(p.from);
  filters->addWidget(new QLabel(QStringLiteral("至"), p.widget));
  filters->addWidget(p.to);
  filters->addWidget(dates);
  filters->addWidget(new QLabel(customers ? QStringLiteral("按客户名称：") : QStringLiteral("按供货商名称："), p.widget));
  filters->addWidget(p.partner, 1);
  filters->addWidget(pick);
  filters->addWidget(new QLabel(QStringLiteral("按商品信息："), p.widget));
  filters->addWidget(p.goods, 1);
  filters->addWidget(search);
  v->addLayout(filters);
  p.grid = new grid::GridView(p.widget);
  v->addWidget(p.grid, 1);

  // The column names are derived from the side, as the two quotation tables name their columns
  // differently. The captions and showColumns below must use the same names as the query result.
  const QString price = p.side.price(), date = p.side.prefix + "_bjrq", note = p.side.prefix + "_note";
  const QString name = p.side.partnerName();
  const std::vector<std::pair<QString, QString>> cols =
      customers ? std::vector<std::pair<QString, QString>>{{name, "客户名称"},   {"g_sn", "商品编号"},
                                                            {"g_name", "商品名称"}, {"dw_name", "单位"},
                                                            {"gg_name", "规格型号"}, {"color_name", "颜色"},
                                                            {date, "报价日期"},     {price, "我方报价"},
                                                            {"g_jj", "预设进价"},   {"g_sj", "预设售价"},
                                                            {"u_name", "报价人"},   {note, "备注"}}
                : std::vector<std::pair<QString, QString>>{{name, "供货商名称"}, {"g_sn", "商品编号"},
                                                            {"g_name", "商品名称"}, {date, "报价日期"},
                                                            {price, "供货商报价"}, {"g_jj", "预设进价"},
                                                            {"g_sj", "预设售价"},   {"dw_name", "单位"},
                                                            {"gg_name", "规格型号"}, {"color_name", "颜色"},
                                                            {note, "备注"}};
  // The order of the list above becomes the order of the visible columns.
  QStringList shown;
  for (const auto& [c, caption] : cols) {
    p.grid->setCaption(c, caption);
    shown << c;
  }
  p.grid->showColumns(shown);
  p.grid->setCountCaption(QStringLiteral("品种合计："));
  p.grid->setSummary(name, grid::Summary::Count);
  p.grid->setFooterVisible(true);
  p.grid->view()->setContextMenuPolicy(Qt::CustomContextMenu);
  // The grid pointer is captured by value because p does not survive this method. The position is
  // mapped from the viewport, which is what a scroll area's context menu request refers to.
  connect(p.grid->view(), &QWidget::customContextMenuRequested, this, [this, g = p.grid](const QPoint& at) {
    popup->popup(g->view()->viewport()->mapToGlobal(at));
  });

  // Both settings take their text from the kind of page; allText is also what the partner box
  // shows once all partners are chosen.
  PartnerPanel::Side ps = customers ? PartnerPanel::customers() : PartnerPanel::suppliers();
  ps.allCaption = customers ? QStringLiteral("查询全部客户") : QStringLiteral("查询全部供货商");
  ps.allText = p.side.allText;
  p.panel = new PartnerPanel(ps, this);
  p.panel->hidePanel();

  // The address of the member that the constructor assigns the result to. It may be taken now
  // because the handlers follow it only later, when the member is filled. Capturing p by reference
  // would leave them with a dead object.
  Page* self = customers ? &customerPage : &supplierPage;
  connect(p.panel, &PartnerPanel::picked, this,
          [this, self](const QString& sn, const QString& n) { ui::guard(this, [&] { takePartner(*self, sn, n); }); });
  connect(p.panel, &PartnerPanel::allPicked, this, [this, self] {
    ui::guard(this, [&] {
      self->panel->hidePanel();
      // The box shows the text for all partners, and the same text then goes into the filter as
      // partnerText.
      self->partner->setText(self->side.allText);
      self->partnerSn->clear();
      // The this-> is needed, since the local button named search hides the method of that name.
      this->search(*self);
    });
  });
  ui::connectGuarded(pick, &QPushButton::clicked, this, [this, self] { openPanel(*self, false); });
  // textEdited fires for typing only, so setText calls in takePartner or FormActivate do not open
  // the panel.
  ui::connectGuarded(p.partner, &QLineEdit::textEdited, this, [this, self] { openPanel(*self, true); });
  ui::connectGuarded(search, &QPushButton::clicked, this, [this, self] { this->search(*self); });
  // After a choice in the period menu the callback searches the page, so the query button need not
  // be pressed.
  dates->setMenu(period::makeMenu(dates, p.from, p.to, [this, self] { ui::guard(this, [&] { this->search(*self); }); }));
  return p;
}

// Opens on the customer tab with the current month. Only the customer page is filled here; the
// supplier page gets its dates and rows when its tab is opened.
void TF_Bjgl::FormActivate() {
  const QDate today = dates::currentDate();
  {
    const QSignalBlocker b(tabs);
    tabs->setCurrentIndex(0);
  }
  Page& p = customerPage;
  p.from->setDate(QDate(today.year(), today.month(), 1));
  p.to->setDate(today);
  p.partner->clear();
  p.goods->clear();
  state::curCustomerSn.clear();
  // These filters are static and so outlive a closing of the screen; without clearing them, a
  // leftover could narrow the first search.
  quoteUserFilter.clear();
  quoteGoodsFilter.clear();
  for (Page* q : {&customerPage, &supplierPage}) {
    q->panel->hidePanel();
    for (const QString& c : {q->side.price(), QStringLiteral("g_jj"), QStringLiteral("g_sj")})
      formats::setAmountColumnFormat(*q->grid, c);
  }
  p.panel->reload();
  btnSearch1Click();
  // Operators without the right to see costs do not get the supplier tab. shownPage tests the same
  // setting.
  tabs->setTabVisible(1, settings::canSeeCost);
}

// Picks the page the buttons act on. The supplier page needs both its tab and canSeeCost; in all
// other cases the customer page is used.
TF_Bjgl::Page& TF_Bjgl::shownPage() {
  return tabs->currentIndex() == 1 && settings::canSeeCost ? supplierPage : customerPage;
}

// Building the statement has a side effect on the customer page: it uses up the advanced filters,
// so call it once per search. A search by staff member 7 is followed, on the next press of the
// query button, by one over all staff with the same customer text.
db::Statement TF_Bjgl::statementOf(Page& p) {
  quotes::Filter f;
  f.from = p.from->date().toString(kDateFormat);
  f.to = p.to->date().toString(kDateFormat);
  f.goodsText = p.goods->text();
  f.partnerText = p.partner->text();
  if (p.customers) {
    // The advanced search's texts count for one search only.
    if (!quoteGoodsFilter.isEmpty()) f.goodsText = quoteGoodsFilter;
    // An empty code stands for no choice of staff member. The goods text differs: if the advanced
    // one is empty, the text of the page's own box stays in force.
    f.userSn = quoteUserFilter;
    quoteGoodsFilter.clear();
    quoteUserFilter.clear();
  }
  return quotes::listStatement(p.side, f);
}

void TF_Bjgl::search(Page& p) {
  const auto rs = dm().ADOConn.query(statementOf(p));
  p.grid->model()->setTable(rs.columns, rs.rows);
}

void TF_Bjgl::btnSearch1Click() { search(customerPage); }
void TF_Bjgl::btnSearch2Click() { search(supplierPage); }

void TF_Bjgl::searchKey() { search(shownPage()); }

void TF_Bjgl::confirmKey() {
  if (customerPage.panel->shown()) customerPage.panel->btnGhsOKClick();
}

void TF_Bjgl::closeKey() {
  if (customerPage.panel->shown()) {
    customerPage.panel->hidePanel();
  } else {
    reject();
  }
}

// Shows the partner panel under the partner box, either with all partners or filtered by the typed
// text.
void TF_Bjgl::openPanel(Page& p, bool filtered) {
  if (p.panel->allTick()) {
    // The tick left from an earlier choice of all partners is removed silently; with signals on,
    // unticking could set off its handlers while the panel is being opened.
    const QSignalBlocker b(p.panel->allTick());
    p.panel->allTick()->setChecked(false);
  }
  placePanel(this, p.panel, p.partner);
  filtered ? p.panel->showFiltered(p.partner->text().trimmed()) : p.panel->showAll();
}

// Stores the code, shows the name and searches at once. The search itself goes by the name in the
// box, so the text must be set first.
void TF_Bjgl::takePartner(Page& p, const QString& sn, const QString& name) {
  p.panel->hidePanel();
  *p.partnerSn = sn;
  p.partner->setText(name);
  search(p);
}

void TF_Bjgl::btn_ChaKanClick() {
  auto& cx = forms::get<TF_Bjgl_Cx>();
  // formParam starts empty, so a "1" afterwards can only come from a confirmed dialog.
  state::HandOver h{{state::formParam, QString()}};
  h.handBack(state::formParam);
  windowing::runModal(cx);
  if (h.result(state::formParam) != QLatin1String("1")) return;
  customerPage.partner->setText(cx.edtCustomer->text());
  const QString user = cx.comUser->code();
  // The code -1 means all staff and becomes an empty filter, instead of being searched for as a
  // real code.
  quoteUserFilter = user == QLatin1String("-1") ? QString() : user;
  quoteGoodsFilter = cx.edtGoods->text().trimmed();
  // Searches directly after setting the filters, as the next customer search uses them up.
  btnSearch1Click();
}

void TF_Bjgl::btn_AddClick() {
  Page& p = shownPage();
  if (p.customers) {
    windowing::runModal(forms::get<TF_Bjgl_Add>());
  } else {
    windowing::runModal(forms::get<TF_Bjgl_Add2>());
  }
  // Runs after a cancelled dialog too, which merely reloads the list.
  search(p);
}

void TF_Bjgl::btn_ModiClick() {
  Page& p = shownPage();
  const int r = p.grid->currentRow();
  if (r < 0) return;
  auto& d = forms::get<TF_Bjgl_Modi>();
  d.priceLabel = p.customers ? QStringLiteral("我方报价：") : QStringLiteral("供货商报价：");
  // The id is read before the dialog runs, as the search below replaces the rows and r may then
  // mean another quote.
  const qint64 id = p.grid->model()->value(r, "id").toLongLong();
  d.rowId = id;
  // editMode decides which table the price dialog reads and writes: bjgl leads to qmx_khbj, bjgl2
  // to qmx_ghsbj. It must be set before the dialog runs.
  state::HandOver h{{state::curGoodsSn, p.grid->model()->value(r, "g_sn").toString()},
                    {state::editMode, p.customers ? QStringLiteral("bjgl") : QStringLiteral("bjgl2")}};
  windowing::runModal(d);
  if (!d.saved()) return;
  search(p);
  // Finds the changed quote by id and makes it current again. If it is not in the new result, the
  // selection is left alone.
  for (int i = 0; i < p.grid->recordCount(); ++i)
    if (p.grid->model()->value(i, "id").toLongLong() == id) p.grid->setCurrentRow(i);
}

void TF_Bjgl::btn_DeleClick() {
  Page& p = shownPage();
  const int r = p.grid->currentRow();
  if (r < 0) return;
  if (!msg::ask(p.customers ? QStringLiteral("您确定要删除该客户报价信息吗！")
                            : QStringLiteral("您确定要删除该供货商报价信息吗！")))
    return;
  quotes::deleteQuote(dm().ADOConn, p.side, p.grid->model()->value(r, "id").toLongLong());
  search(p);
}

void TF_Bjgl::btn_PrinClick() {
  Page& p = shownPage();
  if (p.grid->recordCount() == 0) return;
  // An empty partner box prints the text for all partners; with "A" in the box the title becomes
  // "(A)报价表".
  const QString who = p.partner->text().trimmed().isEmpty() ? p.side.allText : p.partner->text().trimmed();
  const QString title = "(" + who + ")报价表";
  db::ResultSet rows{p.grid->model()->columnNames(), {}};
  // Copies the rows in the order shown, so the printout follows the grid's sorting and not the
  // order of the query.
  for (int i : p.grid->rowsInViewOrder()) {
    QVariantList row;
    for (int c = 0; c < p.grid->model()->columnCount(); ++c) row << p.grid->model()->value(i, c);
    rows.rows.push_back(row);
  }
  const QString period = QStringLiteral("统计日期：%1至%2").arg(p.from->date().toString(kDateFormat),
                                                              p.to->date().toString(kDateFormat));
  report::Report r = docprint::listReport(title + "  " + period,
                                          {{QStringLiteral("报价"), p.side.price(), 0.8, report::HAlign::Right,
                                            QStringLiteral("#,##0.00")},
                                           {QStringLiteral("商品编号"), "g_sn", 1},
                                           {QStringLiteral("商品名称"), "g_name", 1.5},
                                           {QStringLiteral("颜色"), "color_name", 0.8},
                                           {QStringLiteral("规格型号"), "gg_name", 1},
                                           {QStringLiteral("单位"), "dw_name", 0.6},
                                           {QStringLiteral("业务方"), p.side.partnerName(), 1.5}},
                                          {}, rows, dates::currentDateTime());
  // The extra quotes make each value a quoted string inside the report variable.
  r.setVariable("title", "'" + title + "'");
  r.setVariable("date1", "'" + p.from->date().toString(kDateFormat) + "'");
  r.setVariable("date2", "'" + p.to->date().toString(kDateFormat) + "'");
  // A caller can set showReport to receive the report; otherwise the preview opens.
  showReport ? showReport(r) : r.showPreview(this);
}

void TF_Bjgl::btn_ExportClick() {
  Page& p = shownPage();
  // askExportPath can be replaced in the same way. An empty path means no file was chosen, and
  // nothing is exported.
  const QString path = askExportPath ? askExportPath() : coreui::askExportPath(this);
  if (!path.isEmpty()) coreui::exportGridTo(*p.grid, path);
}
