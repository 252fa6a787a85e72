/*
 * Enters, audits and queries documents that split one goods into several (CF) or bundle several
 * into one (KB). Each entry tab works on an Entry, whose lines are already stored under the number
 * in gldjh before the header is saved; the preview page stands between the lines and the save.
 * Each list tab works on a List, pending or audited: an action takes the selected number, calls
 * the stock or posting functions and searches again. Both kinds share this code, told apart by the
 * prefix. Whenever gldjh changes, openLines() has to follow, since the lines are found by that
 * number.
 */
#include "stock/cfkb/cfkb.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/documents/documents.h"
#include "coreui/documents/documentdate.h"
#include "coreui/detail.h"
#include "coreui/documents/docprint.h"
#include "platform/report/expression.h"
#include "core/services/codes.h"
#include "core/services/rights.h"
#include "core/state/dates.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/combofill.h"
#include "coreui/exportpath.h"
#include "platform/ui/forms.h"
#include "platform/ui/periodmenu.h"
#include "platform/ui/windowing.h"
#include "platform/ui/codecombo.h"
#include "coreui/documents/modidate.h"
#include "stock/cfkb_cx.h"
#include "platform/base/messages.h"
#include "platform/base/rounding.h"
#include "platform/base/usererror.h"
#include "platform/grid/gridview.h"
#include "platform/grid/resultmodel.h"
#include "platform/ui/combobox.h"
#include "platform/ui/guard.h"
#include "platform/ui/inputfilter.h"
#include "posting/store/documentstore.h"
#include "posting/kinds/purchase_posting.h"
#include "posting/kinds/stock_cancel.h"
#include "stock/cfkb/cfkb_add.h"
#include "stock/cfkb/cfkb_goods.h"
#include "stock/cfkb/cfkb_sele.h"
#include "stock/rules/cfkb_rules.h"
#include "stock/warehouses.h"

namespace {

db::Database& conn() { return dm().ADOConn; }
bool isSplit(const QString& prefix) { return prefix == QLatin1String("CF"); }
// Builds a kind's column name from its prefix: CF with "_sl" gives cf_sl, KB gives kb_sl.
QString col(const QString& prefix, const char* rest) { return prefix.toLower() + QString::fromLatin1(rest); }

// The list fixes both the captions and which columns are shown. Columns left out of it remain in
// the model, which is how modifyLine() reads id and ck_sn from a row that doesn't show them.
grid::GridView* makeGrid(QWidget* parent, const std::vector<std::pair<QString, QString>>& captions) {
  auto* g = new grid::GridView(parent);
  g->setModel(new grid::ResultModel(g));
  QStringList shown;
  for (const auto& [column, caption] : captions) {
    g->setCaption(column, caption);
    shown << column;
  }
  g->showColumns(shown);
  return g;
}

void fill(grid::GridView* g, const db::ResultSet& rs) { g->model()->setTable(rs.columns, rs.rows); }

// Gives an empty string when no row is current or the column is not in the result; callers take an
// empty number or id as nothing selected.
QString cellOf(grid::GridView* g, const QString& column) {
  const int row = g->currentRow(), c = g->model()->columnIndex(column);
  if (row < 0 || c < 0) return {};
  return g->model()->index(row, c).data(Qt::EditRole).toString();
}

// Text that is no number gives 0, so an empty quantity fails the checks for more than 0.
double numberOf(const QString& text) { return text.trimmed().toDouble(); }

}  // namespace

// The kind's template (without cost columns for who may not see costs),
// and the entry tab's values as the template reads them.
std::unique_ptr<docprint::TemplatePrinter> TF_Cfkb::makePrinter(Entry& e) {
  const bool s = isSplit(e.prefix);
  docprint::PrintDescription d;
  d.printKind = s ? QStringLiteral("spcf") : QStringLiteral("spkb");
  d.linePrefix = e.prefix;
  // Asked for at print time, so the current cost setting counts: a split uses cfd.fr3 with costs
  // and cfd2.fr3 without, a bundle kbd.fr3 and kbd2.fr3.
  d.templateFile = [s] {
    const QString stem = s ? QStringLiteral("cfd") : QStringLiteral("kbd");
    return stem + (settings::canSeeCost ? QString() : QStringLiteral("2")) + QStringLiteral(".fr3");
  };
  d.builtInLayout = [s] {
    docprint::DocumentLayout l;
    l.title = s ? QStringLiteral("商品拆分单") : QStringLiteral("商品捆绑单");
    l.headerFields = {QStringLiteral("单号：[djh]"), QStringLiteral("日期：[jhDate]"), QStringLiteral("仓库：[ckName]")};
    l.columns = {{QStringLiteral("商品编号"), docprint::lineField("g_sn")},
                 {QStringLiteral("商品名称"), docprint::lineField("g_name"), 2},
                 {QStringLiteral("仓库"), docprint::lineField("ck_name")},
                 {QStringLiteral("数量"), docprint::lineField(s ? "cf_sl" : "kb_sl"), 1, report::HAlign::Right}};
    l.footerLines = {QStringLiteral("[gSn] [gName] [cfSl]"), QStringLiteral("备注：[cfNote]")};
    return docprint::documentLayout(l);
  };
  d.builtInWhenMissing = true;
  // These functions keep a reference to the entry and read its widgets only when called. The
  // constructor makes the printers before buildEntry() creates the widgets, so nothing here may
  // touch them earlier.
  d.entryDocNo = [&e] { return e.gldjh->text(); };
  d.entryHasLines = [&e] { return e.lines->recordCount() > 0; };
  d.entryGrid = [&e] { return e.lines; };
  d.entryValues = [&e] {
    const auto g = conn().query("SELECT dw_name, gg_name, color_name FROM qmx_goods WHERE g_sn=?", {e.goodsSn});
    // The keys are the names used in brackets by the built-in layout, such as [gSn] and [cfSl];
    // renaming one here means renaming it there.
    return QHash<QString, QString>{{"comName", settings::cName},
                                   {"comTele", settings::cTele},
                                   {"comLxr", settings::cLxr},
                                   {"comAddress", settings::cAddress},
                                   {"jhDate", e.date->date().toString("yyyy-MM-dd")},
                                   {"aName", state::curOperatorName},
                                   {"ckName", e.comCk->currentText()},
                                   {"uName", e.comUser->currentText()},
                                   {"gName", e.gName->text()},
                                   {"gSn", e.goodsSn},
                                   {"dwName", g.text(0, "dw_name")},
                                   {"ggName", g.text(0, "gg_name")},
                                   {"colorName", g.text(0, "color_name")},
                                   {"cfCbj", e.kcCbj->text()},
                                   {"cfSl", e.tsl->text()},
                                   {"cfZje", e.zje->text()},
                                   {"cfNote", e.tnote->text().trimmed()}};
  };
  return std::make_unique<docprint::TemplatePrinter>(std::move(d), this);
}

