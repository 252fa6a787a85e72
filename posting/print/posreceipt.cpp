#include "posting/print/posreceipt.h"

#include "core/datamodule/datamodule.h"
#include "core/services/text.h"
#include "platform/base/paths.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "posting/print/documentprint.h"
#include "posting/printdata.h"

namespace posting {

namespace {

QString titleOf(const QString& docNo) {
  if (docNo.startsWith(QLatin1String("XS"))) return QStringLiteral("POS销售单");
  if (docNo.startsWith(QLatin1String("XT"))) return QStringLiteral("POS退货单");
  return {};
}

}  // namespace

PosReceiptData posReceiptData(db::Database& db, const QString& docNo) {
  PosReceiptData out;
  const db::ResultSet header =
      db.query(QStringLiteral("select pos_yfje, pos_sfje, hy_sn from qmx_posxsd where gl_djh=? order by id limit 1"),
               {docNo});
  const auto headerText = [&](const char* column) {
    return header.size() > 0 ? db::valueText(header.value(0, QLatin1String(column))) : QString();
  };
  QHash<QString, QString>& v = out.variables;
  v.insert(QStringLiteral("sTitle"), quoted(titleOf(docNo)));
  v.insert(QStringLiteral("yf"), quoted(amountInCapitals(headerText("pos_yfje"))));
  v.insert(QStringLiteral("sf"), quoted(amountInCapitals(headerText("pos_sfje"))));
  const char* const member[][2] = {
      {"hybh", "hy_bh"}, {"hyname", "hy_name"}, {"hyye", "hy_zhje"}, {"hyjf", "hy_zjf"}, {"hymobile", "hy_mobile"}};
  for (const auto& m : member) v.insert(QLatin1String(m[0]), quoted(QString()));
  const QString memberSn = headerText("hy_sn").trimmed();
  if (!memberSn.isEmpty()) {
    const db::ResultSet r = db.query(
        QStringLiteral("select hy_bh, hy_name, hy_zhje, hy_zjf, hy_mobile from qmx_hyxx where hy_sn=? order by id limit 1"),
        {memberSn});
    if (r.size() > 0)
      for (const auto& m : member) v.insert(QLatin1String(m[0]), quoted(db::valueText(r.value(0, QLatin1String(m[1])))));
  }
  // A line whose goods were deleted still prints, without a name.
  out.lines = {QStringLiteral("select b.g_sn, b.pos_dj, b.pos_dzl, b.pos_sl, b.pos_zje, b.pos_dj*b.pos_dzl as zhdj, "
                              "g.g_name, h.* from qmx_posxssp b join qmx_posxsd h on h.gl_djh=b.gl_djh "
                              "left join qmx_goods g on g.g_sn=b.g_sn where b.gl_djh=? order by b.id"),
               {docNo}};
  return out;
}

void printPosReceipt(report::Report& report, const QString& docNo, const std::function<void(report::Report&)>& show) {
  report.load(paths::inProgram(QStringLiteral("report/posxsd.fr3")));
  const PosReceiptData data = posReceiptData(dm().db(), docNo);
  for (auto it = data.variables.cbegin(); it != data.variables.cend(); ++it) report.setVariable(it.key(), it.value());
  showWithLines(report, data.lines, [&show](report::Report& r) {
    if (show) return show(r);
    report::PreviewWindow preview(r);
    preview.exec();
  });
}

}  // namespace posting
