/*
 * Transfers stored value from the member in memberSn to another one. The receiver is found by
 * typing into the card field, which filters a list; takePicked copies the chosen row into the form
 * and keeps its hy_sn in pickedSn_. save() passes both the card text and pickedSn_ to
 * members::transfer, then sends the resulting text messages. Editing the card field drops the
 * earlier pick, so pickedSn_ is empty unless a row was taken after the last keystroke.
 */
#include "members/hygl_zz2.h"

#include <QTableView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/db/dialect.h"
#include "coreui/formats.h"
#include "members/querygrid.h"
#include "members/rules/accounts.h"
#include "members/rules/sms.h"
#include "platform/base/messages.h"
#include "platform/grid/numberedit.h"
#include "platform/ui/guard.h"

TF_Hygl_Zz2::TF_Hygl_Zz2(QWidget* parent) : MemberDialog("TF_Hygl_Zz2", QStringLiteral("会员转账"), parent) {
  auto* mode = new QWidget(this);
  auto* ml = new QHBoxLayout(mode);
  ml->setContentsMargins(0, 0, 0, 0);
  rbAll = new QRadioButton(QStringLiteral("全部金额"), mode);
  rbPart = new QRadioButton(QStringLiteral("部分金额"), mode);
  edtAmount = new grid::NumberEdit(mode);
  ml->addWidget(rbAll);
  ml->addWidget(rbPart);
  ml->addWidget(edtAmount);
  addRow(QStringLiteral("转账金额："), mode);
  auto* pick = new QWidget(this);
  auto* pl = new QHBoxLayout(pick);
  pl->setContentsMargins(0, 0, 0, 0);
  edtCard = new QLineEdit(pick);
  auto* find = new QPushButton(QStringLiteral("查询"), pick);
  // Otherwise Enter in a field of the dialog could press this button.
  find->setAutoDefault(false);
  pl->addWidget(edtCard);
  pl->addWidget(find);
  addRow(QStringLiteral("转入会员卡号："), pick);
  lblTo = addField(QStringLiteral("转入卡信息："), new QLabel(this));
  pickerPanel = new QWidget(this);
  auto* vl = new QVBoxLayout(pickerPanel);
  gridPicker = new members::QueryGrid({{"hy_bh", QStringLiteral("会员卡号")},
                                       {"hy_name", QStringLiteral("会员姓名")},
                                       {"hh_name", QStringLiteral("优惠方式")},
                                       {"hl_name", QStringLiteral("会员等级")},
                                       {"hy_zhje", QStringLiteral("卡内余额")}},
                                      pickerPanel);
  vl->addWidget(gridPicker);
  auto* bl = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("确定"), pickerPanel);
  auto* quit = new QPushButton(QStringLiteral("退出"), pickerPanel);
  bl->addWidget(ok);
  bl->addWidget(quit);
  vl->addLayout(bl);
  addRow(QString(), pickerPanel);
  // Full transfer locks the amount at the member's balance; switching to a part unlocks it and
  // leaves the balance there as the starting value.
  connect(rbAll, &QRadioButton::toggled, this, [this](bool all) {
    edtAmount->setEnabled(!all);
    if (all && !member_.empty()) edtAmount->setValue(member_.number(0, "hy_zhje"));
  });
  // Only opens the list; its rows come from clearFields or from the last edit of the card field.
  connect(find, &QPushButton::clicked, this, [this] { showPicker(); });
  // Slots run guarded: a failed query is shown, it must not end the program.
  connect(edtCard, &QLineEdit::textEdited, this, [this] {
    // The typed text no longer belongs to the row taken before.
    pickedSn_.clear();
    showPicker();
    ui::guard(this, [this] { filterPicker(); });
  });
  connect(ok, &QPushButton::clicked, this, [this] { takePicked(); });
  connect(quit, &QPushButton::clicked, pickerPanel, &QWidget::hide);
  connect(gridPicker->view(), &QAbstractItemView::doubleClicked, this, [this] { takePicked(); });
}

void TF_Hygl_Zz2::clearFields() {
  formats::setAmountEditFormat(edtAmount);
  rbAll->setChecked(true);
  // Amount and lock are set directly, because toggled does not fire when rbAll was already on.
  edtAmount->setValue(member_.empty() ? 0 : member_.number(0, "hy_zhje"));
  edtAmount->setEnabled(false);
  edtCard->clear();
  lblTo->clear();
  pickedSn_.clear();
  pickerPanel->hide();
  // The card field is empty by now, so this loads the list without a search filter.
  filterPicker();
  formats::setAmountColumnFormat(*gridPicker, QStringLiteral("hy_zhje"));
}

void TF_Hygl_Zz2::showPicker() { pickerPanel->show(); }

void TF_Hygl_Zz2::filterPicker() {
  const QString key = edtCard->text().trimmed();
  // The placeholders are filled in order: the giving member to leave out, the key for the empty
  // test, then the pattern for card number, name and hy_sn. An empty key lets every remaining row
  // through. hy_sn and hy_zje are not grid columns, but takePicked reads them, so they must stay
  // in the select. The inner joins drop members whose level or discount method has no row.
  gridPicker->load(
      dm().db(),
      QStringLiteral("select a.hy_sn, a.hy_bh, a.hy_name, c.hh_name, b.hl_name, a.hy_zhje, a.hy_zje from qmx_hyxx a "
                     "join qmx_hyfl b on b.hl_sn=a.hl_sn join qmx_hyyh c on c.hh_sn=a.hh_sn "
                     "where a.hy_sn<>'100001' and a.hy_sn<>? and (?='' or a.hy_bh like ? escape '!' "
                     "or a.hy_name like ? escape '!' or a.hy_sn like ? escape '!') order by a.id desc"),
      {memberSn, key, db::sql::likeContaining(key), db::sql::likeContaining(key), db::sql::likeContaining(key)});
}

// Enter in the card field takes the current row. It counts as handled even when there is no row to
// take; other fields return false.
bool TF_Hygl_Zz2::enterKey(QWidget* field) {
  if (field != edtCard) return false;
  takePicked();
  return true;
}

void TF_Hygl_Zz2::takePicked() {
  // With an empty list or no current row, the form and any earlier pick stay as they are.
  if (!gridPicker->hasRows() || gridPicker->currentRow() < 0) return;
  pickedSn_ = gridPicker->currentText("hy_sn");
  // setText does not emit textEdited, so the handler that clears pickedSn_ and reopens the list is
  // not triggered.
  edtCard->setText(gridPicker->currentText("hy_bh"));
  lblTo->setText(QStringLiteral("%1  %2  卡内余额：%3  累计消费：%4")
                     .arg(gridPicker->currentText("hy_bh"), gridPicker->currentText("hy_name"))
                     .arg(gridPicker->currentValue("hy_zhje").toDouble(), 0, 'f', 2)
                     .arg(gridPicker->currentValue("hy_zje").toDouble(), 0, 'f', 2));
  pickerPanel->hide();
}

void TF_Hygl_Zz2::save() {
  // The transfer comes first because its result carries the messages to send; if it throws, no
  // message goes out and no success is shown.
  const members::TransferResult r = members::transfer(
      dm().db(), {memberSn, edtCard->text(), pickedSn_, edtAmount->value()}, members::TopUpContext::fromSettings());
  const members::SmsAccount account = members::smsAccount(dm().db());
  for (const auto& [sn, sms] : r.sms) members::sendSms(account, sms.mobile, sms.text);
  msg::notify(members::kTransferDone);
}
