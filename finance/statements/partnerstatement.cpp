/*
 * Drives the account statement window for either side, customer or supplier. The constructor
 * builds a statement tab with two views, documents and fees, whose labels, columns and tables are
 * picked by side. A search asks the view's query callback for its SQL: the document view wraps
 * documentStatement in the chosen DocFilter, the fee view uses feeSummary. The partner is held as
 * a code in program-wide state, written by the picker, and the box text merely decides whether
 * that code applies. FormActivate resets the window and runs the first query.
 */
#include "finance/statements/partnerstatement.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/services/text.h"
#include "core/state/dates.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "platform/ui/inputfilter.h"
#include "coreui/stats/columns.h"
#include "coreui/stats/drilldown.h"
#include "coreui/detail.h"
#include "platform/base/messages.h"
#include "platform/grid/gridview.h"
#include "platform/ui/guard.h"

using namespace finance::statements;
using namespace stats::columns;

namespace {

// Both words count as an empty partner box on the customer side. The picker writes the first into
// the box and statementPartner compares against it, so both places must go on sharing this
// constant.
const QString kAllCustomers = QStringLiteral("全部客户");
const QString kCurrentCustomer = QStringLiteral("当前客户");

// Amounts of the customer side follow the sale-price right, those of the
// supplier side the cost right.
stats::Column money(Side side, const QString& field, const QString& caption, bool sum = true) {
  return side == Side::Customer ? sale(field, caption, sum) : cost(field, caption, sum);
}

// Stores the test itself and not its present result, so a setting changed later is seen the next
// time the test is called.
stats::Column shownWhen(stats::Column c, std::function<bool()> shown) {
  c.shown = std::move(shown);
  return c;
}

}  // namespace

// tabs_ has to exist before buildStatementTab, which ends in addPage; the tab added there gets
// index 0, the one FormActivate returns to. activateSide is left to FormActivate, as a virtual
// call from this constructor would not reach a derived class's override.
PartnerStatement::PartnerStatement(Side side, const QString& objectName, const QString& title, QWidget* parent)
    : BaseDialog(parent), side_(side) {
  setObjectName(objectName);
  setWindowTitle(title);
  resize(1200, 700);
  auto* v = new QVBoxLayout(this);
  tabs_ = new QTabWidget;
  v->addWidget(tabs_);
  picker_ = new PartnerList(side, this);
  buildStatementTab();
}

// Hands out a writable reference to program-wide state although the method is const; pickFor
// assigns through it.
QString& PartnerStatement::partnerSn() const { return customer() ? state::curCustomerSn : state::curSupplierSn; }

void PartnerStatement::addPage(QWidget* page, const QString& caption) { tabs_->addTab(page, caption); }

// Gives an empty text for no partner condition, the code held in state, or a one-character marker.
// The marker covers a filled box with no code behind it: an empty code would make addBranch drop
// the condition and list every partner.
QString PartnerStatement::statementPartner() const {
  const QString text = sanitizeText(docs_->partnerBox()->text().trimmed()).trimmed();
  if (text.isEmpty()) return {};
  if (customer() && (text == kAllCustomers || text == kCurrentCustomer)) return {};
  // The box only switches the filter on: the partner is the one last picked
  // or handed over, not the typed text.
  return partnerSn().isEmpty() ? QStringLiteral("\x01") : partnerSn();
}

// Index 1 is the fee table because buildStatementTab adds it second; the order of the addView
// calls must stay.
bool PartnerStatement::feeMode() const { return docs_->currentView() == 1; }

// The outer SELECT lets the condition name result columns such as wfje, which are only aliases
// inside. The added pattern goes to the end of params, as its placeholder follows those of the
// inner SQL. For Owed, due 100, paid 60, discount 5 and paid back 20 leave wfje 15 and the row
// stays; with 35 paid back it is 0 and the row goes.
db::Statement PartnerStatement::filtered(db::Statement s) const {
  switch (filter_) {
    case DocFilter::All:
      return s;
    case DocFilter::Sales:
      s.sql = "SELECT * FROM (" + s.sql + ") f WHERE djh LIKE ? ESCAPE '!'";
      s.params << (customer() ? QStringLiteral("%XS%") : QStringLiteral("%CJ%"));
      return s;
    case DocFilter::Returns:
      s.sql = "SELECT * FROM (" + s.sql + ") f WHERE djh LIKE ? ESCAPE '!'";
      s.params << (customer() ? QStringLiteral("%XT%") : QStringLiteral("%CT%"));
      return s;
    case DocFilter::Owed:
      s.sql = "SELECT * FROM (" + s.sql + ") f WHERE wfje<>0";
      return s;
    case DocFilter::WrittenOff:
      s.sql = "SELECT * FROM (" + s.sql + ") f WHERE yhje<>0";
      return s;
  }
  return s;
}

