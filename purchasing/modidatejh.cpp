#include "purchasing/modidatejh.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/documents/documents.h"
#include "core/state/dates.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/combofill.h"
#include "platform/base/messages.h"
#include "platform/base/usererror.h"
#include "platform/ui/codecombo.h"
#include "posting/docdate.h"
#include "posting/linearith.h"

namespace {

// A combo's item of that text, else its first item.
void selectText(CodeCombo* c, const QString& text) {
  const int i = c->findText(text);
  c->setCurrentIndex(i >= 0 ? i : (c->count() > 0 ? 0 : -1));
}

double typed(QLineEdit* e) { return posting::typedNumber(e->text()).value_or(0); }

}  // namespace

bool futureDateConfirmed(const QString& date) {
  const QString today = dates::today();
  return date <= today ||
         msg::ask(QStringLiteral("您选择的日期：") + date + QStringLiteral("，") + QStringLiteral("\r\n\r\n") +
                  QStringLiteral("大于计算机的当前日期：") + today + QStringLiteral("，") + QStringLiteral("\r\n\r\n") +
                  QStringLiteral("确认继续吗？"));
}

TF_ModiDateJh::TF_ModiDateJh(QWidget* parent) : TF_ModiDateJh(Side{}, parent) {}

TF_ModiDateJh::TF_ModiDateJh(const Side& side, QWidget* parent) : BaseDialog(parent), side_(side) { build(); }

void TF_ModiDateJh::build() {
  setWindowTitle(QStringLiteral("修改开单日期"));
  auto* lay = new QVBoxLayout(this);
  auto* g = new QGridLayout;
  int row = 0;
  auto add = [&](const char* caption, QWidget* w) {
    auto* l = new QLabel(QString::fromUtf8(caption));
    g->addWidget(l, row, 0);
    g->addWidget(w, row++, 1);
    return QList<QWidget*>{l, w};
  };
  lsn = new QLabel;
  lsn->setStyleSheet(QStringLiteral("color:red;font-weight:bold"));
  add("单号：", lsn);
  dateJh = new QDateEdit;
  dateJh->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  dateJh->setCalendarPopup(true);
  add("开单日期：", dateJh);
  cbCk = new CodeCombo;
  g->addWidget(new QLabel(side_.warehouseLabel), row, 0);
  g->addWidget(cbCk, row++, 1);
  cbGhs = new CodeCombo;
  g->addWidget(new QLabel(side_.partnerLabel), row, 0);
  g->addWidget(cbGhs, row++, 1);
  cbUser = new CodeCombo;
  add("经办人：", cbUser);
  tyf = new QLineEdit;
  tyf->setMaxLength(9);
  feeWidgets_ << add("运费：", tyf);
  tbzf = new QLineEdit;
  tbzf->setMaxLength(9);
  feeWidgets_ << add("包装费：", tbzf);
  chkWf = new QCheckBox(QStringLiteral("我方付费"));
  g->addWidget(chkWf, row++, 1);
  feeWidgets_ << chkWf;
  tfpno = new QLineEdit;
  tfpno->setMaxLength(32);
  invoiceWidgets_ << add("发票号码：", tfpno);
  tfpje = new QLineEdit;
  tfpje->setMaxLength(10);
  invoiceWidgets_ << add("发票金额：", tfpje);
  lay->addLayout(g);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* ok = new QPushButton(QStringLiteral("保存(F5)"));
  auto* exit = new QPushButton(QStringLiteral("退出(Esc)"));
  buttons->addWidget(ok);
  buttons->addWidget(exit);
  lay->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &TF_ModiDateJh::btnOKClick);
  connect(exit, &QPushButton::clicked, this, &TF_ModiDateJh::reject);
  connect(dateJh, &QDateEdit::dateChanged, this, [this] {
    if (!loading_) dateJhChange();
  });
}

const documents::TDocKind& TF_ModiDateJh::kind() const {
  return *documents::kindByPrefix(state::dateDialogKind == QLatin1String("cgth") ? QStringLiteral("CT")
                                                                                : QStringLiteral("CJ"));
}

bool TF_ModiDateJh::isReturn() const { return kind().header.payable.startsWith(QLatin1String("th_")); }

bool TF_ModiDateJh::feesShown() const { return !isReturn() && settings::isTrue(settings::csKddy); }

QString TF_ModiDateJh::shownDate() const { return dateJh->date().toString(QStringLiteral("yyyy-MM-dd")); }

