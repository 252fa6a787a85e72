/*
 * Builds and runs one dialog body for four forms, adding or modifying a customer or a supplier,
 * with side_ supplying the captions, table, columns and limits. FormActivate resets the reused
 * form, fills its choices and, when modifying, loads the partner whose code is in editSn.
 * Confirming goes through okClick to trySave, which gathers the fields with input() and refreshes
 * the open list. The region panel filters the shared Q_Zone query by the text in the region box,
 * so that query is opened on activation and closed on confirm or cancel.
 */
#include "masterdata/partners/partnerdialog.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/db/dialect.h"
#include "core/services/lookups.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/lists/listscreen.h"
#include "masterdata/partners/ghsgl_type.h"
#include "masterdata/partners/khgl_type.h"
#include "masterdata/places/rules/warehouses.h"
#include "masterdata/places/zone.h"
#include "masterdata/places/rules/zones.h"
#include "platform/base/messages.h"
#include "platform/grid/gridview.h"
#include "platform/grid/resultmodel.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/forms.h"
#include "platform/ui/guard.h"
#include "platform/ui/windowing.h"

namespace {

const QString kZoneSql = QStringLiteral("select * from qmx_zone order by id");

db::Dataset& zoneQuery() { return dm().dataset("Q_Zone"); }

// Puts widgets side by side; the first takes the spare width and the rest keep their own, so a
// combo stretches while its "..." button stays small.
QWidget* rowOf(QWidget* parent, std::initializer_list<QWidget*> widgets) {
  auto* w = new QWidget(parent);
  auto* l = new QHBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  bool first = true;
  for (QWidget* x : widgets) {
    l->addWidget(x, first ? 1 : 0);
    first = false;
  }
  return w;
}

}  // namespace

