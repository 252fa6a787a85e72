/*
 * Collects the values and goods lines of one till document and sends them to a report as a preview
 * or a print. tillReceiptData reads the settings row and the document and builds a one-row table,
 * column by column; the goods lines come separately from tillLines. printTillReceipt then loads
 * the template, registers that table under kTillReceiptValues, points the template variables at
 * its columns and lets showWithLines run the output step. The template has to be loaded before the
 * data set and variables are given to it.
 */
#include "posting/print/tillreceipt.h"

#include <cmath>

#include "core/datamodule/datamodule.h"
#include "core/state/settings.h"
#include "platform/base/paths.h"
#include "platform/base/usererror.h"
#include "platform/report/report.h"
#include "posting/print/documentprint.h"
#include "posting/print/tillread.h"

namespace posting {

namespace {

double amount(const TillDocument& d, const char* column) { return d.header.number(0, QLatin1String(column)); }

// Sums of stored amounts as the amounts themselves (no 0.30000000000000004).
double rounded(double v) { return std::round(v * 1e6) / 1e6; }

}  // namespace

// A second tender above 0 replaces the text with the combined one, and further tenders leave it
// so. With pos_xj 50 and pos_wxje 30, the cash text is set first and the loop then turns it into
// "联合结账".
QString tenderText(const db::ResultSet& header) {
  QString text;
  if (header.number(0, QStringLiteral("pos_xj")) > 0) text = QStringLiteral("现金结账");
  const char* const others[][2] = {{"pos_czk", "储值卡结账"}, {"pos_yhk", "银行卡结账"}, {"pos_djq", "代金券结账"},
                                   {"pos_wxje", "微信结账"},  {"pos_zfbje", "支付宝结账"}};
  for (const auto& o : others)
    if (header.number(0, QLatin1String(o[0])) > 0)
      text = text.isEmpty() ? QString::fromUtf8(o[1]) : QStringLiteral("联合结账");
  return text;
}

TillReceiptData tillReceiptData(db::Database& db, const QString& docNo) {
  TillReceiptData out;
  const db::ResultSet settings = db.query(QStringLiteral(
      "select pp_kd, pp_bt1, pp_bt2, pp_jz1, pp_jz2, pp_bzxx, pp_zdqz, pp_dyfs, pp_dyj, pp_xfjf, pp_fkfs, pp_jedx "
      "from qmx_posprint order by id limit 1"));
  // Without a settings row the choice also falls to posxp.fr3.
  out.templateFile = settings.size() > 0 && settings.text(0, QStringLiteral("pp_kd")) == QLatin1String("0")
                         ? QStringLiteral("report/posxp58.fr3")
                         : QStringLiteral("report/posxp.fr3");
  out.preview = settings::isTrue(settings.text(0, QStringLiteral("pp_bzxx")));

  QVariantList row;
  // Adds the column name and its value together, so the row stays aligned with the columns; the
  // order of the calls is the column order.
  const auto put = [&](const char* name, const QVariant& value) {
    out.values.columns << QLatin1String(name);
    // Null and empty alike print as nothing.
    row << (value.isNull() ? QVariant(QString()) : value);
  };
  for (const char* line : {"bt1", "bt2", "jz1", "jz2"})
    put(line, settings.text(0, QStringLiteral("pp_") + QLatin1String(line)));

  const TillDocument doc = readTillDocument(db, docNo);
  const bool found = doc.found();
  // Gives a null value when the document was not found, which put turns into empty text.
  const auto header = [&](const char* column) { return found ? doc.headerValue(QLatin1String(column)) : QVariant(); };
  put("jhDate", doc.headerText(QStringLiteral("pos_xsrq")));
  put("khName", doc.headerText(QStringLiteral("kh_name")));
  put("yfje", header("pos_yfje"));
  const bool isReturn = docNo.startsWith(QLatin1String("XT"));
  // A sale shows the stored amount plus the change: pos_sfje 95 and pos_zlje 5 print as 100. A
  // return, known by its XT number, shows the stored amount as it is.
  put("sfje", !found ? QVariant()
              : isReturn ? header("pos_sfje")
                         : QVariant(rounded(amount(doc, "pos_sfje") + amount(doc, "pos_zlje"))));
  put("mlje", header("pos_mlje"));
  // Adds up the same six tender columns that tenderText tests, so the sum and the tender text
  // agree.
  double paid = 0;
  for (const char* t : {"pos_xj", "pos_czk", "pos_yhk", "pos_djq", "pos_wxje", "pos_zfbje"}) paid += amount(doc, t);
  put("fkje", found ? QVariant(rounded(paid)) : QVariant());
  put("zlje", amount(doc, "pos_zlje") > 0 ? header("pos_zlje") : QVariant());
  put("zffs", tenderText(doc.header));
  put("uName", doc.headerText(QStringLiteral("u_name")));
  // Points depend on a member number in the header, while the member columns below depend on
  // hasMember. For zjf, pos_bcjf 10 and pos_zjf 120 give 130.
  const bool member = !doc.headerText(QStringLiteral("hy_sn")).trimmed().isEmpty();
  put("bcjf", member ? header("pos_bcjf") : QVariant());
  put("zjf", member ? QVariant(rounded(amount(doc, "pos_bcjf") + amount(doc, "pos_zjf"))) : QVariant());
  put("Note", doc.headerText(QStringLiteral("pos_note")));
  const char* const memberColumns[][2] = {{"hybh", "hy_bh"},         {"hyname", "hy_name"}, {"hytele", "hy_tele"},
                                          {"hymobile", "hy_mobile"}, {"hyye", "hy_zhje"},   {"hyjf", "hy_jf"}};
  for (const auto& m : memberColumns)
    put(m[0], doc.hasMember() ? doc.member.value(0, QLatin1String(m[1])) : QVariant());
  out.values.rows.push_back(row);
  out.lines = tillLines(docNo, true);
  return out;
}

void printTillReceipt(report::Report& report, const QString& docNo, int copies, const TillReceiptOutput& output) {
  const TillReceiptData data = tillReceiptData(dm().db(), docNo);
  // A preview ignores the number of copies. Otherwise the return comes before the report is
  // touched.
  if (!data.preview && copies <= 0) return;
  report.load(paths::inProgram(data.templateFile));
  const QString values = QLatin1String(kTillReceiptValues);
  report.setDataSet(values, data.values);
  // Each variable becomes a reference such as TillReceipt."bt1", so the template looks the text up
  // in the data set.
  for (const QString& name : data.values.columns)
    report.setVariable(name, values + QStringLiteral(".\"") + name + QLatin1Char('"'));
  showWithLines(report, data.lines, [&](report::Report& r) {
    if (data.preview) {
      if (output.preview) return output.preview(r);
      r.showPreview();
      return;
    }
    // A caller's own print function replaces the default printer, and with it the check that
    // raises the error below.
    if (output.print) return output.print(r, copies);
    // A missing template has been told by the report already.
    if (!r.printTo(QString(), copies) && !r.templateMissing())
      throw UserError(QStringLiteral("没有可用的打印机，小票未打印！"));
  });
}

}  // namespace posting
