/*
 * Builds and runs the partner picker for either side, driven by the Side description: an empty
 * caption or a false flag leaves the matching control uncreated, and its pointer null. Typing goes
 * through ghsFilter into key_, and reload turns key_ and the order box into one SQL statement
 * whose result fills the grid. Taking a row hides the panel and emits the code and name. loading_
 * marks changes made by code to the order box and the tick, so that they neither reload nor emit.
 */
#include "coreui/documents/partnerpanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/db/dialect.h"
#include "core/services/lookups.h"
#include "core/state/state.h"
#include "platform/grid/gridview.h"
#include "platform/ui/guard.h"
#include "platform/ui/inputfilter.h"

PartnerPanel::Side PartnerPanel::suppliers() {
  Side s;
  s.table = QStringLiteral("qmx_ghsxx");
  s.prefix = QStringLiteral("ghs");
  s.typeColumn = QStringLiteral("gt_name");
  s.searchLabel = QStringLiteral("查找供货商(F2)：");
  s.nameCaption = QStringLiteral("供货商名称");
  s.typeCaption = QStringLiteral("供货商类型");
  s.allText = QStringLiteral("全部供货商");
  s.hasOrder = true;
  return s;
}

PartnerPanel::Side PartnerPanel::customers() {
  Side s;
  s.table = QStringLiteral("qmx_khxx");
  s.prefix = QStringLiteral("kh");
  s.typeColumn = QStringLiteral("ktname");
  // The left join keeps customers whose type code has no row in qmx_khtype; an inner join would
  // drop them from the picker.
  s.typeJoin = QStringLiteral(" left join qmx_khtype b on a.kt_sn=b.kt_sn");
  s.nameCaption = QStringLiteral("客户名称");
  s.typeCaption = QStringLiteral("客户类型");
  s.allCaption = QStringLiteral("查询全部客户");
  s.allText = QStringLiteral("全部客户");
  return s;
}

PartnerPanel::PartnerPanel(const Side& side, QWidget* parent) : QFrame(parent), side_(side) {
  // Table and prefix become part of the SQL text in listStatement, where a bound parameter cannot
  // stand for an identifier, so they are checked before any query is built.
  db::checkedName(side_.table);
  db::checkedName(side_.prefix);
  setFrameShape(QFrame::StyledPanel);
  setAutoFillBackground(true);
  auto* v = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  if (!side_.searchLabel.isEmpty()) {
    tkey_ = new QLineEdit(this);
    inputfilter::install(tkey_);
    top->addWidget(new QLabel(side_.searchLabel, this));
    top->addWidget(tkey_, 1);
    ui::connectGuarded(tkey_, &QLineEdit::textChanged, this, [this](const QString& t) { ghsFilter(t.trimmed()); });
  }
  if (side_.hasOrder) {
    comSx_ = new QComboBox(this);
    comSx_->addItems({QStringLiteral("编号顺序"), QStringLiteral("编号倒序")});
    top->addWidget(comSx_);
    ui::connectGuarded(comSx_, &QComboBox::currentIndexChanged, this, [this] {
      if (!loading_) reload();
    });
  }
  if (!side_.allCaption.isEmpty()) {
    chkAll_ = new QCheckBox(side_.allCaption, this);
    top->addWidget(chkAll_);
    ui::connectGuarded(chkAll_, &QCheckBox::toggled, this, [this](bool on) {
      // Clearing the tick does nothing; only setting it hides the panel and reports the choice.
      if (loading_ || !on) return;
      hidePanel();
      emit allPicked();
    });
  }
  top->addStretch(1);
  v->addLayout(top);

  grid_ = new grid::GridView(this);
  grid_->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->view()->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setCaption(column("_sn"), QStringLiteral("编号"));
  grid_->setCaption(column("_name"), side_.nameCaption);
  grid_->setCaption(column("_lxr"), QStringLiteral("联系人"));
  grid_->setCaption(column("_tele"), QStringLiteral("联系电话"));
  grid_->setCaption(column("_address"), QStringLiteral("联系地址"));
  QStringList shown{column("_sn"), column("_name"), column("_lxr"), column("_tele"), column("_address")};
  if (!side_.typeColumn.isEmpty()) {
    grid_->setCaption(side_.typeColumn, side_.typeCaption);
    shown << side_.typeColumn;
  }
  grid_->showColumns(shown);
  grid_->setColumnWidth(column("_name"), 200);
  grid_->setColumnWidth(column("_address"), 220);
  v->addWidget(grid_, 1);
  ui::connectGuarded(grid_->view(), &QAbstractItemView::doubleClicked, this, &PartnerPanel::btnGhsOKClick);

  auto* buttons = new QHBoxLayout;
  btnAdd_ = new QPushButton(QStringLiteral("添加(F8)"), this);
  btnModi_ = new QPushButton(QStringLiteral("修改(F9)"), this);
  auto* btnOK = new QPushButton(QStringLiteral("确定(F5)"), this);
  auto* btnExit = new QPushButton(QStringLiteral("退出(Esc)"), this);
  btnAdd_->hide();
  btnModi_->hide();
  buttons->addWidget(btnAdd_);
  buttons->addWidget(btnModi_);
  buttons->addStretch(1);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnExit);
  v->addLayout(buttons);
  ui::connectGuarded(btnAdd_, &QPushButton::clicked, this, &PartnerPanel::btnGhsAddClick);
  ui::connectGuarded(btnModi_, &QPushButton::clicked, this, &PartnerPanel::btnGhsModiClick);
  ui::connectGuarded(btnOK, &QPushButton::clicked, this, &PartnerPanel::btnGhsOKClick);
  connect(btnExit, &QPushButton::clicked, this, &PartnerPanel::btnGhsExitClick);
  hide();
}