PartnerDialog::PartnerDialog(partners::Side sideKind, bool modify, const QString& objectName, QWidget* parent)
    : EditDialog(objectName,
                 modify ? partners::info(sideKind).modiTitle : partners::info(sideKind).addTitle,
                 QStringLiteral("确定(F5)"), QStringLiteral("取消(Esc)"), parent),
      side_(partners::info(sideKind)),
      modify_(modify) {
  // The confirm button runs the save with its duplicate question.
  btnOK->disconnect(this);
  connect(btnOK, &QPushButton::clicked, this, [this] { okClick(); });
  // "取消(Esc)" always closes; only the Esc key may act on the region panel.
  btnCancel->disconnect(this);
  connect(btnCancel, &QPushButton::clicked, this, [this] {
    zoneQuery().close();
    reject();
  });

  edtName = new QLineEdit(this);
  edtName->setMaxLength(128);
  addRow(side_.noun + QStringLiteral("名称："), edtName);
  comType = new CodeCombo(this);
  btnType = new QPushButton(QStringLiteral("..."), this);
  btnType->setAutoDefault(false);
  addRow(side_.typeCaption + QStringLiteral("："), rowOf(this, {comType, btnType}));
  tZone = new QLineEdit(this);
  tZone->setObjectName("tZone");
  tZone->setMaxLength(16);
  tZone->setPlaceholderText(QStringLiteral("不存在的地区保存后会自动加入"));
  btnZone = new QPushButton(QStringLiteral("..."), this);
  btnZone->setAutoDefault(false);
  addRow(QStringLiteral("所属地区："), rowOf(this, {tZone, btnZone}));

  zonePanel = new QGroupBox(this);
  auto* zl = new QVBoxLayout(zonePanel);
  zoneGrid = new grid::GridView(zonePanel);
  zoneModel_ = new grid::ResultModel(zoneGrid);
  zoneGrid->setModel(zoneModel_);
  zoneGrid->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
  zoneGrid->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
  zoneGrid->setMinimumSize(300, 200);
  zoneGrid->setCaption("z_sn", QStringLiteral("编号"));
  zoneGrid->setCaption("z_name", QStringLiteral("所属地区"));
  zoneGrid->setCaption("z_jm", QStringLiteral("简码"));
  zl->addWidget(zoneGrid);
  auto* zb = new QHBoxLayout;
  zb->addStretch(1);
  const std::pair<const char*, void (PartnerDialog::*)()> zoneButtons[] = {
      {"添加(F8)", &PartnerDialog::btnZoneAddClick},
      {"确定(F5)", &PartnerDialog::btnZoneOKClick},
      {"退出(Esc)", &PartnerDialog::btnZoneExitClick}};
  for (const auto& [caption, handler] : zoneButtons) {
    auto* b = new QPushButton(QString::fromUtf8(caption), zonePanel);
    b->setAutoDefault(false);
    zb->addWidget(b);
    ui::connectGuarded(b, &QPushButton::clicked, this, handler);
  }
  zl->addLayout(zb);
  // The panel opens beside the fields, so the dialog keeps its height.
  auto* outer = static_cast<QVBoxLayout*>(layout());
  // Taking the form out does not delete it. It has to leave the outer layout first, because Qt
  // does not let a layout be added to a second parent.
  outer->removeItem(form);
  auto* columns = new QHBoxLayout;
  columns->addLayout(form, 1);
  columns->addWidget(zonePanel);
  outer->insertLayout(0, columns, 1);
  connect(zoneGrid->view(), &QAbstractItemView::doubleClicked, this,
          [this] { ui::guard(this, [this] { btnZoneOKClick(); }); });
  // This also fires when code sets the text, so clearing or loading the region box refilters the
  // grid even while the panel is hidden.
  connect(tZone, &QLineEdit::textChanged, this, [this] { filterZones(); });

  edtLxr = new QLineEdit(this);
  edtLxr->setMaxLength(16);
  addRow(QStringLiteral("联系人："), edtLxr);
  edtTele = new QLineEdit(this);
  edtTele->setMaxLength(32);
  addRow(QStringLiteral("联系电话："), edtTele);
  edtAmount = new QDoubleSpinBox(this);
  edtAmount->setObjectName("edtAmount");
  edtAmount->setDecimals(2);
  // A QDoubleSpinBox starts with the range 0 to 99.99 and clamps to it, so without this a loaded
  // 1250.50 would turn into 99.99 and a negative amount into 0.
  edtAmount->setRange(-1e12, 1e12);
  edtAmount->setPrefix(QStringLiteral("￥"));
  edtAmount->setGroupSeparatorShown(true);
  addRow(side_.openingCaption, edtAmount);
  edtAddress = new QLineEdit(this);
  edtAddress->setMaxLength(128);
  addRow(QStringLiteral("联系地址："), edtAddress);
  edtNote = new QLineEdit(this);
  // The editor takes no more than is stored (the customer's column holds
  // 200, a supplier keeps 64), so nothing typed is cut off unseen.
  edtNote->setMaxLength(side_.noteLimit);
  addRow(QStringLiteral("备注："), edtNote);
  chkDefault = new QCheckBox(side_.defaultCaption, this);
  chkForbid = new QCheckBox(QStringLiteral("禁用"), this);
  addRow({}, rowOf(this, {chkDefault, chkForbid}));
  // Where the side has no salesmen, tree stays null, and the later code that uses it tests for
  // that.
  if (side_.hasSalesmen) {
    tree = new lists::CheckTree(this);
    tree->setMinimumHeight(110);
    addRow(QStringLiteral("所属业务员："), tree);
  }
  lblCk = new QLabel(QStringLiteral("绑定仓库："), this);
  comCk = new CodeCombo(this);
  form->addRow(lblCk, comCk);
  auto* note = new QLabel(side_.dialogNote, this);
  note->setWordWrap(true);
  form->addRow(note);

  ui::connectGuarded(btnType, &QPushButton::clicked, this, &PartnerDialog::btnTypeClick);
  ui::connectGuarded(btnZone, &QPushButton::clicked, this, &PartnerDialog::btnZoneClick);
  auto* f8 = new QShortcut(QKeySequence(Qt::Key_F8), this);
  connect(f8, &QShortcut::activated, this, [this] {
    // Only the customer dialogs give their panel keys.
    if (side_.side == partners::Side::Customer && zonePanelShown()) ui::guard(this, [this] { btnZoneAddClick(); });
  });
  zonePanel->hide();
}

// Rebuilds the type choices and selects again, by its text, the one shown before. A text that is
// gone, such as that of a type renamed meanwhile, gives index -1 and so no selection.
void PartnerDialog::fillTypes() {
  const QString was = comType->currentText();
  db::Database& db = dm().db();
  if (side_.hasTypeCode) {
    comType->setItems(codeComboItems(db, "qmx_khtype", "kt_name", "kt_sn", "id", {}));
  } else {
    // Supplier types are used by name alone, so their items carry an empty code and are found with
    // findText instead of setCode.
    ComboItems items;
    for (const QString& name : cxComboNamesFromTable(db, "qmx_ghstype", "gt_name", "id", "1", {}))
      items.push_back({name, {QString()}});
    comType->setItems(items);
  }
  comType->setCurrentIndex(comType->findText(was));
}

