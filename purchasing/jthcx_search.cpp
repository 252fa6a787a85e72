#include "purchasing/jthcx_search.h"

#include <QDateEdit>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/services/lookups.h"
#include "core/services/text.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/classtree.h"
#include "masterdata/partners/partnerdialog.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/forms.h"
#include "platform/ui/guard.h"
#include "platform/ui/windowing.h"

namespace {

const QString kAllOperators = QStringLiteral("所有操作员");
const QString kAllCode = QStringLiteral("-1");

// The warehouses the operator may see: all of them with the "all" item,
// or under the warehouse binding only the operator's own.
ComboItems searchWarehouses(db::Database& db) {
  ComboItems items;
  const bool bound = settings::csCgyh == QLatin1String("1") && !state::isAdminRole();
  db::ResultSet rows;
  if (bound) {
    rows = db.query(QStringLiteral("SELECT ck_name, ck_sn, ck_asn FROM qmx_ckxx ORDER BY id"));
  } else {
    items.push_back({QStringLiteral("所有仓库"), {kAllCode}});
    rows = db.query(QStringLiteral("SELECT ck_name, ck_sn FROM qmx_ckxx ORDER BY id"));
  }
  for (int r = 0; r < rows.size(); ++r) {
    if (bound && !rows.text(r, QStringLiteral("ck_asn")).contains(state::curOperatorSn)) continue;
    items.push_back({rows.text(r, QStringLiteral("ck_name")), {rows.text(r, QStringLiteral("ck_sn"))}});
  }
  return items;
}

// The selected class is drawn bold in red; leaves carry the second icon.
void markTree(QTreeWidget* tree) {
  QTreeWidgetItemIterator it(tree);
  for (; *it; ++it) {
    QTreeWidgetItem* item = *it;
    const bool selected = item == tree->currentItem();
    QFont f = item->font(0);
    f.setBold(selected);
    item->setFont(0, f);
    item->setForeground(0, selected ? QBrush(Qt::red) : QBrush());
    item->setIcon(0, QIcon::fromTheme(item->childCount() == 0 ? QStringLiteral("text-x-generic")
                                                              : QStringLiteral("folder")));
  }
}

}  // namespace

TF_Cgth_Zdth_Search::TF_Cgth_Zdth_Search(QWidget* parent) : BaseDialog(parent) {
  setObjectName(QStringLiteral("TF_Cgth_Zdth_Search"));
  setWindowTitle(QStringLiteral("高级查询"));
  auto* root = new QVBoxLayout(this);
  auto* g = new QGridLayout;
  dateFrom = new QDateEdit;
  dateTo = new QDateEdit;
  for (QDateEdit* d : {dateFrom, dateTo}) {
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
  }
  warehouseBox = new CodeCombo;
  operatorBox = new CodeCombo;
  supplierBox = new QLineEdit;
  supplierBox->setMaxLength(64);
  auto* supplierButton = new QPushButton(QStringLiteral("…"));
  supplierButton->setFixedWidth(24);
  classBox = new QLineEdit;
  classBox->setReadOnly(true);
  auto* classButton = new QPushButton(QStringLiteral("…"));
  classButton->setFixedWidth(24);
  g->addWidget(new QLabel(QStringLiteral("开始日期：")), 0, 0);
  g->addWidget(dateFrom, 0, 1);
  g->addWidget(new QLabel(QStringLiteral("结束日期：")), 0, 2);
  g->addWidget(dateTo, 0, 3);
  g->addWidget(new QLabel(QStringLiteral("仓库：")), 1, 0);
  g->addWidget(warehouseBox, 1, 1);
  g->addWidget(new QLabel(QStringLiteral("操作员：")), 1, 2);
  g->addWidget(operatorBox, 1, 3);
  g->addWidget(new QLabel(QStringLiteral("供货商：")), 2, 0);
  auto* supplierRow = new QHBoxLayout;
  supplierRow->addWidget(supplierBox, 1);
  supplierRow->addWidget(supplierButton);
  g->addLayout(supplierRow, 2, 1, 1, 3);
  g->addWidget(new QLabel(QStringLiteral("商品类别：")), 3, 0);
  auto* classRow = new QHBoxLayout;
  classRow->addWidget(classBox, 1);
  classRow->addWidget(classButton);
  g->addLayout(classRow, 3, 1, 1, 3);
  root->addLayout(g);

  classPanel = new QWidget;
  auto* pv = new QVBoxLayout(classPanel);
  classTree = new QTreeWidget;
  classTree->setHeaderHidden(true);
  pv->addWidget(classTree);
  auto* pb = new QHBoxLayout;
  auto* classOk = new QPushButton(QStringLiteral("确定"));
  auto* classExit = new QPushButton(QStringLiteral("退出"));
  pb->addStretch(1);
  pb->addWidget(classOk);
  pb->addWidget(classExit);
  pv->addLayout(pb);
  classPanel->hide();
  root->addWidget(classPanel, 1);

  auto* buttons = new QHBoxLayout;
  auto* query = new QPushButton(QStringLiteral("查询(F5)"));
  auto* exit = new QPushButton(QStringLiteral("退出(Esc)"));
  buttons->addStretch(1);
  buttons->addWidget(query);
  buttons->addWidget(exit);
  root->addLayout(buttons);

  ui::connectGuarded(query, &QPushButton::clicked, this, &TF_Cgth_Zdth_Search::btnQueryClick);
  connect(exit, &QPushButton::clicked, this, &QDialog::reject);
  ui::connectGuarded(classButton, &QPushButton::clicked, this, &TF_Cgth_Zdth_Search::classFieldClick);
  ui::connectGuarded(supplierButton, &QPushButton::clicked, this, &TF_Cgth_Zdth_Search::supplierButtonClick);
  ui::connectGuarded(classOk, &QPushButton::clicked, this, &TF_Cgth_Zdth_Search::classOkClick);
  connect(classExit, &QPushButton::clicked, classPanel, &QWidget::hide);
  connect(classTree, &QTreeWidget::itemDoubleClicked, this, [this] { ui::guard(this, [this] { classOkClick(); }); });
  connect(classTree, &QTreeWidget::currentItemChanged, this, [this] { markTree(classTree); });
  connect(supplierBox, &QLineEdit::textEdited, this, [this](const QString& t) {
    const QString clean = sanitizeText(t);
    if (clean != t) supplierBox->setText(clean);
  });
  resize(460, 220);
}

