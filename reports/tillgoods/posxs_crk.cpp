/*
 * Lists the till's paid-in and paid-out vouchers and holds the dialog that creates new ones. A
 * button passes its mode through addVoucher() into state::docFormTag, and the dialog's
 * FormActivate() turns that into kind_. btnOKClick() checks, asks and saves, leaving the number in
 * savedNumber. Back in addVoucher(), a number there is the sign to run the search again.
 */
#include "reports/tillgoods/posxs_crk.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/state/dates.h"
#include "core/state/state.h"
#include "coreui/combofill.h"
#include "coreui/stats/columns.h"
#include "platform/grid/gridview.h"
#include "platform/base/messages.h"
#include "platform/base/usererror.h"
#include "platform/grid/numberedit.h"
#include "platform/ui/forms.h"
#include "platform/ui/windowing.h"
#include "reports/rules/tillgoods.h"

namespace {

using namespace stats::columns;

// Has to be the first entry of the combo: cashier() recognises it by index 0.
const QString kAllCashiers = QStringLiteral("所有收银员");

stats::Column money(const QString& field, const QString& caption) { return {field, caption, stats::Kind::Amount, true}; }

}  // namespace

TF_Posxs_Crk::TF_Posxs_Crk(QWidget* parent)
    : StatsScreen(QStringLiteral("TF_Posxs_Crk"), QStringLiteral("POS 出入款管理"), {}, parent) {
  resize(1000, 620);
  addView({.caption = QStringLiteral("出入款单据"),
           .main = {.columns = {text("gl_djh", "单据号"), text("crk_rq", "开单日期"), money("rkje", "入款金额"),
                                money("ckje", "出款金额"), text("dnote", "单据类型"), text("a_name", "收银员"),
                                text("a_name2", "操作员")},
                    .layoutName = QStringLiteral("TF_Posxs_Crk"),
                    .title = QStringLiteral("POS 出入款管理")},
           .query = [this](const stats::Filters& f) { return reports::tillCashVouchers(f, cashier()); }});
  // There is only one view, so its tab has nothing to switch.
  viewTabs()->hide();
  // Room for the time the vouchers carry.
  mainGrid(0)->setColumnWidth(QStringLiteral("crk_rq"), 150);
  // The view's query calls cashier(), which uses this combo, so no search may run before this
  // line.
  comAdmin = addChoice(QStringLiteral("收银员："), {kAllCashiers});
  comAdmin->setObjectName(QStringLiteral("comAdmin"));
  addButton(QStringLiteral("查询(F2)"), [this] { search(); }, QStringLiteral("btnSearch"));
  addButton(QStringLiteral("入款"), [this] { btnRkClick(); }, QStringLiteral("btnRk"));
  addButton(QStringLiteral("出款"), [this] { btnCkClick(); }, QStringLiteral("btnCk"));
  placeButtons();
  onPrint = [this] { printView(); };
}

void TF_Posxs_Crk::prepare() {
  const QDate today = dates::currentDate();
  // From the first of the month to today: on the 18th that is the 1st to the 18th, and on the 1st
  // both dates are the same.
  setDates(QDate(today.year(), today.month(), 1), today);
  // The former state is kept and put back below, so a block set by a caller is not lifted here.
  const bool was = comAdmin->blockSignals(true);
  fillAdminCombo(comAdmin, kAllCashiers);
  comAdmin->setCurrentIndex(0);
  comAdmin->blockSignals(was);
}

// Index 0 and -1, no selection, both give an empty name, meaning no cashier filter.
QString TF_Posxs_Crk::cashier() const { return comAdmin->currentIndex() > 0 ? comAdmin->currentText() : QString(); }

void TF_Posxs_Crk::btnRkClick() { addVoucher(QStringLiteral("r")); }
void TF_Posxs_Crk::btnCkClick() { addVoucher(QStringLiteral("c")); }

void TF_Posxs_Crk::addVoucher(const QString& mode) {
  auto& dialog = forms::get<TF_Posxs_Crk_Add>();
  {
    // h must stay alive until the modal run is over, because FormActivate() reads the tag during
    // it. The inner braces end it before the search.
    state::HandOver h{{state::docFormTag, mode}};
    windowing::runModal(dialog);
  }
  // Cancelling leaves savedNumber empty, so the list is loaded again only after a voucher was
  // saved.
  if (!dialog.savedNumber.isEmpty()) search();
}

