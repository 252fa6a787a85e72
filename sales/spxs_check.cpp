#include "sales/spxs_check.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "core/datamodule/datamodule.h"
#include "core/db/statement.h"
#include "core/services/text.h"
#include "core/state/settings.h"
#include "coreui/combofill.h"
#include "platform/base/messages.h"
#include "platform/base/rounding.h"
#include "platform/base/usererror.h"
#include "platform/ui/codecombo.h"
#include "posting/documentstore.h"
#include "posting/linearith.h"
#include "posting/totalgap.h"
#include "sales/spxs.h"

bool auditCheckedSale(db::Database& db, qint64 headerId, const CgjhCheckValues& v,
                      const posting::PostingContext& ctx) {
  posting::DocumentStore store = posting::DocumentStore::forPrefix(db, QStringLiteral("XS"));
  const auto prepare = [&](db::Database& d, const QString& docNo, qint64 id) {
    const double due = d.scalar(QStringLiteral("select ls_yfje from qmx_lsxsd where id=?"), {id}).toDouble();
    db::Row row{{"ls_yhje", 0}, {"ls_jsfs", v.settle}, {"ls_sfje", v.paid}, {"ls_note", v.note},
                {"ls_kmmc", v.account}};
    if (v.settle == 0) {
      // Spread over the lines nothing is left to write off.
      if (ctx.settings.gapMode == QLatin1String("0"))
        row.push_back({"ls_yfje", v.paid});
      else
        row[0].second = due - v.paid;
    }
    db::updateRow(d, QStringLiteral("qmx_lsxsd"), row, QStringLiteral("id"), id);
    if (v.settle == 0 && v.paid != due) posting::balanceSalesTotal(d, docNo, due, v.paid, ctx);
  };
  return store.auditPrepared(headerId, ctx, prepare);
}

TF_Spxs_Check::TF_Spxs_Check(QWidget* parent) : TF_Cgjh_Check(parent) {
  partnerCaption->setText(QStringLiteral("客户名称："));
  yfjeCaption->setText(QStringLiteral("应收金额："));
  sfjeCaption->setText(QStringLiteral("实收金额："));
  zhCaption->setText(QStringLiteral("收款账户："));
}

void TF_Spxs_Check::FormActivate() {
  db::Database& db = dm().db();
  const db::ResultSet h = db.query(
      QStringLiteral("select a.*, b.kh_name, c.ck_name, d.u_name from qmx_lsxsd a left join qmx_khxx b on "
                     "b.kh_sn=a.kh_sn left join qmx_ckxx c on c.ck_sn=a.ck_sn left join qmx_user d on "
                     "d.u_sn=a.u_sn where a.id=?"),
      {headerId_});
  const auto text = [&](const char* c) { return h.text(0, QString::fromLatin1(c)); };
  tnote->clear();
  lsn->setText(text("gl_djh"));
  lghs->setText(text("kh_name"));
  lrq->setText(text("ls_xsrq"));
  lck->setText(text("ck_name"));
  luser->setText(text("u_name"));
  lop->setText(text("a_name"));
  lsn2->setText(text("gl_djh2"));
  lyfje->setText(text("ls_yfje") + QStringLiteral("元"));
  tsfje->setText(text("ls_sfje"));
  tnote->setText(text("ls_note"));
  fillSettleModeCombo(cbJsfs, QStringLiteral("xs"));
  cbJsfs->setCurrentIndex(text("ls_jsfs") == QLatin1String("0") ? 0 : 1);
  cbZh->clear();
  const db::ResultSet accounts = db.query(QStringLiteral("select yh_name from qmx_yhzh order by id"));
  for (int i = 0; i < accounts.size(); ++i) cbZh->addItem(accounts.text(i, QStringLiteral("yh_name")));
  cbZh->setCurrentIndex(cbZh->findText(text("ls_kmmc")));
  const bool accountShown = settings::isTrue(settings::csXjyh);
  zhCaption->setVisible(accountShown);
  cbZh->setVisible(accountShown);
  for (QWidget* w : std::initializer_list<QWidget*>{yfjeCaption, lyfje, sfjeCaption, tsfje})
    w->setVisible(settings::canSeeSalePrice);
}

void TF_Spxs_Check::btnOKClick() {
  db::Database& db = dm().db();
  CgjhCheckValues v;
  try {
    v = saveCheckedValueTab2();
  } catch (const UserError& e) {
    msg::notify(e.text());
    return;
  }
  // The prepayment question comes before the audit's transaction opens,
  // with the stored settlement mode and the amount received as typed.
  const auto h = db.query(QStringLiteral("select kh_sn, ls_jsfs, ls_yfje from qmx_lsxsd where id=? and "
                                         "coalesce(ls_status,0)=0"),
                          {headerId_});
  if (h.size() > 0 && h.text(0, QStringLiteral("ls_jsfs")) == QLatin1String("1") &&
      !prepaymentAllows(db, h.text(0, QStringLiteral("kh_sn")), h.number(0, QStringLiteral("ls_yfje")) - v.paid)) {
    accept();
    return;
  }
  try {
    auditCheckedSale(db, headerId_, v, posting::PostingContext::current());
  } catch (const UserError& e) {
    // A shortage or refusal rolled back: the sale stays pending.
    msg::notify(e.text());
  }
  accept();
}
