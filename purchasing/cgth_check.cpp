#include "purchasing/cgth_check.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "core/datamodule/datamodule.h"
#include "core/db/statement.h"
#include "core/services/text.h"
#include "core/state/settings.h"
#include "platform/base/messages.h"
#include "platform/base/rounding.h"
#include "platform/base/usererror.h"
#include "platform/ui/codecombo.h"
#include "posting/documentstore.h"
#include "posting/linearith.h"
#include "posting/purchase_return_posting.h"

bool auditCheckedReturn(db::Database& db, qint64 headerId, const CgjhCheckValues& v,
                        const posting::PostingContext& ctx) {
  return auditCheckedReturn(db, QStringLiteral("CT"), headerId, v, ctx);
}

bool auditCheckedReturn(db::Database& db, const QString& prefix, qint64 headerId, const CgjhCheckValues& v,
                        const posting::PostingContext& ctx) {
  posting::DocumentStore store = posting::DocumentStore::forPrefix(db, prefix);
  const documents::Header& h = store.kind().header;
  // The due amount stays as saved; the paid amount is stored negated.
  const auto prepare = [&](db::Database& d, const QString&, qint64 id) {
    db::updateRow(d, h.table, {{h.paid, -v.paid}, {h.note, v.note}, {QStringLiteral("th_kmmc"), v.account}},
                  QStringLiteral("id"), id);
  };
  return store.auditPrepared(headerId, ctx, prepare);
}

TF_Cgth_Check::TF_Cgth_Check(QWidget* parent) : TF_Cgth_Check(Side{}, parent) {}

TF_Cgth_Check::TF_Cgth_Check(const Side& side, QWidget* parent) : TF_Cgjh_Check(parent), side_(side) {
  yfjeCaption->setText(QStringLiteral("应收金额："));
  sfjeCaption->setText(QStringLiteral("实收金额："));
  zhCaption->setText(QStringLiteral("收款账户："));
  // No supplier's own number on a return.
  lsn2->hide();
  sourceNoCaption->clear();
}

void TF_Cgth_Check::FormActivate() {
  db::Database& db = dm().db();
  const documents::Header& k = documents::kindByPrefix(side_.prefix)->header;
  const QString p = side_.partnerColumn;
  const db::ResultSet h = db.query(
      QStringLiteral("select a.*, b.%1_name as partner_name, c.ck_name, d.u_name from %2 a left join %3 b on "
                     "b.%1_sn=a.%1_sn left join qmx_ckxx c on c.ck_sn=a.ck_sn left join qmx_user d on "
                     "d.u_sn=a.u_sn where a.id=?")
          .arg(p, k.table, side_.partnerTable),
      {headerId_});
  const auto text = [&](const QString& c) { return h.text(0, c); };
  tnote->clear();
  lsn->setText(text(k.number));
  lghs->setText(text(QStringLiteral("partner_name")));
  lrq->setText(text(k.date));
  lck->setText(text(QStringLiteral("ck_name")));
  luser->setText(text(QStringLiteral("u_name")));
  lop->setText(text(k.operatorName));
  // The stored amounts are negated: the dialog shows what is owed back.
  lyfje->setText(db::valueText(-h.number(0, k.payable)) + QStringLiteral("元"));
  tsfje->setText(db::valueText(-h.number(0, k.paid)));
  tsfje->setMaxLength(9);
  tnote->setText(text(k.note));
  cbJsfs->clear();
  cbJsfs->setItems({{side_.settleText, QStringLiteral("1")}});
  cbJsfs->setEnabled(false);
  cbZh->clear();
  const db::ResultSet accounts = db.query(QStringLiteral("select yh_name from qmx_yhzh order by id"));
  for (int i = 0; i < accounts.size(); ++i) cbZh->addItem(accounts.text(i, QStringLiteral("yh_name")));
  cbZh->setCurrentIndex(cbZh->findText(text(QStringLiteral("th_kmmc"))));
  const bool accountShown = settings::isTrue(settings::csXjyh);
  zhCaption->setVisible(accountShown);
  cbZh->setVisible(accountShown);
  const bool prices = side_.salePrices ? settings::canSeeSalePrice : settings::canSeeCost;
  lyfje->setVisible(prices);
  tsfje->setVisible(prices);
}

CgjhCheckValues TF_Cgth_Check::saveCheckedValueTab2() const {
  CgjhCheckValues v;
  v.paid = posting::typedNumber(tsfje->text()).value_or(0);
  if (settings::isTrue(settings::csZjews)) v.paid = roundTo(v.paid, settings::totalDecimals.toInt());
  v.settle = 1;
  v.account = cbZh->currentText();
  v.note = sanitizeTextKeepStar(tnote->text().trimmed()).left(100);
  return v;
}

void TF_Cgth_Check::btnOKClick() {
  try {
    auditCheckedReturn(dm().db(), side_.prefix, headerId_, saveCheckedValueTab2(), posting::PostingContext::current());
  } catch (const UserError& e) {
    // A shortage or refusal rolled back: the return stays pending.
    msg::notify(e.text());
  }
  // The dialog closes in every case.
  accept();
}
