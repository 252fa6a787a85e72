#include "purchasing/cgjh_check.h"

#include <QComboBox>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/db/statement.h"
#include "core/services/text.h"
#include "core/state/settings.h"
#include "coreui/combofill.h"
#include "platform/base/messages.h"
#include "platform/base/rounding.h"
#include "platform/base/usererror.h"
#include "platform/ui/codecombo.h"
#include "posting/auditframe.h"
#include "posting/documentstore.h"
#include "posting/linearith.h"
#include "posting/totalgap.h"

bool auditCheckedReceipt(db::Database& db, qint64 headerId, const CgjhCheckValues& v,
                         const posting::PostingContext& ctx) {
  posting::DocumentStore store = posting::DocumentStore::forPrefix(db, QStringLiteral("CJ"));
  const auto prepare = [&](db::Database& d, const QString& docNo, qint64 id) {
    const double oldPayable = d.scalar(QStringLiteral("select j_yfje from qmx_jhd where id=?"), {id}).toDouble();
    db::Row row{{"j_yhje", 0}, {"j_jsfs", v.settle}, {"j_sfje", v.paid}, {"j_note", v.note}, {"j_kmmc", v.account}};
    if (v.settle == 0) {
      // Spread over the lines the gap leaves nothing owed; as a discount
      // line it stays the document's discount.
      if (ctx.settings.gapMode == QLatin1String("0"))
        row.push_back({"j_yfje", v.paid});
      else
        row[0].second = oldPayable - v.paid;
    }
    db::updateRow(d, QStringLiteral("qmx_jhd"), row, QStringLiteral("id"), id);
    if (v.settle == 0 && v.paid != oldPayable) posting::balancePurchaseTotal(d, docNo, oldPayable, v.paid, ctx);
  };
  return store.auditPrepared(headerId, ctx, prepare);
}

TF_Cgjh_Check::TF_Cgjh_Check(QWidget* parent) : BaseDialog(parent) {
  setWindowTitle(QStringLiteral("单据审核确认"));
  auto* root = new QVBoxLayout(this);
  auto* group = new QGroupBox(QStringLiteral("待审核单据信息"));
  auto* g = new QGridLayout(group);
  const auto value = [] {
    auto* l = new QLabel;
    l->setStyleSheet(QStringLiteral("color:#0000c0"));
    return l;
  };
  lsn = value();
  lrq = value();
  luser = value();
  lyfje = value();
  lghs = value();
  lck = value();
  lop = value();
  lsn2 = value();
  yfjeCaption = new QLabel(QStringLiteral("应付金额："));
  sfjeCaption = new QLabel(QStringLiteral("实付金额："));
  zhCaption = new QLabel(QStringLiteral("付款账户："));
  tsfje = new QLineEdit;
  tsfje->setValidator(new QDoubleValidator(tsfje));
  cbJsfs = new CodeCombo;
  cbZh = new QComboBox;
  tnote = new QLineEdit;
  int r = 0;
  g->addWidget(new QLabel(QStringLiteral("单据编号：")), r, 0);
  g->addWidget(lsn, r, 1);
  partnerCaption = new QLabel(QStringLiteral("供  货  商："));
  g->addWidget(partnerCaption, r, 2);
  g->addWidget(lghs, r++, 3);
  g->addWidget(new QLabel(QStringLiteral("开单日期：")), r, 0);
  g->addWidget(lrq, r, 1);
  g->addWidget(new QLabel(QStringLiteral("仓库名称：")), r, 2);
  g->addWidget(lck, r++, 3);
  g->addWidget(new QLabel(QStringLiteral("经  办  人：")), r, 0);
  g->addWidget(luser, r, 1);
  g->addWidget(new QLabel(QStringLiteral("操  作  员：")), r, 2);
  g->addWidget(lop, r++, 3);
  g->addWidget(yfjeCaption, r, 0);
  g->addWidget(lyfje, r, 1);
  sourceNoCaption = new QLabel(QStringLiteral("原始单号："));
  g->addWidget(sourceNoCaption, r, 2);
  g->addWidget(lsn2, r++, 3);
  g->addWidget(sfjeCaption, r, 0);
  g->addWidget(tsfje, r, 1);
  g->addWidget(new QLabel(QStringLiteral("结算方式：")), r, 2);
  g->addWidget(cbJsfs, r++, 3);
  g->addWidget(zhCaption, r, 0);
  g->addWidget(cbZh, r++, 1);
  g->addWidget(new QLabel(QStringLiteral("单据备注：")), r, 0);
  g->addWidget(tnote, r++, 1, 1, 3);
  root->addWidget(group);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* ok = new QPushButton(QStringLiteral("审核通过(F5)"));
  auto* cancel = new QPushButton(QStringLiteral("取消(Esc)"));
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  root->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &TF_Cgjh_Check::btnOKClick);
  connect(cancel, &QPushButton::clicked, this, &TF_Cgjh_Check::btnCancelClick);
}

