/*
 * Runs the sale screen: it builds the widgets, copies the session's sale into them and turns keys
 * and menu choices into session calls. Start-up goes from the first showEvent through the login to
 * FormActivate, which starts the session once. An application-wide event filter hands the window's
 * key presses to the session, whose functions are tied to this window in bindActions. The session
 * holds the sale; after a change showSale repaints everything and showLines just the lines. Child
 * windows run modally and answer through their own members or through shared state variables.
 * Leaving by hand goes through confirmClose.
 */
#include "till/main/posmainform.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QFontDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/db/database.h"
#include "core/db/statement.h"
#include "core/services/oplog.h"
#include "core/state/maker.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "core/state/tillhandover.h"
#include "coreui/formats.h"
#include "platform/base/messages.h"
#include "platform/base/paths.h"
#include "platform/base/rounding.h"
#include "platform/grid/gridview.h"
#include "platform/grid/numberedit.h"
#include "platform/ui/combobox.h"
#include "platform/ui/forms.h"
#include "platform/ui/inputfilter.h"
#include "platform/ui/windowing.h"
#include "shell/session/appexit.h"
#include "shell/session/login.h"
#include "shell/session/pwdmodi.h"
#include "shell/session/xtsd.h"
#include "shell/settings/posprinset.h"
#include "members/dhzp.h"
#include "members/hygl_add.h"
#include "members/hyxf.h"
#include "till/cash/posxs_ck.h"
#include "till/cash/posxs_hb.h"
#include "till/cash/posxs_rk.h"
#include "till/main/poskey.h"
#include "till/main/posxs_sele.h"
#include "till/main/posxs_selehy.h"
#include "till/returns/posxs_th.h"
#include "till/rules/settlement.h"
#include "till/reports/posxs_dyxp.h"
#include "till/reports/posxs_syymx.h"
#include "till/returns/posxs_login.h"

namespace {

QLabel* caption(const QString& text, QWidget* parent) { return new QLabel(text, parent); }

QLabel* valueLabel(const char* name, QWidget* parent) {
  auto* l = new QLabel(parent);
  l->setObjectName(QString::fromLatin1(name));
  return l;
}

// The sale grid's rows: the header of the current column in red, the row
// indicator numbered by position on screen (also after a sort).
class TillSaleGridModel : public grid::ResultModel {
 public:
  using grid::ResultModel::ResultModel;
  QTableView* view = nullptr;
  int currentColumn = -1;

  void setCurrentColumn(int column) {
    if (column == currentColumn) return;
    currentColumn = column;
    // The old and the new column both change colour, so the whole header is told; without columns
    // the last section would be -1.
    if (columnCount() > 0) emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation == Qt::Horizontal && role == Qt::ForegroundRole && section == currentColumn)
      return QColor(Qt::red);
    if (orientation == Qt::Vertical && role == Qt::DisplayRole && view) {
      if (const auto* proxy = qobject_cast<const QAbstractProxyModel*>(view->model())) {
        // section counts source rows, so it is mapped to the sorted view: source row 0 sorted into
        // third place shows 3. A row the proxy does not show falls through to the base class.
        const QModelIndex shown = proxy->mapFromSource(index(section, 0));
        if (shown.isValid()) return shown.row() + 1;
      }
    }
    return grid::ResultModel::headerData(section, orientation, role);
  }
};

// The goods list: the promotion flag shows as a check box.
class TillGoodsListModel : public grid::ResultModel {
 public:
  using grid::ResultModel::ResultModel;

  QVariant data(const QModelIndex& index, int role) const override {
    if (index.isValid() && columnName(index.column()).compare(QLatin1String("g_tjsp"), Qt::CaseInsensitive) == 0) {
      if (role == Qt::CheckStateRole)
        return grid::isTicked(value(index.row(), index.column())) ? Qt::Checked : Qt::Unchecked;
      if (role == Qt::DisplayRole) return QString();
    }
    return grid::ResultModel::data(index, role);
  }
};

// A box of the line edit panel: the number it shows, or its exact value
// while it shows no more than that value's display.
double boxNumber(const grid::NumberEdit* e) {
  // Untouched text returns the stored value, which may hold more decimals than shown: 3.14159
  // displayed as 3.14 still gives 3.14159.
  if (e->text() == e->displayText()) return e->value();
  QString t = e->text();
  // Typed text is freed of commas and of the csHbfh text before parsing, so "1,234.50" gives
  // 1234.5. Empty or unreadable text gives 0.
  t.remove(',');
  if (!settings::csHbfh.isEmpty()) t.remove(settings::csHbfh);
  return t.trimmed().toDouble();
}

// The drawer kicked through the receipt printer needs the print spooler's
// command; without it every kick would fail unseen.
const QString kNoSpooler = QStringLiteral("本机没有打印命令 lp，不能通过小票打印机打开钱箱！") + QStringLiteral("\r\n\r\n") +
                           QStringLiteral("请安装打印服务，或在系统设置里更改钱箱接口！");

}  // namespace

