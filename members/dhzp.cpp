/*
 * Exchanges a member's points for gifts from one warehouse. FormActivate fills the warehouses and
 * starts an exchange; loadGifts lists the gifts, giftChosen shows the colour and size cells of the
 * focused one, and addGiftClick stores a line in the database at once. The lines belong to docNo_
 * and the current operator, and loadLines reads them back after a change. btnOKClick hands the
 * document to members::confirmExchange and begins the next one; closeEvent settles lines that are
 * still unconfirmed.
 */
#include "members/dhzp.h"

#include <QCheckBox>
#include <algorithm>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTableView>
#include <QHeaderView>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/db/dialect.h"
#include "core/services/codes.h"
#include "core/services/lookups.h"
#include "core/services/text.h"
#include "core/state/settings.h"
#include "coreui/matrixmodel.h"
#include "core/state/state.h"
#include "members/querygrid.h"
#include "members/rules/gifts.h"
#include "platform/base/messages.h"
#include "platform/base/usererror.h"
#include "platform/ui/guard.h"
#include "core/state/dates.h"
#include "platform/ui/guardedbutton.h"

namespace {

// Date without time, for the lines; btnOKClick passes date and time for the document itself.
QString today() { return dates::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

}  // namespace

TF_Dhzp::TF_Dhzp(QWidget* parent) : BaseDialog(parent) {
  setObjectName("TF_Dhzp");
  setWindowTitle(QStringLiteral("兑换赠品"));
  resize(1000, 640);
  auto* layout = new QVBoxLayout(this);
  auto* head = new QHBoxLayout;
  lblDjh = new QLabel(this);
  head->addWidget(lblDjh);
  chkWalkIn = new QCheckBox(QStringLiteral("普通顾客(F7)"), this);
  head->addWidget(chkWalkIn);
  head->addWidget(new QLabel(QStringLiteral("会员卡号或电话(F6)："), this));
  edtMember = new QLineEdit(this);
  head->addWidget(edtMember);
  head->addWidget(new QLabel(QStringLiteral("选择仓库："), this));
  cbWarehouse = new QComboBox(this);
  head->addWidget(cbWarehouse);
  head->addStretch(1);
  layout->addLayout(head);
  lblMember = new QLabel(this);
  layout->addWidget(lblMember);
  gridGifts = new members::QueryGrid({{"g_sn", QStringLiteral("赠品编号")},
                                      {"g_name", QStringLiteral("赠品名称")},
                                      {"g_zpjf", QStringLiteral("兑换积分")},
                                      {"dw_name", QStringLiteral("单位")},
                                      {"gg_name", QStringLiteral("款型说明")},
                                      {"color_name", QStringLiteral("颜色")},
                                      {"kc_sl", QStringLiteral("当前库存")}},
                                     this);
  layout->addWidget(gridGifts, 1);
  auto* pick = new QHBoxLayout;
  pick->addWidget(new QLabel(QStringLiteral("赠品名称(F2)："), this));
  edtGift = new QLineEdit(this);
  pick->addWidget(edtGift);
  pick->addWidget(new QLabel(QStringLiteral("颜色尺码："), this));
  cbCell = new QComboBox(this);
  pick->addWidget(cbCell);
  ui::guardedButton(this, pick, QStringLiteral("添加赠品"), [this] { addGiftClick(); });
  pick->addStretch(1);
  layout->addLayout(pick);
  // The model gets cells_ just once, here. giftChosen refills that member and calls reload() to
  // bring the change on screen.
  cellModel = new MatrixModel(cells_, MatrixModel::Look::Stock, this);
  gridCells = new QTableView(this);
  gridCells->setModel(cellModel);
  gridCells->horizontalHeader()->hide();
  gridCells->verticalHeader()->hide();
  gridCells->verticalHeader()->setDefaultSectionSize(20);
  gridCells->setEditTriggers(QAbstractItemView::NoEditTriggers);
  gridCells->setSelectionMode(QAbstractItemView::SingleSelection);
  gridCells->setMaximumHeight(110);
  layout->addWidget(gridCells);
  connect(gridCells, &QTableView::clicked, this,
          [this](const QModelIndex& i) { cellClicked(i.row(), i.column()); });
  // The double click goes through cellClicked first, so a heading, or a combination without an
  // entry in cbCell, adds nothing.
  connect(gridCells, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
    if (cellClicked(i.row(), i.column())) addGiftClick();
  });
  gridLines = new members::QueryGrid({{"g_sn", QStringLiteral("赠品编号")},
                                      {"g_name", QStringLiteral("赠品名称")},
                                      {"dh_zpjf", QStringLiteral("兑换积分")},
                                      {"dh_sl", QStringLiteral("数量")},
                                      {"dh_jf", QStringLiteral("总积分")}},
                                     this);
  layout->addWidget(gridLines, 1);
  pnlQuantity = new QWidget(this);
  pnlQuantity->setObjectName("pnlQuantity");
  auto* qty = new QHBoxLayout(pnlQuantity);
  lblQtyGift = new QLabel(pnlQuantity);
  qty->addWidget(lblQtyGift);
  lblQtyOld = new QLabel(pnlQuantity);
  qty->addWidget(lblQtyOld);
  qty->addWidget(new QLabel(QStringLiteral("新  数  量："), pnlQuantity));
  edtQtyNew = new QSpinBox(pnlQuantity);
  // The range lets 0 through; quantityOkClick turns it down with a notice and keeps the panel
  // open.
  edtQtyNew->setRange(0, 999999);
  qty->addWidget(edtQtyNew);
  ui::guardedButton(pnlQuantity, qty, QStringLiteral("确定"), [this] { quantityOkClick(); });
  ui::guardedButton(pnlQuantity, qty, QStringLiteral("退出"), [this] { pnlQuantity->hide(); });
  qty->addStretch(1);
  pnlQuantity->hide();
  layout->addWidget(pnlQuantity);
  auto* buttons = new QHBoxLayout;
  ui::guardedButton(this, buttons, QStringLiteral("数量(F4)"), [this] { quantityPanelClick(); });
  ui::guardedButton(this, buttons, QStringLiteral("删除(F3)"), [this] { deleteLineClick(); });
  buttons->addStretch(1);
  ui::guardedButton(this, buttons, QStringLiteral("确定(F5)"), [this] { btnOKClick(); });
  ui::guardedButton(this, buttons, QStringLiteral("退出(Esc)"), [this] { close(); });
  layout->addLayout(buttons);
  connect(chkWalkIn, &QCheckBox::toggled, this, [this](bool on) { walkInToggled(on); });
  connect(cbWarehouse, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { loadGifts(); });
  // The connection hangs on the selection model the view has now. Giving the view another model
  // would create a new selection model, and giftChosen would no longer follow the focused row.
  connect(gridGifts->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { giftChosen(); });
  connect(gridGifts->view(), &QTableView::doubleClicked, this, [this] { addGiftClick(); });
  // textEdited fires for typing only, so the edtGift->clear() calls in newExchange and
  // addGiftClick run no query by themselves.
  connect(edtGift, &QLineEdit::textEdited, this, [this] { ui::guard(this, [this] { loadGifts(); }); });
  const std::pair<Qt::Key, std::function<void()>> keys[] = {
      {Qt::Key_F3, [this] { deleteLineClick(); }},
      {Qt::Key_F4, [this] { quantityPanelClick(); }},
      {Qt::Key_F6,
       [this] {
         // A walk-in exchange has the member field disabled, so F6 then leaves the focus where it
         // is.
         if (edtMember->isEnabled()) edtMember->setFocus();
       }}};
  for (const auto& [key, run] : keys) {
    auto* shortcut = new QShortcut(QKeySequence(key), this);
    // run is captured by value, because the keys array is gone once the constructor returns.
    connect(shortcut, &QShortcut::activated, this, [this, run] { ui::guard(this, run); });
  }
}