// Fills the warehouse choices in an order that decides the default, because the first item is
// selected afterwards.
void PartnerDialog::fillWarehouses() {
  db::Database& db = dm().db();
  ComboItems items;
  const ComboItem all{QStringLiteral("所有仓库"), {QStringLiteral("-1")}};
  // Without the csCgyh setting, or for an administrator, every warehouse is offered and "所有仓库"
  // comes first, so a new partner starts with code -1.
  if (!settings::isTrue(settings::csCgyh) || state::isAdminRole()) {
    items.push_back(all);
    for (ComboItem& it : codeComboItems(db, "qmx_ckxx", "ck_name", "ck_sn", "id", {})) items.push_back(it);
  } else {
    // Other operators get the warehouses listed for them, with "所有仓库" last. The default is then
    // their first warehouse, or "所有仓库" if they have none.
    const SqlWhere where = warehousesListing(state::curOperatorSn);
    for (ComboItem& it : codeComboWhereItems(db, "qmx_ckxx", "ck_name", "ck_sn", "id", where, {}))
      items.push_back(it);
    items.push_back(all);
  }
  comCk->setItems(items);
  comCk->setCurrentIndex(0);
  // Hiding the combo does not empty it: input() still takes its selected item when the setting is
  // off.
  const bool shown = settings::isTrue(settings::csShtc);
  lblCk->setVisible(shown);
  comCk->setVisible(shown);
}

// Child i under root 0 stands for treeNames_[i]. Loading and collecting the ticks both rely on
// this match, so the names and the tree must be rebuilt together.
void PartnerDialog::buildTree() {
  if (!tree) return;
  treeNames_ = partners::salesmanNames(dm().db());
  tree->clearTree();
  tree->addRoot(QStringLiteral("选择业务员"), treeNames_);
  tree->expandAll();
}

// The same form object is shown again and again, so everything the last run left is reset here.
// The choices are filled before loadPartner, which selects among them, and the defaults are set
// before it so that the stored values win. newSn is not touched; a caller that reads it clears it
// first.
void PartnerDialog::FormActivate() {
  fillTypes();
  fillWarehouses();
  buildTree();
  zonePanel->hide();
  dm().openQuery(zoneQuery(), kZoneSql);
  editId_ = -1;
  for (QLineEdit* e : {edtName, tZone, edtLxr, edtTele, edtAddress, edtNote}) e->clear();
  edtAmount->setValue(0);
  // The fields are enabled again because loadPartner may have locked them for the previous
  // partner.
  edtAmount->setEnabled(true);
  chkDefault->setChecked(false);
  chkForbid->setChecked(false);
  for (QWidget* w : {static_cast<QWidget*>(comType), static_cast<QWidget*>(btnType), static_cast<QWidget*>(comCk)})
    w->setEnabled(true);
  comType->setCurrentIndex(comType->count() > 0 ? 0 : -1);
  if (modify_) loadPartner();
  // Needed besides the textChanged connection, which stays silent when the region text does not
  // change, for example from empty to empty.
  filterZones();
  edtName->setFocus();
}

// Overwrites the defaults with the record of editSn. If no record has that code, the fields stay
// blank and editId_ stays -1.
void PartnerDialog::loadPartner() {
  using partners::column;
  db::Database& db = dm().db();
  const db::ResultSet r =
      db.query(QStringLiteral("select * from %1 where %2=? order by id").arg(side_.table, column(side_, "sn")), {editSn});
  if (r.empty()) return;
  editId_ = r.value(0, "id").toLongLong();
  edtName->setText(r.text(0, column(side_, "name")));
  edtLxr->setText(r.text(0, column(side_, "lxr")));
  edtTele->setText(r.text(0, column(side_, "tele")));
  edtAddress->setText(r.text(0, column(side_, "address")));
  edtNote->setText(r.text(0, column(side_, "note")));
  tZone->setText(r.text(0, "z_name"));
  edtAmount->setValue(r.number(0, column(side_, "lwje")));
  chkDefault->setChecked(r.number(0, column(side_, "default")) != 0);
  chkForbid->setChecked(r.number(0, column(side_, "forbid")) != 0);
  if (side_.hasTypeCode) {
    // An unknown code clears the selection; otherwise the first type, preselected by FormActivate,
    // would appear to be this customer's.
    if (!comType->setCode(r.text(0, "kt_sn"))) comType->setCurrentIndex(-1);
  } else {
    // A name that is no current type selects nothing.
    comType->setCurrentIndex(comType->findText(r.text(0, "gt_name")));
  }
  // A binding to a warehouse the combo does not offer selects nothing and
  // is kept at saving.
  if (!comCk->setCode(r.text(0, "ck_sn"))) comCk->setCurrentIndex(-1);
  if (tree) {
    // The flags come in the order of treeNames_, so flag i ticks child i.
    const std::vector<bool> ticks = warehouses::ticksFor(r.text(0, "kh_uname"), treeNames_);
    for (int i = 0; i < int(ticks.size()); ++i) tree->setChecked(0, i, ticks[size_t(i)]);
  }
  // The built-in partner keeps its warehouse, and a built-in customer its type as well; a built-in
  // supplier's type can still be changed.
  const bool builtIn = editSn == kBuiltInCode;
  comCk->setEnabled(!builtIn);
  if (side_.hasTypeCode) {
    comType->setEnabled(!builtIn);
    btnType->setEnabled(!builtIn);
  }
  // A locked amount is still displayed, and input() still passes it on, since disabling a box does
  // not change its value.
  edtAmount->setEnabled(partners::amountChangeable(db, side_, editSn));
}

