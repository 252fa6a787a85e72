/*
 * Runs the entry window of a stock or trade document whose kind comes from a prefix: header
 * fields, a line grid, amounts and a second tab of pending documents. Lines are stored under the
 * proposed number docNo_ as they are entered, so an edit goes to the store first and the grid and
 * totals are then read back by that number. Activation reads the options, fills the boxes, applies
 * the options and starts an empty document through initTab, in that order, because later steps
 * read what earlier ones set. Saving checks the input, gathers the header, hands both to the store
 * and calls initTab again. While loading_ is set, date and cell changes made by the code itself
 * are ignored.
 */
#include "coreui/documents/documentform.h"

#include <QScopedValueRollback>

#include <exception>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/db/dialect.h"
#include "core/services/codes.h"
#include "core/services/lookups.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/combofill.h"
#include "coreui/documents/pendingtab.h"
#include "coreui/formats.h"
#include "platform/base/messages.h"
#include "platform/base/rounding.h"
#include "platform/base/usererror.h"
#include "platform/grid/editablemodel.h"
#include "platform/grid/gridview.h"
#include "platform/grid/resultmodel.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/guard.h"
#include "platform/ui/inputfilter.h"
#include "posting/audit/auditframe.h"
#include "posting/store/contractlinks.h"
#include "core/state/dates.h"

namespace {

using GridColumns = std::vector<DocumentForm::GridColumn>;

// Grid columns: caption, row column, editable field; the names come from
// the kind's registry entry, so every kind on the form gets its own.
GridColumns entryColumns(const documents::TDocKind& k) {
  // The captions are fixed, while price, tax, taxed price, discount and note take their column
  // names from the kind. A field of -1 marks a column that openGridViewData never offers for
  // editing; the other values are LineField numbers cast to int.
  const documents::Lines& l = k.lines;
  GridColumns all = {{"商品编号", "g_sn", -1},
          {"商品名称", "g_name", -1},
          {"单位", "dw_name", -1},
          {"款型说明", "gg_name", -1},
          {"颜色", "color_name", -1},
          {"尺码", "cm_name", -1},
          {"单价", l.price, int(posting::LineField::Price)},
          {"税率", l.tax, int(posting::LineField::Tax)},
          {"含税单价", l.taxedPrice, int(posting::LineField::TaxedPrice)},
          {"折扣", l.discount, int(posting::LineField::Discount)},
          {"折后价", "dj", -1},
          {"数量", "t_sl", -1},
          {"金额", "je", -1},
          {"税额", "taxje", -1},
          {"总金额", "zje", -1},
          {"备注", l.note, -1}};
  // Columns the kind's lines do not have (a transfer's tax and note).
  GridColumns out;
  // An empty column name means the kind has no such column, so it is left out here and is neither
  // captioned nor shown later. The order of the remaining columns is kept.
  for (const auto& c : all)
    if (!c.column.isEmpty()) out.push_back(c);
  return out;
}

// The typed cells edit as text that can only become a number: keys that
// cannot are dropped, and what is left the store still checks.
class NumberCellDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
    // The editor belongs to the parent the view passes in, and the validator belongs to the
    // editor, so both go away together. The pattern also accepts unfinished text such as "-" or an
    // empty cell, because every part of it is optional.
    auto* e = new QLineEdit(parent);
    e->setAlignment(Qt::AlignRight);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*\\.?[0-9]*")), e));
    return e;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    const QVariant v = index.data(Qt::EditRole);
    // Fifteen significant digits hide binary noise, so 0.1+0.2 shows as 0.3, and keep 1234567.89
    // in plain digits. The default of six would give 1.23457e+06, whose "e" the validator refuses.
    // A null cell opens empty and not as 0.
    static_cast<QLineEdit*>(editor)->setText(v.isNull() ? QString() : QString::number(v.toDouble(), 'g', 15));
  }
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    // The raw text is passed on, not a number, so the conversion and its error message stay with
    // the store, reached through the model's edited callback and setChange.
    model->setData(index, static_cast<QLineEdit*>(editor)->text(), Qt::EditRole);
  }
};

// Shows and hides the small companions of the header (handler and note
// buttons, account panel) as the focus moves between fields.
class EventWatch : public QObject {
 public:
  // Qt calls the filter for whatever object it is installed on, so one instance can serve many
  // widgets. It is owned by the parent given here and the callback may use the form for as long as
  // that parent lives.
  EventWatch(QObject* parent, QEvent::Type type, std::function<void(QWidget*)> f)
      : QObject(parent), type_(type), f_(std::move(f)) {}
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == type_) f_(qobject_cast<QWidget*>(o));
    // Returning false lets the event go on to the widget; the watch observes and does not consume,
    // so focus and resize keep their normal effect.
    return false;
  }

 private:
  QEvent::Type type_;
  std::function<void(QWidget*)> f_;
};

// The barcode panel: dragged by its frame and label to wherever it covers
// least, inside its tab.
class DragFrame : public QFrame {
 public:
  using QFrame::QFrame;

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    // Remembers where inside the panel the button went down, so that this same point stays under
    // the pointer during the drag instead of the panel jumping to its corner.
    grab_ = e->position().toPoint();
    QFrame::mousePressEvent(e);
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (!(e->buttons() & Qt::LeftButton) || !parentWidget()) return QFrame::mouseMoveEvent(e);
    // The position is relative to the panel, which itself moves, so the difference is mapped to
    // the parent. With the grip at (10,5) and the pointer now at (30,5), the panel goes 20 pixels
    // to the right of where it stands.
    const QPoint to = mapToParent(e->position().toPoint() - grab_);
    const QRect room = parentWidget()->rect();
    // Keeps the whole panel inside the parent: in a parent 1000 wide a panel of 300 may have x
    // from 0 to 700. The inner qMax keeps the upper bound from going below 0 when the parent is
    // smaller than the panel, as qBound needs min <= max.
    move(qBound(0, to.x(), qMax(0, room.width() - width())), qBound(0, to.y(), qMax(0, room.height() - height())));
  }

 private:
  QPoint grab_;
};

// A maxLength of 0 or less leaves the field at Qt's own length limit. Callers put the field into a
// layout, which gives it its parent.
QLineEdit* amountEdit(int maxLength = 0) {
  auto* e = new QLineEdit;
  e->setAlignment(Qt::AlignRight);
  if (maxLength > 0) e->setMaxLength(maxLength);
  return e;
}

// ISO form on purpose: such strings sort in date order, which dateCgChange relies on when it
// compares them with ">".
QString today() { return dates::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

}  // namespace

DocumentForm::DocumentForm(const QString& prefix, const Captions& captions, QWidget* parent)
    : BaseDialog(parent),
      prefix_(prefix),
      formTag_(captions.formTag),
      openerTag_(captions.openerTag),
      staffFlag_(captions.staffFlag),
      settleKind_(captions.settleKind),
      store_(std::make_unique<posting::DocumentStore>(posting::DocumentStore::forPrefix(dm().db(), prefix))) {
  // The store has to exist before this call, because build reads store_->kind() to hide the
  // partner box and to choose the default grid columns.
  build(captions);
}

DocumentForm::~DocumentForm() = default;

