/*
 * Edits the points one product earns per piece sold, for both the add dialog and its modify
 * variant. The opener sets goodsSn, and classFiltered when adding, before activation; save then
 * writes the points and answers with "1" in state::editMode.
 */
#include "members/hyksz_add.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>

#include "core/datamodule/datamodule.h"
#include "core/state/state.h"
#include "members/rules/cardsettings.h"
#include "platform/base/messages.h"

TF_Hyksz_Add::TF_Hyksz_Add(QWidget* parent) : TF_Hyksz_Add("TF_Hyksz_Add", parent) {}

// The object name is a parameter so that the modify variant gets its own name with the same
// layout.
TF_Hyksz_Add::TF_Hyksz_Add(const QString& objectName, QWidget* parent)
    : EditDialog(objectName, QStringLiteral("特殊商品积分"), QStringLiteral("确定(F5)"), QStringLiteral("退出(Esc)"), parent) {
  lblGoods = addField(QString(), new QLabel(this));
  auto* row = new QWidget(this);
  auto* l = new QHBoxLayout(row);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(new QLabel(QStringLiteral("该商品消费一件积"), row));
  edtPoints = new QSpinBox(row);
  edtPoints->setRange(-99999999, 99999999);
  l->addWidget(edtPoints);
  l->addWidget(new QLabel(QStringLiteral("分"), row));
  l->addStretch(1);
  addRow(QString(), row);
  chkClass = addField(QString(), new QCheckBox(QStringLiteral("将此项特殊商品作用于该类别中所有商品"), this));
  connect(chkClass, &QCheckBox::toggled, this, [](bool on) {
    if (on) msg::notify(QStringLiteral("此设置将作用于该类别的所有商品，请慎重选择！"));
  });
}

void TF_Hyksz_Add::FormActivate() {
  const db::ResultSet r = dm().db().query(QStringLiteral("select * from qmx_goods where g_sn=?"), {goodsSn});
  if (r.empty()) return;
  lblGoods->setText(QStringLiteral("商品编号：%1\n商品名称：%2\n款型说明：%3\n单位：%4\n生产厂商：%5\n颜色：%6\n当前库存：%7\n备注：%8")
                        .arg(r.text(0, "g_sn"), r.text(0, "g_name"), r.text(0, "gg_name"), r.text(0, "dw_name"),
                             r.text(0, "g_sccs"), r.text(0, "color_name"), r.text(0, "g_kc"), r.text(0, "g_bz")));
  // A new entry starts at 0; a modified one shows its stored points, with int() dropping a
  // fraction, so 12.7 appears as 12.
  edtPoints->setValue(modifying() ? int(r.number(0, "g_tsjf")) : 0);
  const QSignalBlocker quiet(chkClass);
  chkClass->setChecked(false);
  // When adding, the class box needs a class filter in the opener; when modifying, it is open
  // regardless.
  chkClass->setEnabled(modifying() || classFiltered);
  edtPoints->setFocus();
}

void TF_Hyksz_Add::save() {
  members::setSpecialPoints(dm().db(), goodsSn, edtPoints->value(), chkClass->isChecked());
  // Reached only if setSpecialPoints did not throw, so the opener reloads after a real save.
  state::editMode = QStringLiteral("1");
}
