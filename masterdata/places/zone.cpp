#include "masterdata/places/zone.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "masterdata/places/zones.h"
#include "platform/base/messages.h"
#include "platform/ui/guard.h"

TF_Zone::TF_Zone(QWidget* parent) : ListScreen("TF_Zone", QStringLiteral("基本资料设置"), "Q_Zone", parent) {
  setColumns({{"z_sn", QStringLiteral("编号")},
              {"z_name", QStringLiteral("所属地区")},
              {"z_jm", QStringLiteral("简码")},
              {"z_default", QStringLiteral("默认选择")}});
  setQuickSearch(QStringLiteral("输入地区信息查询："), {"z_sn", "z_name", "z_jm"}, &zones::searchKey, true);
  btnAdd = addButton(QStringLiteral("添加"), [this] { btnAddClick(); });
  btnModi = addButton(QStringLiteral("修改"), [this] { btnModiClick(); });
  addButton(QStringLiteral("删除"), [this] { btnDelClick(); });
  addButton(QStringLiteral("退出"), [this] { closeKey(); });
  setDoubleClick([this] { btnModiClick(); });

  // The search row, the grid and the edit panel sit on the form's one tab.
  auto* tabs = new QTabWidget(this);
  auto* page = new QWidget(tabs);
  auto* pageLayout = new QVBoxLayout(page);
  tabs->addTab(page, QStringLiteral("所属地区设置"));
  auto* outer = static_cast<QVBoxLayout*>(layout());
  QLayoutItem* searchRow = outer->takeAt(1);
  pageLayout->addLayout(searchRow->layout());
  delete searchRow;
  pageLayout->addWidget(grid(), 1);
  outer->addWidget(tabs, 1);

  panel = new QGroupBox(page);
  auto* form = new QFormLayout(panel);
  edtName = new QLineEdit(panel);
  edtName->setMaxLength(16);
  form->addRow(QStringLiteral("所属地区："), edtName);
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
  connect(ok, &QPushButton::clicked, this, [this] { ui::guard(this, [this] { btnOKClick(); }); });
  connect(cancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
  pageLayout->addWidget(panel);
  setEditing(false);
}

void TF_Zone::FormActivate() {
  setEditing(false);
  setSearchText({});
  openList(QStringLiteral("select * from qmx_zone order by id"));
}

bool TF_Zone::editing() const { return !panel->isHidden(); }

void TF_Zone::setEditing(bool on) {
  panel->setVisible(on);
  btnAdd->setEnabled(!on);
  btnModi->setEnabled(!on);
  if (on) edtName->setFocus();
}

void TF_Zone::btnAddClick() {
  editId_ = -1;
  edtName->clear();
  chkDefault->setChecked(false);
  setEditing(true);
}

void TF_Zone::btnModiClick() {
  if (!hasRows() || editing()) return;
  editId_ = currentValue("id").toLongLong();
  edtName->setText(currentText("z_name"));
  chkDefault->setChecked(currentValue("z_default").toInt() != 0);
  setEditing(true);
}

void TF_Zone::btnOKClick() {
  if (editId_ < 0) {
    const QString sn = zones::addZone(dm().db(), edtName->text(), chkDefault->isChecked());
    reopen();
    focusRow("z_sn", sn);
  } else {
    zones::modifyZone(dm().db(), editId_, edtName->text(), chkDefault->isChecked());
    reopen();
  }
  setEditing(false);
}

void TF_Zone::btnCancelClick() { setEditing(false); }

void TF_Zone::btnDelClick() {
  if (!hasRows()) return;
  zones::checkZoneDeletable(dm().db(), currentText("z_name"));
  if (!msg::ask(QStringLiteral("您确定要删除当前地区吗！"), msg::kNoticeTitle)) return;
  zones::deleteZone(dm().db(), currentValue("id").toLongLong());
  reopen();
}
