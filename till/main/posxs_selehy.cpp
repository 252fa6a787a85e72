/*
 * Passes a typed member key and password to the till session, which alone decides whether the
 * member is taken. FormActivate blanks both fields, and btnOKClick, reached by the button or by
 * confirmKey, closes the dialog unless the session refuses. Only a reference to the session is
 * kept, so it must outlive the dialog.
 */
#include "till/main/posxs_selehy.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/state/state.h"
#include "platform/ui/inputfilter.h"
#include "till/rules/session.h"

TF_Posxs_SeleHy::TF_Posxs_SeleHy(till::TillSession& session, QWidget* parent)
    : BaseDialog(parent), session_(session) {
  setObjectName("TF_Posxs_SeleHy");
  setWindowTitle(QStringLiteral("选择会员"));
  auto* v = new QVBoxLayout(this);
  auto* g = new QGridLayout;
  tbh = new QLineEdit(this);
  tbh->setObjectName("tbh");
  tbh->setMaxLength(32);
  inputfilter::install(tbh);
  tpwd = new QLineEdit(this);
  tpwd->setObjectName("tpwd");
  tpwd->setMaxLength(16);
  tpwd->setEchoMode(QLineEdit::Password);
  g->addWidget(new QLabel(QStringLiteral("会员卡号或电话："), this), 0, 0, Qt::AlignRight);
  g->addWidget(tbh, 0, 1);
  g->addWidget(new QLabel(QStringLiteral("请输入会员密码："), this), 1, 0, Qt::AlignRight);
  g->addWidget(tpwd, 1, 1);
  v->addLayout(g);
  auto* note = new QLabel(QStringLiteral("若会员编号为空，则删除已选会员"), this);
  note->setStyleSheet("color: blue");
  v->addWidget(note);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  btnOK = new QPushButton(QStringLiteral("确定(F5)"), this);
  btnCancel = new QPushButton(QStringLiteral("取消(Esc)"), this);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  v->addLayout(buttons);
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  resize(380, 160);
}

void TF_Posxs_SeleHy::FormActivate() {
  tbh->clear();
  tpwd->clear();
  // This text is shared between dialogs; a stock figure left by the size picker would otherwise
  // still stand in it.
  state::handOverText.clear();
  tbh->setFocus();
}

bool TF_Posxs_SeleHy::btnOKClick() {
  // Every answer but Refused closes the dialog. After a refusal the typed text stays for another
  // try.
  if (session_.chooseMember(tbh->text(), tpwd->text(), now()) == till::MemberChoice::Refused) return false;
  accept();
  return true;
}
