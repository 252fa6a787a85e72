/*
 * Confirms the audit of one saved document: a dialog shows its header, takes the paid amount,
 * settlement mode, account and note, and audits the document with them. FormActivate loads the
 * widgets for headerId_, which must be set by then; btnOKClick gathers them into a CheckValues and
 * passes it to auditCheckedDocument. That function writes the values through a callback handed to
 * the store's auditPrepared, so they are saved as part of the audit. Kinds with a negative
 * amountSign are stored negated but shown and typed as positive, so the sign is turned once on
 * loading and once on writing.
 */
#include "coreui/documents/sided/documentcheck.h"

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
#include "core/documents/documents.h"
#include "core/services/text.h"
#include "core/state/settings.h"
#include "coreui/combofill.h"
#include "platform/base/messages.h"
#include "platform/base/rounding.h"
#include "platform/base/usererror.h"
#include "platform/ui/codecombo.h"
#include "posting/store/documentstore.h"
#include "posting/store/linearith.h"
#include "posting/store/totalgap.h"

// Builds a callback that puts the typed values into the header and leaves the audit itself to the
// store, whose result it returns. A UserError passes through to the caller.
bool auditCheckedDocument(db::Database& db, const QString& prefix, qint64 headerId, const CheckValues& v,
                          const posting::PostingContext& ctx) {
  posting::DocumentStore store = posting::DocumentStore::forPrefix(db, prefix);
  const documents::TDocKind& kind = store.kind();
  const documents::Header& h = kind.header;
  // For these kinds v.settle is ignored: settlement mode, discount and lines keep their saved
  // state.
  if (h.amountSign < 0) {
    // The due amount stays as saved; the paid amount is stored negated.
    const auto prepare = [&](db::Database& d, const QString&, qint64 id) {
      db::updateRow(d, h.table, {{h.paid, -v.paid}, {h.note, v.note}, {h.account, v.account}}, QStringLiteral("id"),
                    id);
    };
    return store.auditPrepared(headerId, ctx, prepare);
  }
  const auto prepare = [&](db::Database& d, const QString& docNo, qint64 id) {
    // Read before the update below, which may overwrite the payable; the gap and the balancing
    // both need the former amount.
    const double oldPayable =
        d.scalar(QStringLiteral("select %1 from %2 where id=?").arg(db::checkedName(h.payable), db::checkedName(h.table)),
                 {id})
            .toDouble();
    // The discount must stay the first entry, as the branch below changes it through row[0]. With
    // settle 1 it is saved as 0 and the payable is untouched, so a part payment leaves the rest
    // owed.
    db::Row row{{h.discount, 0}, {h.settle, v.settle}, {h.paid, v.paid}, {h.note, v.note}, {h.account, v.account}};
    // Settle 0 closes the document at the amount paid. With 100 payable and 95 paid, gapMode "0"
    // saves payable 95 and discount 0; any other mode keeps payable 100 in this update and saves
    // discount 5.
    if (v.settle == 0) {
      // Spread over the lines the gap leaves nothing owed; as a discount
      // line it stays the document's discount.
      if (ctx.settings.gapMode == QLatin1String("0"))
        row.push_back({h.payable, v.paid});
      else
        row[0].second = oldPayable - v.paid;
    }
    db::updateRow(d, h.table, row, QStringLiteral("id"), id);
    // Only a settled document with a gap needs balancing. The header may already hold the new
    // payable here, so the old one is passed along: 100 and 95 in the example above.
    if (v.settle == 0 && v.paid != oldPayable) {
      if (kind.side == documents::Side::Customer)
        posting::balanceSalesTotal(d, docNo, oldPayable, v.paid, ctx);
      else
        posting::balancePurchaseTotal(d, docNo, oldPayable, v.paid, ctx);
    }
  };
  return store.auditPrepared(headerId, ctx, prepare);
}