void TF_Cgth_Zdth_Search::FormActivate() {
  const QDate today = QDate::currentDate();
  dateFrom->setDate(QDate(today.year(), today.month(), 1).addMonths(-1));
  dateTo->setDate(today);
  db::Database& db = dm().db();
  warehouseBox->setItems(searchWarehouses(db));
  ComboItems operators{{kAllOperators, {kAllCode}}};
  const auto names = db.query(QStringLiteral("SELECT a_name, a_sn FROM qmx_admin ORDER BY id"));
  for (int r = 0; r < names.size(); ++r)
    operators.push_back({names.text(r, QStringLiteral("a_name")), {names.text(r, QStringLiteral("a_sn"))}});
  operatorBox->setItems(operators);
  warehouseBox->setCurrentIndex(0);
  operatorBox->setCurrentIndex(0);
  supplierBox->clear();
  classBox->clear();
  state::curGoodsSn.clear();
  fillGoodsClassTree(classTree);
  if (classTree->topLevelItemCount() > 0) classTree->setCurrentItem(classTree->topLevelItem(0));
  markTree(classTree);
  classPanel->hide();
  supplierBox->setFocus();
}

QDate TF_Cgth_Zdth_Search::fromDate() const { return dateFrom->date(); }
QDate TF_Cgth_Zdth_Search::toDate() const { return dateTo->date(); }

QString TF_Cgth_Zdth_Search::warehouseSn() const {
  const QString code = warehouseBox->code();
  return code == kAllCode ? QString() : code;
}

QString TF_Cgth_Zdth_Search::operatorName() const {
  return operatorBox->currentText() == kAllOperators ? QString() : operatorBox->currentText();
}

QString TF_Cgth_Zdth_Search::supplierText() const { return supplierBox->text(); }
void TF_Cgth_Zdth_Search::setSupplierText(const QString& name) { supplierBox->setText(name); }

void TF_Cgth_Zdth_Search::btnQueryClick() {
  state::detailTable = QStringLiteral("1");
  accept();
}

void TF_Cgth_Zdth_Search::classFieldClick() { classPanel->show(); }

void TF_Cgth_Zdth_Search::classOkClick() {
  const auto r = dm().db().query(QStringLiteral("SELECT gc_sn, gc_name FROM qmx_goodsclass WHERE gc_key=?"),
                                 {classKeyOf(classTree)});
  if (!r.empty()) {
    classBox->setText(r.text(0, QStringLiteral("gc_name")));
    state::curGoodsSn = r.text(0, QStringLiteral("gc_sn"));
  }
  classPanel->hide();
}

void TF_Cgth_Zdth_Search::supplierButtonClick() {
  auto& picker = forms::get<TF_Cgth_Zdth_Search_GhsSele>();
  picker.move(mapToGlobal(QPoint(0, 0)) + QPoint(-80, 45));
  windowing::runModal(picker);
}

TF_Cgth_Zdth_Search_GhsSele::TF_Cgth_Zdth_Search_GhsSele(QWidget* parent)
    : lists::ListScreen(QStringLiteral("TF_Cgth_Zdth_Search_GhsSele"), QStringLiteral("选择供货商"),
                        QStringLiteral("Q_Ghsxx"), parent) {
  setColumns({{"ghs_sn", "供货商编号"},
              {"ghs_name", "供货商名称"},
              {"ghs_jm", "拼音简码"},
              {"ghs_lxr", "联系人"},
              {"ghs_tele", "联系电话"},
              {"ghs_address", "联系地址"}});
  setQuickSearch(QStringLiteral("输入编号,名称,拼音简码,联系电话,联系地址进行查询"),
                 {"ghs_name", "ghs_jm", "ghs_sn", "ghs_tele", "ghs_address"},
                 [](const QString& t) { return sanitizeText(t); }, true);
  addActions({{.button = "确定(F5)", .run = [this] { btnOKClick(); }},
              {.button = "修改(F9)", .run = [this] { btnModiClick(); }, .key = QKeySequence(Qt::Key_F9)},
              {.button = "退出(Esc)", .run = [this] { reject(); }}});
  setDoubleClick([this] { btnOKClick(); });
  resize(640, 420);
}

void TF_Cgth_Zdth_Search_GhsSele::FormActivate() {
  openSupplierList(QString());
}

void TF_Cgth_Zdth_Search_GhsSele::btnOKClick() {
  if (!hasRows()) return;
  forms::get<TF_Cgth_Zdth_Search>().setSupplierText(currentText(QStringLiteral("ghs_name")));
  accept();
}

void TF_Cgth_Zdth_Search_GhsSele::btnModiClick() {
  if (!hasRows()) return;
  auto& dialog = forms::get<TF_Ghsgl_Modi>();
  dialog.editSn = currentText(QStringLiteral("ghs_sn"));
  windowing::runModal(dialog);
  reopen();
}

void TF_Cgth_Zdth_Search_GhsSele::done(int r) {
  closeList();
  lists::ListScreen::done(r);
}
