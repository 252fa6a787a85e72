/*
 * Holds the dialog that enters or changes one quoted price and the picker that collects goods for
 * a new quotation. Picked goods are first kept as lines in qmx_tempspxf under the operator's name;
 * addQuotes turns them into quotes only when the picker is confirmed. The price dialog either adds
 * such a line or changes one price, and state::editMode tells it in which table. The goods code,
 * edit mode and row id must be set before it is activated. The picker's partner code lives in a
 * state global reached through partner_, and closing_ tells reject that the lines have been dealt
 * with.
 */
#include "sales/bjd_add.h"

#include <QDate>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QKeyEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QTableView>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/db/dialect.h"
#include "core/documents/documents.h"
#include "core/services/oplog.h"
#include "core/state/state.h"
#include "coreui/classtree.h"
#include "coreui/combofill.h"
#include "coreui/formats.h"
#include "platform/base/messages.h"
#include "platform/grid/gridview.h"
#include "platform/grid/numberedit.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/guard.h"
#include "platform/ui/inputfilter.h"
#include "platform/ui/windowing.h"
#include "core/state/dates.h"

namespace {

const QString kCustomerQuote = QStringLiteral("我方报价：");
const QString kSupplierQuote = QStringLiteral("供货商报价：");

QPushButton* button(QWidget* parent, QBoxLayout* row, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  row->addWidget(b);
  return b;
}

// Sets the captions and shows exactly the listed columns, in list order; the captions are UTF-8
// text.
void setCaptions(grid::GridView* g, const std::vector<std::pair<const char*, const char*>>& cols) {
  QStringList names;
  for (const auto& [c, caption] : cols) {
    g->setCaption(c, QString::fromUtf8(caption));
    names << c;
  }
  g->showColumns(names);
}

// The table and price column of what the change dialog edits.
std::pair<QString, QString> changedColumn() {
  // For the modes bjgl and bjgl2 the price of a stored quote is edited. Any other mode, such as
  // the picker's bjgl_add, means a line still waiting in qmx_tempspxf.
  if (state::editMode == QLatin1String("bjgl")) return {"qmx_khbj", "kb_bj"};
  if (state::editMode == QLatin1String("bjgl2")) return {"qmx_ghsbj", "gb_bj"};
  return {"qmx_tempspxf", "ts_dj"};
}

}  // namespace

// ------------------------------------------------------------ price dialogs

