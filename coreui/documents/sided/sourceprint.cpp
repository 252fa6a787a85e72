/*
 * Builds the printed forms of a source-following document and the list reports of its query tab.
 * The printer takes its layout, values and columns from the follower and its document kind, so one
 * set of code serves suppliers and customers. Layout texts name variables in brackets, and
 * entryValues supplies the partner, company and header ones under the same names, so the two must
 * change together. The query report is built by the common list report and then has its texts
 * adjusted in place.
 */
#include "coreui/documents/sided/sourceprint.h"

#include <QDateEdit>
#include <QDateTime>
#include <QLineEdit>

#include "core/datamodule/datamodule.h"
#include "core/state/settings.h"
#include "platform/report/listreport.h"
#include "platform/ui/codecombo.h"
#include "core/documents/documents.h"
#include "coreui/documents/sided/sourcestockform.h"
#include "coreui/documents/sided/follower.h"
#include "core/state/dates.h"

namespace {

// The result is dereferenced at once, so the follower's prefix must belong to a known kind.
const documents::TDocKind& kindOf(const Follower& f) { return *documents::kindByPrefix(f.kind().prefix); }

// "ghs" for a supplier, "kh" for a customer: the partner's columns and
// the print's variables.
QString partnerPrefix(const Follower& f) {
  return kindOf(f).side == documents::Side::Customer ? QStringLiteral("kh") : QStringLiteral("ghs");
}

// Header values are read from the form's boxes as they stand, so an entry prints with what is on
// screen. Only the partner's contact, telephone and address come from the database.
QHash<QString, QString> entryValues(const SourceStockForm& form) {
  QHash<QString, QString> v{{"comName", settings::cName}, {"comTele", settings::cTele},
                            {"comAddress", settings::cAddress}};
  const QString p = partnerPrefix(form.follower());
  // The prefix builds the column names and the aliases hide it again: with "ghs" the query reads
  // ghs_lxr as lxr from qmx_ghsxx where ghs_sn matches. The code below can then read either table
  // alike.
  const db::ResultSet s =
      dm().db().query(QStringLiteral("select %1_lxr as lxr, %1_tele as tele, %1_address as address from %2 where %1_sn=?")
                          .arg(p, p == QLatin1String("kh") ? QStringLiteral("qmx_khxx") : QStringLiteral("qmx_ghsxx")),
                      {form.partnerSn()});
  // A partner that is not found, as when none is chosen yet, gives empty texts, so the variables
  // are still defined for the layout.
  const auto col = [&](const char* c) { return s.size() > 0 ? s.text(0, QString::fromLatin1(c)) : QString(); };
  v.insert(p + "Name", form.partnerBox()->text().trimmed());
  v.insert(p + "Lxr", col("lxr"));
  v.insert(p + "Tele", col("tele"));
  v.insert(p + "Address", col("address"));
  v.insert("ckName", form.warehouseBox()->currentText());
  v.insert("jhDate", form.dateBox()->date().toString(QStringLiteral("yyyy-MM-dd")));
  v.insert("Note", form.noteBox()->text());
  v.insert("uName", form.handlerBox()->currentText());
  return v;
}

report::Template followerLayout(const Follower& f) {
  // Makes a reference to a field of the line dataset: g_sn becomes [frxDBDataset1."g_sn"]. Plain
  // names such as [ckName] are variables instead.
  const auto line = [](const QString& field) { return QStringLiteral("[frxDBDataset1.\"%1\"]").arg(field); };
  const QString p = partnerPrefix(f);
  docprint::DocumentLayout l;
  l.title = f.printTitle;
  l.headerFields = {QStringLiteral("单号：[djh]"), QStringLiteral("仓库名称：[ckName]"), QStringLiteral("经办人：[uName]"),
                    f.dateLabel + QStringLiteral("[jhDate]")};
  // These names are built from the same prefix as the keys in entryValues, for example [ghsName]
  // for a supplier and [khName] for a customer.
  l.partners = {{f.printPartnerBlock,
                 {"[" + p + "Name]", "[" + p + "Address]", "[" + p + "Lxr]", "[" + p + "Tele]"}}};
  // Only the quantity column has a total, summed over t_sl. The source number's column differs by
  // kind, so it is taken from the kind's description.
  l.columns = {
      {QStringLiteral("商品编号"), line("g_sn"), 1.4},
      {QStringLiteral("商品名称"), line("g_name"), 2.2},
      {QStringLiteral("颜色"), line("color_name"), 0.9},
      {QStringLiteral("尺码"), line("cm_name"), 0.8},
      {QStringLiteral("单位"), line("dw_name"), 0.7, report::HAlign::Center},
      {f.qtyCaption, line("t_sl"), 1, report::HAlign::Right, QStringLiteral("#,##0.##"),
       QStringLiteral("[SUM(frxDBDataset1.\"t_sl\")]")},
      {f.sourceNoCaption, line(kindOf(f).follows.lineColumn), 1.6},
  };
  l.footerLines = {QStringLiteral("备注：[Note]"), QStringLiteral("操作员：") + line("a_name") + QStringLiteral("    收货人：")};
  return docprint::documentLayout(l);
}

// The pending list's and the document view's columns.
QList<report::ListColumn> documentColumns(const Follower& f) {
  // Date, quantity total and note have their own column names in each kind's header table; the
  // other columns are named alike for all kinds.
  const documents::Header& h = kindOf(f).header;
  return {{QStringLiteral("单据号"), QStringLiteral("gl_djh"), 1.5},
          {QStringLiteral("开单日期"), h.date, 1.1},
          {QStringLiteral("仓库"), QStringLiteral("ck_name"), 1},
          {f.qtyCaption, h.quantityTotal, 1, report::HAlign::Right, QStringLiteral("#,##0.##")},
          {QStringLiteral("经办人"), QStringLiteral("u_name"), 0.8},
          {QStringLiteral("操作员"), QStringLiteral("a_name"), 0.8},
          {QStringLiteral("备注"), h.note, 1.6}};
}

}  // namespace

