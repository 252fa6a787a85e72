/*
 * Supplies the printing side of the stock-in. makeCgrkPrinter describes a printer by its layout,
 * list columns and the values of the entry tab, and leaves the work to the shared TemplatePrinter.
 * The values are gathered from the form through a callback, while the layout names them in square
 * brackets, so the keys in entryValues and the bracketed names have to match. cgrkQueryReport
 * stands apart: it turns the result rows of a query view into a finished list report with its date
 * range.
 */
#include "purchasing/cgrk_print.h"

#include <QDateEdit>
#include <QDateTime>
#include <QLineEdit>

#include "core/datamodule/datamodule.h"
#include "core/state/settings.h"
#include "platform/report/listreport.h"
#include "platform/ui/codecombo.h"
#include "purchasing/cgrk.h"

namespace {

// Collects the header values by name, mixing three sources: company details from the settings,
// supplier details from the database and the rest from the form's boxes as they stand at the
// moment of the call.
QHash<QString, QString> entryValues(const TF_Cgrk& form) {
  QHash<QString, QString> v{{"comName", settings::cName}, {"comTele", settings::cTele},
                            {"comAddress", settings::cAddress}};
  const db::ResultSet s = dm().db().query(
      QStringLiteral("select ghs_name, ghs_lxr, ghs_tele, ghs_address from qmx_ghsxx where ghs_sn=?"), {form.partnerSn()});
  // With no supplier row, as when none has been chosen, the contact fields come out as empty text
  // instead of reading a row that is not there.
  const auto col = [&](const char* c) { return s.size() > 0 ? s.text(0, QString::fromLatin1(c)) : QString(); };
  // The name is taken from the box, not from the row just read, so what the user sees is what gets
  // printed, even when the lookup found nothing.
  v.insert("ghsName", form.partnerBox()->text().trimmed());
  v.insert("ghsLxr", col("ghs_lxr"));
  v.insert("ghsTele", col("ghs_tele"));
  v.insert("ghsAddress", col("ghs_address"));
  v.insert("ckName", form.warehouseBox()->currentText());
  v.insert("jhDate", form.dateBox()->date().toString(QStringLiteral("yyyy-MM-dd")));
  v.insert("Note", form.noteBox()->text());
  v.insert("uName", form.handlerBox()->currentText());
  return v;
}

report::Template stockInLayout() {
  // Builds a reference to a field of the line data: line("g_sn") gives [frxDBDataset1."g_sn"].
  // Header values such as [ckName] are written without the data set.
  const auto line = [](const char* field) { return QStringLiteral("[frxDBDataset1.\"%1\"]").arg(QLatin1String(field)); };
  docprint::DocumentLayout l;
  l.title = QStringLiteral("商品入库单");
  l.headerFields = {QStringLiteral("单号：[djh]"), QStringLiteral("仓库名称：[ckName]"), QStringLiteral("经办人：[uName]"),
                    QStringLiteral("入库日期：[jhDate]")};
  l.partners = {{QStringLiteral("供货单位"), {"[ghsName]", "[ghsAddress]", "[ghsLxr]", "[ghsTele]"}}};
  l.columns = {
      {QStringLiteral("商品编号"), line("g_sn"), 1.4},
      {QStringLiteral("商品名称"), line("g_name"), 2.2},
      {QStringLiteral("颜色"), line("color_name"), 0.9},
      {QStringLiteral("尺码"), line("cm_name"), 0.8},
      {QStringLiteral("单位"), line("dw_name"), 0.7, report::HAlign::Center},
      {QStringLiteral("入库数量"), line("t_sl"), 1, report::HAlign::Right, QStringLiteral("#,##0.##"),
       QStringLiteral("[SUM(frxDBDataset1.\"t_sl\")]")},
      {QStringLiteral("进货单号"), line("j_sn"), 1.6},
  };
  l.footerLines = {QStringLiteral("备注：[Note]"), QStringLiteral("操作员：") + line("a_name") + QStringLiteral("    收货人：")};
  return docprint::documentLayout(l);
}

}  // namespace

