/*
 * Runs the editing of groups and their members for colours and sizes alike, with tables, fields
 * and messages taken from a Kind and texts from Captions. GroupListForm shows groups and members
 * and opens the other dialogs; GroupNameForm adds or renames a group; MemberEditorForm moves items
 * in and out of it and opens ItemForm for the items themselves. The dialogs talk through two
 * globals: state::editMode selects add or rename, and state::openerTag carries a group code back
 * from the name dialog and on to the member editor. After a change the grids are read again from
 * the database.
 */
#include "masterdata/codes/groupforms.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/state/state.h"
#include "platform/base/messages.h"
#include "platform/grid/gridview.h"
#include "platform/grid/resultmodel.h"
#include "platform/ui/guard.h"
#include "platform/ui/inputfilter.h"
#include "platform/ui/windowing.h"
#include "platform/grid/captionedgrid.h"

namespace groups {

// The texts fill Captions by position, so their order must follow the field order in the struct:
// the third is contains, the sixth is current. A function-local static is built on the first call
// and lives until the program ends, which matters because GroupListForm keeps a reference to it.
const Captions& colorCaptions() {
  static const Captions c{QStringLiteral("所有颜色组"), QStringLiteral("颜色组名称"), QStringLiteral("所含颜色"),
                          QStringLiteral("颜色名称"),   QStringLiteral("颜色编码"),   QStringLiteral("当前颜色组："),
                          QStringLiteral("查询颜色："), QStringLiteral("当前颜色组所含颜色"),
                          QStringLiteral("颜色名称"),   QStringLiteral("新增颜色"),   QStringLiteral("修改颜色"),
                          QStringLiteral("删除颜色"),   QStringLiteral("颜色名称："), QStringLiteral("颜色编码：")};
  return c;
}

const Captions& sizeCaptions() {
  static const Captions c{QStringLiteral("所有尺码组"), QStringLiteral("尺码组名称"), QStringLiteral("所含尺码"),
                          QStringLiteral("尺码名称"),   QStringLiteral("尺码编码"),   QStringLiteral("当前尺码组："),
                          QStringLiteral("查询尺码："), QStringLiteral("当前尺码组所含尺码"),
                          QStringLiteral("所有尺码"),   QStringLiteral("新增尺码"),   QStringLiteral("修改尺码"),
                          QStringLiteral("删除尺码"),   QStringLiteral("尺码名称："), QStringLiteral("尺码编码：")};
  return c;
}

namespace {

grid::GridView* makeGrid(QWidget* parent, const QList<QPair<QString, QString>>& columns) {
  auto* g = new grid::GridView(parent);
  g->setFooterVisible(false);
  g->view()->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->view()->setSelectionMode(QAbstractItemView::SingleSelection);
  g->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid::showCaptionedColumns(*g, columns);
  return g;
}

void load(grid::GridView* g, const db::ResultSet& rows) {
  g->model()->setTable(rows.columns, rows.rows);
  // Takes the first row as displayed, which need not be model row 0 when the view has its own
  // order. An empty result selects nothing.
  if (g->recordCount() > 0) g->setCurrentRow(g->rowsInViewOrder().value(0));
}

// Reads from the model by field name, so a field needs no visible column: itemSn is read this way
// though the member grids show just itemName and itemTm. Without a current row the result is an
// empty string.
QString current(const grid::GridView* g, const QString& field) {
  const int r = g->currentRow();
  return r < 0 ? QString() : g->model()->value(r, field).toString();
}

// Searches model rows from 0 and selects the first match; without a match the selection stays as
// it was.
bool focus(grid::GridView* g, const QString& field, const QString& value) {
  for (int r = 0; r < g->recordCount(); ++r) {
    if (g->model()->value(r, field).toString() == value) {
      g->setCurrentRow(r);
      return true;
    }
  }
  return false;
}

QPushButton* button(QWidget* parent, QBoxLayout* row, const QString& caption, std::function<void()> action) {
  auto* b = new QPushButton(caption, parent);
  // Push buttons in a QDialog are auto-default unless told otherwise, so Enter in a field such as
  // the search box could press one.
  b->setAutoDefault(false);
  row->addWidget(b);
  ui::connectGuarded(b, &QPushButton::clicked, parent, action);
  return b;
}

}  // namespace

GroupListForm::GroupListForm(const Kind& kind, const Captions& captions, const QString& objectName,
                             const QString& title, QWidget* parent)
    : BaseDialog(parent), kind_(kind), captions_(captions) {
  setObjectName(objectName);
  setWindowTitle(title);
  resize(720, 480);
  auto* layout = new QHBoxLayout(this);
  auto* left = new QGroupBox(captions.allGroups, this);
  auto* vl = new QVBoxLayout(left);
  gridGroups = makeGrid(left, {{kind.groupName, captions.groupNameCol}, {kind.groupSn, QStringLiteral("组编号")}});
  vl->addWidget(gridGroups);
  auto* rowL = new QHBoxLayout;
  btnAdd = button(this, rowL, QStringLiteral("新增"), [this] { btnAddClick(); });
  btnModi = button(this, rowL, QStringLiteral("修改"), [this] { btnModiClick(); });
  btnDele = button(this, rowL, QStringLiteral("删除"), [this] { btnDeleClick(); });
  vl->addLayout(rowL);
  layout->addWidget(left, 1);
  boxMembers = new QGroupBox(captions.contains, this);
  auto* vr = new QVBoxLayout(boxMembers);
  gridMembers = makeGrid(boxMembers, {{kind.itemName, captions.itemNameCol}, {kind.itemTm, captions.itemTmCol}});
  vr->addWidget(gridMembers);
  auto* rowR = new QHBoxLayout;
  btnAdd2 = button(this, rowR, QStringLiteral("新增"), [this] { btnAdd2Click(); });
  btnDele2 = button(this, rowR, QStringLiteral("删除"), [this] { btnDele2Click(); });
  btnOK = button(this, rowR, QStringLiteral("确定退出"), [this] { accept(); });
  vr->addLayout(rowR);
  layout->addWidget(boxMembers, 1);
  connect(gridGroups->view(), &QAbstractItemView::clicked, this, [this] { ui::guard(this, [this] { setMembers(); }); });
  connect(gridGroups->view(), &QAbstractItemView::doubleClicked, this,
          [this] { ui::guard(this, [this] { btnModiClick(); }); });
}


// load() selects the first group again, so a caller that wants to stay on another one has to call
// focusGroup() afterwards.
void GroupListForm::FormActivate() {
  load(gridGroups, groupList(dm().db(), kind_));
  setMembers();
}

QString GroupListForm::currentGroupSn() const { return current(gridGroups, kind_.groupSn); }
QString GroupListForm::currentGroupName() const { return current(gridGroups, kind_.groupName); }
bool GroupListForm::focusGroup(const QString& groupSn) {
  const bool found = focus(gridGroups, kind_.groupSn, groupSn);
  // Runs even when the code was not found, so the right side matches whichever group is current.
  setMembers();
  return found;
}
bool GroupListForm::focusMember(const QString& itemSn) { return focus(gridMembers, kind_.itemSn, itemSn); }

void GroupListForm::setMembers() {
  // With no group selected the member grid is emptied, or it would go on showing the rows of a
  // group that is gone.
  if (gridGroups->recordCount() == 0 || gridGroups->currentRow() < 0) {
    boxMembers->setTitle(captions_.contains);
    gridMembers->model()->clear();
    return;
  }
  boxMembers->setTitle(currentGroupName() + captions_.contains);
  load(gridMembers, members(dm().db(), kind_, currentGroupSn()));
}

void GroupListForm::btnAddClick() {
  // An empty tag is how a cancelled name dialog is recognised: GroupNameForm::save() writes the
  // new code here, and without it the member editor is skipped.
  state::openerTag.clear();
  {
    state::HandOver h{{state::editMode, "add"}};
    windowing::runModal(nameDialog());
  }
  const QString created = state::openerTag;
  if (!created.isEmpty()) {
    state::HandOver h{{state::openerTag, created}};
    windowing::runModal(memberEditor());
  }
  state::openerTag.clear();
  FormActivate();
}

void GroupListForm::btnModiClick() {
  if (gridGroups->recordCount() == 0) return;
  {
    state::HandOver h{{state::editMode, "modi"}};
    windowing::runModal(nameDialog());
  }
  // GroupNameForm::save() leaves the renamed group's code in the tag; it is cleared so that it
  // does not linger for a later dialog.
  state::openerTag.clear();
  FormActivate();
}

void GroupListForm::btnDeleClick() {
  if (gridGroups->recordCount() == 0) return;
  if (groupInUse(dm().db(), kind_, currentGroupSn())) {
    msg::notify(kind_.groupInUse);
    return;
  }
  if (!msg::ask(kind_.askDeleteGroup)) return;
  deleteGroup(dm().db(), kind_, currentGroupSn());
  FormActivate();
}

void GroupListForm::btnAdd2Click() {
  if (gridGroups->recordCount() == 0) {
    msg::notify(kind_.noGroup);
    return;
  }
  const QString sn = currentGroupSn();
  {
    state::HandOver h{{state::openerTag, sn}};
    windowing::runModal(memberEditor());
  }
  // Reading the members alone keeps the selected group; FormActivate() would jump back to the
  // first.
  setMembers();
}

void GroupListForm::btnDele2Click() {
  if (gridMembers->recordCount() == 0) return;
  // The check is on the group, not the member: once the group is in use, none of its members can
  // be removed here.
  if (groupInUse(dm().db(), kind_, currentGroupSn())) {
    msg::notify(kind_.memberInUse);
    return;
  }
  if (!msg::ask(kind_.askRemoveMember)) return;
  // The code is remembered because FormActivate() moves the selection to the first group;
  // focusGroup() then returns to this one and loads its members.
  const QString sn = currentGroupSn();
  removeMember(dm().db(), kind_, sn, current(gridMembers, kind_.itemSn));
  FormActivate();
  focusGroup(sn);
}

GroupNameForm::GroupNameForm(const Kind& kind, const QString& objectName, const QString& title, QWidget* parent)
    : EditDialog(objectName, title, QStringLiteral("确定"), QStringLiteral("取消"), parent), kind_(kind) {
  edtName = addField(QStringLiteral("组名称："), new QLineEdit(this));
  edtName->setMaxLength(32);
  setMinimumWidth(320);  // room for a 32-character name and the title
  inputfilter::install(edtName);
}

void GroupNameForm::FormActivate() {
  edtName->clear();
  groupSn_.clear();
  // For a rename the code is taken when the dialog opens and kept, so save() changes the group
  // whose name was shown.
  if (state::editMode == QLatin1String("modi")) {
    groupSn_ = list().currentGroupSn();
    edtName->setText(list().currentGroupName());
  }
  edtName->setFocus();
}

bool GroupNameForm::enterKey(QWidget* field) {
  if (field != edtName) return false;
  btnOKClick();
  return true;
}

void GroupNameForm::save() {
  if (state::editMode == QLatin1String("modi")) {
    renameGroup(dm().db(), kind_, groupSn_, edtName->text());
    state::openerTag = groupSn_;
  } else {
    state::openerTag = addGroup(dm().db(), kind_, edtName->text());
  }
}

MemberEditorForm::MemberEditorForm(const Kind& kind, const Captions& captions, const QString& objectName,
                                   const QString& title, QWidget* parent)
    : BaseDialog(parent), kind_(kind) {
  setObjectName(objectName);
  setWindowTitle(title);
  resize(760, 500);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(captions.current, this));
  lblGroup = new QLabel(this);
  top->addWidget(lblGroup);
  top->addStretch();
  top->addWidget(new QLabel(captions.search, this));
  edtSearch = new QLineEdit(this);
  top->addWidget(edtSearch);
  layout->addLayout(top);
  auto* mid = new QHBoxLayout;
  gridMembers = makeGrid(this, {{kind.itemName, captions.currentContains}, {kind.itemTm, captions.itemTmCol}});
  mid->addWidget(gridMembers, 1);
  auto* arrows = new QVBoxLayout;
  arrows->addStretch();
  // Members stand on the left and available items on the right, so the left arrows add to the
  // group and the right arrows remove from it. The buttons are not kept in fields; their object
  // names tell them apart.
  button(this, arrows, "<", [this] { btnLeftClick(); })->setObjectName("btnLeft");
  button(this, arrows, "<<", [this] { btnLeftAClick(); })->setObjectName("btnLeftA");
  button(this, arrows, ">", [this] { btnRightClick(); })->setObjectName("btnRight");
  button(this, arrows, ">>", [this] { btnRightAClick(); })->setObjectName("btnRightA");
  arrows->addStretch();
  mid->addLayout(arrows);
  gridAvailable = makeGrid(this, {{kind.itemName, captions.availableCol}, {kind.itemTm, captions.itemTmCol}});
  mid->addWidget(gridAvailable, 1);
  layout->addLayout(mid, 1);
  auto* row = new QHBoxLayout;
  row->addStretch();
  button(this, row, captions.newItem, [this] { btnNewClick(); });
  button(this, row, captions.modiItem, [this] { btnModiClick(); });
  button(this, row, captions.delItem, [this] { btnDelClick(); });
  button(this, row, QStringLiteral("确定退出"), [this] { accept(); });
  layout->addLayout(row);
  connect(edtSearch, &QLineEdit::textChanged, this, [this] { ui::guard(this, [this] { setAvailable(); }); });
  connect(gridAvailable->view(), &QAbstractItemView::doubleClicked, this,
          [this] { ui::guard(this, [this] { btnLeftClick(); }); });
  connect(gridMembers->view(), &QAbstractItemView::doubleClicked, this,
          [this] { ui::guard(this, [this] { btnRightClick(); }); });
}


