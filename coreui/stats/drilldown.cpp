#include "coreui/stats/drilldown.h"

#include "core/state/settings.h"
#include "core/state/state.h"
#include "platform/report/report.h"
#include "platform/ui/windowing.h"
#include "posting/print/documentprint.h"
#include "platform/ui/forms.h"
#include "shell/settings/prinsele.h"

namespace stats {

bool showSaleDocument(const QString& docNo, const std::function<void(report::Report&)>& show) {
  const QString prefix = docNo.left(2).toUpper();
  if (prefix == QLatin1String("XS")) {
    if (settings::isTrue(settings::csCs010)) {
      state::HandOver h{{state::printStyleKind, QStringLiteral("spxs")}};
      windowing::runModal(forms::get<TF_PrinSele>());
    }
    const QString file = settings::salesReportFile.isEmpty() ? QStringLiteral("spxs.fr3") : settings::salesReportFile;
    posting::showDocument(file, docNo, QStringLiteral("spxs"), show);
    return true;
  }
  if (prefix == QLatin1String("XT")) {
    const QString file =
        settings::returnReportFile.isEmpty() ? QStringLiteral("xsth.fr3") : settings::returnReportFile;
    posting::showDocument(file, docNo, QStringLiteral("xsth"), show);
    return true;
  }
  return false;
}

}  // namespace stats
