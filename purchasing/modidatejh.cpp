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

const documents::TDocKind& kindOf(bool isReturn) {
  return *documents::kindByPrefix(isReturn ? QStringLiteral("CT") : QStringLiteral("CJ"));
}

// A combo's item of that text, else its first item.
void selectText(CodeCombo* c, const QString& text) {
  const int i = c->findText(text);
  c->setCurrentIndex(i >= 0 ? i : (c->count() > 0 ? 0 : -1));
}

double typed(QLineEdit* e) { return posting::typedNumber(e->text()).value_or(0); }

}  // namespace

TF_ModiDateJh::TF_ModiDateJh(QWidget* parent) : BaseDialog(parent) {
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
  add("进货仓库：", cbCk);
  cbGhs = new CodeCombo;
  add("供货商名称：", cbGhs);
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

bool TF_ModiDateJh::isReturn() const { return state::dateDialogKind == QLatin1String("cgth"); }

QString TF_ModiDateJh::shownDate() const { return dateJh->date().toString(QStringLiteral("yyyy-MM-dd")); }

void TF_ModiDateJh::FormActivate() {
  savedNo_.clear();
  db::Database& db = dm().db();
  const documents::TDocKind& k = kindOf(isReturn());
  const auto h = db.query(QStringLiteral("select a.*, b.ghs_name, c.ck_name, d.u_name from %1 a "
                                         "left join qmx_ghsxx b on b.ghs_sn=a.ghs_sn "
                                         "left join qmx_ckxx c on c.ck_sn=a.ck_sn "
                                         "left join qmx_user d on d.u_sn=a.u_sn where a.id=?")
                              .arg(k.header.table),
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
  ComboItems suppliers;
  for (const auto& r : db.query(QStringLiteral("select ghs_sn, ghs_name from qmx_ghsxx where ghs_forbid=0 order by id")).rows)
    suppliers.push_back({db::valueText(r[1]), db::valueText(r[0])});
  cbGhs->clear();
  cbGhs->setItems(suppliers);
  selectText(cbGhs, text("ghs_name"));
  fillUserCombo(cbUser, QStringLiteral("u_cg"), {});
  selectText(cbUser, text("u_name"));

  const QString prefix = isReturn() ? QStringLiteral("th_") : QStringLiteral("j_");
  tfpno->setText(text(prefix + "fpno"));
  // A return keeps its invoice amount negated; the dialog shows it as typed.
  const double invoiced = h.size() ? h.number(0, prefix + "fpje") : 0;
  tfpje->setText(QString::number(isReturn() ? -invoiced : invoiced));
  tyf->setText(isReturn() ? QStringLiteral("0") : QString::number(h.size() ? h.number(0, "j_yf") : 0));
  tbzf->setText(isReturn() ? QStringLiteral("0") : QString::number(h.size() ? h.number(0, "j_bzf") : 0));
  chkWf->setChecked(!isReturn() && text("j_yffs") == QStringLiteral("我方付运费"));
  for (QWidget* w : feeWidgets_) w->setVisible(!isReturn() && settings::isTrue(settings::csKddy));
  for (QWidget* w : invoiceWidgets_) w->setVisible(settings::isTrue(settings::csKp));
}

void TF_ModiDateJh::dateJhChange() {
  const QString date = shownDate(), today = dates::today();
  if (date != oldDate_ && date > today &&
      !msg::ask(QStringLiteral("您选择的日期：") + date + QStringLiteral("，") + QStringLiteral("\r\n\r\n") +
                QStringLiteral("大于计算机的当前日期：") + today + QStringLiteral("，") + QStringLiteral("\r\n\r\n") +
                QStringLiteral("确认继续吗？"))) {
    loading_ = true;
    dateJh->setDate(QDate::fromString(oldDate_, QStringLiteral("yyyy-MM-dd")));
    loading_ = false;
    lsn->setText(oldNo_);
    return;
  }
  lsn->setText(posting::dateDialogNumber(dm().db(), kindOf(isReturn()), oldNo_, oldDate_, date));
}

void TF_ModiDateJh::btnOKClick() {
  posting::DateChange c;
  c.headerId = headerId_;
  c.newDate = shownDate();
  c.proposedNo = lsn->text();
  c.supplierSn = cbGhs->code();
  c.warehouseSn = cbCk->code();
  c.handlerSn = cbUser->code();
  c.invoiceNo = tfpno->text();
  try {
    c.invoiceAmount = typed(tfpje);
    c.freight = typed(tyf);
    c.packing = typed(tbzf);
    c.wePay = chkWf->isChecked();
    const posting::DateChangeResult r = posting::changeDocumentDate(dm().db(), kindOf(isReturn()), c);
    if (!r.shortage.isEmpty()) {
      // The shortage ends the change: nothing was moved.
      msg::notify(r.shortage);
      reject();
      return;
    }
    savedNo_ = r.docNo;
  } catch (const UserError& e) {
    msg::notify(e.text());
    return;
  }
  accept();
}