// Collects the fields as they stand, without checking them; trySave checks the name before calling
// this.
partners::PartnerInput PartnerDialog::input() const {
  partners::PartnerInput in;
  in.name = edtName->text();
  in.lxr = edtLxr->text();
  in.tele = edtTele->text();
  in.address = edtAddress->text();
  in.note = edtNote->text();
  in.zone = tZone->text();
  in.amount = edtAmount->value();
  in.isDefault = chkDefault->isChecked();
  in.forbid = chkForbid->isChecked();
  // Only a side with type codes fills typeSn; the name is passed for both sides.
  in.typeSn = side_.hasTypeCode ? comType->code() : QString();
  in.typeName = comType->currentIndex() >= 0 ? comType->currentText() : QString();
  if (tree)
    for (int i = 0; i < treeNames_.size(); ++i)
      if (tree->isChecked(0, i)) in.salesmen << treeNames_[i];
  // No selection while modifying means that the stored binding is not among the choices. It is
  // read back from the table and passed on unchanged: a partner bound to warehouse 05, opened by
  // an operator who is not offered 05, is saved with 05 again. While adding, both fields stay
  // empty.
  if (comCk->currentIndex() >= 0) {
    in.ckSn = comCk->code();
    in.ckName = comCk->currentText();
  } else if (modify_) {
    const db::ResultSet r = dm().db().query(
        QStringLiteral("select ck_sn,ck_name from %1 where %2=?").arg(side_.table, partners::column(side_, "sn")),
        {editSn});
    if (!r.empty()) {
      in.ckSn = r.text(0, "ck_sn");
      in.ckName = r.text(0, "ck_name");
    }
  }
  return in;
}

// Returns false only when the duplicate question is declined. A failed check has to leave by
// exception, since no result of checkName is tested here.
bool PartnerDialog::trySave() {
  db::Database& db = dm().db();
  partners::checkName(side_, edtName->text());
  // When modifying, the partner's own id is passed so that keeping its name does not count as a
  // duplicate; an added partner has no row yet, hence -1. The question is asked only if the name
  // is taken.
  if (partners::nameTaken(db, side_, edtName->text(), modify_ ? editId_ : -1) &&
      !msg::ask(modify_ ? side_.duplicateOnModify : side_.duplicateOnAdd))
    return false;
  if (modify_) {
    partners::modifyPartner(db, side_, editSn, input());
  } else {
    newSn = partners::addPartner(db, side_, input(), state::curOperatorName);
    // The sales document takes the new customer when it finds this mark.
    if (side_.side == partners::Side::Customer) state::detailTable = QStringLiteral("xs9");
  }
  db::Dataset& list = dm().dataset(side_.dataset);
  // A list that is not open is not opened just for this.
  if (list.isActive()) list.refresh();
  return true;
}

// Closes the dialog only after a completed save. An error caught by the guard and a declined
// duplicate both return false and leave the dialog open with its input. save() drops the answer of
// trySave, so the button and the confirm key come here instead.
bool PartnerDialog::okClick() {
  bool saved = false;
  if (!ui::guard(this, [&] { saved = trySave(); })) return false;
  if (!saved) return false;
  zoneQuery().close();
  accept();
  return true;
}

// With the region panel open in a customer dialog, the key takes the focused region and a second
// press saves. A supplier dialog saves at once, panel or not.
void PartnerDialog::confirmKey() {
  if (side_.side == partners::Side::Customer && zonePanelShown()) {
    ui::guard(this, [this] { btnZoneOKClick(); });
    return;
  }
  okClick();
}

// In a customer dialog the first press closes an open region panel and the next one the dialog; a
// supplier dialog closes straight away.
void PartnerDialog::closeKey() {
  if (side_.side == partners::Side::Customer && zonePanelShown()) {
    btnZoneExitClick();
    return;
  }
  zoneQuery().close();
  reject();
}