void TF_Posxs_Crk::printView() { printTemplateOfPeriod(QStringLiteral("poscrk.fr3"), QStringLiteral("poscrk"), mainRows(0)); }

TF_Posxs_Crk_Add::TF_Posxs_Crk_Add(QWidget* parent) : BaseDialog(parent) {
  setObjectName(QStringLiteral("TF_Posxs_Crk_Add"));
  auto* v = new QVBoxLayout(this);
  auto* g = new QGridLayout;
  gldjh = new QLabel(this);
  gldjh->setObjectName(QStringLiteral("gldjh"));
  tje = new grid::NumberEdit(this);
  tje->setObjectName(QStringLiteral("tje"));
  // Matches the validator below, which takes up to nine digits and two decimals: 123456789.25
  // passes, while 1.234 and a minus sign do not. It also accepts an empty field, so btnOKClick()
  // still has to test for zero.
  tje->setDecimalPlaces(2);
  // Digits and two decimals: the shared voucher rule takes positive sums only.
  tje->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^\\d{0,9}(\\.\\d{0,2})?$")), tje));
  comAdmin = new QComboBox(this);
  comAdmin->setObjectName(QStringLiteral("comAdmin"));
  g->addWidget(new QLabel(QStringLiteral("单据号："), this), 0, 0, Qt::AlignRight);
  g->addWidget(gldjh, 0, 1);
  g->addWidget(new QLabel(QStringLiteral("金额："), this), 1, 0, Qt::AlignRight);
  g->addWidget(tje, 1, 1);
  g->addWidget(new QLabel(QStringLiteral("收银员："), this), 2, 0, Qt::AlignRight);
  g->addWidget(comAdmin, 2, 1);
  v->addLayout(g);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  btnOK = new QPushButton(QStringLiteral("确定(F5)"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnCancel = new QPushButton(QStringLiteral("取消(Esc)"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  v->addLayout(buttons);
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  resize(340, 170);
}

// Sets the dialog up anew for each activation, so nothing from an earlier voucher is carried over.
void TF_Posxs_Crk_Add::FormActivate() {
  // Only "c" means paid out; any other tag gives a paid-in voucher.
  kind_ = state::docFormTag == QLatin1String("c") ? till::CashKind::Out : till::CashKind::In;
  setWindowTitle(QString::fromUtf8(till::cashVoucherKind(kind_).title));
  // Without this, a number left from an earlier save would make a cancelled dialog look saved to
  // addVoucher().
  savedNumber.clear();
  // A proposal for display only. The number that counts is the one saveCashVoucher() returns, and
  // the two can differ.
  gldjh->setText(till::proposeCashVoucherNo(dm().db(), kind_, now().date()));
  tje->setValue(0);
  // No "all cashiers" caption is passed, since a voucher belongs to one cashier.
  fillAdminCombo(comAdmin, QString());
  if (comAdmin->count() > 0) comAdmin->setCurrentIndex(0);
  tje->setFocus();
  tje->selectAll();
}

// Also reached by the confirm key through confirmKey(). Each refusal returns false with the dialog
// still open and the input kept.
bool TF_Posxs_Crk_Add::btnOKClick() {
  const double amount = tje->value();
  if (amount == 0) {
    msg::notify(QStringLiteral("金额不能为0，请重新输入！"));
    tje->setFocus();
    return false;
  }
  const QString no = gldjh->text();
  const QString question = kind_ == till::CashKind::In
                               ? QStringLiteral("您确认生成入款单吗 ") + no + QStringLiteral("？")
                               : QStringLiteral("您确认生成出款单 ") + no + QStringLiteral(" 吗？");
  // Asked before anything is written, so answering No leaves no trace.
  if (!msg::ask(question)) return false;
  till::CashVoucherInput in;
  in.kind = kind_;
  in.amount = amount;
  in.cashier = comAdmin->currentText();
  try {
    // The number is taken again inside the write, as at the till.
    savedNumber = till::saveCashVoucher(dm().db(), in, now());
  } catch (const UserError& e) {
    // When the save throws, savedNumber is not assigned and stays empty, so a later cancel
    // triggers no search.
    msg::notify(e.text());
    return false;
  }
  // Closes only after the save has succeeded and savedNumber is set.
  accept();
  return true;
}