TF_Cfkb::~TF_Cfkb() = default;

TF_Cfkb::TF_Cfkb(QWidget* parent) : BaseDialog(parent) {
  setObjectName("TF_Cfkb");
  setWindowTitle(QStringLiteral("商品拆分捆绑"));
  resize(1180, 680);
  split.prefix = QStringLiteral("CF");
  bundle.prefix = QStringLiteral("KB");
  splitPrinter = makePrinter(split);
  bundlePrinter = makePrinter(bundle);
  // The widget pointers start as null and are filled by buildList(); only the prefix and the
  // audited flag have to be right before that.
  pendingSplits = {QStringLiteral("CF"), false, nullptr, nullptr, nullptr, nullptr, nullptr};
  pendingBundles = {QStringLiteral("KB"), false, nullptr, nullptr, nullptr, nullptr, nullptr};
  splits = {QStringLiteral("CF"), true, nullptr, nullptr, nullptr, nullptr, nullptr};
  bundles = {QStringLiteral("KB"), true, nullptr, nullptr, nullptr, nullptr, nullptr};
  tabs = new QTabWidget(this);
  tabs->addTab(buildEntry(split), QStringLiteral("商品拆分"));
  tabs->addTab(buildEntry(bundle), QStringLiteral("商品捆绑"));
  tabs->addTab(buildList(pendingSplits), QStringLiteral("待审核拆分单"));
  tabs->addTab(buildList(pendingBundles), QStringLiteral("待审核捆绑单"));
  tabs->addTab(buildList(splits), QStringLiteral("拆分查询"));
  tabs->addTab(buildList(bundles), QStringLiteral("捆绑查询"));
  // Connected after the tabs are added, because QTabWidget already signals currentChanged for the
  // first tab it receives.
  ui::connectGuarded(tabs, &QTabWidget::currentChanged, this, [this](int index) {
    // Coming to an entry tab starts a new document. Coming to a list clears its key, sets an
    // audited list to the first of the month up to today, and searches.
    if (index == 0) initcxTab(split);
    if (index == 1) initcxTab(bundle);
    if (List* l = currentList()) {
      l->key->clear();
      if (l->audited) {
        const QDate today = dates::currentDate();
        l->from->setDate(QDate(today.year(), today.month(), 1));
        l->to->setDate(today);
      }
      search(*l);
    }
  });
  auto* l = new QVBoxLayout(this);
  l->addWidget(tabs);
}