// Creates all widgets once and wires them; contents and visibility that depend on options come
// later, in applyOptions and initTab. Commands that can fail are connected through connectGuarded,
// so that their exceptions do not travel through Qt's signal delivery.
void DocumentForm::build(const Captions& c) {
  setWindowTitle(c.title);
  resize(1180, 680);
  auto* root = new QVBoxLayout(this);
  tabs_ = new QTabWidget(this);
  root->addWidget(tabs_);

  entryTab_ = new QWidget;
  auto* ev = new QVBoxLayout(entryTab_);
  titleLabel_ = new QLabel(c.title);
  QFont f = titleLabel_->font();
  f.setPointSize(f.pointSize() + 8);
  f.setBold(true);
  titleLabel_->setFont(f);
  titleLabel_->setAlignment(Qt::AlignCenter);
  ev->addWidget(titleLabel_);

  auto* head = new QHBoxLayout;
  tghs_ = new QLineEdit;
  tghs_->setMaxLength(32);
  tghs_->setToolTip(QStringLiteral("输入编号,名称,拼音简码,联系电话,联系地址进行查询"));
  tghs_->setPlaceholderText(tghs_->toolTip());
  // The same input filter is installed on the partner, partner number and note boxes, the free
  // text fields of the header.
  inputfilter::install(tghs_);
  btnSeleGhs_ = new QPushButton(QStringLiteral("..."));
  btnSeleGhs_->setFixedWidth(28);
  cbCk_ = new CodeCombo;
  dateCg_ = new QDateEdit;
  dateCg_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  dateCg_->setCalendarPopup(true);
  jsn_ = new QLabel;
  jsn_->setStyleSheet(QStringLiteral("color:red;font-weight:bold"));
  partnerLabel_ = new QLabel(c.partnerLabel);
  head->addWidget(partnerLabel_);
  head->addWidget(tghs_, 2);
  head->addWidget(btnSeleGhs_);
  head->addWidget(new QLabel(c.warehouseLabel));
  head->addWidget(cbCk_, 1);
  if (!c.warehouseInLabel.isEmpty()) {
    // The second warehouse box exists just for kinds that name a label for it. Elsewhere cbCk2_
    // stays null, so other code tests it before use.
    cbCk2_ = new CodeCombo;
    head->addWidget(new QLabel(c.warehouseInLabel));
    head->addWidget(cbCk2_, 1);
  }
  // A document without a partner (a stock document) hides the box.
  if (store_->kind().side == documents::Side::None)
    for (QWidget* w : std::initializer_list<QWidget*>{partnerLabel_, tghs_, btnSeleGhs_}) w->hide();
  dateLabel_ = new QLabel(c.dateLabel);
  head->addWidget(dateLabel_);
  head->addWidget(dateCg_);
  head->addWidget(new QLabel(QStringLiteral("单号")));
  head->addWidget(jsn_);
  ev->addLayout(head);

  // Line commands.
  auto* cmds = new QHBoxLayout;
  btnAddOld_ = new QPushButton(c.addCaption);
  btnImport_ = new QToolButton;
  btnImport_->setText(QStringLiteral("导入、导出"));
  btnImport_->setToolTip(QStringLiteral("模板中标题为红色的列,要求必须输入！"));
  btnImport_->setPopupMode(QToolButton::InstantPopup);
  auto* importMenu = new QMenu(btnImport_);
  actImport_ = importMenu->addAction(c.importCaption);
  // Stays disabled until applyOptions has both the right to enter lines and an import to offer;
  // before activation neither is known.
  actImport_->setEnabled(false);
  ui::connectGuarded(actImport_, &QAction::triggered, this, &DocumentForm::btnImportClick);
  ui::connectGuarded(importMenu->addAction(c.exportCaption), &QAction::triggered, this,
                     &DocumentForm::btnExportClick);
  btnImport_->setMenu(importMenu);
  if (!c.importMenu) btnImport_->hide();
  btnAddNew_ = new QPushButton(QStringLiteral("新商品添加(F9)"));
  btnHt_ = new QPushButton(QStringLiteral("添加合同"));
  lblHt_ = new QLabel;
  lblHt_->setStyleSheet(QStringLiteral("color:blue"));
  btnModi_ = new QPushButton(QStringLiteral("修改"));
  btnDel_ = new QPushButton(QStringLiteral("删除"));
  btnPrin_ = new QToolButton;
  btnPrin_->setText(QStringLiteral("打印"));
  btnPrin_->setPopupMode(QToolButton::InstantPopup);
  auto* prinMenu = new QMenu(btnPrin_);
  ui::connectGuarded(prinMenu->addAction(QStringLiteral("打印单据(&W)")), &QAction::triggered, this,
                     &DocumentForm::btnPrin_WClick);
  ui::connectGuarded(prinMenu->addAction(QStringLiteral("预览单据(&X)")), &QAction::triggered, this,
                     &DocumentForm::btnPrin_XClick);
  btnPrin_->setMenu(prinMenu);
  for (QWidget* w : std::initializer_list<QWidget*>{btnAddOld_, btnImport_, btnAddNew_, btnHt_, lblHt_, btnModi_,
                                                    btnDel_, btnPrin_})
    cmds->addWidget(w);
  cmds->addStretch(1);
  ev->addLayout(cmds);
  // Kept so that addLineCommand can insert further buttons into this row after the form has been
  // built.
  cmds_ = cmds;

  buildGrid(c.columns);
  ev->addWidget(grid_, 1);

  // Bottom: amounts, settlement, handler, numbers, note, fees.
  auto* bottom = new QGridLayout;
  tyfje_ = amountEdit();
  // The payable is computed from the stored lines by updateBottomJe; the operator can change just
  // the paid amount beside it.
  tyfje_->setReadOnly(true);
  tsfje_ = amountEdit();
  cbJsfs_ = new CodeCombo;
  cbJsfs_->setMinimumWidth(130);
  cbUser_ = new CodeCombo;
  btnUser_ = new QPushButton(QStringLiteral("..."));
  btnUser_->setFixedWidth(28);
  // Without focus of its own the button leaves the focus in the handler box when clicked, so the
  // field it belongs to remains the active one.
  btnUser_->setFocusPolicy(Qt::NoFocus);
  btnUser_->hide();
  tsn2_ = new QLineEdit;
  tsn2_->setMaxLength(16);
  inputfilter::install(tsn2_);
  lblSn2_ = new QLabel(QStringLiteral("原始单号："));
  tnote_ = new QLineEdit;
  tnote_->setMaxLength(200);
  inputfilter::install(tnote_);
  btnDjbz_ = new QPushButton(QStringLiteral("..."));
  btnDjbz_->setFixedWidth(28);
  btnDjbz_->setFocusPolicy(Qt::NoFocus);
  btnDjbz_->hide();
  lblYfje_ = new QLabel(c.payableLabel);
  lblSfje_ = new QLabel(c.paidLabel);
  bottom->addWidget(lblYfje_, 0, 0);
  bottom->addWidget(tyfje_, 0, 1);
  bottom->addWidget(lblSfje_, 0, 2);
  bottom->addWidget(tsfje_, 0, 3);
  bottom->addWidget(cbJsfs_, 0, 4);
  bottom->addWidget(new QLabel(QStringLiteral("经办人：")), 0, 5);
  auto* handler = new QHBoxLayout;
  handler->addWidget(cbUser_, 1);
  handler->addWidget(btnUser_);
  bottom->addLayout(handler, 0, 6);
  bottom->addWidget(lblSn2_, 0, 7);
  bottom->addWidget(tsn2_, 0, 8);
  bottom->addWidget(new QLabel(QStringLiteral("备         注：")), 1, 0);
  auto* note = new QHBoxLayout;
  note->addWidget(tnote_, 1);
  note->addWidget(btnDjbz_);
  bottom->addLayout(note, 1, 1, 1, 4);

  invoiceRow_ = new QWidget;
  auto* inv = new QHBoxLayout(invoiceRow_);
  inv->setContentsMargins(0, 0, 0, 0);
  tfpno_ = new QLineEdit;
  tfpno_->setMaxLength(32);
  tfpje_ = amountEdit();
  inv->addWidget(new QLabel(QStringLiteral("发票号：")));
  inv->addWidget(tfpno_, 1);
  inv->addWidget(tfpje_);
  bottom->addWidget(invoiceRow_, 1, 5, 1, 4);

  freightRow_ = new QWidget;
  auto* fr = new QHBoxLayout(freightRow_);
  fr->setContentsMargins(0, 0, 0, 0);
  tyf_ = amountEdit();
  tbzf_ = amountEdit();
  chkWfzf_ = new QCheckBox(QStringLiteral("我方付费"));
  fr->addWidget(new QLabel(QStringLiteral("运         费：")));
  fr->addWidget(tyf_);
  fr->addWidget(new QLabel(QStringLiteral("包   装   费：")));
  fr->addWidget(tbzf_);
  fr->addWidget(chkWfzf_);
  bottom->addWidget(freightRow_, 2, 0, 1, 5);
  chkZjrk_ = new QCheckBox(QStringLiteral("本单商品直接入库"));
  bottom->addWidget(chkZjrk_, 2, 5, 1, 2);

  accountPanel_ = new QFrame;
  accountPanel_->setFrameShape(QFrame::StyledPanel);
  auto* ap = new QHBoxLayout(accountPanel_);
  ap->setContentsMargins(4, 2, 4, 2);
  cbZh_ = new CodeCombo;
  auto* apClose = new QToolButton;
  apClose->setText(QStringLiteral("X"));
  ap->addWidget(new QLabel(c.accountLabel));
  ap->addWidget(cbZh_, 1);
  ap->addWidget(apClose);
  // Hidden until the paid amount receives the focus and the options allow it; see tsfjeEnter.
  accountPanel_->hide();
  bottom->addWidget(accountPanel_, 2, 7, 1, 2);
  connect(apClose, &QToolButton::clicked, accountPanel_, &QWidget::hide);
  ev->addLayout(bottom);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  btnOK_ = new QPushButton(QStringLiteral("保存(F5)"));
  auto* btnExit = new QPushButton(QStringLiteral("退出(Esc)"));
  buttons->addWidget(btnOK_);
  buttons->addWidget(btnExit);
  ev->addLayout(buttons);

  // The barcode panel floats over the grid.
  barcodePanel_ = new DragFrame(entryTab_);
  barcodePanel_->setFrameShape(QFrame::StyledPanel);
  barcodePanel_->setAutoFillBackground(true);
  auto* bp = new QHBoxLayout(barcodePanel_);
  bp->setContentsMargins(6, 4, 6, 4);
  tSptm_ = new QLineEdit;
  tSptm_->setMinimumWidth(220);
  auto* panelMenuButton = new QToolButton;
  panelMenuButton->setText(QStringLiteral("▾"));
  auto* panelMenu = new QMenu(panelMenuButton);
  actRefuseRepeat_ = panelMenu->addAction(QStringLiteral("同一条码不能重复添加商品(&Y)"));
  actRefuseRepeat_->setCheckable(true);
  actOpenEditor_ = panelMenu->addAction(QStringLiteral("添加完商品后打开修改窗口(&Z)"));
  actOpenEditor_->setCheckable(true);
  panelMenu->addSeparator();
  connect(panelMenu->addAction(QStringLiteral("隐藏条码输入面板(&X)")), &QAction::triggered, this,
          [this] { setBarcodePanelShown(false); });
  // The menu is opened by hand, offset from the button's own corner, so it appears 40 pixels to
  // the left and 13 below that corner.
  connect(panelMenuButton, &QToolButton::clicked, this,
          [panelMenuButton, panelMenu] { panelMenu->popup(panelMenuButton->mapToGlobal(QPoint(-40, 13))); });
  auto* panelClose = new QToolButton;
  panelClose->setText(QStringLiteral("X"));
  connect(panelClose, &QToolButton::clicked, this, [this] { setBarcodePanelShown(false); });
  bp->addWidget(new QLabel(QStringLiteral("条码：")));
  bp->addWidget(tSptm_, 1);
  bp->addWidget(panelMenuButton);
  bp->addWidget(panelClose);
  // The panel lies outside the tab's layout, so nothing else gives it a size. placeBarcodePanel
  // needs the resulting height.
  barcodePanel_->adjustSize();

  ghsPanel_ = new PartnerPanel(c.partnerSide, entryTab_);

  // Grid menu.
  gridMenu_ = new QMenu(this);
  actAddOld_ = gridMenu_->addAction(QStringLiteral("新增商品(&V)"));
  actModi_ = gridMenu_->addAction(QStringLiteral("修改商品(&W)"));
  actDel_ = gridMenu_->addAction(QStringLiteral("删除商品(&X)"));
  printMenu_ = gridMenu_->addMenu(QStringLiteral("打印单据(&Y)"));
  ui::connectGuarded(printMenu_->addAction(QStringLiteral("打印单据(&Y)")), &QAction::triggered, this,
                     &DocumentForm::btnPrin_WClick);
  ui::connectGuarded(printMenu_->addAction(QStringLiteral("预览单据(&Z)")), &QAction::triggered, this,
                     &DocumentForm::btnPrin_XClick);
  actPanel_ = gridMenu_->addAction(QStringLiteral("隐藏条码输入面板(&Z)"));
  ui::connectGuarded(actAddOld_, &QAction::triggered, this, &DocumentForm::btnAddOldClick);
  ui::connectGuarded(actModi_, &QAction::triggered, this, &DocumentForm::btnModiClick);
  ui::connectGuarded(actDel_, &QAction::triggered, this, &DocumentForm::btnDelClick);
  // Asks isHidden and not isVisible: a panel that was never hidden itself still counts as
  // invisible while its tab is in the background.
  connect(actPanel_, &QAction::triggered, this, [this] { setBarcodePanelShown(barcodePanel_->isHidden()); });
  grid_->view()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grid_->view(), &QWidget::customContextMenuRequested, this, &DocumentForm::showGridMenu);

  ui::connectGuarded(btnOK_, &QPushButton::clicked, this, &DocumentForm::btnOKClick);
  connect(btnExit, &QPushButton::clicked, this, &DocumentForm::closeKey);
  ui::connectGuarded(btnSeleGhs_, &QPushButton::clicked, this, &DocumentForm::btnSeleGhsClick);
  // textEdited is sent for typing and not for setText, so setPartner can write the chosen name
  // without opening the picker again.
  ui::connectGuarded(tghs_, &QLineEdit::textEdited, this, &DocumentForm::tghsKeyUp);
  connect(ghsPanel_, &PartnerPanel::picked, this, [this](const QString& sn, const QString& name) {
    setPartner(sn, name);
  });
  ui::connectGuarded(btnAddOld_, &QPushButton::clicked, this, &DocumentForm::btnAddOldClick);
  ui::connectGuarded(btnAddNew_, &QPushButton::clicked, this, &DocumentForm::btnAddNewClick);
  ui::connectGuarded(btnHt_, &QPushButton::clicked, this, &DocumentForm::btnHtClick);
  ui::connectGuarded(btnModi_, &QPushButton::clicked, this, &DocumentForm::btnModiClick);
  ui::connectGuarded(btnDel_, &QPushButton::clicked, this, &DocumentForm::btnDelClick);
  ui::connectGuarded(btnUser_, &QPushButton::clicked, this, &DocumentForm::btnUserClick);
  ui::connectGuarded(btnDjbz_, &QPushButton::clicked, this, &DocumentForm::btnDjbzClick);
  ui::connectGuarded(grid_->view(), &QAbstractItemView::doubleClicked, this, &DocumentForm::btnModiClick);
  ui::connectGuarded(dateCg_, &QDateEdit::dateChanged, this, &DocumentForm::dateCgChange);
  // The panel floats and does not follow the layout, so it is put back in its place whenever the
  // grid changes size. This also undoes a drag.
  grid_->installEventFilter(new EventWatch(this, QEvent::Resize, [this](QWidget*) { placeBarcodePanel(); }));
  // One watch serves all fields. Fields without a companion are listed too, since entering them
  // has to hide the buttons of the field just left.
  auto* watch = new EventWatch(this, QEvent::FocusIn, [this](QWidget* w) { showCompanions(w); });
  for (QWidget* w : std::initializer_list<QWidget*>{tghs_, cbCk_, cbUser_, cbJsfs_, tnote_, tsfje_, grid_->view(),
                                                    tsn2_, tfpno_, tfpje_, tyf_, tbzf_, dateCg_, tSptm_})
    w->installEventFilter(watch);
  tabs_->addTab(entryTab_, c.title);

  // Built last because it receives the whole form, whose entry widgets and store are in place by
  // now.
  pendingTab_ = new PendingTab(*this);
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int i) {
    // Index 1 is the pending tab, the second one added. It searches each time it comes to the
    // front, so it shows documents saved in the meantime.
    if (i == 1) ui::guard(this, [this] { pendingTab_->btnSearch2Click(); });
  });
  tabs_->addTab(pendingTab_, c.pendingTab);
}