// Builds and connects the widgets; sale data comes later, in FormActivate. The data module's
// database must be there already, as the session takes it in the initialiser.
TF_PosMainForm::TF_PosMainForm(QWidget* parent)
    : QMainWindow(parent), session_(std::make_unique<till::TillSession>(dm().db())) {
  setObjectName("TF_PosMainForm");
  setWindowTitle(QStringLiteral("POS终端"));
  resize(1024, 700);
  auto* central = new QWidget(this);
  setCentralWidget(central);
  auto* v = new QVBoxLayout(central);
  v->setContentsMargins(4, 4, 4, 4);

  // Menu strip.
  auto* menuStrip = new QHBoxLayout;
  btnMenuSZ = new QToolButton(central);
  btnMenuSZ->setObjectName("btnMenuSZ");
  btnMenuSZ->setText(QStringLiteral("系统功能"));
  btnMenuSZ->setAutoRaise(true);
  btnMenuSZ->setPopupMode(QToolButton::InstantPopup);
  PopupMenu_Set = new QMenu(btnMenuSZ);
  PopupMenu_Set->setObjectName("PopupMenu_Set");
  btnMenuSZ->setMenu(PopupMenu_Set);
  menuStrip->addWidget(btnMenuSZ);
  menuStrip->addStretch();
  v->addLayout(menuStrip);

  // Header strip.
  auto* header = new QHBoxLayout;
  compName = valueLabel("compName", central);
  QFont big = compName->font();
  big.setPointSize(big.pointSize() + 6);
  big.setBold(true);
  compName->setFont(big);
  gldjh = valueLabel("gldjh", central);
  pos_Name = valueLabel("pos_Name", central);
  comUser = new QComboBox(central);
  comUser->setObjectName("comUser");
  comCk = new QComboBox(central);
  comCk->setObjectName("comCk");
  comUser->setMinimumWidth(120);
  comCk->setMinimumWidth(140);
  header->addWidget(compName);
  header->addStretch();
  header->addWidget(caption(QStringLiteral("单号："), central));
  header->addWidget(gldjh);
  header->addSpacing(16);
  header->addWidget(caption(QStringLiteral("收银员："), central));
  header->addWidget(pos_Name);
  header->addSpacing(16);
  header->addWidget(caption(QStringLiteral("营业员："), central));
  header->addWidget(comUser);
  header->addSpacing(16);
  header->addWidget(caption(QStringLiteral("仓    库："), central));
  header->addWidget(comCk);
  v->addLayout(header);

  // Sale grid.
  cxGrid2 = new grid::GridView(central);
  cxGrid2->setObjectName("cxGrid2");
  auto* saleModel = new TillSaleGridModel(cxGrid2);
  saleModel->view = cxGrid2->view();
  cxGrid2->setModel(saleModel);
  cxGrid2->setFooterVisible(true);
  cxGrid2->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
  cxGrid2->view()->verticalHeader()->show();
  cxGrid2->view()->verticalHeader()->setMinimumWidth(32);
  // Header sections are source columns, so the view's current index is mapped through the proxy
  // first; -1 matches no column and leaves no header red.
  const auto followCurrent = [this, saleModel] {
    const QModelIndex current = cxGrid2->view()->currentIndex();
    const auto* proxy = static_cast<const QAbstractProxyModel*>(cxGrid2->view()->model());
    saleModel->setCurrentColumn(current.isValid() ? proxy->mapToSource(current).column() : -1);
  };
  // A view gets a new selection model when its model is set, so this connection has to come after
  // setModel.
  connect(cxGrid2->view()->selectionModel(), &QItemSelectionModel::currentChanged, this, followCurrent);
  // A model reset drops the current cell without a currentChanged signal, so the red header is
  // brought up to date here.
  connect(saleModel, &QAbstractItemModel::modelReset, this, followCurrent);
  v->addWidget(cxGrid2, 1);

  RzPanel_Goods = new QFrame(central);
  RzPanel_Goods->setObjectName("RzPanel_Goods");
  auto* goods = new QVBoxLayout(RzPanel_Goods);
  cxGrid1 = new grid::GridView(RzPanel_Goods);
  cxGrid1->setObjectName("cxGrid1");
  cxGrid1->setModel(new TillGoodsListModel(cxGrid1));
  {
    // By name, once: every search's hits arrive under these columns.
    const std::pair<const char*, const char*> captions[] = {
        {"g_sn", "商品编号"}, {"g_name", "商品名称"}, {"dw_name", "单位"}, {"gg_name", "款型说明"}, {"g_tjsp", "特价商品"}};
    QStringList shown;
    for (const auto& [column, text] : captions) {
      cxGrid1->setCaption(column, QString::fromUtf8(text));
      shown << column;
    }
    cxGrid1->showColumns(shown);
  }
  goods->addWidget(cxGrid1);
  RzPanel_Goods->hide();
  v->addWidget(RzPanel_Goods);

  // Entry strip.
  entryStrip = new QWidget(central);
  entryStrip->setObjectName("entryStrip");
  auto* entry = new QHBoxLayout(entryStrip);
  entry->setContentsMargins(0, 0, 0, 0);
  entry->addWidget(caption(QStringLiteral("请输入商品编号/条码："), entryStrip));
  tbh = new QLineEdit(entryStrip);
  tbh->setObjectName("tbh");
  QFont scanFont = tbh->font();
  scanFont.setPointSize(scanFont.pointSize() + 4);
  tbh->setFont(scanFont);
  inputfilter::install(tbh);
  // textEdited fires for typing but not for setText, so the handler does not call itself. setText
  // moves the cursor to the end, hence the saved position for edits in the middle.
  connect(tbh, &QLineEdit::textEdited, this, [this](const QString& t) {
    const QString upper = t.toUpper();
    if (upper != t) {
      const int pos = tbh->cursorPosition();
      tbh->setText(upper);
      tbh->setCursorPosition(pos);
    }
  });
  entry->addWidget(tbh, 1);
  entry->addSpacing(16);
  entry->addWidget(caption(QStringLiteral("合计金额："), entryStrip));
  hjje = valueLabel("hjje", entryStrip);
  QFont totalFont = hjje->font();
  totalFont.setPointSize(totalFont.pointSize() + 10);
  totalFont.setBold(true);
  hjje->setFont(totalFont);
  hjje->setStyleSheet("color: red");
  hjje->setMinimumWidth(160);
  entry->addWidget(hjje);
  btnHelp1 = new QToolButton(entryStrip);
  btnHelp1->setObjectName("btnHelp1");
  btnHelp1->setText(QStringLiteral("▼"));
  btnHelp2 = new QToolButton(entryStrip);
  btnHelp2->setObjectName("btnHelp2");
  btnHelp2->setText(QStringLiteral("▲"));
  entry->addWidget(btnHelp1);
  entry->addWidget(btnHelp2);
  v->addWidget(entryStrip);

  // Bottom panel: legend and member page.
  RzPanel_Bottom = new QFrame(central);
  RzPanel_Bottom->setObjectName("RzPanel_Bottom");
  RzPanel_Bottom->setFrameShape(QFrame::StyledPanel);
  auto* bottom = new QVBoxLayout(RzPanel_Bottom);
  bottomPages = new QStackedWidget(RzPanel_Bottom);
  bottom->addWidget(bottomPages);
  RzPanel_Bottom2 = new QFrame(bottomPages);
  RzPanel_Bottom2->setObjectName("RzPanel_Bottom2");
  auto* legend = new QGridLayout(RzPanel_Bottom2);
  int i = 0;
  // Six entries to a row, two columns each: i = 7 gets row 1, columns 2 and 3. legendKeys keeps
  // the order of legendEntries(), on which setLegend relies.
  for (const auto& entryInfo : till::legendEntries()) {
    const int row = i / 6, col = (i % 6) * 2;
    legend->addWidget(caption(QString::fromUtf8(entryInfo.caption), RzPanel_Bottom2), row, col, Qt::AlignRight);
    auto* key = new QLabel(RzPanel_Bottom2);
    key->setObjectName(QStringLiteral("legendKey%1").arg(i));
    key->setStyleSheet("color: blue");
    key->setMinimumWidth(70);
    legend->addWidget(key, row, col + 1);
    legendKeys << key;
    ++i;
  }
  bottomPages->addWidget(RzPanel_Bottom2);
  RzPanel_Bottom1 = new QFrame(bottomPages);
  RzPanel_Bottom1->setObjectName("RzPanel_Bottom1");
  auto* memberGrid = new QGridLayout(RzPanel_Bottom1);
  const std::pair<const char*, QLabel**> memberLabels[] = {
      {"会员编号：", &hy_bh}, {"会员名称：", &hy_name}, {"会员级别：", &hl_name},
      {"会员折扣：", &hl_zk}, {"会员积分：", &hy_jf},   {"账户余额：", &hy_zhye}};
  const char* memberNames[] = {"hy_bh", "hy_name", "hl_name", "hl_zk", "hy_jf", "hy_zhye"};
  // Three pairs to a row: m = 4 gives row 1, columns 2 and 3. The names and the label pointers are
  // parallel arrays and must stay in the same order.
  for (int m = 0; m < 6; ++m) {
    memberGrid->addWidget(caption(QString::fromUtf8(memberLabels[m].first), RzPanel_Bottom1), m / 3, (m % 3) * 2,
                          Qt::AlignRight);
    *memberLabels[m].second = valueLabel(memberNames[m], RzPanel_Bottom1);
    memberGrid->addWidget(*memberLabels[m].second, m / 3, (m % 3) * 2 + 1);
  }
  btnClose = new QToolButton(RzPanel_Bottom1);
  btnClose->setObjectName("btnClose");
  btnClose->setText(QStringLiteral("×"));
  btnClose->setToolTip(QStringLiteral("隐藏会员面板,并清空会员信息"));
  memberGrid->addWidget(btnClose, 0, 6, Qt::AlignRight | Qt::AlignTop);
  connect(btnClose, &QToolButton::clicked, this, [this] { btnCloseClick(); });
  bottomPages->addWidget(RzPanel_Bottom1);
  v->addWidget(RzPanel_Bottom);
  connect(btnHelp1, &QToolButton::clicked, RzPanel_Bottom, &QWidget::hide);
  connect(btnHelp2, &QToolButton::clicked, RzPanel_Bottom, &QWidget::show);

  // The line edit panel and the photo, hidden until called.
  RzPanel_Spsl = new QFrame(this);
  // The panel and the photo are children of the window and in no layout, so they float over the
  // grid and are placed by move().
  RzPanel_Spsl->setObjectName("RzPanel_Spsl");
  buildEditPanel();
  RzPanel_Spsl->hide();
  Image_Pic = new QLabel(this);
  Image_Pic->setObjectName("Image_Pic");
  Image_Pic->setFixedSize(230, 340);
  Image_Pic->setScaledContents(true);
  Image_Pic->setFrameShape(QFrame::Box);
  Image_Pic->hide();

  // Status bar.
  RzStatusPane_Soft = new QLabel(this);
  RzStatusPane_Soft->setObjectName("RzStatusPane_Soft");
  pos_Status = new QLabel(this);
  pos_Status->setObjectName("pos_Status");
  clock = new QLabel(this);
  clock->setObjectName("clock");
  statusBar()->addWidget(RzStatusPane_Soft);
  statusBar()->addWidget(pos_Status, 1);
  statusBar()->addPermanentWidget(clock);
  auto* tick = new QTimer(this);
  connect(tick, &QTimer::timeout, this,
          [this] { clock->setText(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))); });
  tick->start(1000);

  buildMenu();
  // Needs the finished widgets, and so does the event filter installed after it, which looks at
  // the panels and boxes made above.
  bindActions();
  // Keys, focus and clicks of the window's widgets pass here before the widgets.
  qApp->installEventFilter(this);
}