void PartnerStatement::buildStatementTab() {
  const bool kh = customer();
  const Side side = side_;
  docs_ = new StatementPage(kh ? QStringLiteral("docs_Kh") : QStringLiteral("docs_Ghs"),
                            {.partnerLabel = kh ? QStringLiteral("客户名称：") : QStringLiteral("供货商名称："),
                             .keyLabel = QStringLiteral("单据号："),
                             .views = stats::Switch::Radios});
  order_ = docs_->addChoice(QString(), {QStringLiteral("顺序"), QStringLiteral("倒序")});
  // Must agree with the aliases made in the SQL: ls_yf, ls_bzf and ls_yffs for customers, j_yf,
  // j_bzf and j_yffs for suppliers.
  const QString p = kh ? QStringLiteral("ls_") : QStringLiteral("j_");
  const auto freightOn = [] { return settings::isTrue(settings::csKddy); };
  const auto paidBackOn = [kh] { return settings::isTrue(kh ? settings::csZerocost : settings::csBarunique); };
  QList<stats::Column> cols = {text("djh", "单据号"),
                               text("rq", "日期"),
                               text(kh ? "kh_name" : "ghs_name", kh ? "客户名称" : "供货商名称"),
                               text(kh ? "fktype" : "zflx", kh ? "付款类型" : "支付类型"),
                               money(side, "yfje", kh ? "应收金额" : "应付金额"),
                               money(side, "sfje", kh ? "实收金额" : "实付金额"),
                               money(side, "wfje", "欠款金额"),
                               money(side, "yhje", "优惠金额"),
                               shownWhen({"hkje", kh ? "回款金额" : "付款金额", stats::Kind::Amount, true}, paidBackOn),
                               shownWhen({p + "yf", "运费", stats::Kind::Amount, true}, freightOn),
                               shownWhen({p + "bzf", "包装费", stats::Kind::Amount, true}, freightOn),
                               shownWhen(text(p + "yffs", "付费方式"), freightOn),
                               text("ck_name", "仓库"),
                               text("u_name", "经办人"),
                               text("checker", "审核人"),
                               text("chkrq", "审核日期"),
                               text("dnote", "备注"),
                               text("a_name", "操作员")};
  const auto lineMoney = [side](const QString& f, const QString& c, bool sum) { return money(side, f, c, sum); };
  QList<stats::Column> lines = {text("g_sn", "商品编号"),
                                text("g_name", "商品名称"),
                                text("dw_name", "单位"),
                                text("gg_name", "款型说明"),
                                text("color_name", "颜色"),
                                lineMoney("gl_dj", "单价", false),
                                qty("sl", "数量"),
                                lineMoney("zje", "总金额", true),
                                tax("gl_je", "金额"),
                                tax("gl_tax", "税率", false),
                                tax("gl_taxdj", "含税单价", false),
                                tax("gl_taxje", "税额"),
                                text("ck_name", "仓库"),
                                text("gl_bz", "备注")};
  // The positions count on the inserts before them. With the cost price at 6, quantity and total
  // amount move to 7 and 8, so 9, 10 and 11 put total cost, profit and retail price straight after
  // the total and ahead of gl_je.
  if (kh) {
    lines.insert(6, cost("gl_cbj", "成本价", false));
    lines.insert(9, cost("gl_zcb", "总成本"));
    lines.insert(10, profit("gl_lr", "毛利"));
    lines.insert(11, shownWhen({"gl_lsj", "零售价", stats::Kind::Price}, [] { return settings::isTrue(settings::csLsj); }));
  } else {
    lines.insert(6, shownWhen({"gl_dzl", "折扣", stats::Kind::Number},
                              [] { return settings::isTrue(settings::csJhzk) && settings::canSeeCost; }));
  }
  const auto popup = [this, kh](QMenu& m) {
    // The entries act on a document, so the menu stays empty in the fee view and when there is no
    // grid or no record.
    if (feeMode() || !docs_->mainGrid(0) || docs_->mainGrid(0)->recordCount() == 0) return;
    m.addAction(kh ? QStringLiteral("查看单据(&X)") : QStringLiteral("查看单据(&Y)"), this, [this] { viewDocument(); });
    QAction* receive = m.addAction(kh ? QStringLiteral("单据收款(&Y)") : QStringLiteral("单据付款(&Z)"), this,
                                   [this] { receiveClick(); });
    receive->setEnabled(settings::isTrue(kh ? settings::csZerocost : settings::csBarunique));
    QMenu* sub = m.addMenu(QStringLiteral("单据过滤(&Z)"));
    const QStringList items = kh ? QStringList{"所有单据(&U)", "销售单(&V)", "退货单(&W)", "欠款单(&Y)", "优惠单(&Z)"}
                                 : QStringList{"所有单据(&W)", "进货单(&X)", "退货单(&Y)", "优惠单(&Z)"};
    // Paired with items by index, so both lists need the same length and order. The supplier menu
    // has no Owed entry, hence no cast from the index here: its last entry, index 3, is
    // WrittenOff, while the enum value 3 is Owed.
    const QList<DocFilter> filters = kh ? QList<DocFilter>{DocFilter::All, DocFilter::Sales, DocFilter::Returns,
                                                           DocFilter::Owed, DocFilter::WrittenOff}
                                        : QList<DocFilter>{DocFilter::All, DocFilter::Sales, DocFilter::Returns,
                                                           DocFilter::WrittenOff};
    for (int i = 0; i < items.size(); ++i) {
      const DocFilter f = filters[i];
      sub->addAction(items[i], this, [this, f] { setDocFilter(f); });
    }
    m.addAction(QStringLiteral("导出为Excel(&E)"), this, [this] { docs_->exportGridAsked(*docs_->mainGrid(0)); });
  };
  docs_->addView(
      {.caption = QStringLiteral("单据表"),
       .main = {.columns = cols,
                .cellColor = [](const db::ResultSet& r, int row, const QString& c) -> QColor {
                  if (c == QLatin1String("hkje") && r.value(row, "hkje").toDouble() != 0) return QColor(Qt::blue);
                  if (c == QLatin1String("wfje") && r.value(row, "wfje").toDouble() != 0) return QColor(Qt::red);
                  return {};
                },
                .popup = popup},
       .query =
           [this](const stats::Filters& f) {
             // Index 1 of the order box is 倒序 and becomes the descending flag. The DocFilter is
             // applied here alone, so it does not touch the fee table.
             return filtered(documentStatement(dm().db(), side_,
                                               {f.from, f.to, statementPartner(), f.key, order_->currentIndex() == 1}));
           },
       .lower = {.columns = lines,
                  .popup = [this](QMenu& m) { m.addAction(QStringLiteral("查看详细数量"), this, [this] { detailClick(); }); }},
       .lowerQuery = [side](const stats::Filters&, const db::ResultSet& r,
                            int row) { return documentLines(side, r.text(row, "djh")); },
       .lowerCaption =
           [kh](const db::ResultSet& r, int row) {
             const bool out = r.text(row, "dsort") == QLatin1String("1");
             return r.text(row, "djh") + ' ' + r.text(row, kh ? "kh_name" : "ghs_name") +
                    (out ? QStringLiteral("  出货仓库：") : QStringLiteral("  入货仓库：")) + r.text(row, "ck_name");
           },
       .drillDown = [this](int) { viewDocument(); },
       .lowerDrillDown = [this](int) { detailClick(); }});
  docs_->addView({.caption = QStringLiteral("费用汇总表"),
                  .main = {.columns = {text(kh ? "kh_name" : "ghs_name", kh ? "客户名称" : "供货商名称"),
                                       money(side, "yfje", "消费金额"), qty("sl", "消费数量"),
                                       money(side, "yf", "运费"), money(side, "bzf", "包装费"),
                                       text(p + "yffs", "付费方式")},
                           .title = kh ? QStringLiteral("客户消费统计表") : QStringLiteral("供货商消费统计表")},
                  .query = [this](const stats::Filters& f) {
                    // f.key travels in the field for the document number, but feeSummary matches
                    // it against the partner record. The order flag is fixed because that
                    // statement sorts by partner.
                    return feeSummary(dm().db(), side_, {f.from, f.to, statementPartner(), f.key, false});
                  }});
  docs_->addButton(QStringLiteral("查询(F2)"), [this] { statementQuery(); }, QStringLiteral("btn_Query"));
  docs_->addButton(QStringLiteral("查看单据"), [this] { viewDocument(); }, QStringLiteral("btn_View"));
  btnReceive_ = docs_->addButton(kh ? QStringLiteral("销售收款") : QStringLiteral("采购付款"),
                                 [this] { receiveClick(); }, QStringLiteral("btn_Receive"));
  auto* filterButton = docs_->addButton(QStringLiteral("数据过滤"), [] {}, QStringLiteral("btn_Filter"));
  auto* menu = new QMenu(filterButton);
  const QStringList items = kh ? QStringList{"所有单据(&U)", "销售单(&V)", "退货单(&W)", "欠款单据查询(&Y)", "优惠单据查询(&Z)"}
                               : QStringList{"所有单据(&V)", "进货单(&W)", "退货单(&X)", "欠款单据查询(&Y)", "优惠单据查询(&Z)"};
  for (int i = 0; i < items.size(); ++i) {
    // The menu position is taken as the enum value, 0 for All up to 4 for WrittenOff, so the five
    // entries must keep the order of DocFilter.
    const auto f = static_cast<DocFilter>(i);
    menu->addAction(items[i], this, [this, f] { setDocFilter(f); });
  }
  filterButton->setMenu(menu);
  docs_->placeButtons();
  docs_->onPrint = [this] { printClick(); };
  docs_->onExport = [this] {
    // The supplier side always writes the statement grid, also in fee mode
    // and empty.
    grid::GridView* g = docs_->mainGrid(customer() && feeMode() ? 1 : 0);
    if (!customer()) docs_->exportsEmpty = true;
    if (g) docs_->exportGridAsked(*g);
  };
  docs_->onClose = [this] { closeKey(); };
  docs_->onConfirm = [this] { confirmKey(); return true; };
  // activated fires when the user chooses an entry, not when code changes the index, so setting
  // the order from code starts no query.
  connect(order_, &QComboBox::activated, this, [this] { statementQuery(); });
  connectPartnerBox(docs_, true);
  inputfilter::install(docs_->keyBox());
  addPage(docs_, kh ? QStringLiteral("客户所有单据") : QStringLiteral("供货商所有单据"));
}