QWidget* TF_Cfkb::buildEntry(Entry& e) {
  const bool s = isSplit(e.prefix);
  auto* w = new QWidget(this);
  e.gldjh = new QLabel(w);
  e.date = new QDateEdit(w);
  e.date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  e.date->setCalendarPopup(true);
  e.comCk = new QComboBox(w);
  e.comColor = new QComboBox(w);
  e.comCm = new QComboBox(w);
  e.comUser = new QComboBox(w);
  e.tsp = new QLineEdit(w);
  e.tsl = new QLineEdit(w);
  e.tnote = new QLineEdit(w);
  e.tnote->setMaxLength(100);
  inputfilter::install(e.tnote);
  e.gName = new QLabel(w);
  e.kcSl = new QLabel(w);
  e.kcCbj = new QLabel(w);
  e.zje = new QLabel(w);
  auto* head = new QFormLayout;
  head->addRow(QStringLiteral("单据编号："), e.gldjh);
  head->addRow(s ? QStringLiteral("拆分日期：") : QStringLiteral("捆绑日期："), e.date);
  head->addRow(s ? QStringLiteral("出库仓库：") : QStringLiteral("入库仓库："), e.comCk);
  e.btnGoods = new QPushButton(QStringLiteral("…"), w);
  e.btnGoods->setFixedWidth(40);  // wide enough for its ellipsis under the skin's padding
  ui::connectGuarded(e.btnGoods, &QPushButton::clicked, this, [this, &e] { chooseGoods(e); });
  auto* goodsRow = new QHBoxLayout;
  goodsRow->addWidget(e.tsp, 1);
  goodsRow->addWidget(e.btnGoods);
  head->addRow(s ? QStringLiteral("被拆分商品：") : QStringLiteral("捆绑成的商品："), goodsRow);
  head->addRow(QStringLiteral("商品名称："), e.gName);
  head->addRow(QStringLiteral("颜色："), e.comColor);
  head->addRow(QStringLiteral("尺码："), e.comCm);
  head->addRow(s ? QStringLiteral("拆分数量：") : QStringLiteral("捆绑数量："), e.tsl);
  head->addRow(QStringLiteral("当前库存："), e.kcSl);
  head->addRow(QStringLiteral("成本价："), e.kcCbj);
  head->addRow(s ? QStringLiteral("拆分总额：") : QStringLiteral("捆绑总额："), e.zje);
  head->addRow(QStringLiteral("经办人："), e.comUser);
  head->addRow(QStringLiteral("备注："), e.tnote);
  e.lines = makeGrid(w, {{"g_sn", "商品编号"}, {"g_name", "商品名称"}, {"dw_name", "单位"}, {"gg_name", "款型说明"},
                         {"color_name", "颜色"}, {col(e.prefix, "_dj"), s ? "拆分单价" : "捆绑单价"},
                         {col(e.prefix, "_sl"), s ? "拆分数量" : "捆绑数量"}, {col(e.prefix, "_zje"), "总金额"},
                         {"ck_name", s ? "入库仓库" : "出库仓库"}});
  e.btnAdd = new QPushButton(QStringLiteral("新增商品(F2)"), w);
  e.btnModi = new QPushButton(QStringLiteral("修改"), w);
  e.btnDel = new QPushButton(QStringLiteral("删除"), w);
  e.btnPrin = new QPushButton(QStringLiteral("打印"), w);
  e.btnOk = new QPushButton(QStringLiteral("确定(F5)"), w);
  auto* cancel = new QPushButton(QStringLiteral("取消(Esc)"), w);
  ui::connectGuarded(e.btnAdd, &QPushButton::clicked, this, [this, &e] { addLine(e); });
  ui::connectGuarded(e.btnModi, &QPushButton::clicked, this, [this, &e] { modifyLine(e); });
  ui::connectGuarded(e.lines->view(), &QTableView::doubleClicked, this, [this, &e] { modifyLine(e); });
  ui::connectGuarded(e.btnDel, &QPushButton::clicked, this, [this, &e] { deleteLine(e); });
  ui::connectGuarded(e.btnPrin, &QPushButton::clicked, this, [this, &e] { btnPrin_XClick(e); });
  ui::connectGuarded(e.btnOk, &QPushButton::clicked, this, [this, &e] { btnOkClick(e); });
  ui::connectGuarded(cancel, &QPushButton::clicked, this, [this] { reject(); });
  ui::connectGuarded(e.tsp, &QLineEdit::returnPressed, this, [this, &e] { takeGoods(e); });
  // textEdited is sent for typing only, so the places that set the quantity to 1 by setText do not
  // run quantityChanged().
  ui::connectGuarded(e.tsl, &QLineEdit::textEdited, this, [this, &e] { quantityChanged(e); });
  // Stock and cost belong to the warehouse, so the header goods is looked up again there. While
  // initcxTab() refills the combo, loading holds this back.
  ui::connectGuarded(e.comCk, &QComboBox::currentIndexChanged, this, [this, &e] {
    if (!e.loading && !e.tsp->text().trimmed().isEmpty()) takeGoods(e);
  });
  for (QComboBox* c : {e.comColor, e.comCm})
    ui::connectGuarded(c, &QComboBox::currentIndexChanged, this, [this, &e] { setCfkc(e); });
  ui::connectGuarded(e.date, &QDateEdit::dateChanged, this, [this, &e](const QDate& d) {
    // dateState "0" means the next change is put to futureDateConfirmed(), "2" that a date was
    // accepted and "1" that it was refused. Any state but "0" ends the handler here, so one edit
    // is not questioned twice.
    if (e.loading || e.dateState != QLatin1String("0")) return;
    if (futureDateConfirmed(d.toString(QStringLiteral("yyyy-MM-dd")))) {
      e.dateState = QStringLiteral("2");
      return;
    }
    // Set before the date goes back to today, because setDate() signals this same handler again
    // and has to find a state other than "0".
    e.dateState = QStringLiteral("1");
    e.date->setDate(dates::currentDate());
  });
  ui::connectGuarded(e.date, &QDateEdit::editingFinished, this, [this, &e] {
    // A refused date may have been typed over again since; today is put back with signals blocked,
    // so no second question comes up.
    if (e.dateState == QLatin1String("1")) {
      const QSignalBlocker quiet(e.date);
      e.date->setDate(dates::currentDate());
    }
    e.dateState = QStringLiteral("0");
    // The lines move to the number of the new date; a failure keeps them
    // and reaches the operator through the guard.
    const QString no = posting::DocumentStore::forPrefix(conn(), e.prefix)
                           .changeEntryDate(e.gldjh->text(), e.date->date().toString("yyyy-MM-dd"));
    // The number can change with the date. It is shown before openLines(), which reads the lines
    // by the number in this label.
    e.gldjh->setText(no);
    openLines(e);
  });
  // Page 0: the lines and 下一步; page 1: the preview with 上一步 and 确定(F5).
  e.btnNext = new QPushButton(QStringLiteral("下一步(&N)"), w);
  e.btnPrev = new QPushButton(QStringLiteral("上一步(&P)"), w);
  auto* cancel2 = new QPushButton(QStringLiteral("取消(Esc)"), w);
  ui::connectGuarded(e.btnNext, &QPushButton::clicked, this, [this, &e] { btnNext2Click(e); });
  ui::connectGuarded(e.btnPrev, &QPushButton::clicked, this, [this, &e] { showPreview(e, false); });
  ui::connectGuarded(cancel2, &QPushButton::clicked, this, [this] { reject(); });
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {e.btnAdd, e.btnModi, e.btnDel, e.btnPrin}) buttons->addWidget(b);
  buttons->addStretch();
  for (QPushButton* b : {e.btnNext, cancel}) buttons->addWidget(b);
  auto* linesPage = new QWidget(w);
  auto* right = new QVBoxLayout(linesPage);
  right->setContentsMargins(0, 0, 0, 0);
  right->addWidget(e.lines, 1);
  right->addLayout(buttons);
  auto* previewPage = new QWidget(w);
  auto* result = new QVBoxLayout(previewPage);
  result->setContentsMargins(0, 0, 0, 0);
  e.preview = makeGrid(w, {{"g_sn", "商品编号"}, {"g_name", "商品名称"}, {"tmp_cksl", "出库数量"}, {"tmp_ckje", "出库金额"},
                           {"tmp_rksl", "入库数量"}, {"tmp_rkje", "入库金额"}, {"tmp_currkc", "当前库存数量"},
                           {"tmp_kc", s ? "拆分后库存数量" : "捆绑后库存数量"}});
  result->addWidget(e.preview, 1);
  auto* hint = new QLabel(s ? QStringLiteral("在确定拆分结果没有错误后，点击“确定”按钮完成拆分。\r仓库金额与入库金额不相符时，差价将写入营业费用--拆分差价中，可在营业情况表中查询。")
                            : QStringLiteral("在确定拆分结果没有错误后，点击“确定”按钮完成捆绑。\r仓库金额与入库金额不相符时，差价将写入营业费用--捆绑差价中，可在营业情况表中查询。"),
                          w);
  hint->setWordWrap(true);
  result->addWidget(hint);
  auto* resultButtons = new QHBoxLayout;
  resultButtons->addWidget(e.btnPrev);
  resultButtons->addStretch();
  for (QPushButton* b : {e.btnOk, cancel2}) resultButtons->addWidget(b);
  result->addLayout(resultButtons);
  // The order of the pages matters: showPreview(), confirmKey() and searchKey() go by index 0 for
  // the lines and 1 for the preview.
  e.steps = new QStackedWidget(w);
  e.steps->addWidget(linesPage);
  e.steps->addWidget(previewPage);
  auto* l = new QHBoxLayout(w);
  l->addLayout(head);
  l->addWidget(e.steps, 1);
  return w;
}

// What the header of the document being entered lacks, as 下一步 and 确定 tell it.
QString TF_Cfkb::entryRefusal(const Entry& e) const {
  // Tells the first thing missing, or gives an empty string when the header is complete. The order
  // runs from warehouse to goods to quantity, as the later checks mean nothing without the earlier
  // ones.
  const bool s = isSplit(e.prefix);
  const double qty = numberOf(e.tsl->text());
  if (e.comCk->count() == 0) return QStringLiteral("请添加仓库信息！");
  if (e.goodsSn.isEmpty())
    return s ? QStringLiteral("被拆分商品不存在，请选择被拆分商品！") : QStringLiteral("捆绑成的商品不存在，请选择捆绑成的商品！");
  if (!(qty > 0)) return s ? QStringLiteral("拆分数量必须大于0！") : QStringLiteral("捆绑数量必须大于0！");
  // Only a split takes its header goods out of stock, so only it is held to the stock shown:
  // splitting 5 with 3 in stock is refused. An empty stock label counts as 0.
  if (s && qty > numberOf(e.kcSl->text())) return QStringLiteral("拆分数量不允许大于库存数量！");
  return {};
}

