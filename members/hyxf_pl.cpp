/*
 * Adds one amount to the stored value of several members at once. Activation fills a checkable
 * table and, in step with it, a list of member codes; confirming turns the ticked rows back into
 * codes and passes them to a single batch call. Text messages go out after that call has
 * succeeded, and then the window closes.
 */
#include "members/hyxf_pl.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "coreui/formats.h"
#include "members/rules/sms.h"
#include "members/rules/topup.h"
#include "platform/base/messages.h"
#include "platform/grid/numberedit.h"
#include "platform/ui/guard.h"

namespace {

// The inner joins leave out a member whose method or level code has no match. The coalesce calls
// turn null amounts into 0 for both display and totals, and the newest ids come first.
constexpr auto kMembers =
    "select a.hy_sn,a.hy_bh,a.hy_name,b.hh_name,c.hl_name,coalesce(a.hy_jf,0) as jf,coalesce(a.hy_zje,0) as zje,"
    "coalesce(a.hy_zhje,0) as zhje from qmx_hyxx a join qmx_hyyh b on a.hh_sn=b.hh_sn "
    "join qmx_hyfl c on a.hl_sn=c.hl_sn where a.hy_sn<>'100001' order by a.id desc";

}  // namespace

TF_Hyxf_pl::TF_Hyxf_pl(QWidget* parent) : BaseDialog(parent) {
  setObjectName("TF_Hyxf_pl");
  setWindowTitle(QStringLiteral("批量续费"));
  resize(900, 560);
  auto* layout = new QVBoxLayout(this);
  gridMembers = new QTableWidget(this);
  gridMembers->setColumnCount(8);
  gridMembers->setHorizontalHeaderLabels({QString(), QStringLiteral("会员卡号"), QStringLiteral("会员姓名"),
                                   QStringLiteral("优惠方式"), QStringLiteral("会员等级"), QStringLiteral("会员积分"),
                                   QStringLiteral("累计消费"), QStringLiteral("卡内余额")});
  // This blocks text editing only; the boxes in the first column still react to clicks through
  // their item flags.
  gridMembers->setEditTriggers(QAbstractItemView::NoEditTriggers);
  gridMembers->setSelectionBehavior(QAbstractItemView::SelectRows);
  gridMembers->verticalHeader()->hide();
  gridMembers->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(gridMembers, 1);
  footer = new QLabel(this);
  layout->addWidget(footer);
  auto* form = new QFormLayout;
  tje = new grid::NumberEdit(this);
  form->addRow(QStringLiteral("储值金额："), tje);
  tnote = new QLineEdit(this);
  tnote->setMaxLength(100);
  form->addRow(QStringLiteral("备注："), tnote);
  layout->addLayout(form);
  auto* buttons = new QHBoxLayout;
  chkAll = new QCheckBox(QStringLiteral("全选(F2)"), this);
  buttons->addWidget(chkAll);
  buttons->addStretch(1);
  btnOK = new QPushButton(QStringLiteral("确定(F5)"), this);
  btnClose = new QPushButton(QStringLiteral("退出(Esc)"), this);
  for (QPushButton* b : {btnOK, btnClose}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  layout->addLayout(buttons);
  // Mouse clicks and searchKey both end in this signal, so the rows follow the box either way.
  connect(chkAll, &QCheckBox::toggled, this, [this](bool on) { setAllTicked(on); });
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnClose, &QPushButton::clicked, this, [this] { closeKey(); });
}