// Puts a picker button right behind the partner box; a page without such a box is left alone. The
// button asks for the unfiltered list, typing for the filtered one.
void PartnerStatement::connectPartnerBox(StatementPage* page, bool typingShowsPicker) {
  QLineEdit* box = page->partnerBox();
  if (!box) return;
  box->setValidator(nullptr);
  auto* pick = new QPushButton(QStringLiteral("…"));
  pick->setFixedWidth(30);
  pick->setObjectName(QStringLiteral("btn_Pick"));
  page->filterLayout()->insertWidget(page->filterLayout()->indexOf(box) + 1, pick);
  connect(pick, &QPushButton::clicked, this, [this, page] { pickFor(page, true); });
  // textEdited reports the user's typing and not setText, so the name that pickFor writes into the
  // box does not open the picker again.
  if (typingShowsPicker)
    connect(box, &QLineEdit::textEdited, this, [this, page] { pickFor(page, false); });
  inputfilter::install(box);
}

void PartnerStatement::pickFor(StatementPage* page, bool unfiltered) {
  // The connected pages share one picker, so both callbacks are set anew on each call and bound to
  // the page that opened it.
  picker_->onAll = [this, page] {
    page->partnerBox()->setText(kAllCustomers);
    picker_->hide();
    page->search();
  };
  picker_->showFor(page->partnerBox(), unfiltered, [this, page](const QString& code, const QString& name) {
    // The code must be stored before the search: statementPartner reads it from state, and the
    // name alone would leave the query on the partner picked before.
    partnerSn() = code;
    page->partnerBox()->setText(name);
    page->search();
  });
}