void TF_Cfkb::btnNext2Click(Entry& e) {
  const bool s = isSplit(e.prefix);
  const double qty = numberOf(e.tsl->text());
  if (const QString refusal = entryRefusal(e); !refusal.isEmpty()) return msg::notify(refusal);
  // A split takes the total it shows; a bundle multiplies its unit cost by the quantity, so 4 each
  // for 3 pieces gives 12.
  const double amount = s ? numberOf(e.zje->text()) : numberOf(e.kcCbj->text()) * qty;
  fill(e.preview, stock::writeCfkbPreview(conn(), e.prefix, e.gldjh->text(), e.goodsSn, qty, amount,
                                          numberOf(e.kcSl->text())));
  showPreview(e, true);
}

// Switches the page and locks the warehouse, quantity, date and goods while the preview stands,
// since its figures were worked out from the entry as it was. Switching back unlocks them;
// initcxTab() depends on this to make the entry usable again after a save.
void TF_Cfkb::showPreview(Entry& e, bool on) {
  e.steps->setCurrentIndex(on ? 1 : 0);
  for (QWidget* w : std::initializer_list<QWidget*>{e.comCk, e.tsl, e.date, e.tsp, e.btnGoods, e.btnAdd})
    w->setEnabled(!on);
}

QWidget* TF_Cfkb::buildList(List& l) {
  const bool s = isSplit(l.prefix);
  auto* w = new QWidget(this);
  l.key = new QLineEdit(w);
  inputfilter::install(l.key);
  l.from = new QDateEdit(w);
  l.to = new QDateEdit(w);
  for (QDateEdit* d : {l.from, l.to}) {
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    // Pending lists have no period. Their date fields are still created, only hidden, so the
    // pointers in the List are set for both sorts of list.
    d->setVisible(l.audited);
  }
  // The header columns carry the kind's prefix, so the date is cf_cfrq for a split and kb_kbrq for
  // a bundle. The same names are used again in printList() and wherever a header's date is read.
  std::vector<std::pair<QString, QString>> cols = {
      {"gl_djh", l.audited ? (s ? "拆分单号" : "捆绑单号") : "单据号"},
      {col(l.prefix, s ? "_cfrq" : "_kbrq"), s ? "拆分日期" : "捆绑日期"},
      {"ck_name", s ? "出库仓库" : "入库仓库"},
      {"g_sn", "商品编号"},
      {"g_name", "商品名称"},
      {col(l.prefix, "_cbj"), "成本价"},
      {col(l.prefix, "_sl"), "数量"},
      {"zje", "总金额"},
      {"u_name", "经办人"},
      {"a_name", "操作员"},
      {col(l.prefix, "_note"), "备注"}};
  if (l.audited && s) {
    cols.push_back({"cf_checker", "审核人"});
    cols.push_back({"cf_chkrq", "审核日期"});
  }
  l.headers = makeGrid(w, cols);
  l.lines = makeGrid(w, {{"g_sn", "商品编号"}, {"g_name", "商品名称"}, {col(l.prefix, "_dj"), "单价"},
                         {col(l.prefix, "_sl"), "数量"}, {col(l.prefix, "_zje"), "总金额"}, {"dw_name", "单位"},
                         {"gg_name", "款型说明"}, {"color_name", "颜色"}, {"ck_name", "仓库"}});
  if (!settings::canSeeCost)
    for (grid::GridView* g : {l.headers, l.lines})
      for (const char* c : {"_cbj", "_dj", "_zje"}) g->setColumnVisible(col(l.prefix, c), false);
  auto* bar = new QHBoxLayout;
  bar->addWidget(new QLabel(l.audited ? QStringLiteral("商品编号：") : QStringLiteral("查找："), w));
  bar->addWidget(l.key);
  bar->addWidget(l.from);
  bar->addWidget(l.to);
  auto* find = new QPushButton(QStringLiteral("查询(F2)"), w);
  ui::connectGuarded(find, &QPushButton::clicked, this, [this, &l] { search(l); });
  bar->addWidget(find);
  // The button keeps its own copy of the function, so it still works after this method has
  // returned. Buttons stand in the bar in the order of these calls.
  const auto button = [&](const QString& text, std::function<void()> f, bool enabled = true) {
    auto* b = new QPushButton(text, w);
    b->setEnabled(enabled);
    ui::connectGuarded(b, &QPushButton::clicked, this, [f] { f(); });
    bar->addWidget(b);
  };
  if (l.audited) {
    auto* periods = new QPushButton(QStringLiteral("…"), w);
    periods->setMenu(period::makeMenu(periods, l.from, l.to, [this, &l] { search(l); }));
    // At this point the bar holds the label, the key, the two dates and the query button; index 4
    // puts the period button between the to-date and the query button.
    bar->insertWidget(4, periods);
    button(QStringLiteral("高级查询"), [this, &l] { advancedSearch(l); });
    // The right is read once, while the tab is built; a right changed later does not reach this
    // button until the form is built anew. The same goes for the audit buttons below.
    button(QStringLiteral("取消审核"), [this, &l] { cancelAudit(l); }, hasRight(QStringLiteral("kcgl"), 15));
  } else {
    button(QStringLiteral("更改日期"), [this, &l] { changeDate(l); }, settings::canChangeDocDate);
    button(QStringLiteral("审核全部"), [this, &l] { auditAll(l); }, hasRight(QStringLiteral("kcgl"), 11));
    button(QStringLiteral("审核单据"), [this, &l] { auditSelected(l); }, hasRight(QStringLiteral("kcgl"), 11));
    button(QStringLiteral("删除单据"), [this, &l] { deletePending(l); });
    button(QStringLiteral("新增商品"), [this, &l] { addPendingLines(l); });
    button(QStringLiteral("修改商品"), [this, &l] { modifyPendingLine(l); });
    button(QStringLiteral("删除商品"), [this, &l] { deletePendingLine(l); });
  }
  button(QStringLiteral("查看详细数量"), [this, &l] { showCells(l); });
  button(QStringLiteral("查看单据"), [this, &l] { viewDocument(l); });
  button(QStringLiteral("打印"), [this, &l] { printList(l); });
  button(QStringLiteral("导出"), [this, &l] { exportList(l); });
  button(QStringLiteral("退出"), [this] { reject(); });
  ui::connectGuarded(l.headers->view(), &QTableView::clicked, this, [this, &l] { showLines(l); });
  ui::connectGuarded(l.headers->view(), &QTableView::doubleClicked, this, [this, &l] { viewDocument(l); });
  if (!l.audited) {
    // The right button audits or deletes the document under it.
    auto* menu = new QMenu(w);
    ui::connectGuarded(menu->addAction(QStringLiteral("审核单据(&Y)")), &QAction::triggered, this,
                       [this, &l] { auditSelected(l); });
    ui::connectGuarded(menu->addAction(QStringLiteral("删除单据(&Z)")), &QAction::triggered, this,
                       [this, &l] { deletePending(l); });
    // The first action is the audit, so it needs the same right as the audit buttons. An action
    // added before it would take over this restriction.
    menu->actions().first()->setEnabled(hasRight(QStringLiteral("kcgl"), 11));
    l.headers->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    l.menu = menu;
    // For a scroll area such as a table view the position is given in the viewport's coordinates,
    // so it is mapped through the viewport. An empty list opens no menu.
    ui::connectGuarded(l.headers->view(), &QWidget::customContextMenuRequested, this, [&l](const QPoint& at) {
      if (l.headers->recordCount() > 0) l.menu->popup(l.headers->view()->viewport()->mapToGlobal(at));
    });
  }
  auto* layout = new QVBoxLayout(w);
  layout->addLayout(bar);
  layout->addWidget(l.headers, 1);
  layout->addWidget(l.lines, 1);
  return w;
}

