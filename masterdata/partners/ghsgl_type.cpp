#include "masterdata/partners/ghsgl_type.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "masterdata/partners/partners.h"
#include "platform/base/messages.h"
#include "platform/ui/guard.h"
#include "platform/ui/inputfilter.h"

TF_Ghsgl_Type::TF_Ghsgl_Type(QWidget* parent)
    : ListScreen("TF_Ghsgl_Type", QStringLiteral("基本资料设置"), "Q_GhsType", parent) {
  setColumns({{"gt_sn", QStringLiteral("编号")},
              {"gt_name", QStringLiteral("供货商类型")},
              {"gt_default", QStringLiteral("默认选择")}});
  btnAdd = addButton(QStringLiteral("添加"), [this] { btnAddClick(); });
  btnModi = addButton(QStringLiteral("修改"), [this] { btnModiClick(); });
  addButton(QStringLiteral("删除"), [this] { btnDelClick(); });
  addButton(QStringLiteral("退出"), [this] { btnExitClick(); });
  setDoubleClick([this] { btnModiClick(); });

  auto* tabs = new QTabWidget(this);
  auto* page = new QWidget(tabs);
  auto* pageLayout = new QVBoxLayout(page);
  tabs->addTab(page, QStringLiteral("供货商类型设置"));
  pageLayout->addWidget(grid(), 1);
  static_cast<QVBoxLayout*>(layout())->addWidget(tabs, 1);

  panel = new QGroupBox(page);
  auto* form = new QFormLayout(panel);
  edtName = new QLineEdit(panel);
  edtName->setMaxLength(32);
  inputfilter::install(edtName);
  form->addRow(QStringLiteral("供货商类型："), edtName);
  chkDefault = new QCheckBox(QStringLiteral("默认选择"), panel);
  form->addRow({}, chkDefault);
  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("确定"), panel);
  auto* cancel = new QPushButton(QStringLiteral("退出"), panel);
  for (QPushButton* b : {ok, cancel}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  form->addRow(buttons);
  ui::connectGuarded(ok, &QPushButton::clicked, this, &TF_Ghsgl_Type::btnOKClick);
  connect(cancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
  pageLayout->addWidget(panel);
  resize(520, 420);
  setEditing(false);
}

void TF_Ghsgl_Type::FormActivate() {
  setEditing(false);
  openList(QStringLiteral("select * from qmx_ghstype order by id"));
}

bool TF_Ghsgl_Type::editing() const { return !panel->isHidden(); }

void TF_Ghsgl_Type::setEditing(bool on) {
  panel->setVisible(on);
  btnAdd->setEnabled(!on);
  btnModi->setEnabled(!on);
  if (on) edtName->setFocus();
}

void TF_Ghsgl_Type::btnAddClick() {
  editId_ = -1;
  edtName->clear();
  chkDefault->setChecked(false);
  setEditing(true);
}

void TF_Ghsgl_Type::btnModiClick() {
  if (!hasRows() || editing()) return;
  editId_ = currentValue("id").toLongLong();
  edtName->setText(currentText("gt_name"));
  chkDefault->setChecked(currentValue("gt_default").toInt() != 0);
  setEditing(true);
}

void TF_Ghsgl_Type::btnOKClick() {
  if (editId_ < 0) {
    const QString sn = partners::addSupplierType(dm().db(), edtName->text(), chkDefault->isChecked());
    reopen();
    focusRow("gt_sn", sn);
  } else {
    partners::modifySupplierType(dm().db(), editId_, edtName->text(), chkDefault->isChecked());
    reopen();
  }
  setEditing(false);
}

void TF_Ghsgl_Type::btnCancelClick() { setEditing(false); }

void TF_Ghsgl_Type::btnDelClick() {
  if (!hasRows()) return;
  partners::checkSupplierTypeDeletable(dm().db(), currentText("gt_name"));
  if (!msg::ask(QStringLiteral("您确定要删除当前类型吗！"), msg::kNoticeTitle)) return;
  partners::deleteSupplierType(dm().db(), currentValue("id").toLongLong());
  reopen();
}

void TF_Ghsgl_Type::btnExitClick() {
  // The focused type goes back to the opening dialog, even when only looked at.
  handedBack = hasRows();
  chosenName = hasRows() ? currentText("gt_name") : QString();
  accept();
}