void TF_Dhzp::searchKey() { edtGift->setFocus(); }

void TF_Dhzp::FormActivate() {
  // Without the blocker, clearing and refilling the box would run loadGifts for passing
  // selections. newExchange loads the gifts once the choice is final.
  const QSignalBlocker quiet(cbWarehouse);
  cbWarehouse->clear();
  // With csCgyh an operator who is no administrator sees only the
  // warehouses they are put on.
  const bool own = settings::csCgyh == QLatin1String("1") && !state::isAdminRole();
  const db::ResultSet w =
      own ? dm().db().query("select ck_sn, ck_name from qmx_ckxx where " + db::sql::listHoldsItem(QStringLiteral("ck_asn")) +
                                " order by id",
                            {db::sql::listItemPattern(state::curOperatorSn)})
          : dm().db().query(QStringLiteral("select ck_sn, ck_name from qmx_ckxx order by id"));
  for (int i = 0; i < w.size(); ++i) cbWarehouse->addItem(w.text(i, "ck_name"), w.text(i, "ck_sn"));
  // The default warehouse is looked up by name. If it is not among the listed ones, for example
  // because the operator is not put on it, findText gives -1 and the first entry is taken.
  const int preferred = cbWarehouse->findText(defaultWarehouseName(dm().db()));
  cbWarehouse->setCurrentIndex(preferred >= 0 ? preferred : 0);
  newExchange();
  // TF_Hygl::giftClick leaves a member number in docFormTag. This step has to follow newExchange,
  // which clears the member field and memberSn_.
  if (!state::docFormTag.isEmpty()) {
    edtMember->setText(state::docFormTag);
    lookupMember(state::docFormTag);
  }
}