QString PartnerPanel::column(const char* suffix) const { return side_.prefix + QLatin1String(suffix); }

db::Statement PartnerPanel::listStatement() const {
  db::Database& db = dm().db();
  db::Statement s;
  // For customers this gives "select a.*, b.kt_name as ktname from qmx_khxx a left join qmx_khtype
  // b on a.kt_sn=b.kt_sn where a.kh_forbid=0". The later parts are appended with " and ", so they
  // rely on this where clause being there.
  s.add(QStringLiteral("select a.*%1 from %2 a%3 where a.%4=0")
            .arg(side_.typeJoin.isEmpty() ? QString() : QStringLiteral(", b.kt_name as ktname"), side_.table,
                 side_.typeJoin, column("_forbid")));
  if (listsBoundToWarehouses())
    s.add(QStringLiteral(" and ") + ownWarehouses(db, QStringLiteral("a")), {db::sql::listItemPattern(state::curOperatorSn)});
  if (!key_.isEmpty()) {
    const QString pattern = db::sql::likeContaining(key_);
    QStringList ors;
    db::Params params;
    // Each suffix adds one placeholder and one copy of the same pattern, which keeps the two
    // counts equal. With "_name" and "_sn" on the supplier side, a.ghs_name and a.ghs_sn are each
    // compared with the pattern and joined by "or".
    for (const QString& c : side_.matched) {
      ors << db::sql::likeNoCase(db, QStringLiteral("a.") + db::checkedName(side_.prefix + c), QStringLiteral("?"));
      params << pattern;
    }
    s.add(QStringLiteral(" and (") + ors.join(QStringLiteral(" or ")) + QStringLiteral(")"), params);
  }
  s.add(descending() ? QStringLiteral(" order by a.id desc") : QStringLiteral(" order by a.id"));
  return s;
}

void PartnerPanel::reload() {
  const db::ResultSet rs = dm().db().query(listStatement());
  grid_->model()->setTable(rs.columns, rs.rows);
  // Selecting the first row lets "确定(F5)" take the top match right after typing.
  if (grid_->recordCount() > 0) grid_->setCurrentRow(0);
}

void PartnerPanel::ghsFilter(const QString& key) {
  // The opener's own words for "all" filter nothing.
  const bool all = key == side_.allText || key == QStringLiteral("当前") + side_.allText.mid(2);
  // mid(2) drops the first two characters of allText, so "全部供货商" also yields "当前供货商", and either
  // text clears the filter. The comparison is with the whole key; a part of these words is
  // searched for like other text.
  key_ = all ? QString() : key;
  reload();
}

// Changes the order box without reading the list, so the caller has to reload afterwards. A side
// without an order box ignores the call and stays ascending.
void PartnerPanel::setDescending(bool on) {
  if (!comSx_) return;
  loading_ = true;
  comSx_->setCurrentIndex(on ? 1 : 0);
  loading_ = false;
}

bool PartnerPanel::descending() const { return comSx_ && comSx_->currentIndex() == 1; }

void PartnerPanel::showFiltered(const QString& key) {
  if (chkAll_) {
    loading_ = true;
    // A tick left from an earlier choice must go, because setting it again would otherwise emit no
    // toggled(true) and the user could not choose "all" twice.
    chkAll_->setChecked(false);
    loading_ = false;
  }
  ghsFilter(key);
  show();
  raise();
}

void PartnerPanel::showAll() {
  if (tkey_) {
    // Clearing the box would run the filter through textChanged; with the signal blocked,
    // showFiltered reads the list just once.
    const QSignalBlocker b(tkey_);
    tkey_->clear();
  }
  showFiltered(QString());
}

void PartnerPanel::hidePanel() { hide(); }

QString PartnerPanel::currentSn() const {
  const int r = grid_->currentRow();
  return r < 0 ? QString() : grid_->model()->value(r, column("_sn")).toString();
}

QString PartnerPanel::currentName() const {
  const int r = grid_->currentRow();
  return r < 0 ? QString() : grid_->model()->value(r, column("_name")).toString();
}

void PartnerPanel::btnGhsOKClick() {
  if (grid_->currentRow() < 0) return;
  // Code and name are copied before the signal, since a receiver may reload the grid and move the
  // current row.
  const QString sn = currentSn();
  const QString name = currentName();
  hidePanel();
  emit picked(sn, name);
}

void PartnerPanel::setEditors(std::function<void()> add, std::function<void(const QString&)> modify) {
  add_ = std::move(add);
  modify_ = std::move(modify);
  btnAdd_->setVisible(bool(add_));
  btnModi_->setVisible(bool(modify_));
}

// isHidden reports the button's own hide flag, so the answer does not depend on whether the panel
// itself is on screen.
bool PartnerPanel::canAdd() const { return add_ && !btnAdd_->isHidden(); }
bool PartnerPanel::canModify() const { return modify_ && !btnModi_->isHidden(); }

void PartnerPanel::btnGhsAddClick() {
  if (!canAdd()) return;
  add_();
  // The new partner first.
  setDescending(true);
  reload();
}

void PartnerPanel::btnGhsModiClick() {
  if (!canModify() || grid_->recordCount() == 0 || grid_->currentRow() < 0) return;
  modify_(currentSn());
  reload();
}

void PartnerPanel::focusSearch() {
  if (tkey_) tkey_->setFocus();
}