TF_PosMainForm::~TF_PosMainForm() {
  if (qApp) qApp->removeEventFilter(this);
}

void TF_PosMainForm::buildMenu() {
  struct Item {
    const char* text;
    std::function<void()> action;  // empty: its screen comes later
  };
  const Item items[] = {
      {"商品列表字体设置(&L)",
       [this] {
         bool ok = false;
         QFont f = cxGrid2->font();
         f.setPointSize(session_->fontSize);
         const QFont chosen = QFontDialog::getFont(&ok, f, this);
         if (!ok) return;
         // Delete and insert share one transaction: the table ends with the single new row, and a
         // failure between the two does not leave it empty.
         db::inTransaction(session_->db(), [&] {
           session_->db().exec(QStringLiteral("delete from qmx_posfont"));
           db::insertRow(session_->db(), QStringLiteral("qmx_posfont"),
                         {{"font_size", QString::number(chosen.pointSize())}});
         });
         session_->fontSize = chosen.pointSize();
         showSale();
       }},
      {"打印当前收银员明细(&M)", [] { windowing::runModal(forms::get<TF_Posxs_Syymx>()); }},
      {"快捷键设置(&N)", [this] { openKeySetup(); }},
      {"打印设置(&O)",
       [] {
         state::HandOver h{{state::openerTag, QStringLiteral("posxs")}};
         windowing::runModal(forms::get<TF_PosPrinSet>());
       }},
      {"修改密码(&P)", [] { windowing::runModal(forms::get<TF_PwdModi>()); }},
      {"补打小票(&Q)", [] { windowing::runModal(forms::get<TF_Posxs_Dyxp>()); }},
      {"挂账查询(&R)", [this] { posJG(); }},
      {"兑换赠品(&S)", [] { windowing::runModal(forms::get<TF_Dhzp>()); }},
      {"增加会员(&T)", [this] { btnRhyaddClick(); }},
      {"会员充值(&U)", [this] { btnRhyxfClick(); }},
      {"入款(&V)", [this] { openCashVoucher<TF_Posxs_Rk>(till::CashKind::In); }},
      {"出款(&W)", [this] { openCashVoucher<TF_Posxs_Ck>(till::CashKind::Out); }},
      {"顾客退货(&X)",
       [this] {
         till::withSupervisor(QStringLiteral("退货-柜长授权"), [this] {
           TF_Posxs_Th& dialog = forms::get<TF_Posxs_Th>();
           dialog.approvedBy = state::supervisorName;
           dialog.now = now;
           windowing::runModal(dialog);
         });
         tbh->setFocus();
       }},
      {"换班(&Y)", [this] { btnHuanbanClick(); }},
      {"退出(&Z)", [this] { close(); }},
  };
  for (const Item& item : items) {
    QAction* a = PopupMenu_Set->addAction(QString::fromUtf8(item.text));
    if (item.action)
      connect(a, &QAction::triggered, this, item.action);
    else
      a->setEnabled(false);
  }
}