// Resets all that belongs to one document. docNo_ has to be renewed before loadLines, which
// filters on it, and edtGift cleared before loadGifts, which searches by it.
void TF_Dhzp::newExchange() {
  docNo_ = newDocNo(dm().db(), QStringLiteral("qmx_dhd"), QStringLiteral("gl_djh"), QStringLiteral("DH"));
  lblDjh->setText(QStringLiteral("兑换单号：") + docNo_);
  // walkInToggled does not run while the signal is blocked, so the member field is cleared and
  // enabled by hand below.
  const QSignalBlocker quiet(chkWalkIn);
  chkWalkIn->setChecked(false);
  edtMember->clear();
  edtMember->setEnabled(true);
  lblMember->clear();
  memberSn_.clear();
  edtGift->clear();
  pnlQuantity->hide();
  cbWarehouse->setEnabled(true);
  loadGifts();
  loadLines();
}

// True means the field is one of the two served here, whether or not the lookup or the adding
// succeeded.
bool TF_Dhzp::enterKey(QWidget* field) {
  if (field == edtMember) {
    lookupMember(edtMember->text());
    return true;
  }
  if (field == edtGift) {
    addGiftClick();
    return true;
  }
  return false;
}

// Finds a usable member (hy_status not 0) whose number, phone or mobile equals the typed text in
// full. If several share a phone, the one with the lowest id wins. addGiftClick and btnOKClick go
// by memberSn_, so a failed lookup empties it along with the label.
bool TF_Dhzp::lookupMember(const QString& typed) {
  const QString key = sanitizeText(typed.trimmed());
  const db::ResultSet r = dm().db().query(
      QStringLiteral("select a.hy_sn, a.hy_bh, a.hy_name, a.hy_jf, b.hl_name from qmx_hyxx a left join qmx_hyfl b "
                     "on b.hl_sn=a.hl_sn where a.hy_status<>0 and (a.hy_bh=? or a.hy_tele=? or a.hy_mobile=?) "
                     "order by a.id limit 1"),
      {key, key, key});
  // The key is tested besides the result, since an empty key could match a member whose phone
  // field is empty.
  if (key.isEmpty() || r.empty()) {
    msg::notify(QStringLiteral("该会员信息不存在，请重新输入！"));
    edtMember->clear();
    edtMember->setFocus();
    memberSn_.clear();
    lblMember->clear();
    return false;
  }
  memberSn_ = r.text(0, "hy_sn");
  lblMember->setText(QStringLiteral("会员编号：%1    会员名称：%2    会员级别：%3    会员积分：%4")
                         .arg(r.text(0, "hy_bh"), r.text(0, "hy_name"), r.text(0, "hl_name"), r.text(0, "hy_jf")));
  return true;
}

// A walk-in and a member exclude each other. Ticking the box drops the member found before;
// unticking only opens the field again, so the member has to be looked up anew.
void TF_Dhzp::walkInToggled(bool on) {
  if (on) {
    edtMember->clear();
    lblMember->clear();
    memberSn_.clear();
  }
  edtMember->setEnabled(!on);
}

