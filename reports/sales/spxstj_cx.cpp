#include "reports/sales/spxstj_cx.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "coreui/combofill.h"
#include "coreui/documents/partnerpanel.h"
#include "coreui/stats/rules/conditions.h"
#include "platform/ui/guard.h"
#include "platform/ui/inputfilter.h"
#include "reports/sales/filterdialog.h"

namespace {
const QString kAllWarehouses = QStringLiteral("所有仓库");
const QString kAllStaff = QStringLiteral("所有员工");
}  // namespace

TF_Spxstj_Cx::TF_Spxstj_Cx(QWidget* parent) : BaseDialog(parent) {
  setObjectName(QStringLiteral("TF_Spxstj_Cx"));
  setWindowTitle(QStringLiteral("过滤"));
  comCk = new QComboBox;
  comDj = new QComboBox;
  comDj->addItems({QStringLiteral("所有单据"), QStringLiteral("销售单"), QStringLiteral("退货单")});
  comUser = new QComboBox;
  tKh = new QLineEdit;
  inputfilter::install(tKh);
  QPushButton* ok = layOutFilterDialog(*this, {{QStringLiteral("仓库："), comCk},
                                               {QStringLiteral("单据类型："), comDj},
                                               {QStringLiteral("业务员："), comUser},
                                               {QStringLiteral("客户："), tKh}});
  connect(ok, &QPushButton::clicked, this, [this] { confirmKey(); });
  PartnerPanel::Side side = PartnerPanel::customers();
  side.allCaption.clear();
  customers = new PartnerPanel(side, this);
  customers->hidePanel();
  connect(tKh, &QLineEdit::textEdited, this, [this] {
    customerSn_.clear();
    ui::guard(this, [this] {
      const QPoint at = tKh->mapTo(this, QPoint(0, tKh->height()));
      customers->setGeometry(4, at.y() + 2, qMax(520, width() - 8), 240);
      customers->showFiltered(tKh->text().trimmed());
    });
  });
  connect(customers, &PartnerPanel::picked, this, [this](const QString& sn, const QString& name) {
    customerSn_ = sn;
    tKh->setText(name);
  });
}

void TF_Spxstj_Cx::closeKey() {
  if (customers->shown()) return customers->hidePanel();
  reject();
}

void TF_Spxstj_Cx::FormActivate() {
  confirmed_ = false;
  // Each opening starts without a customer.
  customerSn_.clear();
  tKh->clear();
  customers->hidePanel();
  // The same warehouses as the screen's combo: a bound operator's own.
  comCk->clear();
  if (!stats::operatorBound()) comCk->addItem(kAllWarehouses);
  const db::ResultSet rows = dm().db().query(stats::warehouseChoices(dm().db()));
  for (int r = 0; r < rows.size(); ++r) comCk->addItem(rows.text(r, "ck_name"));
  comDj->setCurrentIndex(0);
  fillUserCombo(comUser, QStringLiteral("u_xs"), kAllStaff);
}

void TF_Spxstj_Cx::confirmKey() {
  if (customers->shown()) return customers->btnGhsOKClick();
  confirmed_ = true;
  accept();
}

reports::SaleRowFilter TF_Spxstj_Cx::chosen() const {
  reports::SaleRowFilter f;
  if (comCk->currentText() != kAllWarehouses) f.warehouseName = comCk->currentText();
  if (comUser->currentIndex() > 0) f.salesperson = comUser->currentText();
  f.kind = reports::SaleRowFilter::Kind(comDj->currentIndex());
  f.customerSn = customerSn_;
  return f;
}
