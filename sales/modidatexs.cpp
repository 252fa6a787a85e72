#include "sales/modidatexs.h"

#include "core/state/settings.h"

namespace {

TF_ModiDateJh::Side customerSide() {
  TF_ModiDateJh::Side s;
  s.partnerLabel = QStringLiteral("客户名称：");
  s.warehouseLabel = QStringLiteral("出货仓库：");
  s.partnerTable = QStringLiteral("qmx_khxx");
  s.partnerSn = QStringLiteral("kh_sn");
  s.partnerName = QStringLiteral("kh_name");
  s.partnerForbid = QStringLiteral("kh_forbid");
  s.staffFlag = QStringLiteral("u_xs");
  s.handlerFallsBack = false;
  return s;
}

}  // namespace

TF_ModiDateXs::TF_ModiDateXs(QWidget* parent) : TF_ModiDateJh(customerSide(), parent) {}

void TF_ModiDateXs::setDocument(const QString& docNo, qint64 headerId, const QString& entryNo) {
  prefix_ = docNo.left(2) == QLatin1String("XT") ? QStringLiteral("XT") : QStringLiteral("XS");
  setHeader(headerId);
  setEntryNo(entryNo);
}

const documents::TDocKind& TF_ModiDateXs::kind() const { return *documents::kindByPrefix(prefix_); }

bool TF_ModiDateXs::feesShown() const { return prefix_ == QLatin1String("XS") && settings::isTrue(settings::csKddy); }