void MemberEditorForm::FormActivate() {
  groupSn_ = state::openerTag;
  {
    // Without the blocker, clearing an old search would emit textChanged and run setAvailable(),
    // which reloadAll() does anyway below.
    const QSignalBlocker block(edtSearch);
    edtSearch->clear();
  }
  lblGroup->setText(db::valueText(dm().db().scalar(
      "select " + kind_.groupName + " from " + kind_.groups + " where " + kind_.groupSn + " = ?", {groupSn_})));
  reloadAll();
}

void MemberEditorForm::reloadAll() {
  load(gridMembers, members(dm().db(), kind_, groupSn_));
  setAvailable();
}

// A row passes when the trimmed text occurs in any of four fields, ignoring case; empty text
// passes every row. For example, 12 finds an item whose itemTm is 0127 whatever its name.
QList<int> MemberEditorForm::passing() const {
  const QString text = edtSearch->text().trimmed();
  QList<int> out;
  const auto* m = gridAvailable->model();
  for (int r : gridAvailable->rowsInViewOrder()) {
    bool keep = text.isEmpty();
    for (const QString& f : {kind_.itemName, kind_.itemJm, kind_.itemSn, kind_.itemTm})
      keep = keep || m->value(r, f).toString().contains(text, Qt::CaseInsensitive);
    if (keep) out << r;
  }
  return out;
}

