/*
 * Builds the entry dialog for an employee and stores a new one. The constructor lays out the
 * controls, FormActivate() resets them for a fresh entry, and input() turns them into the
 * EmployeeInput that save() passes to employees::addEmployee. After storing, refreshQuery() brings
 * the Q_User dataset up to date. The list position of the commission method doubles as its number,
 * so the order of those items matters.
 */
#include "shell/admin/user_add.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include "core/datamodule/datamodule.h"
#include "core/db/dialect.h"
#include "core/services/lookups.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/inputfilter.h"

TF_User_Add::TF_User_Add(QWidget* parent) : TF_User_Add("TF_User_Add", QStringLiteral("增加员工"), parent) {}

TF_User_Add::TF_User_Add(const QString& objectName, const QString& title, QWidget* parent)
    : EditDialog(objectName, title, {}, {}, parent) {
  edtName = addField(QStringLiteral("员工姓名："), new QLineEdit(this));
  edtName->setMaxLength(16);
  edtDuty = addField(QStringLiteral("所任职务："), new QLineEdit(this));
  edtDuty->setMaxLength(16);
  for (QLineEdit* e : {edtName, edtDuty}) inputfilter::install(e);
  comTcfs = addField(QStringLiteral("提成方式："), new QComboBox(this));
  // Item position equals method number: input() and the handler at the end of the constructor both
  // compare the index with 1.
  comTcfs->addItems({employees::methodText(0), employees::methodText(1)});
  edtTc = addField(QStringLiteral("提成比例："), new QDoubleSpinBox(this));
  edtTc->setDecimals(2);
  edtTc->setRange(0, 999.99);
  edtTc->setSuffix("%");
  edtTc->setToolTip(QStringLiteral("(例如,输入5表示提成5%)"));
  // Box and unit label sit in one widget because a form row takes a single field.
  auto* zdlrRow = new QWidget(this);
  auto* zl = new QHBoxLayout(zdlrRow);
  zl->setContentsMargins(0, 0, 0, 0);
  edtZdlr = new QSpinBox(zdlrRow);
  edtZdlr->setRange(0, 99999);
  zl->addWidget(edtZdlr);
  zl->addWidget(new QLabel(QStringLiteral("元开始提成"), zdlrRow));
  addRow(QStringLiteral("单个商品毛利超过："), zdlrRow);
  edtTele = addField(QStringLiteral("联系电话："), new QLineEdit(this));
  edtTele->setMaxLength(32);
  edtAddress = addField(QStringLiteral("联系地址："), new QLineEdit(this));
  edtAddress->setMaxLength(64);
  edtNote = addField(QStringLiteral("备        注："), new QLineEdit(this));
  edtNote->setMaxLength(100);
  auto* flags = new QWidget(this);
  auto* fl = new QHBoxLayout(flags);
  fl->setContentsMargins(0, 0, 0, 0);
  chkCg = new QCheckBox(QStringLiteral("进货管理"), flags);
  chkXs = new QCheckBox(QStringLiteral("销售管理"), flags);
  chkKc = new QCheckBox(QStringLiteral("库存管理"), flags);
  for (QCheckBox* c : {chkCg, chkXs, chkKc}) fl->addWidget(c);
  addRow(QStringLiteral("业务权限："), flags);
  chkJy = addField({}, new QCheckBox(QStringLiteral("禁用"), this));
  addRow({}, new QLabel(QStringLiteral("(被“禁用”的员工，做业务时将不再显示)"), this));
  comCk = addField(QStringLiteral("绑定仓库："), new CodeCombo(this));
  // The profit threshold can be edited only under method 1. Disabling the box keeps its value, and
  // input() reads it under either method.
  connect(comTcfs, qOverload<int>(&QComboBox::currentIndexChanged), this,
          [this](int i) { edtZdlr->setEnabled(i == 1); });
}

// Offers the warehouses the employee can be bound to. When lists are bound to warehouses, the rows
// are narrowed by the current operator's code and the entry for all warehouses is left out;
// otherwise that entry comes first with code "-1" and is therefore the one preselected.
void TF_User_Add::fillWarehouses() {
  const bool bound = listsBoundToWarehouses();
  SqlWhere where;
  if (bound) where = warehousesListing(state::curOperatorSn);
  ComboItems items;
  if (!bound) items.push_back({QStringLiteral("所有仓库"), {"-1"}});
  for (ComboItem& it : codeComboWhereItems(dm().db(), "qmx_ckxx", "ck_name", "ck_sn", "id", where, {}))
    items.push_back(it);
  comCk->setItems(items);
  comCk->setCurrentIndex(comCk->count() > 0 ? 0 : -1);
  // The label goes with its box: without warehouse binding there is nothing to choose.
  form->setRowVisible(comCk, settings::isTrue(settings::csShtc));
}

void TF_User_Add::FormActivate() {
  for (QLineEdit* e : {edtName, edtDuty, edtTele, edtAddress, edtNote}) e->clear();
  comTcfs->setCurrentIndex(0);
  edtTc->setValue(0);
  edtZdlr->setValue(0);
  // Needed besides the index reset: Qt signals an index change only when the index really changes.
  // On the first showing it is already 0, the handler does not run, and the box would stay
  // enabled.
  edtZdlr->setEnabled(false);
  for (QCheckBox* c : {chkCg, chkXs, chkKc}) c->setChecked(true);
  chkJy->setChecked(false);
  fillWarehouses();
  comCk->setEnabled(true);
  edtName->setFocus();
}

employees::EmployeeInput TF_User_Add::input() const {
  employees::EmployeeInput in;
  in.name = edtName->text();
  in.duty = edtDuty->text();
  // Anything but index 1, including -1 for no selection, counts as method 0.
  in.method = comTcfs->currentIndex() == 1 ? 1 : 0;
  in.rate = edtTc->value();
  in.threshold = edtZdlr->value();
  in.tele = edtTele->text();
  in.address = edtAddress->text();
  in.note = edtNote->text();
  in.cg = chkCg->isChecked();
  in.xs = chkXs->isChecked();
  in.kc = chkKc->isChecked();
  in.disabled = chkJy->isChecked();
  // Code and displayed name are both handed on, so they must come from the same selected item.
  in.ckSn = comCk->code();
  in.ckName = comCk->currentText();
  return in;
}

void TF_User_Add::refreshQuery() {
  db::Dataset& q = dm().dataset("Q_User");
  // A query that is not open has no rows on display to update, so it is left closed.
  if (q.isActive()) q.refresh();
}

void TF_User_Add::save() {
  employees::addEmployee(dm().db(), input());
  refreshQuery();
}