void PartnerDialog::btnTypeClick() {
  const QString tag = (side_.side == partners::Side::Customer ? QStringLiteral("khgl_") : QStringLiteral("ghsgl_")) +
                      (modify_ ? QStringLiteral("modi") : QStringLiteral("add"));
  // The tag names side and mode, for example khgl_modi for modifying a customer. h lives until the
  // method returns, so it spans the modal run.
  state::HandOver h{{state::openerTag, tag}};
  if (side_.hasTypeCode) {
    const std::optional<QString> sn = forms::get<TF_Khgl_Type>().runPicker();
    // Types may have been changed in the picker, so the choices are refilled before the returned
    // code is looked up among them. If nothing is returned, the selection kept by fillTypes
    // stands.
    fillTypes();
    if (sn && !sn->isEmpty()) comType->setCode(*sn);
  } else {
    TF_Ghsgl_Type& t = forms::get<TF_Ghsgl_Type>();
    // The form is reused: a flag left from an earlier run would make a plain close select the old
    // chosenName.
    t.handedBack = false;
    windowing::runModal(t);
    fillTypes();
    if (t.handedBack) comType->setCurrentIndex(comType->findText(t.chosenName));
  }
}

// Tests the panel's own hidden flag rather than isVisible(), which would also be false whenever
// the dialog itself is not on screen.
bool PartnerDialog::zonePanelShown() const { return !zonePanel->isHidden(); }

// Rebuilds the region grid from the rows of the open query that match the region box; a closed
// query gives an empty grid. It works on rows already loaded, so typing runs no new query.
void PartnerDialog::filterZones() {
  db::Dataset& q = zoneQuery();
  const QString key = zones::searchKey(tZone->text());
  const QStringList columns = {"z_sn", "z_name", "z_jm"};
  std::vector<QVariantList> rows;
  zoneRows_.clear();
  if (q.isActive()) {
    const db::ResultSet& all = q.result();
    for (int r = 0; r < all.size(); ++r) {
      if (!lists::rowContains(all, r, columns, key)) continue;
      // Kept in step with the grid: matches in query rows 2 and 5 give {2, 5} for grid rows 0 and
      // 1.
      zoneRows_.push_back(r);
      rows.push_back({all.value(r, "z_sn"), all.value(r, "z_name"), all.value(r, "z_jm")});
    }
  }
  zoneModel_->setTable(columns, std::move(rows));
  // Focusing the first match lets the confirm button or key take it without a click.
  if (!zoneRows_.empty()) zoneGrid->setCurrentRow(0);
}

void PartnerDialog::btnZoneClick() {
  zonePanel->show();
  // Widens the dialog to make room for the panel; btnZoneExitClick shrinks it again.
  adjustSize();
  filterZones();
  zoneGrid->view()->setFocus();
}

void PartnerDialog::btnZoneAddClick() {
  windowing::runModal(forms::get<TF_Zone>());
  // The region form closes the shared query when it closes.
  dm().openQuery(zoneQuery(), kZoneSql);
  filterZones();
}

void PartnerDialog::btnZoneOKClick() {
  const int row = zoneGrid->currentRow();
  // When no region matches there is nothing to take, and the panel stays open.
  if (row < 0 || row >= zoneModel_->rowCount()) return;
  const QString name = zoneModel_->value(row, "z_name").toString();
  btnZoneExitClick();
  // Setting the text refilters the grid through textChanged, so the name is read from the row
  // beforehand.
  tZone->setText(name);
  tZone->setFocus();
}

void PartnerDialog::btnZoneExitClick() {
  zonePanel->hide();
  // The layout learns of the hidden panel only when activated; without it
  // the dialog keeps the panel's width.
  layout()->activate();
  adjustSize();
  tZone->setFocus();
}

// The four forms differ only in side, mode and object name; separate types let forms::get fetch
// each by its class.
TF_Khgl_Add::TF_Khgl_Add(QWidget* parent) : PartnerDialog(partners::Side::Customer, false, "TF_Khgl_Add", parent) {}
TF_Khgl_Modi::TF_Khgl_Modi(QWidget* parent) : PartnerDialog(partners::Side::Customer, true, "TF_Khgl_Modi", parent) {}
TF_Ghsgl_Add::TF_Ghsgl_Add(QWidget* parent) : PartnerDialog(partners::Side::Supplier, false, "TF_Ghsgl_Add", parent) {}
TF_Ghsgl_Modi::TF_Ghsgl_Modi(QWidget* parent)
    : PartnerDialog(partners::Side::Supplier, true, "TF_Ghsgl_Modi", parent) {}
