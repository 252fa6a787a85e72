/*
 * Collects the filters of a statistics screen in a modal dialog and passes them on when the query
 * is confirmed. runAdvancedSearch drives it: it clears the shared state, runs the dialog, and
 * reads the filters from it only if btnQueryClick has set state::detailTable to "1". The chosen
 * goods class travels in state::curGoodsSn, while the other filters are read from the widgets.
 * PartnerPicker is a list that writes the name of the picked row back into the dialog's partner
 * field.
 */
#include "coreui/stats/advancedsearch.h"

#include "coreui/stats/statsscreen.h"
#include "platform/ui/windowing.h"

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
#include "platform/ui/codecombo.h"
#include "platform/ui/guard.h"
#include "core/state/dates.h"

namespace stats {

namespace {

const QString kAllOperators = QStringLiteral("所有操作员");
const QString kAllCode = QStringLiteral("-1");

// The selected class is drawn bold in red; leaves carry the second icon.
void markTree(QTreeWidget* tree) {
  // Visits every item, not just the current one, so that the item selected before loses its bold
  // red.
  QTreeWidgetItemIterator it(tree);
  for (; *it; ++it) {
    QTreeWidgetItem* item = *it;
    const bool selected = item == tree->currentItem();
    QFont f = item->font(0);
    f.setBold(selected);
    item->setFont(0, f);
    // An empty brush gives the item back the tree's default colour.
    item->setForeground(0, selected ? QBrush(Qt::red) : QBrush());
    item->setIcon(0, QIcon::fromTheme(item->childCount() == 0 ? QStringLiteral("text-x-generic")
                                                              : QStringLiteral("folder")));
  }
}

}  // namespace

AdvancedSearch::AdvancedSearch(const QString& objectName, const QString& partnerCaption, QWidget* parent)
    : BaseDialog(parent) {
  setObjectName(objectName);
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
  partnerBox = new QLineEdit;
  partnerBox->setMaxLength(64);
  auto* partnerButton = new QPushButton(QStringLiteral("…"));
  partnerButton->setFixedWidth(24);
  classBox = new QLineEdit;
  // Filled through the class tree only, so the name shown goes with the code in state::curGoodsSn.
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
  g->addWidget(new QLabel(partnerCaption), 2, 0);
  auto* partnerRow = new QHBoxLayout;
  partnerRow->addWidget(partnerBox, 1);
  partnerRow->addWidget(partnerButton);
  g->addLayout(partnerRow, 2, 1, 1, 3);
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
  // The tree stays out of sight until classFieldClick shows it.
  classPanel->hide();
  root->addWidget(classPanel, 1);

  auto* buttons = new QHBoxLayout;
  auto* query = new QPushButton(QStringLiteral("查询(F5)"));
  auto* exit = new QPushButton(QStringLiteral("退出(Esc)"));
  buttons->addStretch(1);
  buttons->addWidget(query);
  buttons->addWidget(exit);
  root->addLayout(buttons);

  ui::connectGuarded(query, &QPushButton::clicked, this, &AdvancedSearch::btnQueryClick);
  connect(exit, &QPushButton::clicked, this, &QDialog::reject);
  ui::connectGuarded(classButton, &QPushButton::clicked, this, &AdvancedSearch::classFieldClick);
  ui::connectGuarded(partnerButton, &QPushButton::clicked, this, &AdvancedSearch::partnerButtonClick);
  ui::connectGuarded(classOk, &QPushButton::clicked, this, &AdvancedSearch::classOkClick);
  // Only hides the panel: the class chosen earlier stays in force.
  connect(classExit, &QPushButton::clicked, classPanel, &QWidget::hide);
  // A double click on a class does the same as the panel's "确定".
  connect(classTree, &QTreeWidget::itemDoubleClicked, this, [this] { ui::guard(this, [this] { classOkClick(); }); });
  // Repaints on each change of the current item, by mouse, keyboard or code.
  connect(classTree, &QTreeWidget::currentItemChanged, this, [this] { markTree(classTree); });
  connect(partnerBox, &QLineEdit::textEdited, this, [this](const QString& t) {
    const QString clean = sanitizeText(t);
    // Set only when something was removed, since setText moves the cursor to the end. textEdited
    // fires for typing and not for setText, so this does not call itself.
    if (clean != t) partnerBox->setText(clean);
  });
  resize(460, 220);
}

void AdvancedSearch::FormActivate() {
  const QDate today = dates::currentDate();
  // The first day of the previous month; any day in January gives 1 December of the year before.
  dateFrom->setDate(QDate(today.year(), today.month(), 1).addMonths(-1));
  dateTo->setDate(today);
  db::Database& db = dm().db();
  // Under the warehouse binding only the operator's own, without "all".
  warehouseBox->setItems(warehouseItems(db, QStringLiteral("所有仓库")));
  // "All" goes in first, so index 0 below selects it.
  ComboItems operators{{kAllOperators, {kAllCode}}};
  const auto names = db.query(QStringLiteral("SELECT a_name, a_sn FROM qmx_admin ORDER BY id"));
  for (int r = 0; r < names.size(); ++r)
    operators.push_back({names.text(r, QStringLiteral("a_name")), {names.text(r, QStringLiteral("a_sn"))}});
  operatorBox->setItems(operators);
  warehouseBox->setCurrentIndex(0);
  operatorBox->setCurrentIndex(0);
  partnerBox->clear();
  classBox->clear();
  // Cleared together with classBox, so no class from an earlier run filters while the box is
  // empty.
  state::curGoodsSn.clear();
  fillGoodsClassTree(classTree);
  if (classTree->topLevelItemCount() > 0) classTree->setCurrentItem(classTree->topLevelItem(0));
  // Marks the tree even if setting the current item changed nothing and so sent no signal.
  markTree(classTree);
  classPanel->hide();
  partnerBox->setFocus();
}

QDate AdvancedSearch::fromDate() const { return dateFrom->date(); }
QDate AdvancedSearch::toDate() const { return dateTo->date(); }

QString AdvancedSearch::warehouseSn() const {
  const QString code = warehouseBox->code();
  // The code "-1" becomes an empty string, which stands for no warehouse filter.
  return code == kAllCode ? QString() : code;
}

QString AdvancedSearch::operatorName() const {
  // Tells "all" by its caption and returns the operator's name, not the a_sn code held by the
  // item.
  return operatorBox->currentText() == kAllOperators ? QString() : operatorBox->currentText();
}

QString AdvancedSearch::partnerText() const { return partnerBox->text(); }
void AdvancedSearch::setPartnerText(const QString& name) { partnerBox->setText(name); }

void AdvancedSearch::btnQueryClick() {
  // This mark, not the dialog's result, tells runAdvancedSearch that the query was confirmed, so
  // it must be set before the dialog closes.
  state::detailTable = QStringLiteral("1");
  accept();
}

void AdvancedSearch::classFieldClick() { classPanel->show(); }

void AdvancedSearch::classOkClick() {
  const auto r = dm().db().query(QStringLiteral("SELECT gc_sn, gc_name FROM qmx_goodsclass WHERE gc_key=?"),
                                 {classKeyOf(classTree)});
  // If the key finds no class, the earlier choice stays and the panel still closes.
  if (!r.empty()) {
    classBox->setText(r.text(0, QStringLiteral("gc_name")));
    // The box shows the name, but the code is what runAdvancedSearch passes on.
    state::curGoodsSn = r.text(0, QStringLiteral("gc_sn"));
  }
  classPanel->hide();
}

// Places the picker 80 pixels left of the dialog's top left corner and 45 below it: a dialog at
// (300, 200) gives (220, 245).
void AdvancedSearch::partnerButtonClick() { openPartnerPicker(mapToGlobal(QPoint(0, 0)) + QPoint(-80, 45)); }

void runAdvancedSearch(AdvancedSearch& dialog, StatsScreen& screen, const QString& openerTag,
                       const std::function<void(const QString&, const QString&, const QString&)>& take) {
  state::openerTag = openerTag;
  state::curGoodsSn.clear();
  // A "1" left from before would make a cancelled dialog look confirmed.
  state::detailTable.clear();
  windowing::runModal(dialog);
  if (state::detailTable == QLatin1String("1")) {
    screen.setDates(dialog.fromDate(), dialog.toDate());
    // A screen may have no key box; the partner text is then not used.
    if (screen.keyBox()) screen.keyBox()->setText(dialog.partnerText().trimmed());
    // The class code is passed as a reference to the shared string, which is cleared on the next
    // line, so take has to copy it if it is needed later.
    take(dialog.warehouseSn(), dialog.operatorName(), state::curGoodsSn);
    state::curGoodsSn.clear();
    state::detailTable.clear();
    // Runs last, once the dates, the key and the filters given to take are in place.
    screen.search();
  }
  // Also covers the cancelled dialog, where a class may have been chosen before leaving.
  state::curGoodsSn.clear();
  state::detailTable.clear();
}

// The base is built from side before side_ takes its contents by move, so the body has to read
// side_ and not side.
PartnerPicker::PartnerPicker(Side side, QWidget* parent)
    : lists::ListScreen(side.objectName, side.title, side.dataset, parent), side_(std::move(side)) {
  setColumns(side_.columns);
  setQuickSearch(QStringLiteral("输入编号,名称,拼音简码,联系电话,联系地址进行查询"), side_.searchFields,
                 [](const QString& t) { return sanitizeText(t); }, true);
  addActions({{.button = "确定(F5)", .run = [this] { btnOKClick(); }},
              {.button = "修改(F9)", .run = [this] { btnModiClick(); }, .key = QKeySequence(Qt::Key_F9)},
              {.button = "退出(Esc)", .run = [this] { reject(); }}});
  setDoubleClick([this] { btnOKClick(); });
  resize(640, 420);
}

void PartnerPicker::FormActivate() { side_.open(); }

void PartnerPicker::btnOKClick() {
  // With no row to take, the picker stays open and the partner field keeps its text.
  if (!hasRows()) return;
  // The name arrives as the list shows it, since setText does not trigger the filter for typed
  // text.
  side_.search().setPartnerText(currentText(side_.nameField));
  accept();
}

void PartnerPicker::btnModiClick() {
  if (!hasRows()) return;
  side_.modify(currentText(side_.codeField));
  // Reads the list again so that it shows what the edit changed.
  reopen();
}

// In a QDialog both accept and reject end here, so the list is closed whichever way the picker is
// left.
void PartnerPicker::done(int r) {
  closeList();
  lists::ListScreen::done(r);
}

}  // namespace stats
