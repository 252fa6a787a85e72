/*
 * Builds a list screen whose rows are edited in a panel under the grid, and leaves the writes to
 * the derived class. editId_ ties one edit together: opening the panel sets it, to -1 for a new
 * row or to the current row's id, and btnOKClick picks addRow or modifyRow by it. Whether an edit
 * is running is read from the panel's own hidden state, so setEditing is the one place that starts
 * or ends it.
 */
#include "coreui/lists/panellist.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/base/messages.h"
#include "platform/ui/guard.h"

namespace lists {

void PanelList::setDeleteRule(const QString& question, std::function<void(db::Database&, const QString& name)> check,
                              std::function<void(db::Database&, qint64 id)> remove) {
  ListScreen::setDeleteRule({.keyField = fields_.name,
                             .question = question,
                             .questionTitle = msg::kNoticeTitle,
                             .check = std::move(check),
                             .remove = [this, remove = std::move(remove)](db::Database& db, const QString&) {
                               // The key handed in is the name and is ignored; the row to delete
                               // is the one current when this runs, by its id.
                               remove(db, currentValue("id").toLongLong());
                             }});
}

PanelList::PanelList(const QString& objectName, const QString& title, const QString& datasetName,
                     const QString& tabCaption, const QString& nameCaption, int nameLength, const Fields& fields,
                     QWidget* parent)
    : ListScreen(objectName, title, datasetName, parent), fields_(fields) {
  btnAdd = addButton(QStringLiteral("添加"), [this] { btnAddClick(); });
  btnModi = addButton(QStringLiteral("修改"), [this] { btnModiClick(); });
  setDoubleClick([this] { btnModiClick(); });

  auto* tabs = new QTabWidget(this);
  auto* page = new QWidget(tabs);
  page_ = new QVBoxLayout(page);
  tabs->addTab(page, tabCaption);
  page_->addWidget(grid(), 1);
  static_cast<QVBoxLayout*>(layout())->addWidget(tabs, 1);

  panel = new QGroupBox(page);
  auto* form = new QFormLayout(panel);
  edtName = new QLineEdit(panel);
  edtName->setMaxLength(nameLength);
  form->addRow(nameCaption, edtName);
  chkDefault = new QCheckBox(QStringLiteral("默认选择"), panel);
  form->addRow({}, chkDefault);
  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("确定"), panel);
  auto* cancel = new QPushButton(QStringLiteral("退出"), panel);
  for (QPushButton* b : {ok, cancel}) {
    // Push buttons in a QDialog are auto-default, so Enter in edtName could otherwise click one of
    // them.
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  form->addRow(buttons);
  ui::connectGuarded(ok, &QPushButton::clicked, this, &PanelList::btnOKClick);
  connect(cancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
  page_->addWidget(panel);
  // Touches btnAdd, btnModi and panel, so it has to follow their creation.
  setEditing(false);
}

void PanelList::moveSearchRowOntoTab() {
  auto* outer = static_cast<QVBoxLayout*>(layout());
  // Item 1 must be the quick-search row at the time of the call; whatever stands there is taken
  // out of the outer layout.
  QLayoutItem* searchRow = outer->takeAt(1);
  // A layout moved between parents keeps widgets the new parent never lays
  // out: the row is rebuilt on the tab with the same widgets instead.
  auto* row = new QHBoxLayout;
  if (QLayout* old = searchRow->layout()) {
    while (QLayoutItem* item = old->takeAt(0)) {
      if (QWidget* w = item->widget()) row->addWidget(w, qobject_cast<QLineEdit*>(w) ? 1 : 0);
      // takeAt hands over the item, and deleting it leaves its widget alive on the new row.
      delete item;
    }
  }
  delete searchRow;
  page_->insertLayout(0, row);
}

// isHidden reflects setVisible on the panel itself, while isVisible would also be false as long as
// the window is not shown.
bool PanelList::editing() const { return !panel->isHidden(); }

void PanelList::setEditing(bool on) {
  panel->setVisible(on);
  btnAdd->setEnabled(!on);
  btnModi->setEnabled(!on);
  if (on) edtName->setFocus();
}

void PanelList::btnAddClick() {
  editId_ = -1;
  edtName->clear();
  chkDefault->setChecked(false);
  setEditing(true);
}

void PanelList::btnModiClick() {
  // A double click gets here even with btnModi disabled; without the editing() test it would
  // overwrite what is being typed.
  if (!hasRows() || editing()) return;
  // The id is kept from here on, so moving to another grid row during the edit does not change
  // which row is saved.
  editId_ = currentValue("id").toLongLong();
  edtName->setText(currentText(fields_.name));
  chkDefault->setChecked(currentValue(fields_.flag).toInt() != 0);
  setEditing(true);
}

void PanelList::btnOKClick() {
  if (editId_ < 0) {
    const QString code = addRow(edtName->text(), chkDefault->isChecked());
    // The added row can be focused only once the list has been read again.
    reopen();
    focusRow(fields_.code, code);
  } else {
    modifyRow(editId_, edtName->text(), chkDefault->isChecked());
    reopen();
  }
  // An exception from addRow or modifyRow skips this line, so the panel stays open with the typed
  // text.
  setEditing(false);
}

void PanelList::btnCancelClick() { setEditing(false); }

}  // namespace lists