void DocumentForm::buildGrid(const std::vector<GridColumn>& columns) {
  grid_ = new grid::GridView;
  // The price, tax, taxed price and discount cells take typed text, which
  // the form recomputes the line from.
  auto* model = new grid::EditableModel(grid_, grid::EditableModel::Start::Value, grid::EditableModel::Report::AtOnce);
  grid_->setModel(model);
  // Leads a typed cell to setChange, turning the int back into the LineField it was made from in
  // entryColumns. The guard keeps a failure from passing through the model's own code.
  model->setEdited([this](int row, const QString&, int field, const QString& text) {
    ui::guard(this, [&] { setChange(row, posting::LineField(field), text); });
  });
  showGridColumns(columns);
  grid_->view()->setItemDelegate(new NumberCellDelegate(grid_->view()));
  grid_->setFooterVisible(true);
  for (const char* c : {"t_sl", "je", "taxje", "zje"}) grid_->setSummary(QString::fromLatin1(c), grid::Summary::Sum);
  grid_->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->view()->setSelectionMode(QAbstractItemView::SingleSelection);
  // Double click is left out of the triggers because it opens the line editor window; a cell is
  // edited by clicking the selected row, by the edit key or by simply typing.
  grid_->view()->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed);
}

void DocumentForm::showGridColumns(const std::vector<GridColumn>& columns) {
  // An empty list asks for the standard columns of the current kind. The choice is stored because
  // openGridViewData goes through it to find the editable fields, so store_ must already be of the
  // new kind when this runs.
  columns_ = columns.empty() ? entryColumns(store_->kind()) : columns;
  QStringList shown;
  for (const auto& col : columns_) {
    grid_->setCaption(col.column, col.caption);
    shown << col.column;
  }
  grid_->showColumns(shown);
}