// Rebuilds the table, totals and inputs from the database, so ticks from an earlier showing are
// not kept.
void TF_Hyxf_pl::FormActivate() {
  const db::ResultSet r = dm().db().query(QString::fromLatin1(kMembers));
  const formats::Decimals d = formats::currentDecimals();
  gridMembers->setRowCount(r.size());
  // sns_[i] is the member code of table row i. tickedMembers relies on this, so the list is
  // cleared and refilled with the rows, and sorting the table on its own would pair ticks with the
  // wrong members.
  sns_.clear();
  double points = 0, spent = 0, stored = 0;
  for (int i = 0; i < r.size(); ++i) {
    sns_ << r.text(i, "hy_sn");
    auto* tick = new QTableWidgetItem;
    // Without the user-checkable flag the box would be drawn but could not be clicked.
    tick->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    tick->setCheckState(Qt::Unchecked);
    gridMembers->setItem(i, 0, tick);
    const QString cells[] = {r.text(i, "hy_bh"), r.text(i, "hy_name"), r.text(i, "hh_name"), r.text(i, "hl_name"),
                             r.text(i, "jf"), QString::number(r.number(i, "zje"), 'f', d.amountDecimals),
                             QString::number(r.number(i, "zhje"), 'f', d.amountDecimals)};
    // Shifted by one because column 0 holds the tick: cells[0], the card number, goes to column 1.
    for (int c = 0; c < 7; ++c) gridMembers->setItem(i, c + 1, new QTableWidgetItem(cells[c]));
    points += r.number(i, "jf");
    spent += r.number(i, "zje");
    stored += r.number(i, "zhje");
  }
  // The totals cover all listed members, not just the ticked ones.
  footer->setText(QStringLiteral("记录数：%1    会员积分：%2    累计消费：%3    卡内余额：%4")
                      .arg(r.size())
                      .arg(points)
                      .arg(spent, 0, 'f', d.amountDecimals)
                      .arg(stored, 0, 'f', d.amountDecimals));
  formats::setAmountEditFormat(tje);
  tje->setValue(0);
  tnote->clear();
  // The rows have just been created unticked, so the box is reset silently instead of sending
  // setAllTicked through them again.
  const QSignalBlocker quiet(chkAll);
  chkAll->setChecked(false);
  tje->setFocus();
}

// Toggles the box rather than the rows, which keeps the box and the ticks in agreement.
void TF_Hyxf_pl::searchKey() { chkAll->toggle(); }

int TF_Hyxf_pl::rowCount() const { return gridMembers->rowCount(); }

void TF_Hyxf_pl::setTicked(int row, bool ticked) {
  // A row outside the table has no item and is ignored.
  if (auto* item = gridMembers->item(row, 0)) item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void TF_Hyxf_pl::setAllTicked(bool ticked) {
  for (int i = 0; i < gridMembers->rowCount(); ++i) setTicked(i, ticked);
}

// Reads the ticks at the moment of the call and keeps table order; the codes come from sns_, as
// the table does not show them.
QStringList TF_Hyxf_pl::tickedMembers() const {
  QStringList out;
  for (int i = 0; i < gridMembers->rowCount(); ++i)
    if (gridMembers->item(i, 0) && gridMembers->item(i, 0)->checkState() == Qt::Checked) out << sns_[i];
  return out;
}

// Typed text takes precedence over the editor's value, so "2,000" counts as 2000 even while the
// field is still being edited. The amount and the picks go to topUpBatch as they stand.
bool TF_Hyxf_pl::btnOKClick() {
  bool ok = false;
  const double typed = tje->text().remove(',').toDouble(&ok);
  const double amount = ok ? typed : tje->value();
  std::vector<members::TopUpResult> done;
  const bool saved = ui::guard(this, [&] {
    done = members::topUpBatch(dm().db(), tickedMembers(), amount, tnote->text().trimmed(),
                               members::TopUpContext::fromSettings());
  });
  // After a failed batch the window stays open with its ticks and amount, and no message is sent.
  if (!saved) return false;
  // Read once and used for the whole batch.
  const members::SmsAccount account = members::smsAccount(dm().db());
  for (const members::TopUpResult& r : done)
    if (r.sms) members::sendSms(account, r.sms->mobile, r.sms->text);
  // Counts the results returned by the batch, not the ticks.
  msg::notify(QStringLiteral("共有") + QString::number(done.size()) + QStringLiteral("个会员卡续费成功！"));
  accept();
  return true;
}