// Ties the session's functions to this window. The actions clear the scan box first, so text left
// there does not mix with the next goods number.
void TF_PosMainForm::bindActions() {
  using till::Function;
  const auto clearScan = [this] { tbh->clear(); };
  for (Function f : {Function::Hold, Function::Recall, Function::Pay}) session_->setAction(f, clearScan);
  session_->setAction(Function::Pay, [this] {
    tbh->clear();
    posFk();
    tbh->clear();
  });
  session_->setAction(Function::Hold, [this] {
    tbh->clear();
    posGD();
  });
  session_->setAction(Function::Recall, [this] {
    tbh->clear();
    posJG();
  });
  // posYxsp takes "1" for the quantity and "2" for the price. These entries hold the bare action;
  // the loop below adds the clearing.
  const std::pair<Function, std::function<void()>> lineKeys[] = {
      {Function::DeleteCurrent, [this] { delCurrRec(); }},
      {Function::DeleteAll, [this] { delAllRec(); }},
      {Function::EditQuantity, [this] { posYxsp(QStringLiteral("1")); }},
      {Function::EditPrice,
       [this] {
         // Without price changes at the till a supervisor approves each one.
         if (settings::isTrue(settings::csPosdj))
           posYxsp(QStringLiteral("2"));
         else
           till::withSupervisor(QStringLiteral("修改售价-柜长授权"), [this] { posYxsp(QStringLiteral("2")); });
       }},
      {Function::Member, [this] { posHy(); }},
      {Function::Gift, [this] { setZp(); }}};
  // action is captured by value because lineKeys goes away when the method returns.
  for (const auto& [f, action] : lineKeys)
    session_->setAction(f, [this, action] {
      tbh->clear();
      action();
    });
  connect(cxGrid1->view(), &QAbstractItemView::doubleClicked, this, [this] { selectGoods(); });
  cxGrid1->view()->installEventFilter(this);
  session_->setAction(Function::Staff, [this] {
    tbh->clear();
    comUser->setFocus();
  });
  session_->setAction(Function::Warehouse, [this] {
    tbh->clear();
    comCk->setFocus();
  });
  session_->setAction(Function::LockScreen, [this] {
    tbh->clear();
    windowing::runModal(forms::get<TF_Xtsd>());
  });
  session_->setAction(Function::OpenDrawer, [this] {
    tbh->clear();
    session_->devices().openQx();
  });
  session_->setAction(Function::Photo, [this] {
    tbh->clear();
    dispPic();
  });
  // The boxes write the cashier's choice straight into the session; showSale blocks these signals
  // while it sets the boxes from the session.
  connect(comUser, &QComboBox::currentTextChanged, this, [this](const QString& t) { session_->salespersonName = t; });
  connect(comCk, &QComboBox::currentIndexChanged, this, [this] { session_->warehouseSn = comboCode(comCk); });
}

void TF_PosMainForm::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  if (shown_) return;
  shown_ = true;
  FormShow();
}

void TF_PosMainForm::FormShow() {
  RzStatusPane_Soft->setText(maker::makerShortName + QStringLiteral("软件"));
  {
    // The inner block ends the PosLogin mode as soon as the login returns, before the session
    // starts.
    state::HandOver mode{{state::formParam, QStringLiteral("PosLogin")}};
    runStartupLogin();
  }
  if (appexit::terminating()) return;
  writeLog(dm().db(), QStringLiteral("登录POS系统"));
  loggedIn_ = true;
  // Queued, so start-up runs after showEvent has returned. A WindowActivate may get there first;
  // started_ lets just one of them through.
  QMetaObject::invokeMethod(this, [this] { FormActivate(); }, Qt::QueuedConnection);
}

bool TF_PosMainForm::event(QEvent* e) {
  // Activations that arrive during the login are ignored, as the session must not start before it
  // is done.
  if (e->type() == QEvent::WindowActivate && loggedIn_) FormActivate();
  return QMainWindow::event(e);
}

// Reads the key table once, so the legend shows what was just saved.
void TF_PosMainForm::setLegend() {
  session_->keys().loadKey(session_->db());
  int i = 0;
  for (const auto& entryInfo : till::legendEntries()) {
    const QString key = till::keyName(session_->keys().code(entryInfo.function));
    // Pay is shown with F5 in front of the key from the table: a stored F9 reads "F5  F9".
    legendKeys[i]->setText(entryInfo.function == till::Function::Pay ? QStringLiteral("F5  ") + key : key);
    ++i;
  }
}

// Starts the session once, however often the window is activated. The legend and title work goes
// to startUp as hooks; on NoRight the program ends before a sale is shown.
void TF_PosMainForm::FormActivate() {
  if (started_ || appexit::terminating()) return;
  // Set before startUp, because closing a message box can activate the window again and lead back
  // here.
  started_ = true;
  till::TillSession::StartupHooks hooks;
  hooks.legend = [this] {
    setLegend();
    RzStatusPane_Soft->setText(maker::makerShortName + QStringLiteral("软件"));
  };
  hooks.title = [this] {
    compName->setText(settings::cJc);
    setWindowTitle(maker::makerShortName + QStringLiteral("GarmoraPOS管理系统 ") + maker::versionText);
  };
  const auto result = session_->startUp(QDateTime::currentDateTime(), hooks);
  if (result == till::TillSession::Startup::NoRight) {
    msg::notify(QStringLiteral("您没有使用POS系统的权限，系统将退出！"));
    appexit::terminate();
    return;
  }
  RzPanel_Bottom->show();
  showSale();
  Image_Pic->hide();
  // Ten pixels stay free to the right of and below the 230 by 340 photo: a window of 1024 by 700
  // puts it at 784, 350. dispPic repeats this for the current size.
  Image_Pic->move(width() - 240, height() - 350);
  applyColumns();
  formats::setQtyEditFormat(xsl);
  formats::setAmountEditFormat(spyj);
  formats::setAmountEditFormat(spdj);
  // A scanner types into whatever has the focus: the first sale starts with
  // the scan box ready, as every later one does.
  tbh->setFocus();
  if (session_->devices().settings().pos_qxjk == 1 && !session_->devices().rawPrinterInstalled())
    msg::notify(kNoSpooler);
}