// Prepares a showing: reads the options, fills the boxes from the database and ends with a new
// empty document. It returns early during batch printing, as a restart then would replace the
// entry.
void DocumentForm::FormActivate() {
  if (batchPrinting) return;
  // One activation is swallowed after a print dialog, so coming back from it keeps the document on
  // screen. The flag is used up here, and the next activation starts afresh.
  if (reactivateGuard) {
    reactivateGuard = false;
    return;
  }
  // Read first, since the warehouse list, applyOptions and initTab below all go by these options.
  options_ = entryOptions();
  btnOK_->setEnabled(true);
  // Setting the date by code also sends dateChanged. Without the flag dateCgChange would ask about
  // the date or renumber a document that is about to be replaced.
  loading_ = true;
  dateCg_->setDate(dates::currentDate());
  loading_ = false;
  state::docFormTag = formTag_;
  fillUserCombo(cbUser_, staffFlag_, {});
  if (cbUser_->count() > 0) cbUser_->setCurrentIndex(0);
  fillSettleModeCombo(cbJsfs_, settleKind_);
  // With ownWarehouses the list is narrowed to the warehouses listing the current operator;
  // otherwise all rows of the table are offered.
  if (options_.ownWarehouses)
    fillCodeComboWhere(cbCk_, QStringLiteral("qmx_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                       QStringLiteral("id"), warehousesListing(state::curOperatorSn),
                       {});
  else
    fillCodeCombo(cbCk_, QStringLiteral("qmx_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                  QStringLiteral("id"), {});
  if (cbCk2_) {
    fillCodeCombo(cbCk2_, QStringLiteral("qmx_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                  QStringLiteral("id"), {});
    // Preselects the second entry, so that source and target differ at first where possible. Three
    // warehouses give index 1, a single one gives 0, and an empty list gives -1, no selection.
    cbCk2_->setCurrentIndex(cbCk2_->count() > 1 ? 1 : cbCk2_->count() - 1);
  }
  fillCodeCombo(cbZh_, QStringLiteral("qmx_yhzh"), QStringLiteral("yh_name"), QStringLiteral("yh_sn"),
                QStringLiteral("id"), {});
  ghsPanel_->reload();
  applyOptions();
  initTab();
  if (options_.lines) tSptm_->setFocus();
}

// Turns the options into enabled, visible and formatted widgets. Every setting is written in both
// directions, so options that changed since the last showing leave nothing behind.
void DocumentForm::applyOptions() {
  const EntryOptions& o = options_;
  for (QWidget* w : std::initializer_list<QWidget*>{btnAddOld_, btnImport_, btnHt_, btnModi_, btnDel_, btnPrin_})
    w->setEnabled(o.lines);
  actAddOld_->setEnabled(o.lines);
  actImport_->setEnabled(o.lines && hasImport());
  actPanel_->setEnabled(o.lines);
  btnAddNew_->setVisible(o.lines && o.newProduct);
  setBarcodePanelShown(o.lines);
  if (o.partnerEdit)
    ghsPanel_->setEditors([this] { openPartnerAdd(); }, [this](const QString& sn) { openPartnerModify(sn); });
  else
    ghsPanel_->setEditors({}, {});
  btnHt_->setVisible(o.contract);
  lblHt_->setVisible(o.contract);
  freightRow_->setVisible(o.freight);
  chkWfzf_->setChecked(o.weTickedPay);
  invoiceRow_->setVisible(o.invoice);
  chkZjrk_->setVisible(o.directReceive);
  // Amounts need two conditions: the kind deals in money and the operator may see costs. The
  // settlement box below depends on the first alone.
  for (QWidget* w : std::initializer_list<QWidget*>{lblYfje_, tyfje_, lblSfje_, tsfje_})
    w->setVisible(o.canSeeCost && o.money);
  cbJsfs_->setVisible(o.money);
  const documents::Lines& l = store_->kind().lines;
  const formats::Decimals d = formats::currentDecimals();
  formats::setQtyColumnFormat(*grid_, QStringLiteral("t_sl"), d);
  formats::setQtyFooterFormat(*grid_, QStringLiteral("t_sl"), d);
  // The rest concerns price columns, which an unpriced kind does not have; the quantity formats
  // above apply to both.
  if (!l.priced()) return;
  grid_->setColumnVisible(l.price, o.canSeeCost);
  // The discounted price says nothing new without a discount, so it needs that option besides the
  // right to see costs.
  grid_->setColumnVisible(QStringLiteral("dj"), o.canSeeCost && o.discount);
  grid_->setColumnVisible(QStringLiteral("zje"), o.canSeeCost);
  for (const QString& c : {QString(QStringLiteral("je")), l.tax, l.taxedPrice, QString(QStringLiteral("taxje"))})
    if (!c.isEmpty()) grid_->setColumnVisible(c, o.tax);
  if (!l.discount.isEmpty()) grid_->setColumnVisible(l.discount, o.discount);
  for (const QString& c : {l.price, QString(QStringLiteral("dj")), QString(QStringLiteral("zje")), l.taxedPrice,
                           QString(QStringLiteral("je")), QString(QStringLiteral("taxje"))})
    if (!c.isEmpty()) formats::setAmountColumnFormat(*grid_, c, d);
  for (const char* c : {"je", "taxje", "zje"}) formats::setTotalFooterFormat(*grid_, QString::fromLatin1(c), d);
}

// Compares the picker's table with the customer table, so the side follows from the captions given
// at construction and needs no flag of its own.
bool DocumentForm::customerSide() const { return ghsPanel_->side().table == PartnerPanel::customers().table; }

void DocumentForm::setPartner(const QString& sn, const QString& name) {
  // The code is kept beside the name because the box shows the name alone. It is also placed in
  // the shared state for this side, and partnerChanged runs last, when code and text already
  // agree.
  partnerSn_ = sn;
  (customerSide() ? state::curCustomerSn : state::curSupplierSn) = sn;
  tghs_->setText(name);
  partnerChanged();
}

// Starts a new document in the same window: clears the header, takes a number and reads the lines
// stored under it. Both FormActivate and a finished save end here, so whatever must not carry over
// from one document to the next has to be reset in this method.
void DocumentForm::initTab() {
  saving_ = false;
  btnOK_->setEnabled(true);
  tsn2_->clear();
  const bool partnerNo = options_.partnerNo;
  lblSn2_->setVisible(partnerNo);
  tsn2_->setVisible(partnerNo);
  state::docFormTag = formTag_;
  state::formParam.clear();
  // Zeros go in before the grid is read, and updateBottomJe replaces them if the new number
  // already has lines.
  tsfje_->setText(QStringLiteral("0"));
  tabs_->setCurrentIndex(0);
  ghsPanel_->hidePanel();
  accountPanel_->hide();
  db::Database& db = dm().db();
  if (customerSide())
    setPartner(defaultCustomerSn(db), defaultCustomerName(db));
  else
    setPartner(defaultSupplierSn(db), defaultSupplierName(db));
  tyfje_->setText(QStringLiteral("0"));
  tnote_->clear();
  tfpno_->clear();
  for (QLineEdit* e : {tfpje_, tyf_, tbzf_}) e->setText(QStringLiteral("0"));
  // With the setting at "0" each document starts on today's date; otherwise the date of the
  // previous document stays in the box.
  if (settings::csDjrq == QLatin1String("0")) {
    loading_ = true;
    dateCg_->setDate(dates::currentDate());
    loading_ = false;
  }
  // Must be taken from the box before the number is made, since the number depends on this date.
  // From here on lastDocDate_ is the date that belongs to docNo_.
  lastDocDate_ = dateCg_->date().toString(QStringLiteral("yyyy-MM-dd"));
  const documents::TDocKind& k = store_->kind();
  takeNumber(newDocNoForDate(db, k.header.table, k.header.number, prefix_, lastDocDate_));
  state::detailTable.clear();
  state::editMode.clear();
  // Forgotten without deleting its files: after a save the contract belongs to the stored
  // document.
  pendingContract_.clear();
  lblHt_->clear();
  openGridViewData(docNo_);
  if (rowCount() > 0) updateBottomJe();
  updateLineButtons();
  cbJsfs_->setCurrentIndex(settings::csActivatets == QLatin1String("1") ? 1 : 0);
  const int w = cbCk_->findText(defaultWarehouseName(db));
  // A default warehouse that is not in the list falls back to the first entry, and an empty list
  // to no selection.
  cbCk_->setCurrentIndex(w >= 0 ? w : (cbCk_->count() > 0 ? 0 : -1));
  cbCk_->setEnabled(true);
  if (cbZh_->count() > 0) cbZh_->setCurrentIndex(0);
  chkZjrk_->setChecked(false);
}

// Turns the open form to another kind. The store comes first, because the columns, the number and
// the rows are all taken from store_->kind().
void DocumentForm::switchKind(const QString& prefix, const std::vector<GridColumn>& columns) {
  prefix_ = prefix;
  store_ = std::make_unique<posting::DocumentStore>(posting::DocumentStore::forPrefix(dm().db(), prefix));
  showGridColumns(columns);
  // Empty as long as initTab has not run, for example when the kind is set before the first
  // showing; the number needs a date in that case too.
  if (lastDocDate_.isEmpty()) lastDocDate_ = dateCg_->date().toString(QStringLiteral("yyyy-MM-dd"));
  const documents::TDocKind& k = store_->kind();
  takeNumber(newDocNoForDate(dm().db(), k.header.table, k.header.number, prefix_, lastDocDate_));
  openGridViewData(docNo_);
  updateLineButtons();
}

// Keeps the number and its label in step. Every change of docNo_ goes through here, and a caller
// reloads the grid afterwards where the lines are to be read under the new number.
void DocumentForm::takeNumber(const QString& docNo) {
  docNo_ = docNo;
  jsn_->setText(docNo_);
}

// Replaces the grid's contents with the rows stored under the number. It drops the selection's
// meaning, so callers that want to keep the place remember a line id first and call selectLine
// afterwards.
void DocumentForm::openGridViewData(const QString& docNo) {
  loading_ = true;
  const db::ResultSet rs = entryRows(docNo);
  auto* model = static_cast<grid::EditableModel*>(grid_->model());
  model->setTable(rs.columns, rs.rows);
  std::vector<std::pair<QString, int>> editable;
  for (const GridColumn& c : columns_)
    if (c.field >= 0 && fieldEditable(posting::LineField(c.field))) editable.emplace_back(c.column, c.field);
  model->setEditable(editable);
  loading_ = false;
}

int DocumentForm::rowCount() const { return grid_->recordCount(); }
int DocumentForm::currentRow() const { return grid_->currentRow(); }
qint64 DocumentForm::lineIdAt(int row) const { return grid_->model()->value(row, QStringLiteral("id")).toLongLong(); }
QString DocumentForm::goodsAt(int row) const {
  return grid_->model()->value(row, store_->kind().lines.goods).toString();
}

void DocumentForm::selectLine(qint64 lineId) {
  // Several rows can carry the same line id; the first one is selected. If the line is gone, the
  // current row is left alone.
  for (int r = 0; r < rowCount(); ++r)
    if (lineIdAt(r) == lineId) {
      grid_->setCurrentRow(r);
      return;
    }
}

void DocumentForm::updateLineButtons() {
  const bool rows = rowCount() > 0;
  btnModi_->setVisible(rows);
  btnDel_->setVisible(rows);
  btnPrin_->setVisible(rows && options_.printButtons);
}

void DocumentForm::updateBottomJe() {
  const documents::TDocKind& k = store_->kind();
  // A kind without prices totals its quantity instead.
  const QString summed = k.lines.priced() && !k.lines.total.isEmpty() ? k.lines.total : k.lines.quantity;
  const double payable = dm().db()
                             .scalar(QStringLiteral("select coalesce(sum(%1),0) from %2 where %3=? and %4<>?")
                                         .arg(summed, k.lines.table, k.lines.number, k.lines.goods),
                                     {docNo_, documents::kPlaceholderGoods})
                             .toDouble();
  // Plain digits: the save reads the boxes back, and a short exponent form
  // of a large amount would lose its cents.
  tyfje_->setText(roundedText(payable, 6));
  if (paidFollowsPayable()) tsfje_->setText(roundedText(payable, 6));
}

// Writes one typed cell to its line and shows what the store made of it. The line id is read
// before the reload, because row numbers may change with it.
void DocumentForm::setChange(int row, posting::LineField field, const QString& typed) {
  if (loading_ || row < 0 || row >= rowCount()) return;
  const qint64 lineId = lineIdAt(row);
  ui::guard(this,
            [&] { store_->editLineField(lineId, field, adjustTyped(field, typed), posting::LineDecimals::current()); });
  // Runs after a refused edit too: the guard has reported the error, and the reload puts the
  // stored value back in place of the typed text.
  openGridViewData(docNo_);
  selectLine(lineId);
  updateBottomJe();
}

// Adds the scanned product, either by raising an existing line or by adding a new one with
// quantity 1. The code is looked up in the barcode table, which gives product, colour and size
// together, so one scan stands for one cell.
void DocumentForm::tSptmKeyDown(const QString& typed) {
  const QString code = typed.trimmed();
  if (code.isEmpty()) return;
  db::Database& db = dm().db();
  const documents::TDocKind& k = store_->kind();
  const db::ResultSet tm =
      db.query(QStringLiteral("select g_sn, cm_sn, color_sn from qmx_tm where tm_tm=?"), {code});
  if (tm.size() == 0) {
    msg::notify(QStringLiteral("没有找到与该条码匹配的商品，请检查！"));
    return;
  }
  const QString goodsSn = tm.text(0, QStringLiteral("g_sn"));
  // This check goes by product, not by barcode: another colour or size of a product already on the
  // document is refused as well while the menu item is ticked.
  if (actRefuseRepeat_->isChecked() &&
      db.scalar(QStringLiteral("select count(*) from %1 where %2=? and %3=?").arg(k.lines.table, k.lines.number, k.lines.goods),
                {docNo_, goodsSn})
              .toInt() > 0) {
    msg::notify(QStringLiteral("该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！"));
    tSptm_->clear();
    return;
  }
  const posting::CellQty cell{tm.text(0, QStringLiteral("color_sn")), tm.text(0, QStringLiteral("cm_sn")), 1};
  // A last word for the form of the particular kind, before anything is written; it reports its
  // own reason, as nothing is shown here.
  if (!acceptScan(goodsSn, cell)) return;
  const db::ResultSet goods = db.query(QStringLiteral("select * from qmx_goods where g_sn=?"), {goodsSn});
  const double price = roundTo(scanPrice(goods), settings::amountDecimals);
  const posting::LineDecimals d = posting::LineDecimals::current();
  const bool receivedAtOnce = receivesAtOnce();

  qint64 lineId = 0;
  // Repeated scans of the product's own barcode raise one line.
  if (settings::isTrue(settings::csPossk) && goods.size() > 0 && goods.text(0, QStringLiteral("g_sptm")) == code) {
    // min(id) picks the oldest line of this product entered by the same operator, so two operators
    // do not raise each other's lines. An aggregate returns a row even without a match, then
    // holding null, hence the isNull test.
    const QVariant found = db.scalar(QStringLiteral("select min(id) from %1 where %2=? and %3=? and a_name=?")
                                         .arg(k.lines.table, k.lines.number, k.lines.goods),
                                     {docNo_, goodsSn, state::curOperatorName});
    if (!found.isNull()) {
      lineId = found.toLongLong();
      posting::LineInput in;
      in.goodsSn = goodsSn;
      // The new cell is appended to the existing ones, because the input describes the whole line
      // and not just the addition.
      in.cells = store_->cellsOfLine(lineId);
      in.cells.push_back(cell);
      const posting::LineAmounts before = *store_->lineAmounts(lineId);
      in.amounts = posting::withQuantity(before, before.qty + 1, d);
      const double received =
          k.lines.received.isEmpty()
              ? 0
              : db.scalar(QStringLiteral("select %1 from %2 where id=?").arg(k.lines.received, k.lines.table), {lineId})
                    .toDouble();
      // A line with quantity 3 and 3 received becomes 4 and 4 when goods are received at once;
      // otherwise the quantity rises to 4 and received stays 3.
      in.received = receivedAtOnce ? received + 1 : received;
      store_->updateLine(lineId, in);
    }
  }
  if (!lineId) {
    posting::LineInput in;
    in.goodsSn = goodsSn;
    in.amounts.price = price;
    in.amounts.taxedPrice = price;
    // May change the line's amounts for this kind, so the totals are worked out after it, by
    // withQuantity, and not before.
    shapeScanLine(goods, in);
    in.amounts = posting::withQuantity(in.amounts, 1, d);
    in.received = receivedAtOnce ? 1 : 0;
    in.cells = {cell};
    const posting::LineWritten w = store_->addLine(docNo_, lastDocDate_, in);
    // The store may file the line under another number than the one proposed. It has to be taken
    // over before the reload below, which reads by docNo_.
    if (w.docNo != docNo_) takeNumber(w.docNo);
    lineId = w.lineId;
  }
  openGridViewData(docNo_);
  if (rowCount() > 0) grid_->setCurrentRow(rowCount() - 1);
  updateLineButtons();
  updateBottomJe();
  tSptm_->clear();
  if (actOpenEditor_->isChecked()) btnModiClick();
}

// With the setting at "0" the paid amount is overwritten with the payable whenever the total is
// recomputed; otherwise the operator's entry stays.
bool DocumentForm::paidFollowsPayable() const { return settings::csCgje == QLatin1String("0"); }

bool DocumentForm::receivesAtOnce() const { return !settings::isTrue(settings::csSprk); }

// A box hidden by the options does not count, even if ticked. isHidden is asked because F5 also
// saves from the pending tab, where isVisible would be false for every field of the entry tab.
bool DocumentForm::receivedAtOnce() const { return !chkZjrk_->isHidden() && chkZjrk_->isChecked(); }

// Collects the header columns for the save as name and value pairs. Values are in the document's
// own sign, so a kind with amountSign -1 stores a payable of 100 as -100.
db::Row DocumentForm::moneyHeader(double payable, double paid) const {
  const documents::Header& h = store_->kind().header;
  db::Row row;
  const auto put = [&row](const QString& column, const QVariant& value) {
    // Kinds lack some of these columns and leave their names empty; skipping those lets one list
    // serve them all.
    if (!column.isEmpty()) row.emplace_back(column, value);
  };
  const auto typed = [](const QLineEdit* e) { return posting::typedNumber(e->text()).value_or(0); };
  // Returns store their amounts negated.
  const double sign = h.amountSign;
  // A kind with a write-off may be settled by the paid amount; with the gap
  // spread over the lines, the payable becomes what was paid.
  const bool settleByPaid = !h.discount.isEmpty() && cbJsfs_->currentIndex() == 0;
  // With a payable of 100, 95 paid, the first settlement mode and the setting at "0", the payable
  // is stored as 95. In the other cases it stays 100.
  const double due = settleByPaid && settings::csXsjgts == QLatin1String("0") ? paid : payable;
  put(h.payable, sign * due);
  put(h.paid, sign * paid);
  put(h.settle, settleByPaid ? 0 : 1);
  put(h.partnerNumber, tsn2_->text().trimmed());
  put(h.invoiceNumber, tfpno_->text().trimmed());
  put(h.invoiceAmount, sign * typed(tfpje_));
  if (!h.freight.isEmpty()) {
    const double freight = typed(tyf_), packing = typed(tbzf_);
    QString payer;
    // With no freight and no packing fee there is nobody to name, so the payer stays empty
    // whatever the tick says. These two fees are stored without the sign.
    if (freight > 0 || packing > 0)
      payer = chkWfzf_->isChecked() ? QStringLiteral("我方付运费") : QStringLiteral("对方付运费");
    put(h.freight, freight);
    put(h.packing, packing);
    put(h.feePayer, payer);
  }
  put(h.account, cbZh_->currentText());
  for (const QString* zero : {&h.discount, &h.paidBack, &h.returnMark, &h.tillMark}) put(*zero, 0);
  // Without a later stock-in (stock-out) window the goods count as moved.
  put(h.closed, options_.directReceive && !receivedAtOnce() ? 0 : 1);
  put(h.owing, sign > 0 && chkZjrk_->isChecked() ? 1 : 0);
  if (cbCk2_) put(h.warehouseIn, cbCk2_->code());
  put(h.contract, pendingContract_);
  // Columns peculiar to the form's kind are appended last, after the common ones.
  for (auto& field : headerFields(payable, paid)) row.push_back(std::move(field));
  return row;
}

// Lenient reading: empty or unreadable text counts as 0 instead of raising an error. The save uses
// it for the payable box, which is filled by the program; typed boxes go through typedNumber
// directly.
double DocumentForm::number(QLineEdit* e) const {
  try {
    return posting::typedNumber(e->text()).value_or(0);
  } catch (const UserError&) {
    return 0;
  }
}

// Saves in fixed stages: gather, check, ask, lock the button, build the header, write, then move
// on to a new document. Up to the confirmation nothing has changed, so each refusal can simply
// return.
void DocumentForm::btnOKClick() {
  if (saving_) return;
  posting::SaveInput in;
  in.proposedNo = docNo_;
  // The date that docNo_ was made for, already confirmed by dateCgChange.
  in.date = lastDocDate_;
  // Text and code are both passed on, since typing in the box changes the text while partnerSn_
  // keeps the last chosen partner.
  in.partnerText = tghs_->text().trimmed();
  in.partnerSn = partnerSn_;
  in.handlerSn = cbUser_->code();
  in.warehouseSn = cbCk_->code();
  double payable = number(tyfje_);
  double paid = 0;
  const bool ok = ui::guard(this, [&] {
    checkSave(in);
    // Typed amounts are refused before anything is written.
    paid = posting::typedNumber(tsfje_->text()).value_or(0);
    // The values are thrown away; the call is made for its error. moneyHeader reads the same boxes
    // later, with the button already locked and outside the try block, so a bad number has to stop
    // here.
    for (QLineEdit* e : {tfpje_, tyf_, tbzf_}) posting::typedNumber(e->text());
  });
  if (!ok) return;
  if (!confirmSave()) return;
  // Blocks a second save while this one runs, for instance through F5, which calls this method
  // without the button.
  saving_ = true;
  btnOK_->setEnabled(false);
  // Paints at once, so the disabled button shows before the write occupies the thread.
  repaint();
  if (settings::isTrue(settings::csZjews)) {
    // Rounds what is stored and shows the same figure: 12.346 with two total decimals becomes
    // 12.35 in both places. The payable is not touched here.
    paid = roundTo(paid, settings::totalDecimals.toInt());
    tsfje_->setText(roundedText(paid, 6));
  }
  in.fields = moneyHeader(payable, paid);
  in.fields.push_back({store_->kind().header.note, tnote_->text().trimmed()});
  if (!pendingContract_.isEmpty()) {
    const QString contract = pendingContract_;
    const QString partner = partnerSn_;
    // The step gets the number as an argument because the save may settle on another one than
    // docNo_. Contract and partner are captured as copies, independent of later changes to the
    // form.
    in.after.push_back([contract, partner](db::Database& db, const QString& no) {
      posting::linkContract(db, contract, partner, no);
    });
  }
  if (receivedAtOnce() && !store_->kind().lines.received.isEmpty()) {
    const documents::Lines& l = store_->kind().lines;
    // Sets the received quantity of all lines to their full quantity. Table and column names
    // cannot be bound as parameters, so they pass checkedName; the number is bound when the step
    // runs.
    const QString all = QStringLiteral("update %1 set %2=%3 where %4=?")
                            .arg(db::checkedName(l.table), db::checkedName(l.received), db::checkedName(l.quantity),
                                 db::checkedName(l.number));
    in.after.push_back([all](db::Database& db, const QString& docNo) { db.exec(all, {docNo}); });
  }
  addSaveSteps(in, payable, paid);
  const int rows = rowCount();
  QString saved;
  try {
    // A caller may take over the write through saveThrough, for example to combine it with work of
    // its own; whatever it returns is treated as the stored number.
    saved = saveThrough ? saveThrough(in) : store_->save(in);
  } catch (...) {
    // Nothing was written: the operator may try again.
    saving_ = false;
    btnOK_->setEnabled(true);
    try {
      // The lock is lifted for every kind of failure, then the exception is thrown again to sort
      // it: a UserError ends as a message here, others go on to the caller's guard.
      throw;
    } catch (const UserError& e) {
      msg::notify(e.text());
      return;
    }
  }
  // From now on the contract belongs to a stored document. Left in place, the name would make
  // FormClose delete the contract's files.
  pendingContract_.clear();
  takeNumber(saved);
  // The document is saved whatever its audit or print does next: the tab
  // moves on to a new one, so a second save cannot take its lines again.
  std::exception_ptr failed;
  try {
    // The row count was taken before the save and is handed over with the final number, which both
    // following steps work with.
    afterSave(saved, rows);
    if (options_.printAfterSave && printer()) printer()->printStored(saved);
  } catch (...) {
    failed = std::current_exception();
  }
  initTab();
  if (failed) std::rethrow_exception(failed);
}

void DocumentForm::checkSave(const posting::SaveInput& in) const {
  if (rowCount() == 0) throw UserError(QStringLiteral("单据中没有业务发生，不能保存！"));
  store_->checkSave(in);
}

void DocumentForm::checkDj(const QString& docNo) {
  // A declined audit leaves the document stored and pending. A failing one is reported by the
  // guard and does not reach the caller.
  if (!confirmAudit(docNo)) return;
  ui::guard(this, [&] { store_->audit(docNo, posting::PostingContext::current()); });
}

// Moves the open document to the chosen date, which also gives it a new number. lastDocDate_ holds
// the date to return to and is updated after the store has succeeded.
void DocumentForm::dateCgChange() {
  if (loading_) return;
  const QString d = dateCg_->date().toString(QStringLiteral("yyyy-MM-dd"));
  // Both are yyyy-MM-dd, so comparing text compares dates: "2024-03-02" is greater than
  // "2024-02-28".
  if (d > today() &&
      !msg::ask(QStringLiteral("您选择的日期：") + d + QStringLiteral("，") + QStringLiteral("\r\n\r\n") +
                QStringLiteral("大于计算机的当前日期：") + today() + QStringLiteral("，") + QStringLiteral("\r\n\r\n") +
                QStringLiteral("确认继续吗？"))) {
    // Putting the old date back sends dateChanged again; the flag keeps that from starting another
    // round.
    loading_ = true;
    dateCg_->setDate(QDate::fromString(lastDocDate_, QStringLiteral("yyyy-MM-dd")));
    loading_ = false;
    return;
  }
  if (d == lastDocDate_) return;
  // A failed renumbering leaves the number, its date and the lines as they
  // were; the failure goes on to the handler's guard (a UserError as its
  // message, a database error to the error handler).
  try {
    // The store is given the old number and the new date and returns the number the entry carries
    // from then on.
    takeNumber(store_->changeEntryDate(docNo_, d));
  } catch (...) {
    loading_ = true;
    dateCg_->setDate(QDate::fromString(lastDocDate_, QStringLiteral("yyyy-MM-dd")));
    loading_ = false;
    throw;
  }
  lastDocDate_ = d;
  openGridViewData(docNo_);
}

void DocumentForm::refreshEntryNumber() {
  const documents::Header& h = store_->kind().header;
  db::Database& db = store_->database();
  // If the header table already holds this number, a document has been saved under it, so the
  // entry takes a fresh number. Otherwise the number is still its own and changeEntryDate renews
  // it for the same date.
  const bool saved =
      db.scalar(QStringLiteral("select count(*) from %1 where %2=?").arg(h.table, h.number), {docNo_}).toInt() > 0;
  // A failure keeps the number and still shows the lines, then goes on to
  // the caller's guard.
  std::exception_ptr failed;
  try {
    if (saved) takeNumber(newDocNoForDate(db, h.table, h.number, prefix_, lastDocDate_));
    else takeNumber(store_->changeEntryDate(docNo_, lastDocDate_));
  } catch (...) {
    failed = std::current_exception();
  }
  openGridViewData(docNo_);
  if (failed) std::rethrow_exception(failed);
}

// Returns whether the window may close. Lines without a saved header need a decision: save them,
// discard them from the store, or stay.
bool DocumentForm::FormClose() {
  if (rowCount() > 0) {
    const msg::Answer a = msg::askCancel(QStringLiteral("当前单据还未保存，是否保存？"));
    if (a == msg::Answer::Cancel) return false;
    if (a == msg::Answer::Yes)
      ui::guard(this, [this] { btnOKClick(); });
    else
      store_->discardWorking(docNo_);
  }
  // A contract made for a document that was never saved goes with it.
  if (!pendingContract_.isEmpty()) {
    // After a successful save the member is empty, so this concerns contracts whose document was
    // not stored. The name is copied because the member is cleared before the files go.
    const QString contract = pendingContract_;
    pendingContract_.clear();
    lblHt_->clear();
    posting::deleteContractFiles(dm().db(), contract);
  }
  return true;
}

void DocumentForm::closeKey() {
  // An open partner picker takes the key first, so one press closes the picker and the next one
  // the window.
  if (ghsPanel_->shown()) {
    ghsPanel_->hidePanel();
    return;
  }
  reject();
}

void DocumentForm::reject() {
  bool close = false;
  // Stays open both when FormClose throws, which the guard reports, and when it answers false.
  if (!ui::guard(this, [&] { close = FormClose(); }) || !close) return;
  BaseDialog::reject();
}

// --- partner picker

void DocumentForm::btnSeleGhsClick() {
  accountPanel_->hide();
  // Opens right below the partner box, with 8 pixels free at either side. The height is half the
  // tab but at least 240: a tab of 640 gives 320, one of 400 gives 240.
  ghsPanel_->setGeometry(8, tghs_->mapTo(entryTab_, QPoint(0, tghs_->height())).y() + 4, entryTab_->width() - 16,
                         qMax(240, entryTab_->height() / 2));
  ghsPanel_->showAll();
}

void DocumentForm::tghsKeyUp() {
  // The first typed character opens the picker and the following ones just narrow it, so the panel
  // is not laid out again at every key.
  if (!ghsPanel_->shown()) btnSeleGhsClick();
  ghsPanel_->showFiltered(tghs_->text().trimmed());
}

void DocumentForm::tkeyChange(const QString& text) { ghsPanel_->searchBox()->setText(text); }

void DocumentForm::ghsFilter(const QString& key) { ghsPanel_->ghsFilter(key); }

void DocumentForm::comSxPropertiesChange() { ghsPanel_->reload(); }

void DocumentForm::btnGhsOKClick() { ghsPanel_->btnGhsOKClick(); }

void DocumentForm::btnGhsAddClick() { ghsPanel_->btnGhsAddClick(); }

void DocumentForm::btnGhsModiClick() { ghsPanel_->btnGhsModiClick(); }

void DocumentForm::btnGhsExitClick() { ghsPanel_->btnGhsExitClick(); }

// --- header companions

void DocumentForm::showCompanions(QWidget* w) {
  // The settlement box counts as well, so the handler button also appears while the focus is
  // there. Fields named in neither branch below leave the account panel as it is.
  const bool handler = w == cbUser_ || w == cbJsfs_;
  btnUser_->setVisible(handler);
  btnDjbz_->setVisible(w == tnote_);
  if (w == tsfje_)
    tsfjeEnter();
  else if (w == tghs_ || w == cbCk_ || handler || w == tnote_ || w == grid_->view())
    accountPanel_->hide();
}

void DocumentForm::tsfjeEnter() {
  if (options_.accountPanel) accountPanel_->show();
}

void DocumentForm::btnUserClick() {
  // A named local, so it lives until the picker has returned; a temporary would be gone before the
  // call.
  state::HandOver h{{state::openerTag, openerTag_}};
  openHandlerPicker(cbUser_);
}

void DocumentForm::btnDjbzClick() {
  state::HandOver h{{state::openerTag, openerTag_}};
  // No value means the choice was cancelled and the note stays; an empty text is a value and
  // clears it.
  if (const std::optional<QString> text = openNoteTemplates()) tnote_->setText(*text);
}

void DocumentForm::btnHtClick() {
  const QString made = openContract(pendingContract_);
  state::editMode.clear();
  // An empty answer leaves an earlier contract of this document in force, together with its label.
  if (made.isEmpty()) return;
  pendingContract_ = made;
  lblHt_->setText(QStringLiteral("合同编号：") + made);
}

// --- line commands

void DocumentForm::btnAddOldClick() {
  if (!options_.lines) return;
  openProductPicker();
  // The picker writes its lines to the store itself, so grid, buttons and totals are refreshed
  // after it in any case. The other line commands follow the same pattern.
  openGridViewData(docNo_);
  updateLineButtons();
  updateBottomJe();
  if (!barcodePanel_->isHidden()) tSptm_->setFocus();
}

void DocumentForm::btnImportClick() {
  if (!options_.lines || !hasImport()) return;
  openImport();
  openGridViewData(docNo_);
  updateLineButtons();
  updateBottomJe();
  if (!barcodePanel_->isHidden()) tSptm_->setFocus();
}

void DocumentForm::btnAddNewClick() {
  if (!options_.lines || !options_.newProduct) return;
  openNewProduct();
  openGridViewData(docNo_);
  if (rowCount() > 0) grid_->setCurrentRow(rowCount() - 1);
  updateLineButtons();
  updateBottomJe();
  if (!barcodePanel_->isHidden()) tSptm_->setFocus();
}

void DocumentForm::btnModiClick() {
  const int row = currentRow();
  if (!options_.lines || row < 0) return;
  // Taken before the editor opens, since the reload may move the line to another row; selectLine
  // then finds it by this id.
  const qint64 lineId = lineIdAt(row);
  openLineEditor(goodsAt(row), lineId);
  openGridViewData(docNo_);
  selectLine(lineId);
  updateLineButtons();
  updateBottomJe();
  if (!barcodePanel_->isHidden()) tSptm_->setFocus();
}

void DocumentForm::btnDelClick() {
  const int row = currentRow();
  if (!options_.lines || row < 0) return;
  if (!msg::ask(QStringLiteral("您确定要删除当前选中的商品吗！"))) return;
  // Deletes by the row's eid and not by the line id used for editing: what goes is the cell shown
  // in this row.
  store_->deleteCell(grid_->model()->value(row, QStringLiteral("eid")).toLongLong(), posting::LineDecimals::current());
  openGridViewData(docNo_);
  updateLineButtons();
  updateBottomJe();
  if (!barcodePanel_->isHidden()) tSptm_->setFocus();
}

void DocumentForm::showGridMenu(const QPoint& at) {
  // Captions and enabled items are brought up to date right before opening, as nothing else keeps
  // them current while lines come and go.
  prepareGridMenu();
  gridMenu_->popup(grid_->view()->viewport()->mapToGlobal(at));
}

void DocumentForm::prepareGridMenu() {
  const bool rows = rowCount() > 0;
  actModi_->setEnabled(options_.lines && rows);
  actDel_->setEnabled(options_.lines && rows);
  printMenu_->setEnabled(rows && options_.printButtons);
  actPanel_->setText(barcodePanel_->isHidden() ? QStringLiteral("显示条码输入面板(&Z)")
                                               : QStringLiteral("隐藏条码输入面板(&Z)"));
}

void DocumentForm::setBarcodePanelShown(bool on) {
  barcodePanel_->setVisible(on);
  if (on) {
    // Each showing starts from the standard place, so a position chosen by dragging lasts until
    // the panel is hidden or the grid resized.
    placeBarcodePanel();
    barcodePanel_->raise();
  }
}

void DocumentForm::placeBarcodePanel() {
  // Low in the grid, clear of its footer and of the amounts below it.
  const QRect g(grid_->mapTo(entryTab_, QPoint(0, 0)), grid_->size());
  // For a grid from y 100 with height 400, bottom() is 499; a panel 40 high goes to 399. In a grid
  // 80 high this would be 79, above the grid, so the lower limit of top + 30 gives 130.
  const int top = g.bottom() - barcodePanel_->height() - 60;
  barcodePanel_->move(g.left() + 16, qMax(g.top() + 30, top));
}

// --- print

// The print dialogs return to the form without starting a new document;
// the guard is taken back at once, as no activation may come.
void DocumentForm::btnPrin_WClick() {
  if (!printer() || rowCount() == 0) return;
  // The rollback restores the flag when the method is left, also by an exception; a flag left set
  // would swallow the next genuine activation.
  const QScopedValueRollback guard(reactivateGuard, true);
  printer()->printEntry(false);
}

void DocumentForm::btnPrin_XClick() {
  if (!printer() || rowCount() == 0) return;
  const QScopedValueRollback guard(reactivateGuard, true);
  printer()->printEntry(true);
}

void DocumentForm::btnExportClick() {
  if (printer()) printer()->exportEntry();
}

// --- keys

void DocumentForm::confirmKey() {
  // While the picker is open, the key confirms the chosen partner and does not save the document.
  if (ghsPanel_->shown()) {
    ghsPanel_->btnGhsOKClick();
    return;
  }
  // F5 saves the entry tab's document from either tab.
  btnOKClick();
}

void DocumentForm::searchKey() {
  // The search key follows what is in front: the picker's search box, then the pending list, and
  // otherwise the product picker.
  if (ghsPanel_->shown()) {
    ghsPanel_->focusSearch();
    return;
  }
  if (tabs_->currentIndex() == 1) {
    pendingTab_->btnSearch2Click();
    return;
  }
  btnAddOldClick();
}

void DocumentForm::keyPressEvent(QKeyEvent* e) {
  // Combinations with Ctrl or Alt are left to the base class; Shift and the keypad flag do not
  // matter.
  const bool plain = !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
  // F9 has two meanings: with the picker open it edits the partner, otherwise it adds a new
  // product. This test therefore has to come first.
  if (plain && ghsPanel_->shown() && (e->key() == Qt::Key_F8 || e->key() == Qt::Key_F9)) {
    ui::guard(this, [&] {
      if (e->key() == Qt::Key_F8)
        ghsPanel_->btnGhsAddClick();
      else
        ghsPanel_->btnGhsModiClick();
    });
    return;
  }
  if (plain && e->key() == Qt::Key_F9) {
    ui::guard(this, [this] { btnAddNewClick(); });
    return;
  }
  BaseDialog::keyPressEvent(e);
}

bool DocumentForm::enterKey(QWidget* field) {
  // Enter in the barcode box ends a scan. For other fields false is returned, so the caller goes
  // on with its usual handling.
  if (field != tSptm_) return false;
  tSptmKeyDown(tSptm_->text());
  return true;
}

QPushButton* DocumentForm::addLineCommand(const QString& caption, std::function<void()> run, bool reload) {
  auto* b = new QPushButton(caption);
  // New buttons go directly behind the add button, so a later one stands before an earlier one:
  // adding A and then B gives the order B, A.
  cmds_->insertWidget(cmds_->indexOf(btnAddOld_) + 1, b);
  ui::connectGuarded(b, &QPushButton::clicked, this, [this, reload, run = std::move(run)] {
    // Checked at the click, because applyOptions does not know these buttons and so does not
    // disable them.
    if (!options_.lines) return;
    run();
    // Commands that leave the lines alone pass reload as false and keep the grid's current row.
    if (!reload) return;
    openGridViewData(docNo_);
    updateLineButtons();
    updateBottomJe();
  });
  return b;
}
