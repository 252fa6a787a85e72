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
#include "purchasing/cgth_sele.h"

bool auditCheckedReturn(db::Database& db, qint64 headerId, const CgjhCheckValues& v,
                        const posting::PostingContext& ctx) {
  posting::DocumentStore store = posting::DocumentStore::forPrefix(db, QStringLiteral("CT"));
  const auto prepare = [&](db::Database& d, const QString&, qint64 id) {
    db::updateRow(d, QStringLiteral("qmx_thd"), {{"th_sfje", -v.paid}, {"th_note", v.note}, {"th_kmmc", v.account}},
                  QStringLiteral("id"), id);
  };
  return store.auditPrepared(headerId, ctx, prepare, posting::auditPurchaseReturnDocument);
}

TF_Cgth_Check::TF_Cgth_Check(QWidget* parent) : TF_Cgjh_Check(parent) {
  yfjeCaption->setText(QStringLiteral("应收金额："));
  sfjeCaption->setText(QStringLiteral("实收金额："));
  zhCaption->setText(QStringLiteral("收款账户："));
  // No supplier's own number on a return.
  lsn2->hide();
  relabelReturn(*this, "原始单号：", "");
}

void TF_Cgth_Check::FormActivate() {
  db::Database& db = dm().db();
  const db::ResultSet h = db.query(
      QStringLiteral("select a.*, b.ghs_name, c.ck_name, d.u_name from qmx_thd a left join qmx_ghsxx b on "
                     "b.ghs_sn=a.ghs_sn left join qmx_ckxx c on c.ck_sn=a.ck_sn left join qmx_user d on "
                     "d.u_sn=a.u_sn where a.id=?"),
      {headerId_});
  const auto text = [&](const char* c) { return h.text(0, QString::fromLatin1(c)); };
  tnote->clear();
  lsn->setText(text("gl_djh"));
  lghs->setText(text("ghs_name"));
  lrq->setText(text("th_thrq"));
  lck->setText(text("ck_name"));
  luser->setText(text("u_name"));
  lop->setText(text("a_name"));
  // The stored amounts are negated: the dialog shows what is owed back.
  lyfje->setText(db::valueText(-h.number(0, QStringLiteral("th_yfje"))) + QStringLiteral("元"));
  tsfje->setText(db::valueText(-h.number(0, QStringLiteral("th_sfje"))));
  tsfje->setMaxLength(9);
  tnote->setText(text("th_note"));
  cbJsfs->clear();
  cbJsfs->setItems({{QStringLiteral("余款记入应付帐款"), QStringLiteral("1")}});
  cbJsfs->setEnabled(false);
  cbZh->clear();
  const db::ResultSet accounts = db.query(QStringLiteral("select yh_name from qmx_yhzh order by id"));
  for (int i = 0; i < accounts.size(); ++i) cbZh->addItem(accounts.text(i, QStringLiteral("yh_name")));
  cbZh->setCurrentIndex(cbZh->findText(text("th_kmmc")));
  const bool accountShown = settings::isTrue(settings::csXjyh);
  zhCaption->setVisible(accountShown);
  cbZh->setVisible(accountShown);
  lyfje->setVisible(settings::canSeeCost);
  tsfje->setVisible(settings::canSeeCost);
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
    auditCheckedReturn(dm().db(), headerId_, saveCheckedValueTab2(), posting::PostingContext::current());
  } catch (const UserError& e) {
    // A shortage or refusal rolled back: the return stays pending.
    msg::notify(e.text());
  }
  // The dialog closes in every case.
  accept();
}