void MemberEditorForm::setAvailable() {
  const auto all = available(dm().db(), kind_, groupSn_);
  // The grid is filled twice. passing() reads the grid's model, so the unfiltered rows must go in
  // first; its results are model row numbers and therefore index all.rows directly. If rows 0, 2
  // and 5 pass, the second setTable() gets those three, numbered 0 to 2 from then on.
  gridAvailable->model()->setTable(all.columns, all.rows);
  // The search keeps the rows that pass, in their order.
  const QList<int> keep = passing();
  std::vector<QVariantList> rows;
  for (int r : keep) rows.push_back(all.rows[size_t(r)]);
  gridAvailable->model()->setTable(all.columns, rows);
  if (gridAvailable->recordCount() > 0) gridAvailable->setCurrentRow(gridAvailable->rowsInViewOrder().value(0));
}

bool MemberEditorForm::focusAvailable(const QString& itemSn) { return focus(gridAvailable, kind_.itemSn, itemSn); }
bool MemberEditorForm::focusMember(const QString& itemSn) { return focus(gridMembers, kind_.itemSn, itemSn); }

void MemberEditorForm::btnLeftClick() {
  if (gridAvailable->recordCount() == 0) return;
  addMember(dm().db(), kind_, groupSn_, current(gridAvailable, kind_.itemSn));
  reloadAll();
}