void TF_Cfkb::FormActivate() {
  tabs->setCurrentIndex(0);
  // Called directly because setting the index signals nothing when tab 0 is already current;
  // without it a second showing would keep the earlier entry.
  initcxTab(split);
  const bool cost = settings::canSeeCost;
  // Set on each showing, so a change of the cost setting takes effect the next time the form is
  // activated.
  for (Entry* e : {&split, &bundle}) {
    e->kcCbj->setVisible(cost);
    e->zje->setVisible(cost);
    for (const char* c : {"_dj", "_zje"}) e->lines->setColumnVisible(col(e->prefix, c), cost);
  }
}

// Puts the entry back to a new, empty document. loading stays on for the whole reset, so the combo
// and date handlers do not look up goods or ask about the date halfway through. The number comes
// first, then the lines left under it are discarded, then the empty lines are shown.
void TF_Cfkb::initcxTab(Entry& e) {
  e.loading = true;
  showPreview(e, false);
  e.goodsSn.clear();
  e.dateState = QStringLiteral("0");
  e.date->setDate(dates::currentDate());
  const bool s = isSplit(e.prefix);
  const QString no = newDocNo(conn(), s ? QStringLiteral("qmx_cfd") : QStringLiteral("qmx_kbd"), "gl_djh", e.prefix);
  e.gldjh->setText(no);
  fillUserCombo(e.comUser, QStringLiteral("u_kc"), QString());
  if (e.comUser->count() > 0) e.comUser->setCurrentIndex(0);
  e.tnote->clear();
  stock::fillStockWarehouses(e.comCk, QString());
  e.tsp->clear();
  for (QLabel* l : {e.gName, e.kcSl, e.kcCbj, e.zje}) l->clear();
  e.comColor->clear();
  e.comCm->clear();
  e.tsl->setText(QStringLiteral("1"));
  // Lines left unsaved under this number earlier do not come back.
  posting::DocumentStore::forPrefix(conn(), e.prefix).discardWorking(no);
  openLines(e);
  e.loading = false;
}

// Reads the lines stored for this operator under the current number and fits the buttons to them:
// changing, deleting and printing appear, and the preview can be reached, only with at least one
// line. A bundle's cost comes from its lines, so it is worked out again here, after each change to
// them.
void TF_Cfkb::openLines(Entry& e) {
  fill(e.lines, stock::cfkbLines(conn(), e.gldjh->text(), state::curOperatorName));
  const bool any = e.lines->recordCount() > 0;
  e.btnModi->setVisible(any);
  e.btnDel->setVisible(any);
  e.btnPrin->setVisible(any && !settings::isTrue(settings::csBcqdy));
  e.btnNext->setEnabled(any);
  if (!isSplit(e.prefix)) setKbdZje(e);
}

// Takes the typed code as the document's header goods. Disabled goods and the placeholder are not
// found; the left join still finds goods without a stock row in the warehouse, which a bundle may
// have and a split may not.
void TF_Cfkb::takeGoods(Entry& e) {
  const QString code = e.tsp->text().trimmed();
  const QString wh = comboCode(e.comCk);
  const auto r = conn().query("SELECT g.g_sn, g.g_name, k.kc_sl, k.kc_cbj FROM qmx_goods g LEFT JOIN qmx_kcsp k ON "
                              "k.g_sn=g.g_sn AND k.ck_sn=? WHERE g.g_sn=? AND coalesce(g.g_jy,0)=0 AND "
                              "g.g_sn<>'00000000' ORDER BY g.id LIMIT 1",
                              {wh, code});
  // A null quantity here means the left join found no stock row, which is not the same as a row
  // with quantity 0.
  const bool stocked = !r.empty() && !r.value(0, "kc_sl").isNull();
  if (r.empty() || (isSplit(e.prefix) && !stocked)) {
    // A split needs its goods in stock there; a bundle goods may be new to it.
    for (QLabel* l : {e.gName, e.kcSl, e.kcCbj, e.zje}) l->clear();
    if (isSplit(e.prefix) || r.empty()) {
      // goodsSn, not the text field, is what entryRefusal() and the save go by, so clearing it
      // keeps a refused goods out of the document.
      e.goodsSn.clear();
      e.tsl->setText(QStringLiteral("1"));
      e.tsp->clear();
    }
    return;
  }
  e.goodsSn = code;
  e.gName->setText(r.text(0, "g_name"));
  // For a quantity of 3 at a cost of 2.5 the total shown is 7.5. Goods without a stock row start
  // at cost 0.
  const double qty = numberOf(e.tsl->text()), cost = stocked ? r.number(0, "kc_cbj") : 0;
  e.kcSl->setText(stocked ? roundedText(r.number(0, "kc_sl"), 6) : QStringLiteral("0"));
  e.kcCbj->setText(roundedText(cost, 6));
  e.zje->setText(roundedText(qty * cost, 6));
  // Filling the combos changes their index several times; loading keeps setCfkc() from querying
  // for each, and it runs once at the end when both are filled.
  e.loading = true;
  fillGoodsColorCombo(e.comColor, code);
  fillGoodsSizeCombo(e.comCm, code);
  e.loading = false;
  // A bundle's cost is the sum of its lines, so the figures just set from the stock row are
  // replaced.
  if (!isSplit(e.prefix)) setKbdZje(e);
  setCfkc(e);
}

void TF_Cfkb::chooseGoods(Entry& e) {
  // The list depends on the warehouse, so one has to exist first. The goods chosen then goes
  // through takeGoods(), under the same checks as a typed code.
  if (e.comCk->count() == 0) return msg::notify(QStringLiteral("请添加仓库信息！"));
  auto& list = forms::get<TF_Cfkb_Goods>();
  list.prepare(stock::cfkbHeaderGoods(conn(), e.prefix, e.gldjh->text(), comboCode(e.comCk)));
  windowing::runModal(list);
  if (list.chosen.isEmpty()) return;
  e.tsp->setText(list.chosen);
  takeGoods(e);
}