// The captions and kind() read side_, not the parameter, which has been moved from. In the grid, r
// advances with the last widget of each row, so a new field has to keep that pattern.
DocumentCheckDialog::DocumentCheckDialog(Side side, QWidget* parent) : BaseDialog(parent), side_(std::move(side)) {
  setWindowTitle(QStringLiteral("单据审核确认"));
  auto* root = new QVBoxLayout(this);
  auto* group = new QGroupBox(QStringLiteral("待审核单据信息"));
  auto* g = new QGridLayout(group);
  // These labels start without a parent; adding them to the group's layout makes the group their
  // owner.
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
  yfjeCaption = new QLabel(side_.payableCaption);
  sfjeCaption = new QLabel(side_.paidCaption);
  zhCaption = new QLabel(side_.accountCaption);
  tsfje = new QLineEdit;
  tsfje->setValidator(new QDoubleValidator(tsfje));
  cbJsfs = new CodeCombo;
  cbZh = new QComboBox;
  tnote = new QLineEdit;
  int r = 0;
  g->addWidget(new QLabel(QStringLiteral("单据编号：")), r, 0);
  g->addWidget(lsn, r, 1);
  partnerCaption = new QLabel(side_.partnerCaption);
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
  // The partner's own number, where the kind keeps one.
  sourceNoCaption = new QLabel(kind().header.partnerNumber.isEmpty() ? QString() : QStringLiteral("原始单号："));
  g->addWidget(sourceNoCaption, r, 2);
  g->addWidget(lsn2, r++, 3);
  lsn2->setVisible(!kind().header.partnerNumber.isEmpty());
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
  connect(ok, &QPushButton::clicked, this, &DocumentCheckDialog::btnOKClick);
  connect(cancel, &QPushButton::clicked, this, &DocumentCheckDialog::btnCancelClick);
}

// The prefix must belong to a known kind, because the looked-up pointer is dereferenced directly.
// The constructor already relies on this.
const documents::TDocKind& DocumentCheckDialog::kind() const { return *documents::kindByPrefix(side_.prefix); }

bool DocumentCheckDialog::isReturn() const { return kind().header.amountSign < 0; }

// Reads everything afresh from the database, replacing whatever was typed before. The left joins
// keep the header row even when its partner, warehouse or handler has no match.
void DocumentCheckDialog::FormActivate() {
  db::Database& db = dm().db();
  const documents::Header& k = kind().header;
  const QString p = side_.partners.prefix;
  const db::ResultSet h = db.query(
      QStringLiteral("select a.*, b.%1_name as partner_name, c.ck_name, d.u_name from %2 a left join %3 b on "
                     "b.%1_sn=a.%4 left join qmx_ckxx c on c.ck_sn=a.%5 left join qmx_user d on d.u_sn=a.%6 "
                     "where a.id=?")
          .arg(p, db::checkedName(k.table), db::checkedName(side_.partners.table), db::checkedName(k.partner),
               db::checkedName(k.warehouse), db::checkedName(k.handler)),
      {headerId_});
  // A kind without a given field has an empty column name, which yields empty text instead of a
  // lookup.
  const auto text = [&](const QString& c) { return c.isEmpty() ? QString() : h.text(0, c); };
  lsn->setText(text(k.number));
  lghs->setText(text(QStringLiteral("partner_name")));
  lrq->setText(text(k.date));
  lck->setText(text(QStringLiteral("ck_name")));
  luser->setText(text(QStringLiteral("u_name")));
  lop->setText(text(k.operatorName));
  lsn2->setText(text(k.partnerNumber));
  // A stored payable of -120 appears as 120; a typed 120 goes back as -120 in
  // auditCheckedDocument.
  if (isReturn()) {
    // The stored amounts are negated: the dialog shows what is owed back.
    lyfje->setText(db::valueText(-h.number(0, k.payable)) + QStringLiteral("元"));
    tsfje->setText(db::valueText(-h.number(0, k.paid)));
    tsfje->setMaxLength(9);
  } else {
    lyfje->setText(text(k.payable) + QStringLiteral("元"));
    tsfje->setText(text(k.paid));
  }
  tnote->setText(text(k.note));
  // Without modes to choose from, the combo shows one fixed text and is disabled; saving then
  // yields settle 1.
  if (side_.settleModes.isEmpty()) {
    cbJsfs->clear();
    cbJsfs->setItems({{side_.settleText, QStringLiteral("1")}});
    cbJsfs->setEnabled(false);
  } else {
    fillSettleModeCombo(cbJsfs, side_.settleModes);
    // Index 0 stands for settle 0 and index 1 for every other stored value; saveCheckedValueTab2
    // relies on the same order.
    cbJsfs->setCurrentIndex(text(k.settle) == QLatin1String("0") ? 0 : 1);
  }
  cbZh->clear();
  const db::ResultSet accounts = db.query(QStringLiteral("select yh_name from qmx_yhzh order by id"));
  for (int i = 0; i < accounts.size(); ++i) cbZh->addItem(accounts.text(i, QStringLiteral("yh_name")));
  // An account no longer in the list gives index -1, so nothing is selected and the account is
  // saved as empty text.
  cbZh->setCurrentIndex(cbZh->findText(text(k.account)));
  // Hiding affects only the display: the account, like the amounts below, is still filled in and
  // read back on saving.
  const bool accountShown = settings::isTrue(settings::csXjyh);
  zhCaption->setVisible(accountShown);
  cbZh->setVisible(accountShown);
  const bool prices = side_.salePrices ? settings::canSeeSalePrice : settings::canSeeCost;
  lyfje->setVisible(prices);
  tsfje->setVisible(prices);
  if (side_.captionsHideWithAmounts) {
    yfjeCaption->setVisible(prices);
    sfjeCaption->setVisible(prices);
  }
}

