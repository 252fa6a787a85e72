/*
 * Builds a dialog that shows a period and a partner as plain text and takes one goods keyword.
 * setQuery fills the labels, FormActivate empties the keyword box, and confirmKey reports the
 * outcome through the shared state::formParam.
 */
#include "finance/statements/wlzwkh_cx.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/state/state.h"
#include "platform/ui/inputfilter.h"

TF_WlzwKh_Cx::TF_WlzwKh_Cx(const QString& title, const QString& partnerCaption, QWidget* parent)
    : BaseDialog(parent) {
  // While this constructor runs, metaObject() resolves to this class, so a derived dialog gets the
  // same object name unless it sets its own afterwards.
  setObjectName(metaObject()->className());
  setWindowTitle(title);
  auto* v = new QVBoxLayout(this);
  v->addWidget(new QLabel(QStringLiteral("以下是您所选择的查询条件：")));
  auto* g = new QGridLayout;
  periodLabel = new QLabel;
  partnerLabel = new QLabel;
  g->addWidget(new QLabel(QStringLiteral("查询时间：")), 0, 0);
  g->addWidget(periodLabel, 0, 1);
  g->addWidget(new QLabel(partnerCaption), 1, 0);
  g->addWidget(partnerLabel, 1, 1);
  v->addLayout(g);
  v->addWidget(new QLabel(QStringLiteral("请在下面输入您要查询的商品信息：")));
  auto* h = new QHBoxLayout;
  tkey = new QLineEdit;
  tkey->setObjectName(QStringLiteral("tkey"));
  tkey->setMaxLength(64);
  h->addWidget(new QLabel(QStringLiteral("商品信息：")));
  h->addWidget(tkey, 1);
  v->addLayout(h);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* ok = new QPushButton(QStringLiteral("确定(F5)"));
  auto* cancel = new QPushButton(QStringLiteral("取消(Esc)"));
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  v->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, [this] { confirmKey(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  inputfilter::install(tkey);
}

void TF_WlzwKh_Cx::setQuery(const QString& period, const QString& partner) {
  periodLabel->setText(period);
  partnerLabel->setText(partner);
}

void TF_WlzwKh_Cx::FormActivate() {
  // Clears the keyword on activation, so one typed earlier does not carry over; the labels keep
  // their text.
  tkey->clear();
  tkey->setFocus();
}

void TF_WlzwKh_Cx::confirmKey() {
  // Set before accept(), so the value is in place when the dialog closes. Cancel goes straight to
  // reject() and leaves formParam as it was.
  state::formParam = QStringLiteral("1");
  accept();
}