void TF_Cgjh_Check::FormActivate() {
  db::Database& db = dm().db();
  const db::ResultSet h =
      db.query(QStringLiteral("select a.*, b.ghs_name, c.ck_name, d.u_name from qmx_jhd a left join qmx_ghsxx b on "
                              "b.ghs_sn=a.ghs_sn left join qmx_ckxx c on c.ck_sn=a.ck_sn left join qmx_user d on "
                              "d.u_sn=a.u_sn where a.id=?"),
               {headerId_});
  const auto text = [&](const char* c) { return h.text(0, QString::fromLatin1(c)); };
  lsn->setText(text("j_sn"));
  lrq->setText(text("j_jhrq"));
  luser->setText(text("u_name"));
  lyfje->setText(text("j_yfje") + QStringLiteral("元"));
  lghs->setText(text("ghs_name"));
  lck->setText(text("ck_name"));
  lop->setText(text("a_name"));
  lsn2->setText(text("j_sn2"));
  tsfje->setText(text("j_sfje"));
  fillSettleModeCombo(cbJsfs, QStringLiteral("cg"));
  cbJsfs->setCurrentIndex(text("j_jsfs") == QLatin1String("0") ? 0 : 1);
  cbZh->clear();
  const db::ResultSet accounts = db.query(QStringLiteral("select yh_name from qmx_yhzh order by id"));
  for (int i = 0; i < accounts.size(); ++i) cbZh->addItem(accounts.text(i, QStringLiteral("yh_name")));
  cbZh->setCurrentIndex(cbZh->findText(text("j_kmmc")));
  tnote->setText(text("j_note"));
  const bool accountShown = settings::isTrue(settings::csXjyh);
  zhCaption->setVisible(accountShown);
  cbZh->setVisible(accountShown);
  for (QWidget* w : std::initializer_list<QWidget*>{yfjeCaption, lyfje, sfjeCaption, tsfje})
    w->setVisible(settings::canSeeCost);
}

CgjhCheckValues TF_Cgjh_Check::saveCheckedValueTab2() const {
  CgjhCheckValues v;
  v.paid = posting::typedNumber(tsfje->text()).value_or(0);
  if (settings::isTrue(settings::csZjews)) v.paid = roundTo(v.paid, settings::totalDecimals.toInt());
  v.settle = cbJsfs->currentIndex() == 0 ? 0 : 1;
  v.account = cbZh->currentText();
  v.note = sanitizeTextKeepStar(tnote->text().trimmed()).left(100);
  return v;
}

void TF_Cgjh_Check::btnOKClick() {
  try {
    auditCheckedReceipt(dm().db(), headerId_, saveCheckedValueTab2(), posting::PostingContext::current());
  } catch (const UserError& e) {
    // Rolled back: the receipt stays pending and the operator may correct.
    msg::notify(e.text());
    return;
  }
  accept();
}