// Lists the gifts that have a stock row in the chosen warehouse; the inner join leaves out gifts
// without one. Typed text narrows the list by g_jm, name or number.
void TF_Dhzp::loadGifts() {
  QString sql = QStringLiteral(
      "select g.g_sn, g.g_name, g.g_zpjf, g.dw_name, g.gg_name, g.color_name, k.kc_sl "
      "from qmx_goods g join qmx_kcsp k on k.g_sn=g.g_sn and k.ck_sn=? "
      "where g.g_iszp<>0 and g.g_sy<>0 and g.g_sn<>'00000000'");
  db::Params params{cbWarehouse->currentData().toString()};
  const QString key = sanitizeText(edtGift->text().trimmed()).toUpper();
  if (!key.isEmpty()) {
    sql += QStringLiteral(" and (upper(g.g_jm) like ? escape '!' or g.g_name like ? escape '!' or g.g_sn like ? escape '!')");
    const QString like = db::sql::likeContaining(key);
    // One value for each of the three like marks. They come after the warehouse, because the
    // parameters follow the order of the question marks.
    params << like << like << like;
  }
  gridGifts->load(dm().db(), sql + QStringLiteral(" order by g.g_sn"), params);
  // Called directly, because another warehouse can leave the same gift focused, or none, and the
  // cells still have to be rebuilt.
  giftChosen();
}

// Rebuilds the matrix and cbCell from one giftCells result, so that cellClicked can match the two.
// Both are emptied first; without a focused gift nothing of the previous one remains.
void TF_Dhzp::giftChosen() {
  cbCell->clear();
  cells_.setLayout({}, {});
  if (gridGifts->hasRows() && gridGifts->currentRow() >= 0) {
    const auto cells =
        members::giftCells(dm().db(), gridGifts->currentText("g_sn"), cbWarehouse->currentData().toString());
    // The matrix shows the warehouse's stock of every cell the gift keeps.
    std::vector<matrix::Axis> colors, sizes;
    const auto nameOf = [](const QString& sql, const QString& sn) {
      const QString name = dm().db().scalar(sql, {sn}).toString();
      // A code without a name is shown as the code itself, so its row or column keeps a heading.
      return name.isEmpty() ? sn : name;
    };
    // The first pass collects each colour and size once, in order of appearance; the second needs
    // the finished axes to place the stock. Cells red/M, red/L and blue/M give two colours and two
    // sizes, a matrix of four fields, but just three entries in cbCell.
    for (const members::GiftCell& c : cells) {
      if (std::none_of(colors.begin(), colors.end(), [&](const matrix::Axis& a) { return a.sn == c.colorSn; }))
        colors.push_back({c.colorSn, nameOf(QStringLiteral("select color_name from qmx_color where color_sn=?"),
                                            c.colorSn)});
      if (std::none_of(sizes.begin(), sizes.end(), [&](const matrix::Axis& a) { return a.sn == c.sizeSn; }))
        sizes.push_back({c.sizeSn, nameOf(QStringLiteral("select cm_name from qmx_cm where cm_sn=?"), c.sizeSn)});
    }
    cells_.setLayout(colors, sizes);
    for (const members::GiftCell& c : cells) {
      // Both indexes exist, because the axes were built from these same cells. The size_t casts
      // below count on that: a negative index would reach outside the vectors.
      cells_.setQuantity(cells_.colorIndex(c.colorSn), cells_.sizeIndex(c.sizeSn), c.stock);
      cbCell->addItem(QStringLiteral("%1 / %2（库存 %3）")
                          .arg(colors[size_t(cells_.colorIndex(c.colorSn))].name,
                               sizes[size_t(cells_.sizeIndex(c.sizeSn))].name)
                          .arg(c.stock),
                      QStringList{c.colorSn, c.sizeSn});
    }
  }
  cellModel->reload();
  gridCells->setVisible(cells_.colorCount() > 0);
}

// Grid row 0 and column 0 hold headings, hence the minus 1: a click on row 2, column 3 means
// colour 1 and size 2, counted from 0. The pair is then searched among the cbCell entries, which
// carry colour and size in the same order; a combination the gift does not keep gives false.
bool TF_Dhzp::cellClicked(int gridRow, int gridCol) {
  if (!cellModel->isDataCell(gridRow, gridCol)) return false;
  const QStringList want{cells_.color(gridRow - 1).sn, cells_.size(gridCol - 1).sn};
  for (int i = 0; i < cbCell->count(); ++i)
    if (cbCell->itemData(i).toStringList() == want) {
      cbCell->setCurrentIndex(i);
      return true;
    }
  return false;
}