// Hides the discount and discounted price columns unless csPosdj is true. showSale calls it last,
// since its own column list names both columns whatever the setting.
void TF_PosMainForm::applyColumns() {
  const bool priceChange = settings::isTrue(settings::csPosdj);
  cxGrid2->setColumnVisible("ls_dzl", priceChange);
  cxGrid2->setColumnVisible("ls_dhdj", priceChange);
  formats::setQtyColumnFormat(*cxGrid2, "ls_sl");
  formats::setQtyFooterFormat(*cxGrid2, "ls_sl");
  formats::setAmountColumnFormat(*cxGrid2, "ls_dj");
  formats::setAmountColumnFormat(*cxGrid2, "ls_dhdj");
  formats::setAmountColumnFormat(*cxGrid2, "ls_zje");
  formats::setTotalFooterFormat(*cxGrid2, "ls_zje");
}

bool TF_PosMainForm::setInitValue(const QString& number) {
  const bool ok = session_->setInitValue(number);
  // A new sale shows the bottom panel again; other changes of lines leave it
  // as the cashier set it.
  RzPanel_Bottom->show();
  showSale();
  if (ok) tbh->setFocus();
  return ok;
}

void TF_PosMainForm::openGridViewData(const QString& number) {
  session_->openGridViewData(number);
  showSale();
}

// Repaints the whole screen from the session. It also hides the goods list and chooses the bottom
// page by the member, so callers that want another page set it afterwards.
void TF_PosMainForm::showSale() {
  const till::TillSession& s = *session_;
  gldjh->setText(s.number);
  hjje->setText(s.hjje);
  hy_bh->setText(s.member.hy_bh);
  hy_name->setText(s.member.hy_name);
  hl_name->setText(s.member.hl_name);
  hl_zk->setText(s.member.hl_zk);
  hy_jf->setText(s.member.hy_jf);
  hy_zhye->setText(s.member.hy_zhye);
  bottomPages->setCurrentWidget(s.memberShown() ? RzPanel_Bottom1 : RzPanel_Bottom2);
  {
    // Refilled only when the lists changed: a scan repaints no more than it must.
    const auto same = [](const QComboBox* c, const ComboItems& items) {
      if (c->count() != int(items.size())) return false;
      for (int i = 0; i < c->count(); ++i)
        if (c->itemText(i) != items[size_t(i)].text) return false;
      return true;
    };
    // Refilling a box changes its current text, and the handlers from bindActions would write that
    // into the session just while it is being read. The blockers end with this inner block.
    const QSignalBlocker a(comUser), b(comCk);
    if (!same(comUser, s.salespeople)) fillCombo(comUser, s.salespeople);
    comUser->setCurrentIndex(comUser->findText(s.salespersonName));
    if (!same(comCk, s.warehouses)) fillCombo(comCk, s.warehouses);
    selectComboCode(comCk, s.warehouseSn);
  }
  comCk->setEnabled(!s.hasLines());
  pos_Status->setText(s.status);
  pos_Name->setText(state::curOperatorName);
  RzPanel_Goods->hide();
  QFont f = cxGrid2->font();
  f.setPointSize(s.fontSize);
  if (cxGrid2->view()->font() != f) cxGrid2->view()->setFont(f);
  cxGrid2->model()->setTable(s.rows.columns, s.rows.rows);
  const std::pair<const char*, const char*> captions[] = {
      {"g_sn", "商品编号"}, {"g_name", "商品名称"}, {"ls_dj", "单价"},   {"ls_dzl", "折扣"},
      {"ls_dhdj", "折后单价"}, {"ls_sl", "数量"},    {"ls_zje", "金额"}, {"cm_name", "尺码"},
      {"color_name", "颜色"}, {"t_kc", "库存数量"}};
  QStringList shown;
  for (const auto& [column, text] : captions) {
    cxGrid2->setCaption(column, QString::fromUtf8(text));
    shown << column;
  }
  cxGrid2->showColumns(shown);
  cxGrid2->setSummary("ls_sl", grid::Summary::Sum);
  cxGrid2->setSummary("ls_zje", grid::Summary::Sum);
  applyColumns();
}

// The light repaint for a changed or added line. Member labels, the choices in the two boxes and
// the bottom page stay as they are, so a change to those needs showSale.
void TF_PosMainForm::showLines() {
  const till::TillSession& s = *session_;
  gldjh->setText(s.number);
  hjje->setText(s.hjje);
  comCk->setEnabled(!s.hasLines());
  pos_Status->setText(s.status);
  RzPanel_Goods->hide();
  // A line changed or added at the end is told alone: the grid keeps its
  // current row and repaints no more than that line.
  cxGrid2->model()->updateRows(s.rows.columns, s.rows.rows, QStringLiteral("id"));
}

void TF_PosMainForm::dispPic() {
  if (!Image_Pic->isHidden()) {
    Image_Pic->hide();
    return;
  }
  // Drops the previous photo, so goods without a g_sn or a picture file show an empty frame, not
  // the last picture.
  Image_Pic->clear();
  const int row = cxGrid2->currentRow() >= 0 ? cxGrid2->currentRow() : 0;
  const QString goods = session_->rows.text(row, "g_sn");
  const QString file = paths::inProgram("picture/" + goods + ".jpg");
  if (!goods.isEmpty() && QFile::exists(file)) Image_Pic->setPixmap(QPixmap(file));
  Image_Pic->move(width() - 240, height() - 350);
  Image_Pic->raise();
  Image_Pic->show();
}

