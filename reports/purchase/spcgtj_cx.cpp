#include "reports/purchase/spcgtj_cx.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "core/datamodule/datamodule.h"
#include "core/services/text.h"
#include "coreui/combofill.h"
#include "coreui/documents/partnerpanel.h"
#include "coreui/stats/rules/conditions.h"
#include "platform/ui/guard.h"
#include "platform/ui/inputfilter.h"
#include "reports/sales/filterdialog.h"

namespace {
const QString kAllWarehouses = QStringLiteral("所有仓库");
const QString kAllBuyers = QStringLiteral("所有业务员");
}  // namespace

TF_Spcgtj_Cx::TF_Spcgtj_Cx(QWidget* parent, bool withPayments) : BaseDialog(parent) {
  setObjectName(withPayments ? QStringLiteral("TF_Ywycgtj_Cx") : QStringLiteral("TF_Spcgtj_Cx"));
  setWindowTitle(QStringLiteral("查找"));
  comCk = new QComboBox;
  comUser = new QComboBox;
  comDj = new QComboBox;
  comDj->addItems({QStringLiteral("所有单据"), QStringLiteral("进货单"), QStringLiteral("退货单")});
  if (withPayments) comDj->addItem(QStringLiteral("付款单"));
  tGhs = new QLineEdit;
  inputfilter::install(tGhs);
  QPushButton* ok = layOutFilterDialog(*this, {{QStringLiteral("仓库："), comCk},
                                               {QStringLiteral("业务员："), comUser},
                                               {QStringLiteral("单据类型："), comDj},
                                               {QStringLiteral("供货商："), tGhs}});
  connect(ok, &QPushButton::clicked, this, [this] { confirmKey(); });
  PartnerPanel::Side side = PartnerPanel::suppliers();
  side.allCaption.clear();
  suppliers = new PartnerPanel(side, this);
  suppliers->hidePanel();
  connect(tGhs, &QLineEdit::textEdited, this, [this] {
    supplierSn_.clear();
    ui::guard(this, [this] {
      const QPoint at = tGhs->mapTo(this, QPoint(0, tGhs->height()));
      suppliers->setGeometry(4, at.y() + 2, qMax(520, width() - 8), 240);
      suppliers->showFiltered(tGhs->text().trimmed());
    });
  });
  connect(suppliers, &PartnerPanel::picked, this, [this](const QString& sn, const QString& name) {
    supplierSn_ = sn;
    tGhs->setText(name);
  });
}

void TF_Spcgtj_Cx::closeKey() {
  if (suppliers->shown()) return suppliers->hidePanel();
  reject();
}

void TF_Spcgtj_Cx::FormActivate() {
  confirmed_ = false;
  supplierSn_.clear();
  tGhs->clear();
  suppliers->showAll();
  suppliers->hidePanel();
  // The warehouses by code: a bound operator's own without the "all" item.
  comCk->clear();
  if (!stats::operatorBound()) comCk->addItem(kAllWarehouses, QString());
  const db::ResultSet rows = dm().db().query(stats::warehouseChoices(dm().db()));
  for (int r = 0; r < rows.size(); ++r) comCk->addItem(rows.text(r, "ck_name"), rows.text(r, "ck_sn"));
  comCk->setCurrentIndex(0);
  fillUserCombo(comUser, QStringLiteral("u_cg"), kAllBuyers);
  comUser->setCurrentIndex(0);
  comDj->setCurrentIndex(0);
}

void TF_Spcgtj_Cx::confirmKey() {
  if (suppliers->shown()) return suppliers->btnGhsOKClick();
  confirmed_ = true;
  accept();
}

reports::PurchaseRowFilter TF_Spcgtj_Cx::chosen() const {
  reports::PurchaseRowFilter f;
  f.supplierSn = supplierSn_;
  if (f.supplierSn.isEmpty()) f.supplierText = sanitizeText(tGhs->text().trimmed());
  if (comUser->currentIndex() > 0) f.handler = comUser->currentText();
  f.kind = reports::PurchaseRowFilter::Kind(comDj->currentIndex());
  f.warehouseSn = comCk->currentData().toString();
  return f;
}

TF_Ywycgtj_Cx::TF_Ywycgtj_Cx(QWidget* parent) : TF_Spcgtj_Cx(parent, true) {}