// Replaces the goods' total stock with that of the chosen colour and size in the warehouse.
// Without such a stock row the label is left empty, which entryRefusal() reads as 0 for a split.
void TF_Cfkb::setCfkc(Entry& e) {
  if (e.loading || e.goodsSn.isEmpty()) return;
  const QVariant v = conn().scalar("SELECT t_sl FROM qmx_tkc WHERE g_sn=? AND ck_sn=? AND color_sn=? AND cm_sn=?",
                                   {e.goodsSn, comboCode(e.comCk), comboCode(e.comColor), comboCode(e.comCm)});
  e.kcSl->setText(v.isNull() ? QString() : roundedText(v.toDouble(), 6));
}

void TF_Cfkb::setKbdZje(Entry& e) {
  // Zeroed first, so a bundle whose last line was deleted shows 0 and not the cost of the lines it
  // had.
  e.zje->setText(QStringLiteral("0"));
  e.kcCbj->setText(QStringLiteral("0"));
  if (e.lines->recordCount() == 0) return;
  const stock::BundleCost c = stock::bundleCost(conn(), e.gldjh->text(), numberOf(e.tsl->text()));
  e.zje->setText(roundedText(c.total, 6));
  e.kcCbj->setText(roundedText(c.unitCost, 6));
}

// Before a goods is taken the labels are empty and there is nothing to work out. A split keeps its
// unit cost and changes the total: 2.5 for 4 pieces gives 10. A bundle keeps its total, the cost
// of its lines, and changes the unit cost: 12 over 4 pieces gives 3.
void TF_Cfkb::quantityChanged(Entry& e) {
  if (e.kcCbj->text().isEmpty() || e.kcSl->text().isEmpty()) return;
  const double qty = numberOf(e.tsl->text());
  if (isSplit(e.prefix))
    e.zje->setText(roundedText(numberOf(e.kcCbj->text()) * qty, 6));
  else if (qty > 0)
    e.kcCbj->setText(roundedText(numberOf(e.zje->text()) / qty, 6));
}

namespace {

// Lines picked through the kind's picker into a new document (no header)
// or a pending one; the number the lines went under.
QString pickLines(const QString& prefix, const ProductPicker::Opener& o, const QString& headerGoods) {
  // The header id tells the two cases apart: other than 0 it means a pending document, 0 the one
  // being entered.
  state::HandOver h{{state::docFormTag, o.headerId ? QStringLiteral("cfkb_sh") : QStringLiteral("cfkb")}};
  TF_Cfkb_Add* picker = nullptr;
  if (isSplit(prefix)) {
    picker = &forms::get<TF_Cfkb_Add>();
    picker->setOpener(o);
    picker->prepare(headerGoods);
  } else {
    auto& p = forms::get<TF_Cfkb_Add2>();
    p.setOpener(o);
    p.prepare(headerGoods);
    picker = &p;
  }
  windowing::runModal(*picker);
  // Closed without confirming: the lines stay where they were.
  return picker->result() == QDialog::Accepted ? picker->writtenDocNo() : QString();
}

// One line through the kind's colour x size dialog in `mode` ("cfkb" a
// line of the document being entered, "cfkb_sh" one of a pending one).
void editLine(const QString& prefix, const QString& mode, const QString& goods, const LineEditor::Opener& o) {
  // The dialog learns the mode and the goods from the shared state, so both are handed over before
  // prepare() runs.
  state::HandOver h{{state::editMode, mode}, {state::curGoodsSn, goods}};
  TF_Cfkb_Sele& dialog = isSplit(prefix) ? forms::get<TF_Cfkb_Sele>() : forms::get<TF_Cfkb_Sele2>();
  dialog.setOpener(o);
  dialog.prepare();
  windowing::runModal(dialog);
}

}  // namespace

void TF_Cfkb::addLine(Entry& e) {
  const QString no = pickLines(e.prefix, {e.gldjh->text(), e.date->date().toString("yyyy-MM-dd"), 0, {}, {}}, e.goodsSn);
  // The picker may have written the lines under another number than the proposed one, and the
  // entry follows it. An empty result means it was closed without confirming, and the number
  // stays.
  if (!no.isEmpty()) e.gldjh->setText(no);
  openLines(e);
}

void TF_Cfkb::modifyLine(Entry& e) {
  const QString id = cellOf(e.lines, "id");
  // Without a current line there is no id and nothing opens; a double click ends up here as well.
  if (id.isEmpty()) return;
  // In the opener the line's id comes before the header's, which is 0 here because the document
  // being entered is not a pending one.
  editLine(e.prefix, QStringLiteral("cfkb"), cellOf(e.lines, "g_sn"),
           {e.gldjh->text(), e.date->date().toString("yyyy-MM-dd"), cellOf(e.lines, "ck_sn"), id.toLongLong(), 0, 0});
  openLines(e);
}

void TF_Cfkb::addPendingLines(List& l) {
  // Both are read before the picker opens and kept, as search() refills the grid and selects its
  // first row; locate() then brings the document back.
  const QString no = selectedNo(l), id = cellOf(l.headers, "id");
  if (no.isEmpty() || id.isEmpty()) return;
  pickLines(l.prefix, {no, {}, id.toLongLong(), {}, {}}, cellOf(l.headers, "g_sn"));
  search(l);
  l.headers->locate(no);
  showLines(l);
}

void TF_Cfkb::modifyPendingLine(List& l) {
  const QString no = selectedNo(l), header = cellOf(l.headers, "id"), line = cellOf(l.lines, "id");
  if (no.isEmpty() || header.isEmpty() || line.isEmpty()) return;
  // Ten characters keep the date and cut off a time that may follow it.
  const QString date = cellOf(l.headers, col(l.prefix, isSplit(l.prefix) ? "_cfrq" : "_kbrq")).left(10);
  editLine(l.prefix, QStringLiteral("cfkb_sh"), cellOf(l.lines, "g_sn"),
           {no, date, cellOf(l.lines, "ck_sn"), line.toLongLong(), header.toLongLong(), 0});
  search(l);
  l.headers->locate(no);
  showLines(l);
}

// Deletes through the same function as a line of a pending document. Its result, whether the
// document went too, is not needed here, since the entry stays open under its number.
void TF_Cfkb::deleteLine(Entry& e) {
  const QString id = cellOf(e.lines, "id");
  if (id.isEmpty() || !msg::ask(QStringLiteral("您确定要删除该商品信息吗！"))) return;
  stock::deletePendingCfkbLine(conn(), e.gldjh->text(), id.toLongLong());
  openLines(e);
}