void TF_PosMainForm::btnHuanbanClick() {
  if (session_->hasLines()) {
    msg::notify(QStringLiteral("系统处于销售状态，不能换班！"));
    return;
  }
  TF_Posxs_Hb& dialog = forms::get<TF_Posxs_Hb>();
  dialog.now = now;
  dialog.setShiftStart(session_->shiftStart());
  // Cleared before the run, so a "1" read afterwards stems from this dialog.
  state::shiftHandedOver.clear();
  windowing::runModal(dialog);
  if (state::shiftHandedOver != QLatin1String("1")) return;
  state::shiftHandedOver.clear();
  // The next shift starts now. This comes before close(), which can still be refused in
  // confirmClose and leave the till running in the new shift.
  session_->setShiftStart(now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
  close();
}

// Offers a key to the session and returns true when the widget must not see it. Code 0 marks a key
// without a till code, which goes on to the widget.
bool TF_PosMainForm::FormKeyDown(int qtKey, Qt::KeyboardModifiers modifiers) {
  const int code = till::keyCodeOfQtKey(qtKey, modifiers.testFlag(Qt::KeypadModifier));
  if (code == 0) return false;
  const till::KeyOutcome out = session_->FormKeyDown(code, !RzPanel_Spsl->isHidden());
  // Checked again after the session call, since a function acting on the key may have opened the
  // panel.
  if (!RzPanel_Spsl->isHidden()) {
    switch (out.panel) {
      case till::PanelKey::HidePanel:
        RzPanel_Spsl->hide();
        tbh->setFocus();
        break;
      case till::PanelKey::NextField:
        // In the quantity box the next-field key saves at once; from another field it moves the
        // focus on. eventFilter sets keyTarget_ for the length of this call.
        if (keyTarget_ == xsl) {
          btnSaveClick();
        } else {
          focusNextChild();
        }
        break;
      case till::PanelKey::TogglePermanentPrice:
        // posYxsp disables both check boxes in quantity mode; their keys then change nothing but
        // are still used up.
        if (chkDj->isEnabled()) chkDj->toggle();
        break;
      case till::PanelKey::ToggleWholeDiscount:
        if (chkZdzk->isEnabled()) chkZdzk->toggle();
        break;
      case till::PanelKey::ConfirmPanel: btnSaveClick(); break;
      case till::PanelKey::None: break;
    }
    // No function key acts while the panel is shown; typing goes to its fields.
    return out.panel != till::PanelKey::None || (code >= till::kVkF1 && code < till::kVkF1 + 24);
  }
  if (out.help) {
    // The help key shows or hides the legend. On the member page it changes nothing, though the
    // key counts as used.
    if (bottomPages->currentWidget() == RzPanel_Bottom2) RzPanel_Bottom->setVisible(RzPanel_Bottom->isHidden());
    return true;
  }
  if (out.close) {
    close();
    return true;
  }
  return !out.functions.empty();
}

void TF_PosMainForm::tbhEnter() {
  QString text = tbh->text().trimmed();
  // What stands before a full-width comma is the search text: "6901，2" searches 6901. If the comma
  // comes first, nothing is left and the entry is ignored.
  const qsizetype comma = text.indexOf(QStringLiteral("，"));
  if (comma >= 0) text.truncate(comma);
  if (text.isEmpty()) return;
  if (!session_->ready()) {
    msg::notify(QStringLiteral("请添加仓库信息！"));
    return;
  }
  setFilterGoods(text);
}

// Sees events of the whole application, dialogs included, before their receivers do. Each block
// therefore checks the watched object itself; returning true, as for used keys, stops the event.
bool TF_PosMainForm::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::KeyPress && watched->isWidgetType()) {
    auto* w = static_cast<QWidget*>(watched);
    // isAncestorOf is true within one window only, so keys typed in a dialog parented to this
    // window do not reach FormKeyDown.
    if (w == this || isAncestorOf(w)) {
      auto* k = static_cast<QKeyEvent*>(e);
      keyTarget_ = w;
      const bool used = FormKeyDown(k->key(), k->modifiers());
      keyTarget_ = nullptr;
      if (used) return true;
    }
  }
  if (watched == tbh && e->type() == QEvent::KeyRelease) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) tbhEnter();
  }
  if (watched == cxGrid1->view() && e->type() == QEvent::KeyRelease) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) selectGoods();
  }
  // On release the character is already in the text; on press the result would lag one key behind.
  // The boxes set each other by code, which sends no key event, so they do not loop.
  if ((watched == dzl || watched == spdj) && e->type() == QEvent::KeyRelease) {
    if (watched == dzl)
      discountTyped();
    else
      priceTyped();
  }
  // A click on the sale grid or the entry strip drops the panel without saving; clicks inside the
  // panel leave it open.
  if (e->type() == QEvent::MouseButtonPress && !RzPanel_Spsl->isHidden() && watched->isWidgetType()) {
    auto* w = static_cast<QWidget*>(watched);
    if (cxGrid2->isAncestorOf(w) || w == entryStrip || entryStrip->isAncestorOf(w)) RzPanel_Spsl->hide();
  }
  // Focus on the scan box closes the goods list and the edit panel, so posYxsp has to put the
  // focus into the panel.
  if (watched == tbh && e->type() == QEvent::FocusIn) {
    RzPanel_Goods->hide();
    RzPanel_Spsl->hide();
  }
  if (watched == Image_Pic && e->type() == QEvent::MouseButtonPress) Image_Pic->hide();
  return QMainWindow::eventFilter(watched, e);
}

// Returns true when the till may close. A sale with lines is dealt with first: Cancel stays, No
// drops its lines, Yes goes to settlement; the exit question follows.
bool TF_PosMainForm::confirmClose() {
  if (session_->hasLines()) {
    const msg::Answer a = msg::askCancel(QStringLiteral("所选商品还未保存，是否保存？"));
    if (a == msg::Answer::Cancel) return false;
    if (a == msg::Answer::No) {
      session_->deleteWorkingRows(session_->number);
      session_->openGridViewData(session_->number);
      showSale();
    }
    if (a == msg::Answer::Yes) posFk();
  }
  if (!msg::ask(QStringLiteral("是否要退出POS系统？"))) return false;
  // Comes after the last question, so a refused exit leaves the session running.
  session_->closeTill();
  return true;
}

void TF_PosMainForm::closeEvent(QCloseEvent* e) {
  if (closing_ || appexit::terminating()) {
    QMainWindow::closeEvent(e);
    return;
  }
  if (!confirmClose()) {
    e->ignore();
    return;
  }
  // Set before terminate(), so another close event on the way out does not ask again.
  closing_ = true;
  e->accept();
  appexit::terminate();
}

// Voucher chooses the window, kind just the caption of the supervisor question, so a caller must
// pass a matching pair, as buildMenu does with TF_Posxs_Rk and CashKind::In.
template <class Voucher>
void TF_PosMainForm::openCashVoucher(till::CashKind kind) {
  till::withSupervisor(QString::fromUtf8(till::cashVoucherKind(kind).caption), [this] {
    Voucher& dialog = forms::get<Voucher>();
    dialog.now = now;
    windowing::runModal(dialog);
  });
  tbh->setFocus();
}