bool TF_Dhzp::addGiftClick() {
  if (!gridGifts->hasRows() || gridGifts->currentRow() < 0) return false;
  // Without a selected cell this list is empty, and value(0) and value(1) below then give empty
  // strings instead of reading past the end.
  const QStringList cell = cbCell->currentData().toStringList();
  return ui::guard(this, [&] {
    // addGift returns the document number to go on with. It is taken over before loadLines, which
    // looks for the lines under docNo_.
    docNo_ = members::addGift(dm().db(), {docNo_, state::curOperatorName, today(), gridGifts->currentText("g_sn"),
                                          cbWarehouse->currentData().toString(), cell.value(0), cell.value(1),
                                          chkWalkIn->isChecked(), !memberSn_.isEmpty()});
    lblDjh->setText(QStringLiteral("兑换单号：") + docNo_);
    loadLines();
    edtGift->clear();
  });
}

bool TF_Dhzp::quantityClick(double quantity) {
  if (!gridLines->hasRows()) return false;
  return ui::guard(this, [&] {
    // loadLines selects the id for this call and for deleteLineClick, though the grid has no
    // column for it.
    members::setGiftQuantity(dm().db(), gridLines->currentValue("id").toLongLong(), quantity);
    loadLines();
  });
}

void TF_Dhzp::quantityPanelClick() {
  if (!gridLines->hasRows()) return;
  const int old = gridLines->currentValue("dh_sl").toInt();
  lblQtyGift->setText(gridLines->currentText("g_name"));
  lblQtyOld->setText(QStringLiteral("原  数  量：") + QString::number(old));
  edtQtyNew->setValue(old);
  pnlQuantity->show();
  edtQtyNew->setFocus();
  // The old quantity is selected, so that typing replaces it.
  edtQtyNew->selectAll();
}

bool TF_Dhzp::quantityOkClick() {
  if (edtQtyNew->value() <= 0) {
    msg::notify(members::kQuantityNotPositive);
    edtQtyNew->setFocus();
    return false;
  }
  // The panel closes only after the change went through; after a failure it stays open with the
  // value for correction.
  if (!quantityClick(edtQtyNew->value())) return false;
  pnlQuantity->hide();
  return true;
}

// Has no guard of its own; the button and F3 both run it inside one.
void TF_Dhzp::deleteLineClick() {
  if (!gridLines->hasRows() || !msg::ask(QStringLiteral("您确定要删除赠品信息吗！"))) return;
  members::deleteGiftLine(dm().db(), gridLines->currentValue("id").toLongLong());
  loadLines();
}

void TF_Dhzp::loadLines() {
  gridLines->load(dm().db(),
                  QStringLiteral("select l.id, l.g_sn, g.g_name, l.dh_zpjf, l.dh_sl, l.dh_jf from qmx_dhzp l "
                                 "left join qmx_goods g on g.g_sn=l.g_sn where l.gl_djh=? and l.a_name=? order by l.id"),
                  {docNo_, state::curOperatorName});
  // Confirming passes a single warehouse for the whole document, so the choice is locked while
  // lines exist and free again once the last one is deleted.
  cbWarehouse->setEnabled(!gridLines->hasRows());
}

int TF_Dhzp::lineCount() const { return gridLines->recordCount(); }

// False for a document without lines or a failed confirmation; docNo_ and memberSn_ are then kept
// for another try, and closeEvent keeps the dialog open. newExchange runs only after success,
// because it replaces both.
bool TF_Dhzp::btnOKClick() {
  if (!gridLines->hasRows()) return false;
  const bool done = ui::guard(this, [&] {
    members::confirmExchange(dm().db(),
                             {docNo_, state::curOperatorName,
                              dates::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), memberSn_,
                              chkWalkIn->isChecked(), cbWarehouse->currentData().toString(),
                              posting::PostingContext::current().settings.negativeStockAllowed},
                             posting::PostingContext::current());
  });
  if (!done) return false;
  msg::notify(members::kExchanged);
  newExchange();
  return true;
}

// With lines present, Yes closes only if the confirmation succeeded, and an answer other than Yes
// or No keeps the dialog open.
void TF_Dhzp::closeEvent(QCloseEvent* e) {
  if (lineCount() > 0) {
    switch (msg::askCancel(QStringLiteral("当前单据还未保存，是否保存？"))) {
      case msg::Answer::Yes:
        if (!btnOKClick()) {
          e->ignore();
          return;
        }
        break;
      case msg::Answer::No:
        // The lines were stored when they were added, so dropping the document means deleting them
        // here, for this number and operator.
        dm().db().exec(QStringLiteral("delete from qmx_dhzp where gl_djh=? and a_name=?"),
                       {docNo_, state::curOperatorName});
        loadLines();
        break;
      default:
        e->ignore();
        return;
    }
  }
  BaseDialog::closeEvent(e);
}
