/*
 * Edits a role's name and its tree of rights, for a new or an existing role depending on
 * state::editMode. The rights travel as one text per module, matched by position: tree roots,
 * loaded columns and the saved list all follow the order of righttree::modules(). Changing that
 * order in one place alone would assign rights to the wrong module.
 */
#include "shell/role_add.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/services/righttree.h"
#include "core/state/state.h"
#include "coreui/lists/checktree.h"
#include "platform/ui/forms.h"
#include "platform/ui/inputfilter.h"
#include "shell/rules/operators.h"
#include "shell/role.h"

TF_Role_Add::TF_Role_Add(QWidget* parent) : EditDialog("TF_Role_Add", QStringLiteral("增加角色"), {}, {}, parent) {
  edtName = addField(QStringLiteral("角色名称："), new QLineEdit(this));
  edtName->setMaxLength(16);
  inputfilter::install(edtName);
  auto* group = new QGroupBox(QStringLiteral("操作权限"), this);
  auto* box = new QVBoxLayout(group);
  tree = new lists::CheckTree(group);
  tree->setMinimumHeight(360);
  box->addWidget(tree);
  chkAll = new QCheckBox(QStringLiteral("全选"), group);
  box->addWidget(chkAll);
  tree->bindSelectAll(chkAll);
  addRow({}, group);
}

void TF_Role_Add::setChkTree() {
  tree->clearTree();
  for (const righttree::Module& m : righttree::modules()) tree->addRoot(m.caption, m.positions);
}

QStringList TF_Role_Add::rightsFromTree() const {
  QStringList out;
  for (int r = 0; r < tree->rootCount(); ++r) out << tree->states(r);
  return out;
}

void TF_Role_Add::FormActivate() {
  edtName->clear();
  setChkTree();
  // Drops the id of an earlier edit; only the modify branch sets a real one.
  id_ = -1;
  if (state::editMode == QLatin1String("modi")) {
    const TF_Role& list = forms::get<TF_Role>();
    id_ = list.currentValue("id").toLongLong();
    edtName->setText(list.currentText("r_name"));
    const auto& modules = righttree::modules();
    for (size_t r = 0; r < modules.size(); ++r) tree->setStates(int(r), list.currentText(modules[r].key));
    // The check box is bound to the tree, so it is cleared silently to keep the states just loaded
    // from being changed along with it.
    chkAll->blockSignals(true);
    chkAll->setChecked(false);
    chkAll->blockSignals(false);
  } else {
    // The tree is checked explicitly as well, since a box that is already checked emits no signal
    // and the rebuilt tree would miss it.
    chkAll->setChecked(true);
    tree->setAllChecked(true);
  }
  edtName->setFocus();
}

void TF_Role_Add::save() {
  if (state::editMode == QLatin1String("modi"))
    operators::modifyRole(dm().db(), id_, edtName->text(), rightsFromTree());
  else
    operators::addRole(dm().db(), edtName->text(), rightsFromTree());
  if (forms::exists<TF_Role>()) forms::get<TF_Role>().reopen();
}
