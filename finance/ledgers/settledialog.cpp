/*
 * Settles one sales or purchase document in a modal dialog that serves both sides, with captions
 * and rules taken from the LedgerSide record. openDocumentSettlement leaves the document number in
 * state::curGoodsSn, and FormActivate reads the document for it into doc_, which feeds the labels
 * and the proposed amount. save sends the entries together with the open amount read at that time,
 * then puts the resulting text into state::formResult. A non-empty formResult is how the opener
 * learns that something was saved.
 */
#include "finance/ledgers/settledialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <cmath>

#include "core/datamodule/datamodule.h"
#include "core/services/rights.h"
#include "core/state/dates.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/formats.h"
#include "finance/ledgers/settle.h"
#include "finance/rules/accounts.h"
#include "finance/rules/registrations.h"
#include "platform/base/rounding.h"
#include "platform/grid/numberedit.h"
#include "platform/ui/forms.h"
#include "platform/ui/inputfilter.h"
#include "platform/ui/windowing.h"
#include "platform/ui/datebox.h"
#include "posting/ledgers/partnerledger.h"

namespace {

// "￥,0.00;￥-,0.00"
QString money(double v) {
  // Rounds before taking the absolute value, and the sign is decided on the finished text: -0.004
  // becomes "0.00" and shows as ￥0.00, while -1234.5 shows as ￥-1,234.50. The English locale fixes
  // the comma and point whatever the system uses.
  const QString n = QLocale(QLocale::English).toString(std::fabs(roundTo(v, 2)), 'f', 2);
  return (v < 0 && n != QLatin1String("0.00") ? QStringLiteral("￥-") : QStringLiteral("￥")) + n;
}

}  // namespace

SettleDialog::SettleDialog(const QString& objectName, bool customer, QWidget* parent)
    : EditDialog(objectName, finance::ledgerSide(customer).settleTitle, QStringLiteral("保存(F5)"),
                 QStringLiteral("退出(Esc)"), parent),
      side_(finance::ledgerSide(customer)) {
  gldjh = addField(QStringLiteral("单据编号："), new QLabel(this));
  gldjh->setObjectName("gldjh");
  dateCg = addField(side_.dateLabel, ui::dateBox(this));
  kh_name = addField(customer ? QStringLiteral("客户名称：") : QStringLiteral("供货商名称："), new QLabel(this));
  kh_ye = addField(side_.dueLabel, new QLabel(this));
  tyfje = addField(side_.dueLabel, new QLabel(this));
  tsfje = addField(side_.paidLabel, new QLabel(this));
  thkje = addField(side_.backLabel, new QLabel(this));
  tje = addField(side_.amountLabel, new grid::NumberEdit(this));
  formats::Decimals d = formats::currentDecimals();
  // The settlement amount is entered with two decimals even if the current settings use another
  // number.
  d.amountDecimals = 2;
  formats::setAmountEditFormat(tje, d);
  tje->setMaxLength(9);
  comYhzh = addField(side_.accountLabel, new QComboBox(this));
  comUser = addField(QStringLiteral("经办人："), new QComboBox(this));
  tnote = addField(QStringLiteral("备注："), new QLineEdit(this));
  tnote->setMaxLength(64);
  inputfilter::install(tnote);
  chkQk = addField({}, new QCheckBox(side_.clearBox, this));
  auto* remark = addField({}, new QLabel(side_.remark, this));
  remark->setWordWrap(true);
  // Ticking or unticking puts the full open amount back, dropping what was typed.
  connect(chkQk, &QCheckBox::toggled, this, [this] { resetAmount(); });
}

void SettleDialog::resetAmount() { tje->setValue(doc_.open()); }

// Lists are filled before the document is read, because its handler and account are then looked up
// in them.
void SettleDialog::FormActivate() {
  db::Database& db = dm().db();
  comUser->clear();
  const auto staff = db.query("SELECT u_sn, u_name FROM qmx_user WHERE u_jy=0 ORDER BY id");
  // The name is shown and the code u_sn rides along as item data; save sends the code.
  for (int i = 0; i < staff.size(); ++i) comUser->addItem(staff.text(i, "u_name"), staff.text(i, "u_sn"));
  comYhzh->clear();
  comYhzh->addItems(finance::accountNames(db));
  doc_ = finance::readSettleDoc(db, side_, state::curGoodsSn);
  gldjh->setText(doc_.docNo);
  {
    // Stops the toggled handler from running here; the amount is set once, further down.
    const QSignalBlocker block(chkQk);
    chkQk->setChecked(false);
  }
  tnote->clear();
  dateCg->setDate(dates::currentDate());
  kh_name->setText(doc_.partnerName);
  const int user = comUser->findText(doc_.handlerName);
  // A handler who is not in the list is replaced by the first user. An unknown account, in
  // contrast, leaves its box unselected.
  comUser->setCurrentIndex(user >= 0 ? user : (comUser->count() > 0 ? 0 : -1));
  comYhzh->setCurrentIndex(comYhzh->findText(doc_.account));
  tyfje->setText(money(doc_.due));
  tsfje->setText(money(doc_.paid));
  thkje->setText(money(doc_.paidBack));
  resetAmount();
  // The balance of the partner as a whole, unlike the amounts above, which belong to this
  // document.
  kh_ye->setText(money(posting::partnerBalance(db, doc_.partnerSn, side_.kind, settings::totalDecimals).toDouble()));
  // Without this right the date stays on the current date set above.
  dateCg->setEnabled(hasRight(db, QStringLiteral("wlzk"), 11));
  tje->setFocus();
}

void SettleDialog::save() {
  db::Database& db = dm().db();
  // Uses the number and open amount kept in doc_ rather than reading them again, so the call
  // carries what the operator was shown. With no handler selected the code is an empty string.
  finance::SettleInput in{.docNo = doc_.docNo,
                          .date = dates::dateText(dateCg->date()),
                          .amount = tje->value(),
                          .handlerSn = comUser->currentIndex() < 0 ? QString() : comUser->currentData().toString(),
                          .account = comYhzh->currentText(),
                          .note = tnote->text(),
                          .clearOnly = chkQk->isChecked(),
                          .expectedOpen = doc_.open(),
                          .operatorName = state::curOperatorName,
                          .saveAlsoAudits = settings::isTrue(settings::csShdj),
                          .holdsAuditRight = hasRight(db, QStringLiteral("wlzk"),
                                                      finance::moneyKind(side_.moneyPrefix).auditRight())};
  const finance::SettleResult r = finance::settleDocument(db, side_, in, posting::PostingContext::current());
  // Reached only when settleDocument returns; after an exception the result stays empty and the
  // opener reports false.
  state::formResult = r.amountText;
}

namespace finance {

bool openDocumentSettlement(QWidget* parent, bool customerSide, const QString& djh) {
  (void)parent;
  // Has to be set before the dialog runs, since FormActivate reads the document by it.
  state::curGoodsSn = djh;
  // A text left from an earlier settlement would otherwise count as a save.
  state::formResult.clear();
  // The casts give both branches the common base type that the conditional needs.
  SettleDialog& d = customerSide ? static_cast<SettleDialog&>(forms::get<TF_Yskgl_Sk>())
                                 : static_cast<SettleDialog&>(forms::get<TF_Yfkgl_Fk>());
  windowing::runModal(d);
  return !state::formResult.isEmpty();
}

}  // namespace finance