void TF_Cfkb::btnOkClick(Entry& e) {
  const bool s = isSplit(e.prefix);
  const double qty = numberOf(e.tsl->text());
  // Checked again although the preview already did, because colour and size can still be changed
  // there and with them the stock a split is held to.
  if (const QString refusal = entryRefusal(e); !refusal.isEmpty()) return msg::notify(refusal);
  // The setting is text: "0", "False" and an empty value leave the document pending, and anything
  // else audits it with the save. The question shown next and in.auditAtOnce both follow this one
  // value.
  const bool atOnce = settings::csShdj != QLatin1String("0") && settings::csShdj != QLatin1String("False") &&
                      !settings::csShdj.isEmpty();
  const QString word = s ? QStringLiteral("拆分") : QStringLiteral("捆绑");
  const QString question =
      atOnce ? QStringLiteral("单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“") + word +
                   QStringLiteral("查询”功能中取消审核！")
             : QStringLiteral("单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的") + word +
                   QStringLiteral("单，可以在“待审核") + word.left(1) + QStringLiteral("\r\n\r\n") + word.mid(1) +
                   QStringLiteral("单”面板中，进行修改及审核操作！");
  if (!msg::ask(question)) return;
  stock::CfkbSave in;
  in.prefix = e.prefix;
  // The right is only passed on here; a refusal comes back in saved.refusal and is shown then.
  in.mayEnter = hasRight(QStringLiteral("kcgl"), 5);
  in.proposedNo = e.gldjh->text();
  in.date = e.date->date().toString("yyyy-MM-dd");
  in.handlerSn = comboCode(e.comUser);
  in.warehouseSn = comboCode(e.comCk);
  in.goodsSn = e.goodsSn;
  in.colorSn = comboCode(e.comColor);
  in.sizeSn = comboCode(e.comCm);
  in.qty = qty;
  in.cost = numberOf(e.kcCbj->text());
  in.currentStock = numberOf(e.kcSl->text());
  in.note = e.tnote->text();
  in.auditAtOnce = atOnce;
  // Handed over as a function, so the check runs on the number and date that the save passes to
  // it.
  in.period = [](const QString& no, const QString& date) { return posting::checkPeriod(no, date); };
  const bool ok = ui::guard(this, [&] {
    const stock::CfkbSaved saved = stock::saveCfkb(conn(), in, posting::PostingContext::current());
    if (!saved.refusal.isEmpty()) msg::notify(saved.refusal);
  });
  // When the save threw, the entry stays on its preview page with its lines, so the operator can
  // correct it and try again.
  if (!ok) return;
  initcxTab(e);
}

QString TF_Cfkb::selectedNo(const List& l) const { return cellOf(l.headers, "gl_djh"); }

// Reads the headers anew, selects the first and shows its lines; callers that want to stay on a
// document use locate() and showLines() afterwards. The result is also kept in l.rows, because
// printList() prints those rows.
void TF_Cfkb::search(List& l) {
  stock::CfkbFilter f;
  f.key = l.key->text();
  if (l.audited) {
    f.from = l.from->date().toString("yyyy-MM-dd");
    f.to = l.to->date().toString("yyyy-MM-dd");
  }
  if (l.audited) {
    // The advanced choices are held once for the form, so a choice made on the split query also
    // restricts the bundle query. Pending lists ignore them.
    f.warehouseSn = cfkbCxCk;
    f.handlerSn = cfkbCxUser;
  }
  if (stock::boundToWarehouses()) f.boundOperatorSn = state::curOperatorSn;
  l.rows = stock::cfkbHeaders(conn(), l.prefix, l.audited, f);
  fill(l.headers, l.rows);
  if (l.headers->recordCount() > 0) l.headers->setCurrentRow(0);
  showLines(l);
}

void TF_Cfkb::showLines(List& l) {
  const QString no = selectedNo(l);
  // Without a selected header the lower grid is emptied, so it does not keep the lines of a
  // document no longer listed.
  if (no.isEmpty())
    l.lines->model()->clear();
  else
    fill(l.lines, stock::cfkbLines(conn(), no));
}

void TF_Cfkb::auditAll(List& l) {
  if (l.headers->recordCount() == 0) return;
  if (!msg::ask(QStringLiteral("您的操作将审核当前列表中所有未审核的单据，确认吗？\r\n\r\n（如需审核某个单据，请按右键！）")))
    return;
  const int c = l.headers->model()->columnIndex("gl_djh");
  const int d = l.headers->model()->columnIndex(col(l.prefix, isSplit(l.prefix) ? "_cfrq" : "_kbrq"));
  // The list is not searched again until the loop is over, so the row numbers stay valid while
  // documents are audited. A closed period is told and that document skipped.
  for (int row = 0; row < l.headers->recordCount(); ++row) {
    const QString no = l.headers->model()->index(row, c).data(Qt::EditRole).toString();
    const QString period = posting::checkPeriod(no, l.headers->model()->index(row, d).data(Qt::EditRole).toString());
    if (period != QLatin1String("ok")) {
      msg::notify(period);
      continue;
    }
    // checkDj() has a guard of its own, so one document that fails does not stop those after it.
    checkDj(no);
  }
  search(l);
}

void TF_Cfkb::checkDj(const QString& docNo) {
  ui::guard(this, [&] { stock::checkCfkb(conn(), docNo, posting::PostingContext::current()); });
}

void TF_Cfkb::auditSelected(List& l) {
  const QString no = selectedNo(l);
  if (no.isEmpty() || !msg::ask(QStringLiteral("您确定要审核当前选中的单据吗！"))) return;
  const QString period =
      posting::checkPeriod(no, cellOf(l.headers, col(l.prefix, isSplit(l.prefix) ? "_cfrq" : "_kbrq")));
  // checkPeriod() answers "ok" or else the text to show the operator, so the answer itself serves
  // as the message.
  if (period != QLatin1String("ok")) return msg::notify(period);
  checkDj(no);
  search(l);
}

void TF_Cfkb::deletePending(List& l) {
  const QString no = selectedNo(l);
  if (no.isEmpty() || !msg::ask(QStringLiteral("您确定要删除“待审核”单据吗！"))) return;
  // The search follows whether or not the deletion worked, so the list shows what is stored now.
  ui::guard(this, [&] { stock::deletePendingCfkb(conn(), no, state::curOperatorName); });
  search(l);
}

void TF_Cfkb::deletePendingLine(List& l) {
  const QString no = selectedNo(l), id = cellOf(l.lines, "id");
  if (no.isEmpty() || id.isEmpty() || !msg::ask(QStringLiteral("您确定要删除当前选中的商品吗！"))) return;
  // Becomes true when the document went together with the line; there is then nothing to return
  // to, and the first row stays selected. After a failure it is still false and the document is
  // located again.
  bool documentWent = false;
  ui::guard(this, [&] { documentWent = stock::deletePendingCfkbLine(conn(), no, id.toLongLong()); });
  search(l);
  if (documentWent) return;
  l.headers->locate(no);
  showLines(l);
}

void TF_Cfkb::cancelAudit(List& l) {
  const QString no = selectedNo(l);
  if (no.isEmpty()) return;
  // The list's prefix picks the cancelling function, and the list is read again afterwards because
  // a cancelled document is no longer an audited one.
  if (isSplit(l.prefix))
    posting::cancelAuditSplit(no);
  else
    posting::cancelAuditBundle(no);
  search(l);
}