QuotePriceDialog::QuotePriceDialog(bool changes, QWidget* parent) : BaseDialog(parent), changes_(changes) {
  setWindowTitle(QStringLiteral("报价商品信息"));
  auto* v = new QVBoxLayout(this);
  auto* box = new QGroupBox(QStringLiteral("商品信息"), this);
  auto* f = new QFormLayout(box);
  lblCode = new QLabel(box);
  lblName = new QLabel(box);
  lblCost = new QLabel(box);
  lblPrice = new QLabel(box);
  f->addRow(QStringLiteral("商品编号："), lblCode);
  f->addRow(QStringLiteral("商品名称："), lblName);
  f->addRow(QStringLiteral("预设进价："), lblCost);
  f->addRow(QStringLiteral("预设售价："), lblPrice);
  lblQuote = new QLabel(kCustomerQuote, box);
  edtPrice = new grid::NumberEdit(box);
  auto* price = new QHBoxLayout;
  price->addWidget(edtPrice, 1);
  price->addWidget(new QLabel(QStringLiteral("元"), box));
  f->addRow(lblQuote, price);
  v->addWidget(box);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  auto* ok = button(this, row, QStringLiteral("确定(F5)"));
  auto* exit = button(this, row, QStringLiteral("退出(Esc)"));
  v->addLayout(row);
  ui::connectGuarded(ok, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

// Loads the product named by state::curGoodsSn and the starting price. This happens on each
// activation, so the same dialog object can serve one product after another.
void QuotePriceDialog::FormActivate() {
  // Without this, a cancelled dialog would still report the save of its previous use.
  saved_ = false;
  auto& db = dm().ADOConn;
  lblQuote->setText(priceLabel.isEmpty() ? kCustomerQuote : priceLabel);
  const auto g = db.query("SELECT g_sn, g_name, g_jj, g_sj FROM qmx_goods WHERE g_sn=?", {state::curGoodsSn});
  lblCode->setText(g.text(0, "g_sn"));
  lblName->setText(g.text(0, "g_name"));
  lblCost->setText(g.text(0, "g_jj"));
  lblPrice->setText(g.text(0, "g_sj"));
  formats::setAmountEditFormat(edtPrice);
  if (changes_) {
    // Table and column names cannot be bound as parameters, so they are put into the text from
    // changedColumn's fixed pairs; only the id is bound.
    const auto [table, column] = changedColumn();
    edtPrice->setValue(
        db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE id=?").arg(column, table), {rowId}).toDouble());
  } else {
    // A new line starts from the preset selling price, for supplier quotes as well, or from 0 if
    // the product is not found.
    edtPrice->setValue(g.empty() ? 0 : g.number(0, "g_sj"));
  }
  edtPrice->setFocus();
}

void QuotePriceDialog::btnOKClick() {
  auto& db = dm().ADOConn;
  if (changes_) {
    // The mode is looked up again here, so editMode must still be what it was on activation, or
    // the price would go to a different table than it was read from.
    const auto [table, column] = changedColumn();
    db::updateRow(db, table, {{column, edtPrice->value()}}, "id", rowId);
  } else {
    quotes::addSelectedLine(db, state::curGoodsSn, edtPrice->value(), state::curOperatorName);
  }
  // Set only after the write has returned, so an exception on the way leaves saved_ false and the
  // dialog open.
  saved_ = true;
  accept();
}

// ------------------------------------------------------------ picker

QuotePicker::QuotePicker(bool forCustomers, QWidget* parent)
    : BaseDialog(parent),
      customers_(forCustomers),
      side_(forCustomers ? quotes::customers() : quotes::suppliers()),
      partner_(forCustomers ? &state::curCustomerSn : &state::curSupplierSn) {
  setWindowTitle(QStringLiteral("添加报价商品"));
  auto* h = new QHBoxLayout(this);
  auto* left = new QGroupBox(QStringLiteral("查询商品列表"), this);
  auto* lv = new QVBoxLayout(left);
  lv->addWidget(new QLabel(QStringLiteral("请输入商品编号或名称查询商品,查询到商品后添加到右边所选商品"), left));
  auto* search = new QHBoxLayout;
  search->addWidget(new QLabel(QStringLiteral("请输入商品编号或名称查询商品："), left));
  tkey = new QLineEdit(left);
  tkey->setPlaceholderText(QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询"));
  inputfilter::install(tkey);
  search->addWidget(tkey, 1);
  auto* add = button(left, search, QStringLiteral("加入所选商品"));
  lv->addLayout(search);
  goodsTabs = new QTabWidget(left);
  goodsGrid = new grid::GridView(goodsTabs);
  goodsTabs->addTab(goodsGrid, QStringLiteral("商品清单"));
  auto* byClass = new QSplitter(goodsTabs);
  classTree = new QTreeWidget(byClass);
  classTree->setHeaderHidden(true);
  classGrid = new grid::GridView(byClass);
  byClass->setStretchFactor(1, 3);
  goodsTabs->addTab(byClass, QStringLiteral("商品列表"));
  lv->addWidget(goodsTabs, 1);
  h->addWidget(left, 3);

  auto* right = new QGroupBox(QStringLiteral("所选商品"), this);
  auto* rv = new QVBoxLayout(right);
  auto* f = new QFormLayout;
  auto* partnerRow = new QHBoxLayout;
  edtPartner = new QLineEdit(right);
  inputfilter::install(edtPartner);
  auto* pick = new QPushButton(QStringLiteral("..."), right);
  pick->setFixedWidth(28);
  partnerRow->addWidget(edtPartner, 1);
  partnerRow->addWidget(pick);
  f->addRow(customers_ ? QStringLiteral("客户名称：") : QStringLiteral("供货商名称："), partnerRow);
  // comUser exists only for customer quotes, so the code below tests it before use.
  if (customers_) {
    comUser = new CodeCombo(right);
    f->addRow(QStringLiteral("报  价  人："), comUser);
  }
  edtNote = new QLineEdit(right);
  edtNote->setMaxLength(64);
  inputfilter::install(edtNote);
  f->addRow(QStringLiteral("备        注："), edtNote);
  rv->addLayout(f);
  selectedGrid = new grid::GridView(right);
  rv->addWidget(selectedGrid, 1);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  auto* cancel = button(right, row, QStringLiteral("取消(Esc)"));
  auto* ok = button(right, row, QStringLiteral("确定(F5)"));
  auto* dele = button(right, row, QStringLiteral("删除(Del)"));
  auto* modi = button(right, row, QStringLiteral("修改(F9)"));
  rv->addLayout(row);
  h->addWidget(right, 2);

  PartnerPanel::Side ps = customers_ ? PartnerPanel::customers() : PartnerPanel::suppliers();
  // The panel serves only to pick one partner here: allPicked is not connected, and the captions
  // and order option are switched off.
  ps.allCaption.clear();
  ps.searchLabel.clear();
  ps.hasOrder = false;
  panel = new PartnerPanel(ps, this);
  panel->hidePanel();
  connect(panel, &PartnerPanel::picked, this, &QuotePicker::takePartner);

  // The plain list and the list by class show the same columns, as loadGoods fills whichever is
  // visible with one query.
  for (grid::GridView* g : {goodsGrid, classGrid}) {
    setCaptions(g, {{"g_sn", "商品编号"}, {"g_name", "商品名称"}, {"g_jj", "预设进价"}, {"g_sj", "预设售价"},
                    {"dw_name", "单位"}, {"gg_name", "规格"}, {"color_name", "颜色"}});
    g->setSummary("g_name", grid::Summary::Count);
    g->setFooterText("g_sn", QStringLiteral("品种合计："));
    g->setFooterVisible(true);
    ui::connectGuarded(g->view(), &QAbstractItemView::doubleClicked, this, [this] { btnAddClick(); });
  }
  setCaptions(selectedGrid, {{"g_sn", "商品编号"}, {"g_name", "商品名称"}, {"dw_name", "单位"},
                             {"gg_name", "规格型号"}, {"color_name", "颜色"}, {"ts_dj", "报价"}});
  selectedGrid->setSummary("g_sn", grid::Summary::Count);
  selectedGrid->setFooterVisible(true);

  // textChanged fires for changes made by code too, unlike textEdited. FormActivate therefore
  // blocks signals while it clears the box.
  ui::connectGuarded(tkey, &QLineEdit::textChanged, this, [this] { loadGoods(); });
  ui::connectGuarded(add, &QPushButton::clicked, this, [this] { btnAddClick(); });
  ui::connectGuarded(goodsTabs, &QTabWidget::currentChanged, this, [this] { loadGoods(); });
  ui::connectGuarded(classTree, &QTreeWidget::currentItemChanged, this, [this] { loadGoods(); });
  ui::connectGuarded(selectedGrid->view(), &QAbstractItemView::doubleClicked, this, [this] { btnModiClick(); });
  ui::connectGuarded(ok, &QPushButton::clicked, this, [this] { btnOKClick(); });
  ui::connectGuarded(dele, &QPushButton::clicked, this, [this] { btnDeleClick(); });
  ui::connectGuarded(modi, &QPushButton::clicked, this, [this] { btnModiClick(); });
  // QDialog::reject is virtual, so the cancel button still reaches the override below with its
  // question about unsaved goods.
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  ui::connectGuarded(pick, &QPushButton::clicked, this, [this] {
    placePanel();
    panel->showAll();
  });
  ui::connectGuarded(edtPartner, &QLineEdit::textEdited, this, [this] {
    placePanel();
    panel->showFiltered(edtPartner->text().trimmed());
  });
  resize(1100, 600);
}

// Starts an empty quotation: it resets the search, drops the operator's waiting lines and clears
// the partner and the note.
void QuotePicker::FormActivate() {
  closing_ = false;
  auto& db = dm().ADOConn;
  {
    // Each of these three would start loadGoods by its signal while the tree is half built; with
    // signals blocked the goods are loaded once, after the block.
    const QSignalBlocker a(tkey), b(goodsTabs), c(classTree);
    tkey->clear();
    goodsTabs->setCurrentIndex(0);
    fillGoodsClassTree(classTree);
    // The first class without sub-classes, in tree order.
    for (QTreeWidgetItemIterator it(classTree); *it; ++it)
      if ((*it)->childCount() == 0) {
        // The iterator visits a parent before its children. With class A holding A1 and A2, A is
        // skipped because it has children and A1 becomes current.
        classTree->setCurrentItem(*it);
        break;
      }
  }
  loadGoods();
  // Must come before loadSelected, or lines left from an earlier session of this operator would
  // appear in the new quotation.
  clearTempLines(db, state::curOperatorName);
  loadSelected();
  partner_->clear();
  edtPartner->clear();
  edtNote->clear();
  panel->hidePanel();
  panel->reload();
  if (comUser) {
    fillCodeComboWhere(comUser, QStringLiteral("qmx_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"),
                       QStringLiteral("id"), {"where u_jy=0 and coalesce(u_name, '')<>''", {}}, {});
    // With no staff to choose from the index is set to -1, meaning no selection.
    comUser->setCurrentIndex(comUser->count() > 0 ? 0 : -1);
  }
  for (auto [g, c] : {std::pair{goodsGrid, "g_jj"}, std::pair{goodsGrid, "g_sj"}, std::pair{classGrid, "g_jj"},
                      std::pair{classGrid, "g_sj"}, std::pair{selectedGrid, "ts_dj"}})
    formats::setAmountColumnFormat(*g, c);
}

// Assembles the goods query from the parts that apply: the typed text and, on the class tab, the
// class as well. Both conditions hold together there, so a text finds only goods of the current
// class. COALESCE lets a NULL g_jy count as 0.
void QuotePicker::loadGoods() {
  db::Statement s;
  s.add("SELECT g_sn, g_name, g_jj, g_sj, dw_name, gg_name, color_name FROM qmx_goods WHERE COALESCE(g_jy,0)=0 "
        "AND g_sn<>?",
        {documents::kPlaceholderGoods});
  // The key and the columns are both upper-cased, so typing "ab" also finds "AB" and "Ab". Spaces
  // alone count as no key and list all goods.
  const QString key = tkey->text().trimmed().toUpper();
  if (!key.isEmpty()) {
    const QString like = db::sql::likeContaining(key);
    // The pattern is bound once for each of the four columns, so adding a column means adding a
    // value. The ESCAPE sign must agree with the one likeContaining uses.
    s.add(" AND (UPPER(g_name) LIKE ? ESCAPE '!' OR UPPER(g_jm) LIKE ? ESCAPE '!' OR UPPER(g_sn) LIKE ? ESCAPE '!' "
          "OR UPPER(gg_name) LIKE ? ESCAPE '!')",
          {like, like, like, like});
  }
  if (goodsTabs->currentIndex() == 1)
    s.add(" AND gc_sn=(SELECT gc_sn FROM qmx_goodsclass WHERE gc_key=?)", {classKeyOf(classTree)});
  s.add(" ORDER BY g_sn");
  const auto rs = dm().ADOConn.query(s);
  shownGoods()->model()->setTable(rs.columns, rs.rows);
}

// Loading and adding both ask here which list is in use, so they cannot differ about it.
grid::GridView* QuotePicker::shownGoods() const { return goodsTabs->currentIndex() == 1 ? classGrid : goodsGrid; }

// Under the partner box, over the lists.
void QuotePicker::placePanel() {
  const QPoint at = edtPartner->mapTo(this, QPoint(0, edtPartner->height()));
  panel->setGeometry(8, at.y() + 4, qMax(560, width() - 16), qMax(240, height() / 2));
  panel->raise();
}

// Reads the operator's waiting lines. The LEFT JOIN keeps a line even if its product is no longer
// in qmx_goods, and ordering by id keeps each line in its place when a price changes.
void QuotePicker::loadSelected() {
  const auto rs = dm().ADOConn.query(
      "SELECT t.id, t.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, t.ts_dj FROM qmx_tempspxf t "
      "LEFT JOIN qmx_goods g ON g.g_sn=t.g_sn WHERE t.a_name=? ORDER BY t.id",
      {state::curOperatorName});
  selectedGrid->model()->setTable(rs.columns, rs.rows);
}

// Takes the code and name from the panel. setText does not emit textEdited, so the panel stays
// hidden.
void QuotePicker::takePartner(const QString& sn, const QString& name) {
  panel->hidePanel();
  *partner_ = sn;
  edtPartner->setText(name);
}

void QuotePicker::btnAddClick() {
  grid::GridView* list = shownGoods();
  const int r = list->currentRow();
  if (r < 0) return;
  auto& d = forms::get<TF_Bjgl_Sele>();
  d.priceLabel = customers_ ? kCustomerQuote : kSupplierQuote;
  // The dialog reads the product from curGoodsSn when activated, so it must be set before
  // runModal. On confirmation the dialog writes the line itself, and reloading makes it visible.
  state::HandOver h{{state::curGoodsSn, list->model()->value(r, "g_sn").toString()}};
  windowing::runModal(d);
  loadSelected();
}

void QuotePicker::btnModiClick() {
  const int r = selectedGrid->currentRow();
  if (r < 0) return;
  auto& d = forms::get<TF_Bjgl_Modi>();
  d.priceLabel = customers_ ? kCustomerQuote : kSupplierQuote;
  d.rowId = selectedGrid->model()->value(r, "id").toLongLong();
  // bjgl_add matches neither quote mode, which sends changedColumn to the waiting lines.
  state::HandOver h{{state::curGoodsSn, selectedGrid->model()->value(r, "g_sn").toString()},
                    {state::editMode, QStringLiteral("bjgl_add")}};
  windowing::runModal(d);
  loadSelected();
  // The row number is still right because the lines are ordered by id and a new price does not
  // move them.
  selectedGrid->setCurrentRow(r);
}

void QuotePicker::btnDeleClick() {
  const int r = selectedGrid->currentRow();
  if (r < 0) return;
  if (!msg::ask(QStringLiteral("您确定要删除当前选中的商品吗！"))) return;
  // The operator's name is part of the condition, so only a line of this operator can be deleted.
  dm().ADOConn.exec("DELETE FROM qmx_tempspxf WHERE id=? AND a_name=?",
                    {selectedGrid->model()->value(r, "id"), state::curOperatorName});
  loadSelected();
}

// Checks the partner, turns the waiting lines into quotes dated today and closes the dialog.
void QuotePicker::btnOKClick() {
  const QString customer = customers_ ? QStringLiteral("客户") : QStringLiteral("供货商");
  if (edtPartner->text().trimmed().isEmpty()) {
    msg::notify(customer + QStringLiteral("名称必须填写！"));
    return;
  }
  // The box can hold text without a partner having been picked. With "ABC" typed and nothing
  // chosen, the first test passes and this one stops the save, since the quotes need the code.
  if (partner_->isEmpty()) {
    msg::notify(customer + QStringLiteral("名称不正确，重新填写！"));
    return;
  }
  // Supplier quotes have no staff box and pass an empty code.
  quotes::addQuotes(dm().ADOConn, side_, *partner_, comUser ? comUser->code() : QString(), edtNote->text(),
                    state::curOperatorName, dates::currentDate().toString("yyyy-MM-dd"));
  loadSelected();
  partner_->clear();
  // Tells reject that the save is done, so it does not ask again; its Yes branch also uses this to
  // see that the dialog has closed.
  closing_ = true;
  accept();
}

// Del, F9 and F3 act wherever the focus is, the search box included.
bool QuotePicker::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && isVisible()) {
    auto* w = qobject_cast<QWidget*>(watched);
    const auto* key = static_cast<QKeyEvent*>(event);
    // The window test leaves keys pressed in other windows, such as the price dialog, alone.
    // Combinations with Ctrl or Alt go on as usual.
    if (w && w->window() == this && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      // Stays null for keys that are not handled, which then continue to the base class.
      void (QuotePicker::*run)() = nullptr;
      if (key->key() == Qt::Key_Delete) run = &QuotePicker::btnDeleClick;
      if (key->key() == Qt::Key_F9 || key->key() == Qt::Key_F3) run = &QuotePicker::btnModiClick;
      if (run) {
        ui::guard(this, [this, run] { (this->*run)(); });
        // The key is consumed, so Del in the search box asks about the selected product and does
        // not erase a character.
        return true;
      }
    }
  }
  return BaseDialog::eventFilter(watched, event);
}

// An open partner panel is closed first; only the next call tries to leave the dialog.
void QuotePicker::closeKey() {
  if (panel->shown()) {
    panel->hidePanel();
    return;
  }
  reject();
}

void QuotePicker::reject() {
  // The question comes only if goods have been selected and no save has just finished; an empty
  // selection closes at once.
  if (!closing_ && selectedGrid->recordCount() > 0) {
    switch (msg::askCancel(QStringLiteral("所选商品还未保存，是否保存？"))) {
      case msg::Answer::Yes:
        btnOKClick();
        // btnOKClick has already accepted the dialog at this point, and going on would reject it
        // on top of that.
        if (closing_) return;
        break;
      case msg::Answer::No:
        // The lines are in the database, not only in the grid, so discarding them takes a delete.
        clearTempLines(dm().ADOConn, state::curOperatorName);
        break;
      default:
        // Any other answer keeps the dialog open with its lines untouched.
        return;
    }
  }
  BaseDialog::reject();
}