CheckValues DocumentCheckDialog::saveCheckedValueTab2() const {
  CheckValues v;
  // The validator does not stop a click on the button while the text is empty or incomplete, so
  // input that gives no number counts as 0.
  v.paid = posting::typedNumber(tsfje->text()).value_or(0);
  if (settings::isTrue(settings::csZjews)) v.paid = roundTo(v.paid, settings::totalDecimals.toInt());
  // Only index 0 of a real choice gives settle 0; no selection (-1) gives 1.
  v.settle = side_.settleModes.isEmpty() || cbJsfs->currentIndex() != 0 ? 1 : 0;
  v.account = cbZh->currentText();
  // Cleaned first and cut afterwards, so the limit of 100 characters applies to the text actually
  // saved.
  v.note = sanitizeTextKeepStar(tnote->text().trimmed()).left(100);
  return v;
}

void DocumentCheckDialog::btnOKClick() {
  db::Database& db = dm().db();
  const CheckValues v = saveCheckedValueTab2();
  if (side_.beforeAudit) {
    // Asked before the audit's transaction opens, with the stored
    // settlement mode and the amount paid as typed.
    const documents::Header& k = kind().header;
    // Matches only a header whose status is 0 or null. For any other the result is empty, the
    // question is skipped and the decision falls to the audit.
    const auto h = db.query(QStringLiteral("select %1 as partner_sn, %2 as settle, %3 as payable from %4 where id=? "
                                           "and coalesce(%5,0)=0")
                                .arg(db::checkedName(k.partner), db::checkedName(k.settle),
                                     db::checkedName(k.payable), db::checkedName(k.table), db::checkedName(k.status)),
                            {headerId_});
    // The callback receives what would remain owed: payable 100 with 60 paid passes 40. If it
    // returns false the dialog closes without auditing, so an accepted dialog does not prove that
    // the document was audited.
    if (h.size() > 0 && h.text(0, QStringLiteral("settle")) == QLatin1String("1") &&
        !side_.beforeAudit(db, h.text(0, QStringLiteral("partner_sn")), h.number(0, QStringLiteral("payable")) - v.paid)) {
      accept();
      return;
    }
  }
  // Only a UserError is handled here. After its message the dialog stays open for another try if
  // staysOnRefusal is set, and otherwise closes as it does after an audit.
  try {
    auditCheckedDocument(db, side_.prefix, headerId_, v, posting::PostingContext::current());
  } catch (const UserError& e) {
    // Rolled back: the document stays pending.
    msg::notify(e.text());
    if (side_.staysOnRefusal) return;
  }
  accept();
}