void TF_PosMainForm::openKeySetup() {
  TF_PosKey& dialog = forms::get<TF_PosKey>();
  dialog.onSave = [this] { setLegend(); };
  windowing::runModal(dialog);
  // TF_PosKey saves a key as soon as it is released in its field, so the table is read again even
  // when the dialog was left without confirming.
  session_->keys().loadKey(session_->db());
}

// ---------------------------------------------------------------- sale lines

void TF_PosMainForm::buildEditPanel() {
  RzPanel_Spsl->setFrameShape(QFrame::Box);
  RzPanel_Spsl->setAutoFillBackground(true);
  auto* g = new QGridLayout(RzPanel_Spsl);
  lblSpmc = valueLabel("lblSpmc", RzPanel_Spsl);
  lblYsl = valueLabel("lblYsl", RzPanel_Spsl);
  const auto field = [this](auto* e, const char* name) {
    e->setObjectName(QString::fromLatin1(name));
    e->installEventFilter(this);
    return e;
  };
  xsl = field(new grid::NumberEdit(RzPanel_Spsl), "xsl");
  spyj = field(new grid::NumberEdit(RzPanel_Spsl), "spyj");
  // The original price is the base from which discount and price are worked out, so it cannot be
  // typed over.
  spyj->setReadOnly(true);
  dzl = field(new QLineEdit(RzPanel_Spsl), "dzl");
  spdj = field(new grid::NumberEdit(RzPanel_Spsl), "spdj");
  chkDj = new QCheckBox(QStringLiteral("永久改变该商品的价格(F7)"), RzPanel_Spsl);
  chkDj->setObjectName("chkDj");
  chkZdzk = new QCheckBox(QStringLiteral("整单折扣(F8)"), RzPanel_Spsl);
  chkZdzk->setObjectName("chkZdzk");
  btnSave = new QPushButton(QStringLiteral("确定(F5)"), RzPanel_Spsl);
  btnSave->setObjectName("btnSave");
  btnExit = new QPushButton(QStringLiteral("退出(Esc)"), RzPanel_Spsl);
  btnExit->setObjectName("btnExit");
  int row = 0;
  const std::pair<const char*, QWidget*> rows[] = {{"商品名称：", lblSpmc}, {"原  数  量：", lblYsl},
                                                   {"新  数  量：", xsl},   {"商品原价：", spyj},
                                                   {"折  扣  率：", dzl},   {"商品单价：", spdj}};
  for (const auto& [text, w] : rows) {
    g->addWidget(caption(QString::fromUtf8(text), RzPanel_Spsl), row, 0, Qt::AlignRight);
    g->addWidget(w, row++, 1);
  }
  g->addWidget(chkDj, row++, 0, 1, 2);
  g->addWidget(chkZdzk, row++, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnSave);
  buttons->addWidget(btnExit);
  g->addLayout(buttons, row, 0, 1, 2);
  RzPanel_Spsl->resize(360, 300);
  connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
  connect(btnExit, &QPushButton::clicked, this, [this] {
    RzPanel_Spsl->hide();
    tbh->setFocus();
  });
}

// Asks for the size and colour of one goods item; the session gets it as its picker. Goods and
// warehouse travel in state variables set just before the run, and the answer is read from the
// picker's members.
std::optional<till::PickedCell> TF_PosMainForm::pickCell(const QString& goodsSn, const QString& warehouseSn) {
  // The picker hands its stock over in the value that also carries the
  // member's balance: keep the balance.
  const QString balance = state::handOverText;
  TF_Posxs_Sele& picker = forms::get<TF_Posxs_Sele>();
  state::curGoodsSn = goodsSn;
  state::dialogParam = warehouseSn;
  windowing::runModal(picker);
  state::handOverText = balance;
  // An empty size means that nothing was picked, and the session gets no cell.
  if (picker.pickedSize.isEmpty()) return std::nullopt;
  return till::PickedCell{picker.pickedSize, picker.pickedColor, picker.pickedStock};
}

void TF_PosMainForm::afterLinesChanged(qint64 currentId) {
  // A line added or changed repaints that line; a change that leaves no
  // line current (deletes, the whole-sale discount) reloads the grid.
  if (currentId == 0)
    showSale();
  else
    showLines();
  // Row numbers of session_->rows serve as grid rows, here and in currentLineId, so this has to
  // come after the repaint. An id that is not found leaves the current row alone.
  for (int i = 0; i < session_->rows.size(); ++i)
    if (session_->rows.value(i, "id").toLongLong() == currentId) cxGrid2->setCurrentRow(i);
  tbh->setFocus();
}

void TF_PosMainForm::showGoodsList() {
  const DataTable& list = session_->goodsList;
  cxGrid1->model()->setTable(list.columns, list.rows);
  RzPanel_Goods->show();
  // The first hit is made current, so Enter takes it without moving.
  if (list.size() > 0) cxGrid1->setCurrentRow(0);
}

void TF_PosMainForm::setFilterGoods(const QString& key) {
  tbh->clear();
  // Lets the emptied box be painted before the search. Waiting input is handled here as well, so
  // other handlers can run before the search starts.
  QApplication::processEvents();
  const auto picker = [this](const QString& g, const QString& w) { return pickCell(g, w); };
  const till::Search found = session_->setFilterGoods(key, picker, now());
  // After One the touched line just needs showing; Many fills the goods list, which gets the focus
  // for choosing with the keys; otherwise the scan box is ready for another try.
  switch (found) {
    case till::Search::One:
      afterLinesChanged(session_->lastLineId);
      break;
    case till::Search::Many:
      showGoodsList();
      cxGrid1->view()->setFocus();
      break;
    default:
      tbh->setFocus();
      break;
  }
}

// Reached by double click and by Enter in the list. Takes the goods on the current row, or on the
// first when none is current; a hidden list ignores the call.
void TF_PosMainForm::selectGoods() {
  if (RzPanel_Goods->isHidden()) return;
  const int row = cxGrid1->currentRow() >= 0 ? cxGrid1->currentRow() : 0;
  const auto picker = [this](const QString& g, const QString& w) { return pickCell(g, w); };
  const till::Added added = session_->selectGoods(row, picker, now());
  if (added == till::Added::Line || added == till::Added::CountedUp) {
    afterLinesChanged(session_->lastLineId);
    return;
  }
  if (added == till::Added::Cancelled) RzPanel_Goods->hide();
}

