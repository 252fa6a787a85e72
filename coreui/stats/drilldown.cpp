/*
 * Opens a document's print view from its number alone: the first two letters, in upper case,
 * select a template file and a kind, which go to the posting print code with the caller's `show`.
 * The sale and purchase entries accept only their own prefixes, while the reprint covers more and
 * tries the till receipt first. All three return false for a prefix they do not handle, having
 * shown nothing.
 */
#include "coreui/stats/drilldown.h"

#include "core/datamodule/datamodule.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "platform/report/report.h"
#include "platform/ui/forms.h"
#include "platform/ui/windowing.h"
#include "posting/print/documentprint.h"
#include "posting/print/posreceipt.h"
#include "shell/settings/prinsele.h"

namespace stats {

namespace {

QString orDefault(const QString& file, const char* fallback) {
  return file.isEmpty() ? QString::fromLatin1(fallback) : file;
}

// The chooser may change the kind's template until the program ends; the
// print goes on however it was closed.
void chooseTemplate(const char* styleKind) {
  // The style kind is handed over before the chooser opens, and h stays in scope until the modal
  // run has ended.
  state::HandOver h{{state::printStyleKind, QString::fromLatin1(styleKind)}};
  windowing::runModal(forms::get<TF_PrinSele>());
}

// An empty kind marks an unknown prefix; a number shorter than two characters ends there too. The
// number is passed on as given, only its prefix is upper-cased.
bool showView(const QString& docNo, const std::function<void(report::Report&)>& show) {
  const DocumentView v = documentViewOf(docNo.left(2).toUpper());
  if (v.kind.isEmpty()) return false;
  posting::showDocument(v.templateFile, docNo, v.kind, show);
  return true;
}

}  // namespace

// Not a plain lookup: for XS and CJ it may open the template chooser, so call it once per print.
// Without the cost right some kinds use a second layout: BS then gives "bsby2.fr3", still with
// kind "spbs".
DocumentView documentViewOf(const QString& prefix) {
  const bool cost = settings::canSeeCost;
  if (prefix == "XS") {
    // The chooser must run before the next line reads salesReportFile, or its choice would miss
    // this print.
    if (settings::isTrue(settings::csCs010)) chooseTemplate("spxs");
    return {orDefault(settings::salesReportFile, "spxs.fr3"), "spxs"};
  }
  if (prefix == "XT") return {orDefault(settings::returnReportFile, "xsth.fr3"), "xsth"};
  if (prefix == "XH") return {"xshh.fr3", "xshh"};
  if (prefix == "CJ") {
    if (settings::isTrue(settings::csCs011)) chooseTemplate("cgjh");
    return {orDefault(settings::purchaseReportFile, "cgjh.fr3"), "cgjh"};
  }
  if (prefix == "CT") return {cost ? "cgth.fr3" : "cgth2.fr3", "cgth"};
  if (prefix == "DB") return {orDefault(settings::transferReportFile, "kcdbd.fr3"), "kcdb"};
  if (prefix == "BS") return {cost ? "bsby.fr3" : "bsby2.fr3", "spbs"};
  if (prefix == "BY") return {cost ? "bsby.fr3" : "bsby2.fr3", "spby"};
  if (prefix == "CF") return {cost ? "cfd.fr3" : "cfd2.fr3", "spcf"};
  if (prefix == "KB") return {cost ? "kbd.fr3" : "kbd2.fr3", "spkb"};
  if (prefix == "PD") return {"kcpdd.fr3", "kcpd"};
  if (prefix == "JH" || prefix == "HH") return {"khjh.fr3", "khjh"};
  return {};
}

bool showSaleDocument(const QString& docNo, const std::function<void(report::Report&)>& show) {
  // Checked before showView, which would accept other kinds and could open the purchase chooser.
  const QString prefix = docNo.left(2).toUpper();
  if (prefix != QLatin1String("XS") && prefix != QLatin1String("XT")) return false;
  return showView(docNo, show);
}

bool showPurchaseDocument(const QString& docNo, const std::function<void(report::Report&)>& show) {
  const QString prefix = docNo.left(2).toUpper();
  if (prefix != QLatin1String("CJ") && prefix != QLatin1String("CT")) return false;
  return showView(docNo, show);
}

bool reprintDocument(const QString& docNo, const std::function<void(report::Report&)>& show) {
  const QString prefix = docNo.left(2).toUpper();
  if (prefix == QLatin1String("XS") || prefix == QLatin1String("XT")) {
    // A sale or return with lines in the till table is printed as a receipt and never reaches the
    // template chooser; others go on to the normal view.
    const bool till =
        dm().db().scalar(QStringLiteral("SELECT count(*) FROM qmx_posxsd WHERE gl_djh=?"), {docNo}).toInt() > 0;
    if (till) {
      report::Report r;
      posting::printPosReceipt(r, docNo, show);
      return true;
    }
  }
  // Narrower than documentViewOf: XH, PD, JH and HH have a view there but are refused here.
  static const QStringList kStockPrefixes = {"XS", "XT", "CJ", "CT", "DB", "BS", "BY", "CF", "KB"};
  if (!kStockPrefixes.contains(prefix)) return false;
  return showView(docNo, show);
}

}  // namespace stats
