/*
 * Shows one contract as text and opens its attachment on request. Each showing runs
 * FormActivate(), which takes the contract code from the shared state, clears the labels and fills
 * them from a single query. The code is kept in contractSn_, and a click on the attachment link
 * uses it to fetch the file and pass it to the shell.
 */
#include "masterdata/contracts/htgl_chakan.h"

#include <QApplication>
#include <QFormLayout>
#include <QLabel>

#include "core/datamodule/datamodule.h"
#include "core/state/state.h"
#include "masterdata/contracts/rules/contractstore.h"
#include "platform/base/messages.h"
#include "platform/ui/guard.h"
#include "platform/ui/windowing.h"

TF_Htgl_Chakan::TF_Htgl_Chakan(QWidget* parent) : BaseDialog(parent) {
  setObjectName("TF_Htgl_Chakan");
  setWindowTitle(QStringLiteral("合同查看"));
  auto* form = new QFormLayout(this);
  auto label = [this] {
    auto* l = new QLabel(this);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->setWordWrap(true);
    // Plain text shows stored contract text literally, even where it contains markup.
    l->setTextFormat(Qt::PlainText);
    return l;
  };
  lghsname = label();
  luser = label();
  lrq = label();
  lname = label();
  ht_fjname = new QLabel(this);
  ht_fjname->setCursor(Qt::PointingHandCursor);
  // The attachment label needs rich text, because its name is set as a link and linkActivated
  // starts the download.
  ht_fjname->setTextFormat(Qt::RichText);
  lnote = label();
  lnote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lnote->setMinimumHeight(120);
  form->addRow(QStringLiteral("合同单位："), lghsname);
  form->addRow(QStringLiteral("经办人："), luser);
  form->addRow(QStringLiteral("合同日期："), lrq);
  form->addRow(QStringLiteral("合同名称："), lname);
  form->addRow(QStringLiteral("合同附件："), ht_fjname);
  form->addRow(QStringLiteral("合同内容："), lnote);
  resize(520, 320);
  connect(ht_fjname, &QLabel::linkActivated, this, [this] { ui::guard(this, [this] { ht_fjnameClick(); }); });
}

void TF_Htgl_Chakan::showEvent(QShowEvent* e) {
  BaseDialog::showEvent(e);
  ui::guard(this, [this] { FormActivate(); });
}

void TF_Htgl_Chakan::FormActivate() {
  // Copied so that a later click does not depend on what detailTable holds by then.
  contractSn_ = state::detailTable;
  // Cleared before the query, so a code without a record leaves an empty form rather than the
  // previous contract.
  for (QLabel* l : {lghsname, luser, lrq, lname, ht_fjname, lnote}) l->clear();
  // ghs_sn is matched against both partner tables, and ht_type decides which name counts: 'kh'
  // takes kh_name, anything else ghs_name. The left joins still show a contract whose user or
  // partner is gone.
  const db::ResultSet r = dm().db().query(
      "select h.ht_rq, h.ht_name, h.ht_fjname, h.ht_note, u.u_name, "
      "case when h.ht_type='kh' then k.kh_name else g.ghs_name end as partner_name "
      "from qmx_htgl h left join qmx_user u on u.u_sn=h.u_sn left join qmx_ghsxx g on g.ghs_sn=h.ghs_sn "
      "left join qmx_khxx k on k.kh_sn=h.ghs_sn where h.ht_sn=? order by h.id limit 1",
      {contractSn_});
  if (r.empty()) return;
  lghsname->setText(r.text(0, "partner_name"));
  luser->setText(r.text(0, "u_name"));
  lrq->setText(r.text(0, "ht_rq"));
  lname->setText(r.text(0, "ht_name"));
  lnote->setText(r.text(0, "ht_note"));
  const QString file = r.text(0, "ht_fjname");
  // Escaping keeps the name literal inside the link: a&b.pdf becomes a&amp;b.pdf and is displayed
  // as a&b.pdf. The target "open" is a mere marker that the handler ignores.
  if (!file.isEmpty()) ht_fjname->setText("<a href=\"open\">" + file.toHtmlEscaped() + "</a>");
}

void TF_Htgl_Chakan::ht_fjnameClick() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const contracts::ViewOutcome out = contracts::fetchForViewing(dm().db(), contractSn_);
  QApplication::restoreOverrideCursor();
  // The two results are checked independently, so a failed download can be reported and a file
  // still be opened.
  if (out.downloadFailed) msg::notify(contracts::ftpFailureText(out.tlsRefused));
  if (!out.fileToOpen.isEmpty()) windowing::openWithShell(out.fileToOpen);
}