void MemberEditorForm::btnLeftAClick() {
  if (gridAvailable->recordCount() == 0) return;
  // Just the rows in the grid are added, so an active search limits the move to what it found. The
  // commit comes after the loop, so the additions are committed together.
  db::ScopedTransaction tx(dm().db());
  for (int r : gridAvailable->rowsInViewOrder())
    addMember(dm().db(), kind_, groupSn_, gridAvailable->model()->value(r, kind_.itemSn).toString());
  tx.commit();
  {
    // The found items have just been added, so the old search is dropped; signals are blocked to
    // leave the refresh to reloadAll().
    const QSignalBlocker block(edtSearch);
    edtSearch->clear();
  }
  reloadAll();
}

void MemberEditorForm::btnRightClick() {
  if (gridMembers->recordCount() == 0) return;
  removeMember(dm().db(), kind_, groupSn_, current(gridMembers, kind_.itemSn));
  reloadAll();
}

void MemberEditorForm::btnRightAClick() {
  if (gridMembers->recordCount() == 0) return;
  removeAllMembers(dm().db(), kind_, groupSn_);
  reloadAll();
}

void MemberEditorForm::btnNewClick() {
  windowing::runModal(addForm());
  // A new item belongs to no group yet, so the members need no reload. The search still applies
  // and may hide the new item.
  setAvailable();
}

