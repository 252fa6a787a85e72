/*
 * Asks for confirmation and then recalculates the partner ledger for the partner filtered on the
 * screen that opened it, or for everyone when no partner was entered. The calling screen has to
 * set the screen pointer before the dialog runs, and success is reported back through
 * state::editMode.
 */
#include "finance/ledgers/yskgl_js.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/state/dates.h"
#include "core/state/state.h"
#include "finance/ledgers/yskgl.h"
#include "finance/rules/ledgers.h"
#include "platform/base/messages.h"

LedgerRecalcDialog::LedgerRecalcDialog(const QString& objectName, bool customer, QWidget* parent)
    : EditDialog(objectName, finance::ledgerSide(customer).recalcTitle, QStringLiteral("确定(F5)"),
                 QStringLiteral("退出(Esc)"), parent),
      customer_(customer) {
  ghsname = addField(customer ? QStringLiteral("客户名称：") : QStringLiteral("供货商名称："), new QLabel(this));
  ghsname->setObjectName("ghsname");
  ksrq = addField(QStringLiteral("开始计算日期："), new QLabel(this));
  ksrq->setObjectName("ksrq");
  auto* box = new QGroupBox(finance::ledgerSide(customer).recalcTitle + QStringLiteral("说明"), this);
  auto* text = new QLabel(QStringLiteral("一般情况下不需要重新计算。只有当期末余额与期初、本期发生和本期收付的金额"
                                         "不相符时，才需要从开始计算日期起重新计算。"),
                          box);
  text->setWordWrap(true);
  (new QVBoxLayout(box))->addWidget(text);
  addField({}, box);
}

// Copies the partner text and start date from the screen for display only; without a screen the
// date is empty and the text covers all partners.
void LedgerRecalcDialog::FormActivate() {
  const QString typed = screen ? screen->filters().partner : QString();
  ghsname->setText(typed.isEmpty() ? finance::ledgerSide(customer_).allText : typed);
  ksrq->setText(screen ? dates::dateText(screen->fromBox()->date()) : QString());
}

void LedgerRecalcDialog::save() {
  // Declining the question leaves editMode empty, so the calling screen does not search again.
  if (!screen || !msg::ask(finance::recalcQuestion())) return;
  // Resolves the partner anew from the screen's filters, since the label holds just the typed
  // text.
  const finance::LedgerFilter f = screen->ledgerFilter(screen->filters());
  // A name that matches no partner recalculates nobody, not everyone.
  if (!f.partnerNamed || !f.partnerSn.isEmpty()) finance::recalcLedger(dm().db(), screen->side(), f.partnerSn, ksrq->text());
  // Set even when the name matched nobody, so the list is still read again.
  state::editMode = QStringLiteral("1");
  msg::notify(QStringLiteral("重新计算完成！"));
}
