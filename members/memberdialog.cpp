/*
 * Base of the member dialogs: on opening it reads the member memberSn with level and method names,
 * shows them in a label and then lets the subclass prepare its own fields.
 */
#include "members/memberdialog.h"

#include <QLabel>

#include "core/datamodule/datamodule.h"
#include "platform/base/numberformat.h"

MemberDialog::MemberDialog(const QString& objectName, const QString& title, QWidget* parent)
    : EditDialog(objectName, title, QStringLiteral("确定(F5)"), QStringLiteral("退出(Esc)"), parent) {
  lblMember = addField(QString(), new QLabel(this));
}

void MemberDialog::FormActivate() {
  // Left joins keep the member row even when its level or method no longer exists.
  member_ = dm().db().query(
      QStringLiteral("select a.*, b.hl_name, c.hh_name from qmx_hyxx a left join qmx_hyfl b on b.hl_sn=a.hl_sn "
                     "left join qmx_hyyh c on c.hh_sn=a.hh_sn where a.hy_sn=? order by a.id limit 1"),
      {memberSn});
  // The seven texts go into one arg call, so a "%1" inside a name is not replaced in turn.
  if (!member_.empty())
    lblMember->setText(QStringLiteral("会员卡号：%1    会员姓名：%2\n会员等级：%3    优惠类型：%4\n"
                                      "会员积分：%5    卡内余额：%6    累计消费：%7")
                           .arg(member_.text(0, "hy_bh"), member_.text(0, "hy_name"), member_.text(0, "hl_name"),
                                member_.text(0, "hh_name"), num::plainNumber(member_.number(0, "hy_jf")),
                                QString::number(member_.number(0, "hy_zhje"), 'f', 2),
                                QString::number(member_.number(0, "hy_zje"), 'f', 2)));
  clearFields();
}