void MemberEditorForm::btnModiClick() {
  if (gridMembers->recordCount() == 0) return;
  ItemForm& f = modiForm();
  // The item must be set before the form runs, because ItemForm::FormActivate() copies it into the
  // fields.
  f.setItem(current(gridMembers, kind_.itemSn), current(gridMembers, kind_.itemName),
            current(gridMembers, kind_.itemTm));
  windowing::runModal(f);
  reloadAll();
}

void MemberEditorForm::btnDelClick() {
  if (gridAvailable->recordCount() == 0) return;
  const QString sn = current(gridAvailable, kind_.itemSn);
  // No group code is passed, so the check is not tied to the group being edited.
  if (itemInGroup(dm().db(), kind_, sn)) {
    msg::notify(kind_.itemInGroup);
    return;
  }
  if (!msg::ask(kind_.askDeleteItem)) return;
  deleteItem(dm().db(), kind_, sn);
  setAvailable();
}

ItemForm::ItemForm(const Kind& kind, const Captions& captions, bool modify, const QString& objectName,
                   const QString& title, QWidget* parent)
    : EditDialog(objectName, title, QStringLiteral("保存(F5)"), QStringLiteral("退出(Esc)"), parent),
      kind_(kind),
      modify_(modify) {
  edtName = addField(captions.nameLabel, new QLineEdit(this));
  edtName->setMaxLength(16);
  inputfilter::install(edtName);
  edtTm = addField(captions.tmLabel, new QLineEdit(this));
  edtTm->setMaxLength(8);
  // Digits or nothing: the pattern accepts an empty field, and the entry is handed on as text, so
  // 007 is passed as 007 and not as 7.
  edtTm->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,8}"), edtTm));
  addRow({}, new QLabel(QStringLiteral("说明：编码用于组建商品条码,建议输入数字"), this));
}

void ItemForm::setItem(const QString& itemSn, const QString& name, const QString& tm) {
  itemSn_ = itemSn;
  name_ = name;
  tm_ = tm;
}

void ItemForm::FormActivate() {
  // An add form starts empty each time; a modify form shows what setItem() last stored, so unsaved
  // typing is not carried over.
  edtName->setText(modify_ ? name_ : QString());
  edtTm->setText(modify_ ? tm_ : QString());
  edtName->setFocus();
}

void ItemForm::save() {
  if (modify_)
    modifyItem(dm().db(), kind_, itemSn_, edtName->text(), edtTm->text());
  else
    addItem(dm().db(), kind_, edtName->text(), edtTm->text());
}

}  // namespace groups
