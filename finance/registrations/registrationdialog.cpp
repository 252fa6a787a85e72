/*
 * Fills, shows and saves the entry form of one money registration, with fields and captions chosen
 * by the kind that the prefix selects. The constructor builds the fields once; FormActivate then
 * has to run before a showing, to load a blank form or the row editId, and save() passes input()
 * to the finance rules. state::editMode steers this: "add" means adding, any other value
 * modifying, and save() writes its outcome back there. The partner travels through a global in
 * state, not through a member.
 */
#include "finance/registrations/registrationdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>

#include "core/datamodule/datamodule.h"
#include "core/state/dates.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/formats.h"
#include "finance/rules/accounts.h"
#include "platform/grid/numberedit.h"
#include "platform/ui/inputfilter.h"
#include "platform/ui/datebox.h"
#include "posting/ledgers/partnerledger.h"

namespace {

// Amounts here keep two decimals whatever the current settings say. Just the local copy d is
// changed, so the settings themselves stay as configured.
grid::NumberEdit* amountEdit(QWidget* parent) {
  auto* e = new grid::NumberEdit(parent);
  formats::Decimals d = formats::currentDecimals();
  d.amountDecimals = 2;
  formats::setAmountEditFormat(e, d);
  e->setMaxLength(9);
  return e;
}

}  // namespace

// The base initializer calls moneyKind itself because kind_ is not yet bound at that point. kind_
// is a reference, so the object that moneyKind returns must outlive the dialog.
RegistrationDialog::RegistrationDialog(const QString& objectName, const QString& prefix, QWidget* parent)
    : EditDialog(objectName, finance::moneyKind(prefix).addTitle, QStringLiteral("确定(F5)"),
                 QStringLiteral("退出(Esc)"), parent),
      kind_(finance::moneyKind(prefix)) {
  gldjh = addField(QStringLiteral("单据编号："), new QLabel(this));
  gldjh->setObjectName("gldjh");
  gldjh->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  dateCg = addField(QStringLiteral("开单日期："), ui::dateBox(this));
  kh_name = addField(kind_.customer() ? QStringLiteral("客户名称：") : QStringLiteral("供货商名称："), new QLabel(this));
  kh_ye = addField(kind_.balanceLabel, new QLabel(this));
  kh_ye->setObjectName(kind_.customer() ? "kh_ye" : "yfye");
  tgsj = addField(kind_.amountLabel, amountEdit(this));
  // These two fields exist for cash kinds alone and stay null otherwise, so FormActivate and
  // input() test the pointers first.
  if (kind_.cash()) {
    tmlje = addField(QStringLiteral("抹零金额："), amountEdit(this));
    comYhzh = addField(kind_.accountLabel, new QComboBox(this));
  }
  comUser = addField(QStringLiteral("经办人："), new QComboBox(this));
  tnote = addField(QStringLiteral("备注："), new QLineEdit(this));
  tnote->setMaxLength(64);
  inputfilter::install(tnote);
  chkDy = addField({}, new QCheckBox(QStringLiteral("保存后打印"), this));
  // The number depends on the date, so a new date while adding needs a new preview. When
  // modifying, the stored number has to stay, even while FormActivate sets the date.
  connect(dateCg, &QDateEdit::dateChanged, this, [this] {
    if (adding()) showNumber();
  });
}

bool RegistrationDialog::adding() const { return state::editMode == QLatin1String("add"); }

// Hands out the global itself, so a caller can assign through it although the method is const.
QString& RegistrationDialog::partnerSn() const {
  return kind_.customer() ? state::curCustomerSn : state::curSupplierSn;
}

// Shows a preview. input() does not carry this number; the one that counts is what addRegistration
// returns.
void RegistrationDialog::showNumber() {
  gldjh->setText(finance::previewNumber(dm().db(), kind_, dates::dateText(dateCg->date())));
}

void RegistrationDialog::FormActivate() {
  db::Database& db = dm().db();
  comUser->clear();
  const auto staff = db.query("SELECT u_sn, u_name FROM qmx_user WHERE u_jy=0 ORDER BY id");
  for (int i = 0; i < staff.size(); ++i) comUser->addItem(staff.text(i, "u_name"), staff.text(i, "u_sn"));
  if (comYhzh) {
    comYhzh->clear();
    comYhzh->addItems(finance::accountNames(db));
  }
  db::ResultSet row;
  if (!adding()) {
    row = db.query("SELECT a.*, b.u_name FROM qmx_ysyfk_dj a LEFT JOIN qmx_user b ON b.u_sn=a.u_sn WHERE a.id=?",
                   {editId});
    // The stored row decides the partner, so the name and balance read below belong to it. This
    // overwrites the pick of the list screen, which puts its own value back after the dialog.
    if (!row.empty()) partnerSn() = row.text(0, "k_ghskh");
  }
  const QString p = kind_.partnerPrefix();
  partnerName_ = db::valueText(db.scalar(QStringLiteral("SELECT %1_name FROM %2 WHERE %1_sn=?").arg(p, kind_.partnerTable()),
                                         {partnerSn()}));
  kh_name->setText(partnerName_);
  kh_ye->setText(posting::partnerBalance(db, partnerSn(), kind_.ledgerKind(), settings::totalDecimals));
  if (row.empty()) {
    setWindowTitle(kind_.addTitle);
    tnote->clear();
    tgsj->setValue(0);
    if (tmlje) tmlje->setValue(0);
    comUser->setCurrentIndex(comUser->count() > 0 ? 0 : -1);
    if (comYhzh) comYhzh->setCurrentIndex(comYhzh->count() > 0 ? 0 : -1);
    dateCg->setDate(dates::currentDate());
    // setDate emits dateChanged only when the date differs, so a second opening on the same day
    // would keep the old number without this call.
    showNumber();
  } else {
    setWindowTitle(kind_.modiTitle);
    gldjh->setText(row.text(0, "gl_djh"));
    dateCg->setDate(dates::parseDate(row.text(0, "k_rq")));
    comUser->setCurrentIndex(comUser->findText(row.text(0, "u_name")));
    tnote->setText(row.text(0, "k_note"));
    tgsj->setValue(row.number(0, kind_.amountColumn()));
    if (tmlje) tmlje->setValue(row.number(0, "k_mlje"));
    if (comYhzh) comYhzh->setCurrentIndex(comYhzh->findText(row.text(0, "k_fkfs")));
  }
  tgsj->setFocus();
}

// Absent cash fields give a write-off of 0 and an empty account; no selected handler gives an
// empty handlerSn.
finance::RegistrationInput RegistrationDialog::input() const {
  return {.partnerSn = partnerSn(),
          .date = dates::dateText(dateCg->date()),
          .amount = tgsj->value(),
          .writeOff = tmlje ? tmlje->value() : 0.0,
          .handlerSn = comUser->currentIndex() < 0 ? QString() : comUser->currentData().toString(),
          .account = comYhzh ? comYhzh->currentText() : QString(),
          .note = tnote->text()};
}

// After adding, editMode holds the new number, for example in place of "add", and so adding()
// turns false. After modifying it is left empty.
void RegistrationDialog::save() {
  db::Database& db = dm().db();
  if (adding()) {
    state::editMode = finance::addRegistration(db, kind_, input(), state::curOperatorName, partnerName_);
  } else {
    finance::modifyRegistration(db, kind_, editId, input(), state::curOperatorName, partnerName_);
    state::editMode.clear();
  }
}
