/*
 * Turns a stored till document into report variables and a line query, then shows them in the
 * posxsd.fr3 template. posReceiptData only gathers the data and needs no report; printPosReceipt
 * loads the template, sets the variables and leaves opening and closing the lines to
 * showWithLines.
 */
#include "posting/print/posreceipt.h"

#include "core/datamodule/datamodule.h"
#include "core/services/text.h"
#include "platform/base/paths.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "posting/print/documentprint.h"
#include "posting/print/tillread.h"
#include "posting/store/printdata.h"

namespace posting {

namespace {

// The number's first two letters choose the title; a number with another prefix gets an empty one.
QString titleOf(const QString& docNo) {
  if (docNo.startsWith(QLatin1String("XS"))) return QStringLiteral("POS销售单");
  if (docNo.startsWith(QLatin1String("XT"))) return QStringLiteral("POS退货单");
  return {};
}

}  // namespace

PosReceiptData posReceiptData(db::Database& db, const QString& docNo) {
  PosReceiptData out;
  const TillDocument doc = readTillDocument(db, docNo);
  QHash<QString, QString>& v = out.variables;
  v.insert(QStringLiteral("sTitle"), quoted(titleOf(docNo)));
  v.insert(QStringLiteral("yf"), quoted(amountInCapitals(doc.found() ? doc.headerText("pos_yfje") : QString())));
  v.insert(QStringLiteral("sf"), quoted(amountInCapitals(doc.found() ? doc.headerText("pos_sfje") : QString())));
  const char* const member[][2] = {
      {"hybh", "hy_bh"}, {"hyname", "hy_name"}, {"hyye", "hy_zhje"}, {"hyjf", "hy_zjf"}, {"hymobile", "hy_mobile"}};
  // Without a member the variables are still set, to quoted empty text, so the template finds each
  // name defined.
  for (const auto& m : member)
    v.insert(QLatin1String(m[0]), quoted(doc.hasMember() ? doc.memberText(QLatin1String(m[1])) : QString()));
  out.lines = tillLines(docNo, false);
  return out;
}

void printPosReceipt(report::Report& report, const QString& docNo, const std::function<void(report::Report&)>& show) {
  report.load(paths::inProgram(QStringLiteral("report/posxsd.fr3")));
  const PosReceiptData data = posReceiptData(dm().db(), docNo);
  for (auto it = data.variables.cbegin(); it != data.variables.cend(); ++it) report.setVariable(it.key(), it.value());
  showWithLines(report, data.lines, [&show](report::Report& r) {
    // An empty `show` tests false and falls through to the preview, which runs inside the callback
    // while the line dataset is still open.
    if (show) return show(r);
    report::PreviewWindow preview(r);
    preview.exec();
  });
}

}  // namespace posting