// The callbacks keep references to the form and its follower and run after this function has
// returned, so both must outlive the printer.
std::unique_ptr<docprint::TemplatePrinter> makeSourceStockPrinter(SourceStockForm& form) {
  const Follower& f = form.follower();
  docprint::PrintDescription d;
  d.printKind = f.printKind;
  d.linePrefix = form.store().kind().prefix;
  d.templateFile = [&f] { return f.printKind + QStringLiteral(".fr3"); };
  d.builtInLayout = [&f] { return followerLayout(f); };
  d.listTitle = f.pendingTab;
  d.listColumns = documentColumns(f);
  // The summed column has to be one of listColumns; both take it from the kind's quantityTotal.
  d.listSums = {kindOf(f).header.quantityTotal};
  docprint::bindEntry(d, form);
  // Set after bindEntry, so that this function is the one used whatever bindEntry has filled in.
  d.entryValues = [&form] { return entryValues(form); };
  return std::make_unique<docprint::TemplatePrinter>(std::move(d), &form);
}

// Each view chooses its title, columns and sums; the rest is common. rows must come from the query
// of the same view, since the columns are looked up there by name.
report::Report sourceQueryReport(const Follower& f, SourceQueryTab::View view, const db::ResultSet& rows,
                               const QString& date1, const QString& date2) {
  using V = SourceQueryTab::View;
  const QString qty = QStringLiteral("#,##0.##");
  // The same names the query tab uses for its lists, so print and screen read the same fields.
  const SourceQueryTab::Names n = SourceQueryTab::names(f);
  const QString verb = f.kind().verb;
  QString title;
  QList<report::ListColumn> cols;
  QStringList sums;
  bool counted = false;
  switch (view) {
    case V::Documents:
      title = verb + QStringLiteral("单据清单");
      cols = documentColumns(f);
      sums = {n.total};
      break;
    case V::Summary:
      title = QStringLiteral("商品") + verb + QStringLiteral("汇总表");
      cols = {{"商品编号", "g_sn", 1.2},
              {"商品名称", "g_name", 2},
              {"单位", "dw_name", 0.6},
              {f.qtyCaption, n.qty, 1, report::HAlign::Right, qty},
              {f.sourceQtyCaption, n.srcQty, 1, report::HAlign::Right, qty},
              {"库存数量", "g_kc", 1, report::HAlign::Right, qty},
              {"规格型号", "gg_name", 1.2}};
      sums = {n.qty, n.srcQty, "g_kc"};
      // Turns on the record count in the total's caption below. The document list leaves it off.
      counted = true;
      break;
    case V::Detail:
      title = QStringLiteral("商品") + verb + QStringLiteral("明细表");
      cols = {{"商品编号", "g_sn", 1.2},
              {"商品名称", "g_name", 2},
              {"单位", "dw_name", 0.6},
              {f.qtyCaption, n.qty, 1, report::HAlign::Right, qty},
              {f.sourceQtyCaption, n.srcQty, 1, report::HAlign::Right, qty},
              {"单据号", "gl_djh", 1.5},
              {f.queryDateCaption, n.date, 1.1}};
      // Only the quantity done is summed here; the source quantity is printed without a total.
      sums = {n.qty};
      counted = true;
      break;
  }
  const int count = rows.size();
  report::Report r = docprint::listReport(title, cols, sums, rows, dates::currentDateTime());
  // The range stands beside the print time, and the count under the rows.
  for (report::Band& b : r.layout().bands)
    for (report::ReportObject& o : b.objects)
      if (o.text.startsWith(QStringLiteral("打印时间：")))
        o.text = QStringLiteral("查询日期：[date1] 至 [date2]    ") + o.text;
  // The total's caption is found by its exact text, as the print time is by its opening words. If
  // the list report words them differently, nothing matches and the text stays unchanged. With 12
  // rows the caption becomes "合计    记录数：12".
  if (counted)
    for (report::Band& b : r.layout().bands)
      for (report::ReportObject& o : b.objects)
        if (o.text == QStringLiteral("合计"))
          o.text = QStringLiteral("合计    记录数：") + QString::number(count);
  // [date1] and [date2], put into the print time's text above, are filled from these variables.
  // Quoted, the dates reach the report as string literals.
  r.setVariable(QStringLiteral("date1"), report::quoted(date1));
  r.setVariable(QStringLiteral("date2"), report::quoted(date2));
  return r;
}
