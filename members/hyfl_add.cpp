/*
 * Provides the entry form for a member level: name, discount and points range. FormActivate sets
 * the start values, input() gathers the fields, and save() stores a new level and then refreshes
 * the Q_Hyfl dataset. TF_Hyfl_Modi shares the fields, input() and refreshLevels.
 */
#include "members/hyfl_add.h"

#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>

#include "core/datamodule/datamodule.h"

TF_Hyfl_Add::TF_Hyfl_Add(QWidget* parent) : TF_Hyfl_Add("TF_Hyfl_Add", QStringLiteral("增加会员等级"), parent) {}

TF_Hyfl_Add::TF_Hyfl_Add(const QString& objectName, const QString& title, QWidget* parent)
    : EditDialog(objectName, title, QStringLiteral("保存(F5)"), QStringLiteral("退出(Esc)"), parent) {
  edtName = addField(QStringLiteral("级别名称："), new QLineEdit(this));
  edtName->setMaxLength(32);
  auto* zk = new QWidget(this);
  auto* zl = new QHBoxLayout(zk);
  zl->setContentsMargins(0, 0, 0, 0);
  edtZk = new QLineEdit(zk);
  edtZk->setMaxLength(5);
  edtZk->setValidator(new QDoubleValidator(-99.99, 99.99, 2, edtZk));
  zl->addWidget(edtZk);
  zl->addWidget(new QLabel(QStringLiteral("1表示无折扣，\n0.8表示八折"), zk));
  addRow(QStringLiteral("级别折扣："), zk);
  auto* range = new QWidget(this);
  auto* rl = new QHBoxLayout(range);
  rl->setContentsMargins(0, 0, 0, 0);
  edtJfxx = new QLineEdit(range);
  edtJfsx = new QLineEdit(range);
  for (QLineEdit* e : {edtJfxx, edtJfsx}) {
    e->setMaxLength(9);
    // The lower bound has one digit fewer than the upper one, because the minus sign takes one of
    // the 9 places.
    e->setValidator(new QIntValidator(-99999999, 999999999, e));
  }
  rl->addWidget(edtJfxx);
  rl->addWidget(new QLabel(QStringLiteral("至"), range));
  rl->addWidget(edtJfsx);
  addRow(QStringLiteral("积分区间："), range);
}

void TF_Hyfl_Add::FormActivate() {
  edtName->clear();
  edtZk->setText(QStringLiteral("1"));
  edtJfxx->setText(QStringLiteral("1"));
  edtJfsx->setText(QStringLiteral("1"));
  edtName->setFocus();
}

// The discount is handed on as typed text, while an empty points field becomes 0 through
// toLongLong.
members::LevelInput TF_Hyfl_Add::input() const {
  return {edtName->text(), edtZk->text(), edtJfxx->text().toLongLong(), edtJfsx->text().toLongLong()};
}

void TF_Hyfl_Add::refreshLevels() {
  db::Dataset& q = dm().dataset("Q_Hyfl");
  // Only an open dataset is refreshed; saving does not open a closed one.
  if (q.isActive()) q.refresh();
}

void TF_Hyfl_Add::save() {
  members::addLevel(dm().db(), input());
  refreshLevels();
}