void TF_Cfkb::advancedSearch(List& l) {
  auto& dialog = forms::get<TF_Cfkb_Cx>();
  dialog.ckname->setText(isSplit(l.prefix) ? QStringLiteral("拆分仓库：") : QStringLiteral("捆绑仓库："));
  dialog.FormActivate();
  windowing::runModal(dialog);
  // Taken whichever way the dialog was closed.
  const auto code = [](const QString& c) { return c == QLatin1String("-1") ? QString() : c; };
  // The code "-1" stands for no choice and is stored as empty, which lifts the restriction. The
  // fields keep their values for later searches until this dialog is run again.
  cfkbCxCk = code(dialog.comCk->code());
  cfkbCxUser = code(dialog.comUser->code());
  search(l);
}

void TF_Cfkb::changeDate(List& l) {
  const QString no = selectedNo(l);
  if (no.isEmpty()) return;
  const QString date = cellOf(l.headers, col(l.prefix, isSplit(l.prefix) ? "_cfrq" : "_kbrq"));
  auto& dialog = forms::get<TF_ModiDate>();
  // Cleared before the dialog, so a "1" left by an earlier use does not pass for a confirmed
  // change; only that value afterwards leads on to the move.
  state::handoverTag.clear();
  dialog.setDocument(no, date);
  dialog.FormActivate();
  windowing::runModal(dialog);
  if (state::handoverTag != QLatin1String("1")) return;
  state::handoverTag.clear();
  QString moved;
  if (!ui::guard(this,
                 [&] { moved = stock::changePendingCfkbDate(conn(), no, dialog.gldjh->text(), dialog.chosenDate()); }))
    return;
  search(l);
  // The document can get another number with its new date, so it is located by the number the
  // change returned and not by the old one.
  l.headers->locate(moved);
  showLines(l);
  // The new-document tab of the kind takes a fresh number.
  Entry& e = isSplit(l.prefix) ? split : bundle;
  e.gldjh->setText(newDocNo(conn(), isSplit(l.prefix) ? QStringLiteral("qmx_cfd") : QStringLiteral("qmx_kbd"),
                            "gl_djh", l.prefix));
  // The lines are found by number, so they have to be read again once the label holds the new one.
  openLines(e);
}

void TF_Cfkb::exportList(List& l) {
  if (l.headers->recordCount() == 0) return;
  const QString path = coreui::askExportPath(this);
  if (!path.isEmpty()) coreui::exportGridTo(*l.headers, path);
}

docprint::TemplatePrinter& TF_Cfkb::printerOf(const QString& prefix) {
  return isSplit(prefix) ? *splitPrinter : *bundlePrinter;
}

void TF_Cfkb::btnPrin_XClick(Entry& e) {
  if (e.lines->recordCount() > 0) printerOf(e.prefix).printEntry(true);
}

void TF_Cfkb::showCells(List& l) {
  const QString tid = cellOf(l.lines, "tid");
  if (l.lines->recordCount() == 0 || tid.isEmpty()) return;
  // The registry names the kind's table of colour and size quantities, and tid ties them to the
  // line.
  showLineDetail(documents::kindByPrefix(l.prefix)->sizes.table, cellOf(l.lines, "g_sn"), tid);
}

void TF_Cfkb::viewDocument(List& l) {
  const QString no = selectedNo(l);
  if (!no.isEmpty()) printerOf(l.prefix).viewStored(no);
}

void TF_Cfkb::printList(List& l) {
  if (l.headers->recordCount() == 0) return;
  const bool s = isSplit(l.prefix);
  const QString title = (l.audited ? QString() : QStringLiteral("待审核")) +
                        (s ? QStringLiteral("商品拆分单据表") : QStringLiteral("商品捆绑单据表"));
  QList<report::ListColumn> columns = {{QStringLiteral("单据号"), "gl_djh", 1.5},
                                       {s ? QStringLiteral("拆分日期") : QStringLiteral("捆绑日期"),
                                        col(l.prefix, s ? "_cfrq" : "_kbrq"), 1.1},
                                       {s ? QStringLiteral("出库仓库") : QStringLiteral("入库仓库"), "ck_name"},
                                       {QStringLiteral("商品编号"), "g_sn"},
                                       {QStringLiteral("商品名称"), "g_name", 1.5},
                                       {QStringLiteral("数量"), col(l.prefix, "_sl"), 0.7, report::HAlign::Right}};
  // The total column is left out altogether when costs are not to be seen. The list is built for
  // each print, so the current setting counts.
  if (settings::canSeeCost)
    columns.push_back({QStringLiteral("总金额"), "zje", 0.9, report::HAlign::Right, QStringLiteral("#,##0.00")});
  columns.push_back({QStringLiteral("经办人"), "u_name", 0.8});
  columns.push_back({QStringLiteral("备注"), col(l.prefix, "_note"), 1.2});
  report::Report r = docprint::listReport(title, columns, {}, l.rows, dates::currentDateTime());
  // Only audited lists have a period, so only they hand the two dates to the report.
  if (l.audited) {
    r.setVariable(QStringLiteral("date1"), report::quoted(l.from->date().toString("yyyy-MM-dd")));
    r.setVariable(QStringLiteral("date2"), report::quoted(l.to->date().toString("yyyy-MM-dd")));
  }
  printerOf(l.prefix).showReport(r);
}

TF_Cfkb::Entry* TF_Cfkb::currentEntry() {
  // The indexes here and in currentList() follow the order in which the constructor adds the tabs;
  // a tab inserted there shifts them all.
  if (tabs->currentIndex() == 0) return &split;
  if (tabs->currentIndex() == 1) return &bundle;
  return nullptr;
}

TF_Cfkb::List* TF_Cfkb::currentList() {
  switch (tabs->currentIndex()) {
    case 2: return &pendingSplits;
    case 3: return &pendingBundles;
    case 4: return &splits;
    case 5: return &bundles;
    default: return nullptr;
  }
}

void TF_Cfkb::keyPressEvent(QKeyEvent* event) { BaseDialog::keyPressEvent(event); }

void TF_Cfkb::confirmKey() {
  // The key saves only from the preview page, so the keyboard can't skip the check that the
  // button's place on that page enforces.
  if (Entry* e = currentEntry(); e && e->steps->currentIndex() == 1) btnOkClick(*e);
}

void TF_Cfkb::searchKey() {
  if (Entry* e = currentEntry()) {
    // Adding a line works only on the lines page, in step with showPreview(), which disables the
    // add button while the preview stands. On a list tab the same key searches.
    if (e->steps->currentIndex() == 0) addLine(*e);
    return;
  }
  if (List* l = currentList()) search(*l);
}

bool TF_Cfkb::enterKey(QWidget* field) {
  for (Entry* e : {&split, &bundle})
    if (field == e->tsp) takeGoods(*e);
  return false;
}