void PartnerStatement::FormActivate() {
  picker_->hide();
  tabs_->setCurrentIndex(0);
  docs_->showView(0);
  docs_->keyBox()->clear();
  // Set directly and not through setDocFilter, which would start a query before the dates and the
  // partner below are in place.
  filter_ = DocFilter::All;
  const QDate today = dates::currentDate();
  // The period runs from the first of the month to today: opened on the 17th, it covers the 1st to
  // the 17th.
  docs_->setDates(QDate(today.year(), today.month(), 1), today);
  // An empty hand-over leaves the box as it was. The text is cleared only at the end of the
  // method, so it is still there for activateSide but does not come back at the next activation.
  if (!state::handOverText.isEmpty()) docs_->partnerBox()->setText(state::handOverText);
  const bool fees = settings::isTrue(settings::csKddy);
  // Hiding the radios takes away the switch to the fee table, so the document view chosen above
  // stays.
  for (QRadioButton* r : docs_->findChildren<QRadioButton*>()) r->setVisible(fees);
  btnReceive_->setVisible(settings::isTrue(customer() ? settings::csZerocost : settings::csBarunique));
  docs_->printButton()->setEnabled(!customer() || mayPrint());
  // Runs before the query so that the side's opening defaults can take part in it.
  activateSide();
  docs_->applyColumns();
  statementQuery();
  state::handOverText.clear();
}

