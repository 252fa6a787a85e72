/*
 * Asks the operator to confirm before columns are rearranged and leaves the answer in
 * state::gridHintAck: showing the dialog clears it, confirming sets it to "1" and accepts, and
 * leaving rejects without touching it.
 */
#include "coreui/gridmsg.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/state/state.h"
#include "platform/ui/guard.h"

TF_GridMsg::TF_GridMsg() {
  setWindowTitle(QStringLiteral("列表信息界面布局调整操作提示"));
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  auto* lay = new QVBoxLayout(this);
  for (const char* line : {"操作提示：", "您可以用鼠标调整当前列表中的列的宽度，", "可以使用鼠标移动列的位置。"})
    lay->addWidget(new QLabel(QString::fromUtf8(line)));
  auto* last = new QLabel(QStringLiteral(
      "调整结束后使用<span style=\"color:blue; font-weight:bold; font-size:large\">鼠标右键</span>保存调整的结果。"));
  last->setTextFormat(Qt::RichText);
  lay->addWidget(last);
  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("确定(F5)"));
  auto* quit = new QPushButton(QStringLiteral("退出(Esc)"));
  ok->setObjectName("btnOK");
  quit->setObjectName("btnExit");
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(quit);
  lay->addLayout(buttons);
  ui::connectGuarded(ok, &QPushButton::clicked, this, &TF_GridMsg::confirmKey);
  ui::connectGuarded(quit, &QPushButton::clicked, this, &TF_GridMsg::closeKey);
  // Ties the dialog to the layout's size hint, so the operator cannot resize it.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TF_GridMsg::confirmKey() {
  // Set before accept(), so whatever runs once the dialog closes already reads the answer.
  state::gridHintAck = "1";
  accept();
}

void TF_GridMsg::closeKey() { reject(); }

bool TF_GridMsg::event(QEvent* e) {
  // Only a confirmation in this showing counts. (Activation events may
  // arrive after the operator already answered, so the showing decides.)
  if (e->type() == QEvent::Show) state::gridHintAck.clear();
  // The base class still gets every event, the show event included; the clearing above only adds
  // to its handling.
  return BaseDialog::event(e);
}