void TF_ModiDateJh::FormActivate() {
  savedNo_.clear();
  db::Database& db = dm().db();
  const documents::TDocKind& k = kind();
  const auto h = db.query(QStringLiteral("select a.*, b.%2 as partner_name, c.ck_name, d.u_name from %1 a "
                                         "left join %3 b on b.%4=a.%4 "
                                         "left join qmx_ckxx c on c.ck_sn=a.ck_sn "
                                         "left join qmx_user d on d.u_sn=a.u_sn where a.id=?")
                              .arg(k.header.table, side_.partnerName, side_.partnerTable, side_.partnerSn),
                          {headerId_});
  const auto text = [&](const QString& c) { return h.size() ? h.text(0, c) : QString(); };
  oldNo_ = text(k.header.number);
  oldDate_ = text(k.header.date).left(10);
  loading_ = true;
  lsn->setText(oldNo_);
  dateJh->setDate(QDate::fromString(oldDate_, QStringLiteral("yyyy-MM-dd")));
  loading_ = false;

  // Warehouses bound to the operator while purchases keep to them.
  ComboItems warehouses;
  const bool bound = settings::csCgyh == QLatin1String("1") && !state::isAdminRole();
  for (const auto& r : db.query(QStringLiteral("select ck_sn, ck_name, ck_asn from qmx_ckxx order by id")).rows)
    if (!bound || db::valueText(r[2]).contains(state::curOperatorSn))
      warehouses.push_back({db::valueText(r[1]), db::valueText(r[0])});
  cbCk->clear();
  cbCk->setItems(warehouses);
  selectText(cbCk, text("ck_name"));
  ComboItems partners;
  for (const auto& r : db.query(QStringLiteral("select %1, %2 from %3 where %4=0 order by id")
                                    .arg(side_.partnerSn, side_.partnerName, side_.partnerTable, side_.partnerForbid))
                           .rows)
    partners.push_back({db::valueText(r[1]), db::valueText(r[0])});
  cbGhs->clear();
  cbGhs->setItems(partners);
  selectText(cbGhs, text("partner_name"));
  fillUserCombo(cbUser, side_.staffFlag, {});
  if (side_.handlerFallsBack) selectText(cbUser, text("u_name"));
  else cbUser->setCurrentIndex(cbUser->findText(text("u_name")));

  // The header's own prefix names its invoice and fee columns.
  const QString prefix = k.header.payable.section('_', 0, 0) + '_';
  tfpno->setText(text(prefix + "fpno"));
  // A return keeps its invoice amount negated; the dialog shows it as typed.
  const double invoiced = h.size() ? h.number(0, prefix + "fpje") : 0;
  tfpje->setText(QString::number(isReturn() ? -invoiced : invoiced));
  tyf->setText(isReturn() ? QStringLiteral("0") : QString::number(h.size() ? h.number(0, prefix + "yf") : 0));
  tbzf->setText(isReturn() ? QStringLiteral("0") : QString::number(h.size() ? h.number(0, prefix + "bzf") : 0));
  chkWf->setChecked(!isReturn() && text(prefix + "yffs") == QStringLiteral("我方付运费"));
  for (QWidget* w : feeWidgets_) w->setVisible(feesShown());
  for (QWidget* w : invoiceWidgets_) w->setVisible(settings::isTrue(settings::csKp));
}

void TF_ModiDateJh::dateJhChange() {
  const QString date = shownDate();
  if (date != oldDate_ && !futureDateConfirmed(date)) {
    loading_ = true;
    dateJh->setDate(QDate::fromString(oldDate_, QStringLiteral("yyyy-MM-dd")));
    loading_ = false;
    lsn->setText(oldNo_);
    return;
  }
  lsn->setText(posting::dateDialogNumber(dm().db(), kind(), oldNo_, oldDate_, date));
}

void TF_ModiDateJh::btnOKClick() {
  posting::DateChange c;
  c.headerId = headerId_;
  c.newDate = shownDate();
  c.proposedNo = lsn->text();
  c.avoidNo = entryNo_;
  c.supplierSn = cbGhs->code();
  c.warehouseSn = cbCk->code();
  c.handlerSn = cbUser->code();
  c.invoiceNo = tfpno->text();
  try {
    c.invoiceAmount = typed(tfpje);
    c.freight = typed(tyf);
    c.packing = typed(tbzf);
    c.wePay = chkWf->isChecked();
    const posting::DateChangeResult r = posting::changeDocumentDate(dm().db(), kind(), c);
    if (!r.shortage.isEmpty()) {
      // Nothing was moved.
      msg::notify(r.shortage);
      if (shortageCloses()) reject();
      return;
    }
    savedNo_ = r.docNo;
  } catch (const UserError& e) {
    msg::notify(e.text());
    return;
  }
  accept();
}
