#include "stock/cfkb/qcjz_dele.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/state/dates.h"
#include "core/state/state.h"
#include "platform/base/messages.h"
#include "platform/ui/guard.h"
#include "stock/rules/qckc_opening.h"

TF_Qcjz_Dele::TF_Qcjz_Dele(QWidget* parent) : BaseDialog(parent) {
  setObjectName("TF_Qcjz_Dele");
  setWindowTitle(QStringLiteral("批量删除期初建账商品"));
  resize(560, 360);
  lcount = new QLabel(this);
  result = new QPlainTextEdit(this);
  result->setReadOnly(true);
  auto* ok = new QPushButton(QStringLiteral("确认删除(F5)"), this);
  auto* close = new QPushButton(QStringLiteral("退出(Esc)"), this);
  ui::connectGuarded(ok, &QPushButton::clicked, this, [this] { btnDeleClick(); });
  ui::connectGuarded(close, &QPushButton::clicked, this, [this] { reject(); });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(close);
  auto* l = new QVBoxLayout(this);
  l->addWidget(lcount);
  l->addWidget(result, 1);
  l->addLayout(buttons);
}

void TF_Qcjz_Dele::prepare(const QStringList& goods, const QString& warehouseSn) {
  goods_ = goods;
  warehouseSn_ = warehouseSn;
  deleted = 0;
  lcount->setText(QStringLiteral("选中商品：") + QString::number(goods.size()) + QStringLiteral(" 个"));
  result->clear();
}

void TF_Qcjz_Dele::btnDeleClick() {
  if (!msg::ask(QStringLiteral("您确定要删除选中期初建账商品信息吗！"))) return;
  result->clear();
  const stock::OpeningDeletion d =
      stock::deleteOpenings(dm().ADOConn, goods_, warehouseSn_, dates::today(), state::curOperatorName);
  for (const QString& line : d.refused) result->appendPlainText(line);
  deleted += d.deleted;
  goods_.clear();
  msg::notify(stock::openingDeletionSummary(d));
}
