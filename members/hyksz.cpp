/*
 * Runs a two-tab settings dialog: the first tab holds discount methods, member levels and one set
 * of points rules, the second the products that earn their own points. The constructor builds
 * widgets and wiring without touching the database; FormActivate then fills the first tab, and
 * switching to the second loads its product lists. Add and modify handlers pass the chosen code to
 * a modal sub-dialog through its fields, then reload the grid concerned. Sub-dialogs answer
 * through the shared strings state::handOverText and state::editMode, which are cleared before and
 * after each such exchange.
 */
#include "members/hyksz.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/classtree.h"
#include "core/db/dialect.h"
#include "core/state/builtin.h"
#include "platform/base/usererror.h"
#include "coreui/formats.h"
#include "members/hyfl_add.h"
#include "members/hyfl_modi.h"
#include "members/hyksz_add.h"
#include "members/hyyh_add.h"
#include "members/hyyh_modi.h"
#include "members/hyzs.h"
#include "members/querygrid.h"
#include "members/rules/cardsettings.h"
#include "platform/base/messages.h"
#include "platform/grid/numberedit.h"
#include "platform/ui/forms.h"
#include "platform/ui/guard.h"
#include "platform/ui/windowing.h"
#include "core/state/dates.h"
#include "platform/ui/datebox.h"

namespace {

// setDate parses with this format and typedSettings writes with it, so a saved date can be read
// back on the next showing.
const QString kDate = QStringLiteral("yyyy-MM-dd");

// Each action runs inside ui::guard, which lets handlers such as methodModiClick throw a UserError
// instead of reporting the problem themselves.
QHBoxLayout* buttonRow(QWidget* owner, QList<std::pair<QString, std::function<void()>>> actions) {
  auto* row = new QHBoxLayout;
  for (auto& [caption, run] : actions) {
    auto* b = new QPushButton(caption, owner);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in an input
    // field could then press one of them.
    b->setAutoDefault(false);
    row->addWidget(b);
    // The action is copied into the lambda because the list it comes from is gone once this
    // function returns. Using owner as the context object ends the connection when owner is
    // destroyed.
    QObject::connect(b, &QPushButton::clicked, owner, [owner, run = run] { ui::guard(owner, run); });
  }
  row->addStretch(1);
  return row;
}

// Empty or impossible text, such as "2024-02-30", parses to an invalid date and the box shows the
// current date instead. typedSettings reads the box, so a later save stores that shown date.
void setDate(QDateEdit* edit, const QString& text) {
  const QDate d = QDate::fromString(text, kDate);
  edit->setDate(d.isValid() ? d : dates::currentDate());
}

// Lays the widgets out left to right and makes parent their owner; callers may therefore pass
// widgets created without a parent. The closing stretch keeps them at the left edge.
QHBoxLayout* line(QWidget* parent, QList<QWidget*> widgets) {
  auto* l = new QHBoxLayout;
  for (QWidget* w : widgets) {
    w->setParent(parent);
    l->addWidget(w);
  }
  l->addStretch(1);
  return l;
}

// Decodes the literal as UTF-8. The label has no parent yet, so it has to go through line(), which
// gives it an owner.
QLabel* label(const char* text) { return new QLabel(QString::fromUtf8(text)); }

// Common to both product grids; the special-product grid appends its points column to a copy,
// leaving this list unchanged.
const QList<members::QueryGrid::Caption> kGoodsColumns = {{"g_sn", QStringLiteral("商品编号")},
                                                          {"g_name", QStringLiteral("商品名称")},
                                                          {"dw_name", QStringLiteral("单位")},
                                                          {"gg_name", QStringLiteral("规格型号")},
                                                          {"color_name", QStringLiteral("颜色")}};

}  // namespace

