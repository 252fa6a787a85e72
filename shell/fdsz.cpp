/*
 * Edits the number and name of one branch, held in the first row of qmx_fd. Each time the dialog
 * is shown the fields are reloaded from that row, so text left from a cancelled edit does not
 * survive. Confirming checks both fields for blanks, cleans the text, writes inside a transaction
 * and closes the dialog.
 */
#include "shell/fdsz.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/datamodule/datamodule.h"
#include "core/services/text.h"
#include "platform/base/messages.h"
#include "platform/ui/guard.h"
#include "platform/ui/inputfilter.h"
#include "shell/rules/firstrow.h"

TF_Fdsz::TF_Fdsz(QWidget* parent) : BaseDialog(parent) {
  setObjectName("TF_Fdsz");
  setWindowTitle(QStringLiteral("分店名设置"));
  edtSn = new QLineEdit(this);
  edtSn->setObjectName("edtSn");
  edtSn->setMaxLength(8);
  edtName = new QLineEdit(this);
  edtName->setObjectName("edtName");
  edtName->setMaxLength(64);
  inputfilter::install(edtSn);
  inputfilter::install(edtName);
  btnOK = new QPushButton(QStringLiteral("确定(F5)"), this);
  btnOK->setObjectName("btnOK");
  btnExit = new QPushButton(QStringLiteral("退出(Esc)"), this);
  btnExit->setObjectName("btnExit");
  auto* g = new QGridLayout(this);
  g->addWidget(new QLabel(QStringLiteral("分店编号："), this), 0, 0);
  g->addWidget(edtSn, 0, 1);
  g->addWidget(new QLabel(QStringLiteral("分店名称："), this), 1, 0);
  g->addWidget(edtName, 1, 1);
  g->addWidget(new QLabel(QStringLiteral("提示：分店编号不能与其他分店编号重复"), this), 2, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addWidget(btnExit);
  g->addLayout(buttons, 3, 0, 1, 2);
  ui::connectGuarded(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnExit, &QPushButton::clicked, this, [this] { reject(); });
}

void TF_Fdsz::showEvent(QShowEvent* e) {
  BaseDialog::showEvent(e);
  // The load reads the database, so it runs inside the guard and not bare in Qt's event delivery.
  ui::guard(this, [this] { FormActivate(); });
}

void TF_Fdsz::FormActivate() {
  const db::ResultSet rs = dm().db().query("select fd_sn,fd_name from qmx_fd order by id limit 1");
  // Values are taken by position, so the select must keep fd_sn first and fd_name second. An empty
  // table leaves both fields blank.
  edtSn->setText(rs.rows.empty() ? QString() : db::valueText(rs.rows[0][0]));
  edtName->setText(rs.rows.empty() ? QString() : db::valueText(rs.rows[0][1]));
}

void TF_Fdsz::btnOKClick() {
  if (edtSn->text().trimmed().isEmpty()) {
    msg::notify(QStringLiteral("分店编号不能为空，请重新输入！"));
    return;
  }
  if (edtName->text().trimmed().isEmpty()) {
    msg::notify(QStringLiteral("分店名称不能为空，请重新输入！"));
    return;
  }
  const QString sn = sanitizeText(edtSn->text());
  const QString name = sanitizeText(edtName->text());
  db::Database& db = dm().db();
  // The commit comes before the success message and accept(). If the write or the commit throws,
  // neither is reached and the dialog stays open with the typed text.
  db::ScopedTransaction tx(db);
  firstrow::write(db, "qmx_fd", {{"fd_sn", sn}, {"fd_name", name}}, {{"fd_dcrq", QString("")}});
  tx.commit();
  msg::notify(QStringLiteral("保存成功！"));
  accept();
}