// The callback keeps a reference to the form and reads it when values are asked for, so the form
// has to outlive the printer.
std::unique_ptr<docprint::TemplatePrinter> makeCgrkPrinter(TF_Cgrk& form) {
  docprint::PrintDescription d;
  d.printKind = QStringLiteral("cgrk");
  d.linePrefix = form.store().kind().prefix;
  d.templateFile = [] { return QStringLiteral("cgrk.fr3"); };
  d.builtInLayout = stockInLayout;
  d.listTitle = QStringLiteral("待审核入库单");
  d.listColumns = {{QStringLiteral("单据号"), QStringLiteral("gl_djh"), 1.5},
                   {QStringLiteral("开单日期"), QStringLiteral("rk_rq"), 1.1},
                   {QStringLiteral("仓库"), QStringLiteral("ck_name"), 1},
                   {QStringLiteral("入库数量"), QStringLiteral("rk_zsl"), 1, report::HAlign::Right, QStringLiteral("#,##0.##")},
                   {QStringLiteral("经办人"), QStringLiteral("u_name"), 0.8},
                   {QStringLiteral("操作员"), QStringLiteral("a_name"), 0.8},
                   {QStringLiteral("备注"), QStringLiteral("rk_note"), 1.6}};
  d.listSums = {QStringLiteral("rk_zsl")};
  docprint::bindEntry(d, form);
  d.entryValues = [&form] { return entryValues(form); };
  return std::make_unique<docprint::TemplatePrinter>(std::move(d), &form);
}

// Picks title, columns and totalled fields by view, then builds one list report from them. The
// field names must be columns of the rows passed in, so a change to the query behind a view has to
// be repeated here.
report::Report cgrkQueryReport(CgrkQueryTab::View view, const db::ResultSet& rows, const QString& date1,
                               const QString& date2) {
  using V = CgrkQueryTab::View;
  const QString qty = QStringLiteral("#,##0.##");
  QString title;
  QList<report::ListColumn> cols;
  QStringList sums;
  switch (view) {
    case V::Documents:
      title = QStringLiteral("入库单据清单");
      cols = {{"单据号", "gl_djh", 1.5}, {"开单日期", "rk_rq", 1.1},  {"仓库", "ck_name", 1},
              {"入库数量", "rk_zsl", 1, report::HAlign::Right, qty},     {"经办人", "u_name", 0.8},
              {"操作员", "a_name", 0.8}, {"备注", "rk_note", 1.6}};
      sums = {"rk_zsl"};
      break;
    case V::Summary:
      title = QStringLiteral("商品入库汇总表");
      cols = {{"商品编号", "g_sn", 1.2},
              {"商品名称", "g_name", 2},
              {"单位", "dw_name", 0.6},
              {"入库数量", "rk_sl", 1, report::HAlign::Right, qty},
              {"进货数量", "jh_sl", 1, report::HAlign::Right, qty},
              {"库存数量", "g_kc", 1, report::HAlign::Right, qty},
              {"规格型号", "gg_name", 1.2}};
      sums = {"rk_sl", "jh_sl", "g_kc"};
      break;
    // The purchased quantity jh_sl is shown on each row here but left out of the totals, unlike in
    // the summary view.
    case V::Detail:
      title = QStringLiteral("商品入库明细表");
      cols = {{"商品编号", "g_sn", 1.2},
              {"商品名称", "g_name", 2},
              {"单位", "dw_name", 0.6},
              {"入库数量", "rk_sl", 1, report::HAlign::Right, qty},
              {"进货数量", "jh_sl", 1, report::HAlign::Right, qty},
              {"单据号", "gl_djh", 1.5},
              {"开单日期", "rk_rq", 1.1}};
      sums = {"rk_sl"};
      break;
  }
  // The loop below finds the print time by its opening text, so it depends on the wording
  // listReport uses. A text "打印时间：X" becomes "查询日期：[date1] 至 [date2]    打印时间：X".
  report::Report r = docprint::listReport(title, cols, sums, rows, QDateTime::currentDateTime());
  // The range stands beside the print time, and the count under the rows.
  for (report::Band& b : r.layout().bands)
    for (report::ReportObject& o : b.objects)
      if (o.text.startsWith(QStringLiteral("打印时间：")))
        o.text = QStringLiteral("查询日期：[date1] 至 [date2]    ") + o.text;
  // These names must match the placeholders the loop has just written into the text.
  r.setVariable(QStringLiteral("date1"), report::quoted(date1));
  r.setVariable(QStringLiteral("date2"), report::quoted(date2));
  return r;
}