void PartnerStatement::statementQuery() { docs_->search(); }

void PartnerStatement::searchKey() {
  // Searches the page of the current tab, whereas statementQuery stays with the first. The cast
  // gives null for a tab holding another kind of widget, and the key then does nothing.
  if (auto* page = qobject_cast<StatementPage*>(tabs_->currentWidget())) page->search();
}

// An open picker takes the key first and is hidden; only with the picker closed does the key end
// the dialog.
void PartnerStatement::closeKey() {
  if (picker_->isVisible()) {
    picker_->hide();
    return;
  }
  reject();
}

void PartnerStatement::confirmKey() {
  if (picker_->isVisible()) picker_->confirm();
}

// Has no effect in the fee view, whose query does not read filter_. A chosen filter stays in force
// for later searches until it is replaced or FormActivate resets it.
void PartnerStatement::setDocFilter(DocFilter filter) {
  if (feeMode()) return;
  filter_ = filter;
  statementQuery();
}

void PartnerStatement::viewDocument() {
  if (feeMode()) return;
  const int r = docs_->currentMainRow(0);
  if (r < 0) return;
  const QString no = docs_->mainText(0, r, QStringLiteral("djh"));
  if (customer()) stats::showSaleDocument(no, docs_->showReport);
  else showPurchaseDocument(no, docs_->showReport);
}

void PartnerStatement::detailClick() {
  const int r = docs_->currentLowerRow(0);
  if (r < 0) return;
  const db::ResultSet& lines = docs_->lowerRows(0);
  // Return lines carry a flag ending in t: xt for customers, ct for suppliers. A customer line
  // flagged xt is looked up in qmx_xsthspmx, one flagged xs in qmx_lsxsspmx.
  const bool back = lines.text(r, "gl_flag").endsWith('t');
  const QString table = customer() ? (back ? QStringLiteral("qmx_xsthspmx") : QStringLiteral("qmx_lsxsspmx"))
                                   : (back ? QStringLiteral("qmx_thspmx") : QStringLiteral("qmx_jhspmx"));
  showLineDetail(table, lines.text(r, "g_sn"), lines.text(r, "tid"));
}

void PartnerStatement::receiveClick() {
  if (feeMode()) {
    msg::notify(customer() ? QStringLiteral("收款只能在单据表进行！") : QStringLiteral("付款只能在单据表进行！"));
    return;
  }
  const int r = docs_->currentMainRow(0);
  if (r < 0 || !settleDocument) return;
  // The number goes to the callback as an argument and through curGoodsSn, which is emptied
  // afterwards. formResult is cleared first so that a text left by an earlier form is not taken
  // for a change; the list is read again if the callback returns true or leaves a text there.
  state::curGoodsSn = docs_->mainText(0, r, QStringLiteral("djh"));
  state::formResult.clear();
  const bool saved = settleDocument(this, customer(), state::curGoodsSn);
  state::curGoodsSn.clear();
  if (saved || !state::formResult.isEmpty()) statementQuery();
  state::formResult.clear();
}

void PartnerStatement::printClick() {
  if (feeMode()) {
    if (grid::GridView* g = docs_->mainGrid(1)) docs_->printGridOfPeriod(*g, docs_->view(1).main.title);
    return;
  }
  // The print gets both the name from the box and the code. An empty code prints 所有, also when the
  // box holds one of the words for all customers.
  const QString partner = statementPartner();
  const QString name = partner.isEmpty() ? QStringLiteral("所有") : docs_->partnerBox()->text().trimmed();
  printStatement(*docs_, side_, customer() ? QStringLiteral("report/khdzd.fr3") : QStringLiteral("report/ghsdzd.fr3"),
                 customer() ? QStringLiteral("khdzd") : QStringLiteral("ghsdzd"), name, partner);
}