TF_Hyksz::TF_Hyksz(QWidget* parent) : BaseDialog(parent) {
  setObjectName("TF_Hyksz");
  setWindowTitle(QStringLiteral("会员卡设置"));
  resize(1100, 700);
  auto* layout = new QVBoxLayout(this);
  tabs = new QTabWidget(this);
  layout->addWidget(tabs);

  auto* card = new QWidget(tabs);
  auto* cl = new QGridLayout(card);
  auto* methods = new QGroupBox(QStringLiteral("会员优惠方式"), card);
  auto* ml = new QVBoxLayout(methods);
  gridMethods = new members::QueryGrid({{"hh_sn", QStringLiteral("编号")},
                                        {"hh_name", QStringLiteral("优惠名称")},
                                        {"hh_zlname", QStringLiteral("优惠种类")},
                                        {"hh_note", QStringLiteral("说明")}},
                                       methods);
  ml->addWidget(gridMethods, 1);
  ml->addLayout(buttonRow(this, {{QStringLiteral("增加"), [this] { methodAddClick(); }},
                                 {QStringLiteral("修改"), [this] { methodModiClick(); }},
                                 {QStringLiteral("删除"), [this] { methodDeleClick(); }}}));
  cl->addWidget(methods, 0, 0);
  auto* levels = new QGroupBox(QStringLiteral("会员等级设置"), card);
  auto* ll = new QVBoxLayout(levels);
  gridLevels = new members::QueryGrid({{"hl_sn", QStringLiteral("编号")},
                                       {"hl_name", QStringLiteral("级别名称")},
                                       {"hl_zk", QStringLiteral("级别折扣")},
                                       {"hl_jfxx", QStringLiteral("积分下限")},
                                       {"hl_jfsx", QStringLiteral("积分上限")}},
                                      levels);
  ll->addWidget(gridLevels, 1);
  ll->addLayout(buttonRow(this, {{QStringLiteral("增加"), [this] { levelAddClick(); }},
                                 {QStringLiteral("修改"), [this] { levelModiClick(); }},
                                 {QStringLiteral("删除"), [this] { levelDeleClick(); }},
                                 {QStringLiteral("退出"), [this] { reject(); }}}));
  cl->addWidget(levels, 1, 0);

  auto* points = new QGroupBox(QStringLiteral("积分及会员日设置"), card);
  auto* pl = new QVBoxLayout(points);
  cbJfgz = new QComboBox;
  // The item order is part of the stored data: typedSettings saves the index itself as pointsRule,
  // so reordering the texts would change the meaning of saved settings.
  cbJfgz->addItems({QStringLiteral("储值时积分"), QStringLiteral("消费时积分")});
  pl->addLayout(line(points, {label("会员积分规则："), cbJfgz}));
  edtMfje = new grid::NumberEdit;
  pl->addLayout(line(points, {label("每消费"), edtMfje, label("元积一分(0表示不积分)")}));
  dtDb1 = ui::dateBox(nullptr);
  dtDb2 = ui::dateBox(nullptr);
  edtDbjf = new QSpinBox;
  // A spin box clamps whatever it is given, so a stored multiple of 1200 would show, and be saved
  // again, as 999.
  edtDbjf->setRange(0, 999);
  pl->addLayout(line(points, {label("会员多倍积分设置："), dtDb1, label("至"), dtDb2}));
  pl->addLayout(line(points, {label("会员可以积"), edtDbjf, label("倍积分(0表示无多倍)")}));
  cbSrlx = new QComboBox;
  // The index is stored as birthdayKind. The day count beside it can be edited only for index 1.
  cbSrlx->addItems({QStringLiteral("当天"), QStringLiteral("前后")});
  edtSrts = new QSpinBox;
  edtSrts->setRange(0, 366);
  edtSrbs = new QSpinBox;
  edtSrbs->setRange(0, 999);
  pl->addLayout(line(points, {label("会员生日："), cbSrlx, edtSrts, label("天"), label("可以积"), edtSrbs,
                              label("倍积分(0表示无多倍)")}));
  pl->addWidget(new QLabel(QStringLiteral("与会员多倍积分日期重复时，将采用会员生日多倍积分"), points));
  chkYelj = new QCheckBox(QStringLiteral("本次积分剩余金额累加到下次使用"), points);
  pl->addWidget(chkYelj);
  cbHyr = new QComboBox;
  // Indices 0, 1 and 2 are stored as memberDay, so new choices belong at the end, together with a
  // wider bound in FormActivate.
  cbHyr->addItems({QStringLiteral("无会员日"), QStringLiteral("启用每月会员日"), QStringLiteral("启用单次会员日")});
  pl->addLayout(line(points, {label("会员日选项："), cbHyr}));
  cbMy1 = new QComboBox;
  cbMy2 = new QComboBox;
  for (int d = 1; d <= 31; ++d) {
    // Pads to two digits, so 5 becomes "05". FormActivate selects by text, and a text that matches
    // no item leaves the selection of a non-editable combo box as it was.
    cbMy1->addItem(QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0')));
    cbMy2->addItem(QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0')));
  }
  pl->addLayout(line(points, {label("每月会员日从"), cbMy1, label("至"), cbMy2, label("日")}));
  dtHyr1 = ui::dateBox(nullptr);
  dtHyr2 = ui::dateBox(nullptr);
  pl->addLayout(line(points, {label("单次会员日从"), dtHyr1, label("至"), dtHyr2}));
  edtHyrzk = new grid::NumberEdit;
  // This is a price factor rather than an amount, hence the finer precision.
  edtHyrzk->setDecimalPlaces(4);
  pl->addLayout(line(points, {label("会员日所有商品折扣："), edtHyrzk, label("0表示无折扣，1为不打折,0.8为打8折")}));
  pl->addLayout(buttonRow(this, {{QStringLiteral("保存"), [this] { btnSaveClick(); }}}));
  pl->addStretch(1);
  // Spans both rows, standing beside the methods box and the levels box in column 0.
  cl->addWidget(points, 0, 1, 2, 1);
  tabs->addTab(card, QStringLiteral("会员卡设置"));

  auto* special = new QWidget(tabs);
  auto* sl = new QHBoxLayout(special);
  auto* left = new QVBoxLayout;
  edtClass = new QLineEdit(special);
  edtClass->setReadOnly(true);
  left->addLayout(line(special, {label("商品类别："), edtClass}));
  treeClass = new QTreeWidget(special);
  treeClass->setHeaderHidden(true);
  left->addWidget(treeClass, 1);
  left->addLayout(buttonRow(this, {{QStringLiteral("确定"), [this] { classChosen(); }}}));
  sl->addLayout(left, 1);
  auto* right = new QVBoxLayout;
  gridGoods = new members::QueryGrid(kGoodsColumns, special);
  right->addWidget(gridGoods, 1);
  right->addLayout(buttonRow(this, {{QStringLiteral("添加"), [this] { specialAddClick(); }}}));
  QList<members::QueryGrid::Caption> specialColumns = kGoodsColumns;
  specialColumns.append({"g_tsjf", QStringLiteral("每件积分")});
  gridSpecial = new members::QueryGrid(specialColumns, special);
  right->addWidget(gridSpecial, 1);
  right->addLayout(buttonRow(this, {{QStringLiteral("修改"), [this] { specialModiClick(); }},
                                    {QStringLiteral("删除"), [this] { specialDeleClick(); }},
                                    {QStringLiteral("退出"), [this] { reject(); }}}));
  sl->addLayout(right, 3);
  tabs->addTab(special, QStringLiteral("特殊商品积分设置"));

  // Fires on an actual index change only, which is why FormActivate also sets the enabled state
  // directly.
  connect(cbSrlx, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) { edtSrts->setEnabled(i == 1); });
  // The product lists are queried when their tab is opened, not with the dialog. Index 1 follows
  // from the order of the addTab calls. The guard is written out here because this path does not
  // pass through buttonRow.
  connect(tabs, &QTabWidget::currentChanged, this, [this](int i) {
    if (i == 1) ui::guard(this, [this] { showSpecialTab(); });
  });
  connect(treeClass, &QTreeWidget::itemDoubleClicked, this, [this] { ui::guard(this, [this] { classChosen(); }); });
}

// Reloads everything from the database on activation, so edits left unsaved in the widgets are
// dropped. The order matters in places: formats go before values, and the class filter is cleared
// before the product tab can be opened.
void TF_Hyksz::FormActivate() {
  db::Database& db = dm().db();
  gridLevels->load(db, QStringLiteral("select * from qmx_hyfl order by id"));
  gridLevels->setColumnFormat("hl_zk", QStringLiteral("0.00"));
  gridMethods->load(db, QStringLiteral("select * from qmx_hyyh order by id"));
  fillGoodsClassTree(treeClass);
  // The filter code and its visible name are cleared together; loadGoods looks only at the code,
  // so clearing just the text would leave a hidden filter working.
  classSn_.clear();
  edtClass->clear();
  const members::PointsSettings s = members::loadPointsSettings(db);
  // Anything other than 0 selects the second rule, so an unexpected stored number still gives a
  // valid selection.
  cbJfgz->setCurrentIndex(s.pointsRule == 0 ? 0 : 1);
  formats::setAmountEditFormat(edtMfje);
  // Comes after the shared amount format so that six decimals is the last setting applied, and
  // before setValue so that the value is shown with it.
  edtMfje->setDecimalPlaces(6);
  edtMfje->setValue(s.perPoint);
  setDate(dtDb1, s.multipleFrom);
  setDate(dtDb2, s.multipleTo);
  edtDbjf->setValue(s.multiple);
  cbSrlx->setCurrentIndex(s.birthdayKind == 1 ? 1 : 0);
  // Setting an unchanged index raises no signal: with kind 0 on a box already at 0, the connected
  // handler would not run and the day count would keep its earlier state.
  edtSrts->setEnabled(s.birthdayKind == 1);
  edtSrts->setValue(s.birthdayDays);
  edtSrbs->setValue(s.birthdayMultiple);
  chkYelj->setChecked(s.carryRest);
  // Keeps the index inside the three choices: a stored 7 becomes 2 and -1 becomes 0.
  cbHyr->setCurrentIndex(qBound(0, s.memberDay, 2));
  cbMy1->setCurrentText(s.monthlyFrom.isEmpty() ? QStringLiteral("01") : s.monthlyFrom);
  cbMy2->setCurrentText(s.monthlyTo.isEmpty() ? QStringLiteral("01") : s.monthlyTo);
  setDate(dtHyr1, s.onceFrom);
  setDate(dtHyr2, s.onceTo);
  edtHyrzk->setValue(s.dayDiscount);
  // Returning to the first tab means the next move to the product tab is a real change, which
  // triggers its reload. Staying on index 1 would raise no signal.
  tabs->setCurrentIndex(0);
}

// The add dialog leaves "zs" in handOverText when the bonus settings window should follow.
// Clearing it first keeps an old value from opening that window; clearing it last keeps this
// answer from reaching another reader.
void TF_Hyksz::methodAddClick() {
  state::handOverText.clear();
  windowing::runModal(forms::get<TF_Hyyh_Add>());
  gridMethods->reload(dm().db());
  if (state::handOverText == QLatin1String("zs")) windowing::runModal(forms::get<TF_Hyzs>());
  state::handOverText.clear();
}

// The built-in method is refused before the dialog opens. editSn has to be set before runModal,
// since the dialog is already running during that call. After the reload the row is found again by
// its code, not by its position, which the reload may have changed.
void TF_Hyksz::methodModiClick() {
  if (!gridMethods->hasRows()) return;
  const QString sn = gridMethods->currentText("hh_sn");
  if (sn == kBuiltInCode) throw UserError(members::kMethodBuiltInModify);
  state::handOverText.clear();
  auto& dlg = forms::get<TF_Hyyh_Modi>();
  dlg.editSn = sn;
  windowing::runModal(dlg);
  gridMethods->reload(dm().db());
  gridMethods->focusValue("hh_sn", sn);
  if (state::handOverText == QLatin1String("zs")) windowing::runModal(forms::get<TF_Hyzs>());
  state::handOverText.clear();
}

// The check comes before the question, so nobody confirms a deletion that is then refused. Its
// result is not read here: a refusal has to arrive as an exception, which skips both the question
// and the delete.
void TF_Hyksz::methodDeleClick() {
  if (!gridMethods->hasRows()) return;
  const QString sn = gridMethods->currentText("hh_sn");
  members::checkMethodDeletable(dm().db(), sn);
  if (!msg::ask(QStringLiteral("您确定要删除该优惠选项信息吗！"))) return;
  members::deleteMethod(dm().db(), sn);
  gridMethods->reload(dm().db());
}

void TF_Hyksz::levelAddClick() {
  windowing::runModal(forms::get<TF_Hyfl_Add>());
  gridLevels->reload(dm().db());
}

// Follows the same steps as methodModiClick, but without a follow-up window, so handOverText plays
// no part.
void TF_Hyksz::levelModiClick() {
  if (!gridLevels->hasRows()) return;
  const QString sn = gridLevels->currentText("hl_sn");
  if (sn == kBuiltInCode) throw UserError(members::kLevelBuiltInModify);
  auto& dlg = forms::get<TF_Hyfl_Modi>();
  dlg.editSn = sn;
  windowing::runModal(dlg);
  gridLevels->reload(dm().db());
  gridLevels->focusValue("hl_sn", sn);
}

// As in methodDeleClick, a refusal must be thrown by the check, ahead of the confirmation.
void TF_Hyksz::levelDeleClick() {
  if (!gridLevels->hasRows()) return;
  const QString sn = gridLevels->currentText("hl_sn");
  members::checkLevelDeletable(dm().db(), sn);
  if (!msg::ask(QStringLiteral("您确定要删除该等级信息吗！"))) return;
  members::deleteLevel(dm().db(), sn);
  gridLevels->reload(dm().db());
}

// The counterpart of FormActivate: each setting loaded there is read back here, including values
// in a disabled box such as the birthday day count. A new setting must be added in both places, or
// saving would replace the stored value with the struct's default.
members::PointsSettings TF_Hyksz::typedSettings() const {
  members::PointsSettings s;
  s.pointsRule = cbJfgz->currentIndex();
  s.perPoint = edtMfje->value();
  s.multipleFrom = dtDb1->date().toString(kDate);
  s.multipleTo = dtDb2->date().toString(kDate);
  s.multiple = edtDbjf->value();
  s.birthdayKind = cbSrlx->currentIndex();
  s.birthdayDays = edtSrts->value();
  s.birthdayMultiple = edtSrbs->value();
  s.carryRest = chkYelj->isChecked();
  s.memberDay = cbHyr->currentIndex();
  s.monthlyFrom = cbMy1->currentText();
  s.monthlyTo = cbMy2->currentText();
  s.onceFrom = dtHyr1->date().toString(kDate);
  s.onceTo = dtHyr2->date().toString(kDate);
  s.dayDiscount = edtHyrzk->value();
  return s;
}

// The parameters are reloaded after the save so that the running program works with the new
// values. The success message comes last; an exception in either earlier step skips it, and the
// guard's result is returned to the caller.
bool TF_Hyksz::btnSaveClick() {
  return ui::guard(this, [this] {
    members::savePointsSettings(dm().db(), typedSettings());
    settings::loadSystemParams(dm().db());
    msg::notify(QStringLiteral("保存成功！"));
  });
}

// Splits the products with g_jy=0 into an ordinary list and a special one by g_tssp. The null test
// is needed because in SQL a null g_tssp satisfies neither =0 nor <>0, and such a product would
// appear in neither list.
void TF_Hyksz::loadGoods() {
  db::Database& db = dm().db();
  const QString base = QStringLiteral(
      "select * from qmx_goods where g_jy=0 and g_sn<>'00000000' and (g_tssp=0 or g_tssp is null)");
  if (classSn_.isEmpty()) {
    gridGoods->load(db, base + QStringLiteral(" order by g_sn"));
  } else {
    // The class code is bound as a LIKE pattern; the '!' named here must stay the escape character
    // that likeContaining uses.
    gridGoods->load(db, base + QStringLiteral(" and gc_sn like ? escape '!' order by g_sn"),
                    {db::sql::likeContaining(classSn_)});
  }
  // The chosen class does not narrow this list; it shows special products of every class.
  gridSpecial->load(db, QStringLiteral("select * from qmx_goods where g_jy=0 and g_sn<>'00000000' and g_tssp<>0 order by g_sn"));
}

void TF_Hyksz::showSpecialTab() { loadGoods(); }

// Turns the tree's key into a class code and name. When no class has that key, the previous
// filter, its text and the lists all stay as they are.
void TF_Hyksz::classChosen() {
  const int key = classKeyOf(treeClass);
  const db::ResultSet r = dm().db().query(
      QStringLiteral("select gc_sn, gc_name from qmx_goodsclass where gc_key=? order by id limit 1"), {key});
  if (r.empty()) return;
  edtClass->setText(r.text(0, "gc_name"));
  classSn_ = r.text(0, "gc_sn");
  loadGoods();
}

// goodsSn and classFiltered are set before runModal because the dialog reads them on activation.
// An editMode of "1" means it saved; after a cancel the string stays empty and the lists are not
// queried again.
void TF_Hyksz::specialAddClick() {
  if (!gridGoods->hasRows()) return;
  auto& dlg = forms::get<TF_Hyksz_Add>();
  dlg.goodsSn = gridGoods->currentText("g_sn");
  dlg.classFiltered = !classSn_.isEmpty();
  state::editMode.clear();
  windowing::runModal(dlg);
  if (state::editMode == QLatin1String("1")) loadGoods();
  state::editMode.clear();
}

// classFiltered is not passed, because the modify variant enables its class box whatever that flag
// says.
void TF_Hyksz::specialModiClick() {
  if (!gridSpecial->hasRows()) return;
  auto& dlg = forms::get<TF_Hyksz_Modi>();
  dlg.goodsSn = gridSpecial->currentText("g_sn");
  state::editMode.clear();
  windowing::runModal(dlg);
  if (state::editMode == QLatin1String("1")) loadGoods();
  state::editMode.clear();
}

// With an empty list the condition ends early and no question appears. Both lists are reloaded
// afterwards, since a change of the special mark concerns both.
void TF_Hyksz::specialDeleClick() {
  if (!gridSpecial->hasRows() || !msg::ask(QStringLiteral("您确定要删除该特殊商品信息吗！"))) return;
  members::clearSpecialPoints(dm().db(), gridSpecial->currentText("g_sn"));
  loadGoods();
}