qint64 TF_PosMainForm::currentLineId() const {
  const int row = cxGrid2->currentRow();
  if (row < 0 || row >= session_->rows.size()) return 0;
  return session_->rows.value(row, "id").toLongLong();
}

// Opens the edit panel on the current line, for the quantity with mode "1" or the price with "2".
// The quantity box works in both modes, the discount and price fields in price mode alone.
void TF_PosMainForm::posYxsp(const QString& mode) {
  const int row = cxGrid2->currentRow();
  if (row < 0 || row >= session_->rows.size()) return;
  const DataTable& r = session_->rows;
  panelMode_ = mode;
  lblSpmc->setText(r.text(row, "g_name"));
  lblYsl->setText(r.text(row, "ls_sl"));
  xsl->setValue(r.number(row, "ls_sl"));
  spyj->setValue(r.number(row, "ls_dj"));
  dzl->setText(r.text(row, "ls_dzl"));
  spdj->setValue(r.number(row, "ls_dhdj"));
  // Ticks from the last use must not carry over to another line.
  chkDj->setChecked(false);
  chkZdzk->setChecked(false);
  const bool price = mode == QLatin1String("2");
  for (QWidget* w : {static_cast<QWidget*>(dzl), static_cast<QWidget*>(spdj), static_cast<QWidget*>(chkDj),
                     static_cast<QWidget*>(chkZdzk)})
    w->setEnabled(price);
  // Placed under the warehouse box but kept inside the window's width: at 1024 wide the 360 panel
  // starts at 664 at most. Its top is held at 600 or above.
  const QPoint at = comCk->mapTo(this, QPoint(0, comCk->height() + 4));
  const int left = qMax(0, qMin(at.x(), width() - RzPanel_Spsl->width()));
  RzPanel_Spsl->move(left, qMin(at.y(), 600));
  RzPanel_Spsl->show();
  RzPanel_Spsl->raise();
  QLineEdit* first = price ? dzl : xsl;
  first->setFocus();
  first->selectAll();
  if (!price) {
    session_->updateBottomJe();
    hjje->setText(session_->hjje);
  }
}

void TF_PosMainForm::discountTyped() {
  // Works out the price from the original price and the typed discount; unreadable discount text
  // counts as 0.
  spdj->setValue(till::panelPriceFor(boxNumber(spyj), dzl->text().toDouble()));
}

void TF_PosMainForm::priceTyped() {
  dzl->setText(roundedText(till::panelDiscountFor(boxNumber(spyj), boxNumber(spdj)), 4));
}

// Collects the panel's values and lets the session apply them. When the session refuses, it
// returns false and the panel stays open with its input.
bool TF_PosMainForm::btnSaveClick() {
  till::PanelInput in;
  in.lineId = currentLineId();
  double qty = boxNumber(xsl);
  // A negative quantity becomes 1: -3 is saved as 1, while 0 is passed on as 0.
  if (qty < 0) qty = 1;
  in.newQty = qty;
  in.spyj = boxNumber(spyj);
  in.dzl = dzl->text().toDouble();
  in.spdj = boxNumber(spdj);
  // A disabled box counts as unticked, so quantity mode asks for neither a whole-sale discount nor
  // a permanent price.
  in.wholeSale = chkZdzk->isEnabled() && chkZdzk->isChecked();
  in.permanentPrice = chkDj->isEnabled() && chkDj->isChecked();
  if (!session_->btnSaveClick(in)) return false;
  RzPanel_Spsl->hide();
  // A whole-sale discount can touch several lines, so 0 asks for the full repaint.
  afterLinesChanged(in.wholeSale ? 0 : in.lineId);
  return true;
}

void TF_PosMainForm::setZp() {
  const qint64 id = currentLineId();
  if (id == 0) return;
  session_->setZp(id);
  afterLinesChanged(id);
}

void TF_PosMainForm::delCurrRec() {
  const qint64 id = currentLineId();
  if (id == 0) return;
  session_->delCurrRec(id);
  // The line is gone, so 0 asks for the full repaint without a current line.
  afterLinesChanged(0);
}

void TF_PosMainForm::delAllRec() {
  session_->delAllRec();
  afterLinesChanged(0);
}

// ---------------------------------------------------------------- members

void TF_PosMainForm::posHy() {
  // Emptied so that text found after the run comes from this dialog; it then brings up the member
  // page.
  state::handOverText.clear();
  TF_Posxs_SeleHy dialog(*session_, this);
  dialog.now = now;
  windowing::runModal(dialog);
  session_->openGridViewData(session_->number);
  session_->updateBottomHjje();
  showSale();
  RzPanel_Bottom->show();
  bottomPages->setCurrentWidget(state::handOverText.isEmpty() ? RzPanel_Bottom2 : RzPanel_Bottom1);
  tbh->setFocus();
}

// Takes the member off the screen when the session agrees. The legend page is set although the
// panel is hidden, so that the help key can bring it back: FormKeyDown works that key on the
// legend page alone.
void TF_PosMainForm::btnCloseClick() {
  if (!session_->hideMember()) return;
  showSale();
  RzPanel_Bottom->hide();
  bottomPages->setCurrentWidget(RzPanel_Bottom2);
}

void TF_PosMainForm::btnRhyaddClick() {
  // The form answers through openerTag: it is cleared before, so an old "ok" is not taken for this
  // run, and after, so the next form does not find it.
  state::openerTag.clear();
  windowing::runModal(forms::get<TF_Hygl_Add>());
  if (state::openerTag == QLatin1String("ok")) msg::notify(QStringLiteral("会员添加成功！"));
  state::openerTag.clear();
}

void TF_PosMainForm::btnRhyxfClick() {
  if (!session_->memberShown()) {
    msg::notify(QStringLiteral("请先选中会员，然后才能充值！"));
    return;
  }
  // editMode carries the member's hy_sn into the top-up window and is emptied after it, so a later
  // form does not start with it.
  state::editMode = session_->member.hy_sn;
  state::openerTag.clear();
  windowing::runModal(forms::get<TF_Hyxf>());
  state::editMode.clear();
  if (state::openerTag == QLatin1String("ok")) {
    session_->refreshMemberBalance();
    hy_zhye->setText(session_->member.hy_zhye);
    msg::notify(QStringLiteral("会员充值成功！"));
  }
  state::openerTag.clear();
}
