/*
 * Builds report layouts in code and drives the printing, preview and export of documents.
 * documentLayout and listReport turn plain descriptions into report templates, while
 * TemplatePrinter keeps one report_ between prints and sends it out through replaceable functions.
 * Entry and stored documents both pass through printed, which has the lines opened, the template
 * loaded and the variables set before it calls the output function. A continuous run does these
 * steps itself and loads the template only once. The print lines share one named dataset, so it is
 * closed after each document.
 */
#include "coreui/documents/docprint.h"

#include "coreui/documents/documentform.h"

#include <QDateEdit>
#include <QDateTime>
#include <QLineEdit>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "core/datamodule/datamodule.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/exportpath.h"
#include "platform/base/messages.h"
#include "platform/base/paths.h"
#include "platform/base/usererror.h"
#include "platform/ui/codecombo.h"
#include "posting/store/linearith.h"
#include "platform/grid/gridview.h"
#include "posting/print/documentprint.h"
#include "posting/store/printdata.h"
#include "core/state/dates.h"

namespace docprint {

namespace {

const QString kLines = QStringLiteral("Q_GoodsPrin");
const QString kNoPrinter = QStringLiteral("没有可用的打印机！");

report::ReportObject text(const QString& t, double x, double y, double width, double height) {
  report::ReportObject o;
  o.text = t;
  o.x = x;
  o.y = y;
  o.width = width;
  o.height = height;
  return o;
}

// The cell starts at the top of its band and is framed on all sides, so neighbouring cells form a
// table.
report::ReportObject cell(const QString& t, double x, double width, double height, report::HAlign align) {
  report::ReportObject o = text(t, x, 0, width, height);
  o.halign = align;
  o.frame = report::FrameAll;
  return o;
}

// The print lines of a document into the report as "frxDBDataset1".
void openLines(report::Report& r, const QString& docNo, const QString& prefix) {
  const posting::PrintStatement s = posting::buildPrintSql(dm().db(), docNo, prefix, state::curOperatorName);
  // Without a statement the report gets no list data set; LinesCloser has already removed the one
  // from the print before.
  if (s.sql.isEmpty()) return;
  db::Dataset& lines = dm().dataset(kLines);
  dm().openQuery(lines, s.sql, s.params);
  r.setDataSet(report::kListDataSet, lines.result());
}

// Closes the print lines after one print, also when it fails, and takes
// them out of the report with it.
class LinesCloser {
 public:
  explicit LinesCloser(report::Report& r) : report_(r) {}
  ~LinesCloser() {
    dm().dataset(kLines).close();
    report_.clearDataSets();
  }

 private:
  report::Report& report_;
};

}  // namespace

// Works down the page with y, which ends as the height of the title band, and across it with x for
// the columns. Header fields and partner blocks share the usable width equally, the line columns
// by weight.
report::Template documentLayout(const DocumentLayout& l) {
  using report::Band;
  using report::BandKind;
  report::Template t;
  t.title = l.title;
  const double usable = t.page.width() - t.page.marginLeft - t.page.marginRight;

  Band head = report::newBand(BandKind::ReportTitle, QStringLiteral("Title"), 10);
  report::ReportObject title = text(l.title, 0, 0, usable, 9);
  title.fontSize = 16;
  title.bold = true;
  title.halign = report::HAlign::Center;
  head.objects.append(title);
  // The title is 9 high and leaves a gap of 1 before whatever follows.
  double y = 10;
  if (!l.headerFields.isEmpty()) {
    const double w = usable / l.headerFields.size();
    for (int i = 0; i < l.headerFields.size(); ++i) head.objects.append(text(l.headerFields[i], i * w, y, w, 5));
    y += 6;
  }
  if (!l.partners.isEmpty()) {
    // Side by side: the caption in a narrow framed column, its lines beside it.
    const double w = usable / l.partners.size(), capW = 8;
    int rows = 0;
    for (const PartnerBlock& p : l.partners) rows = std::max(rows, int(p.lines.size()));
    // The caption is broken into two lines, so the block is at least two rows high: no lines or
    // one give 10, three give 15.
    const double h = std::max(rows, 2) * 5.0;
    for (int i = 0; i < l.partners.size(); ++i) {
      const PartnerBlock& p = l.partners[i];
      // The break comes after the second character, so "购货单位" prints as "购货" over "单位".
      report::ReportObject cap = text(p.caption.left(2) + QLatin1Char('\n') + p.caption.mid(2), i * w, y, capW, h);
      cap.wordWrap = true;
      cap.halign = report::HAlign::Center;
      cap.frame = report::FrameAll;
      head.objects.append(cap);
      for (int r = 0; r < p.lines.size(); ++r) {
        // Leaves 1 free on both sides of the text: in a block 90 wide, the line starts at 9, is 80
        // wide and ends at 89.
        report::ReportObject line = text(p.lines[r], i * w + capW + 1, y + r * 5, w - capW - 2, 5);
        head.objects.append(line);
      }
    }
    y += h + 1;
  }
  head.height = y;
  t.bands.append(head);

  double total = 0;
  // A weight of zero or less counts as 1, here and in the width below; both must use the same rule
  // for the columns to fill the usable width exactly.
  for (const LayoutColumn& c : l.columns) total += c.weight > 0 ? c.weight : 1;
  Band header = report::newBand(BandKind::ColumnHeader, QStringLiteral("Header"), 7);
  Band rows = report::newBand(BandKind::MasterData, QStringLiteral("Rows"), 6, report::kListDataSet);
  Band summary = report::newBand(BandKind::ReportSummary, QStringLiteral("Summary"), 6);
  double x = 0;
  bool captionPlaced = false;
  for (const LayoutColumn& c : l.columns) {
    // Weights 1, 1 and 2 on a usable width of 200 give 50, 50 and 100.
    const double w = usable * (c.weight > 0 ? c.weight : 1) / (total > 0 ? total : 1);
    header.objects.append(cell(c.caption, x, w, header.height, report::HAlign::Center));
    report::ReportObject v = cell(c.expression, x, w, rows.height, c.align);
    report::ReportObject s = cell(c.sum, x, w, summary.height, c.align);
    // The sum takes the format of its column, so both show the same decimals.
    if (!c.numberFormat.isEmpty()) {
      v.format = s.format = report::FormatKind::Number;
      v.formatString = s.formatString = c.numberFormat;
    }
    // The first column without a sum carries the caption; later ones without a sum stay empty
    // framed cells. If every column is summed, no caption is printed.
    if (c.sum.isEmpty() && !captionPlaced) {
      s.text = l.sumCaption;
      s.halign = report::HAlign::Center;
      captionPlaced = true;
    }
    rows.objects.append(v);
    summary.objects.append(s);
    x += w;
  }
  rows.stretch = true;
  // summary.height is still the height of the sum cells here, 6, so footer lines start at 7 and
  // 12.5. The band height is set only afterwards, to 18 for two lines.
  y = summary.height + 1;
  for (const QString& f : l.footerLines) {
    summary.objects.append(text(f, 0, y, usable, 5));
    y += 5.5;
  }
  summary.height = y;
  t.bands.append(header);
  t.bands.append(rows);
  t.bands.append(summary);

  Band foot = report::newBand(BandKind::PageFooter, QStringLiteral("Footer"), 8);
  report::ReportObject page = text(QStringLiteral("第[Page#]页 共[TotalPages#]页"), 0, 2, usable, 6);
  page.halign = report::HAlign::Center;
  foot.objects.append(page);
  t.bands.append(foot);
  return t;
}

report::Report listReport(const QString& title, const QList<report::ListColumn>& columns, const QStringList& sumFields,
                          db::ResultSet rows, const QDateTime& printed) {
  // The rows are needed here to build the template and are moved into the report at the end, so
  // nothing may use them after that.
  report::Template t = report::listReportTemplate(title, columns, rows, sumFields);
  // The date line is found by how its text begins and replaced by an expression that prints the
  // printTime variable set below.
  for (report::Band& b : t.bands)
    for (report::ReportObject& o : b.objects)
      if (o.text.startsWith(QStringLiteral("打印日期："))) o.text = QStringLiteral("打印时间：[printTime]");
  if (!sumFields.isEmpty()) {
    // The sums stand under their columns, "合计" in the first column without one.
    const report::Band* header = t.band(report::BandKind::ColumnHeader);
    report::Band sums = report::newBand(report::BandKind::ReportSummary, QStringLiteral("Sums"), 6);
    bool captionPlaced = false;
    // Columns and header cells are paired by index, and the sums copy the position and width of
    // the header cells. The loop stops at the shorter list and does nothing without a header band.
    for (int i = 0; header && i < columns.size() && i < header->objects.size(); ++i) {
      const report::ReportObject& h = header->objects[i];
      const bool summed = sumFields.contains(columns[i].field);
      QString value;
      if (summed) value = QStringLiteral("[SUM(%1.\"%2\")]").arg(report::kListDataSet, columns[i].field);
      else if (!captionPlaced) value = QStringLiteral("合计");
      // Becomes true at the first column without a sum. With A plain, B summed and C plain, the
      // caption stands under A, the sum under B and nothing under C.
      captionPlaced = captionPlaced || !summed;
      report::ReportObject s = cell(value, h.x, h.width, sums.height, summed ? columns[i].align : report::HAlign::Center);
      s.bold = true;
      s.fontSize = h.fontSize;
      if (summed) {
        s.format = report::FormatKind::Number;
        s.formatString = columns[i].numberFormat.isEmpty() ? QStringLiteral("0.##") : columns[i].numberFormat;
      }
      sums.objects.append(s);
    }
    // Before the page footer, after the rows.
    int at = int(t.bands.size());
    // Without a page footer the sums go to the end of the bands.
    for (int i = 0; i < t.bands.size(); ++i)
      if (t.bands[i].kind == report::BandKind::PageFooter) at = i;
    // Inserting can move the bands in memory, so header, which points into them, must not be used
    // after this.
    t.bands.insert(at, sums);
  }
  report::Report r;
  r.setLayout(t);
  // Variables are evaluated as expressions, so plain text has to be quoted.
  r.setVariable(QStringLiteral("title"), report::quoted(title));
  r.setVariable(QStringLiteral("printTime"), report::quoted(printed.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
  r.setDataSet(report::kListDataSet, std::move(rows));
  return r;
}

TemplatePrinter::TemplatePrinter(PrintDescription description, QWidget* owner)
    : d_(std::move(description)), owner_(owner) {
  // Gives the report a layout from the start, which loadTemplate can keep when no template file is
  // found.
  if (d_.builtInLayout) report_.setLayout(d_.builtInLayout());
  showReport = [this](report::Report& r) { r.showPreview(owner_); };
  askPrinter = [this] {
    // Created at the first dialog and kept, so later prints without a dialog go to the same
    // printer.
    if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(printer_.get(), owner_);
    return dialog.exec() == QDialog::Accepted;
  };
  printReport = [this](report::Report& r) {
    // Until a dialog has been opened there is no printer_, and the default printer below is used.
    if (printer_ && printer_->isValid()) {
      r.print(*printer_, printer_->copyCount());
      return true;
    }
    // Qt takes an absent default printer for a valid one and prints into
    // nothing; the operator must hear that nothing was printed.
    if (!QPrinterInfo::defaultPrinter().isNull() && r.printTo(QString())) return true;
    msg::notify(kNoPrinter);
    return false;
  };
  askExportPath = [this] { return coreui::askExportPath(owner_); };
}

// Defined here because the header only declares QPrinter, and unique_ptr needs the full type to
// delete it.
TemplatePrinter::~TemplatePrinter() = default;

void TemplatePrinter::loadTemplate() {
  // Without a templateFile function the path names only the report folder, which is not a file, so
  // one of the two layout branches applies.
  const QString path = paths::inProgram(QStringLiteral("report/") + (d_.templateFile ? d_.templateFile() : QString()));
  // A missing file keeps the layout the report has, with its own variables.
  if (QFileInfo(path).isFile()) report_.load(path);
  else if (d_.builtInWhenMissing && d_.builtInLayout) report_.setLayout(d_.builtInLayout());
  else report_.setLayout(report::Template(report_.layout()));
}

// The order matters. The chooser comes first because templateFile may answer differently after it,
// and the variables come last because loading a template or layout brings its own.
void TemplatePrinter::setPrinPara(const QString& docNo, const QString& mode) {
  if (d_.asksStyle && d_.chooseStyle && d_.asksStyle()) d_.chooseStyle();
  openLines(report_, docNo, d_.linePrefix);
  loadTemplate();
  if (mode == QLatin1String("1")) {
    // Set before the entry values, so a value with the same name would replace it.
    report_.setVariable(QStringLiteral("djh"), report::quoted(docNo));
    if (d_.entryValues) {
      // Typed texts go in as literals, whatever quotes or brackets they hold.
      const QHash<QString, QString> values = d_.entryValues();
      for (auto it = values.cbegin(); it != values.cend(); ++it) report_.setVariable(it.key(), report::quoted(it.value()));
    }
  } else {
    // Any mode other than "1" ends up here and takes its variables from the stored document.
    posting::printDocument(report_, docNo, d_.printKind);
  }
}

void TemplatePrinter::printed(const QString& docNo, const QString& mode,
                              const std::function<void(report::Report&)>& out) {
  // Checked before anything is opened, so a refusal leaves the dataset and the report untouched.
  if (d_.templateRequired) {
    const QString file = QStringLiteral("report/") + (d_.templateFile ? d_.templateFile() : QString());
    if (!QFileInfo(paths::inProgram(file)).isFile()) {
      msg::notify(QStringLiteral("报表文件“") + file + QStringLiteral("”不存在，不能打印！"));
      return;
    }
  }
  // Created before setPrinPara opens the lines, so they are also closed when loading, filling or
  // output throws.
  LinesCloser closer(report_);
  setPrinPara(docNo, mode);
  out(report_);
}

void TemplatePrinter::btnPrin_WClick() {
  if (!d_.entryHasLines || !d_.entryHasLines()) return;
  // The dialog comes before any line is opened, so cancelling needs no cleanup. An empty
  // askPrinter counts as consent.
  if (askPrinter && !askPrinter()) return;
  printed(d_.entryDocNo(), QStringLiteral("1"), [this](report::Report& r) { printReport(r); });
}

void TemplatePrinter::btnPrin_XClick() {
  if (!d_.entryHasLines || !d_.entryHasLines()) return;
  printed(d_.entryDocNo(), QStringLiteral("1"), showReport);
}

void TemplatePrinter::viewStored(const QString& docNo) { printed(docNo, QStringLiteral("2"), showReport); }

void TemplatePrinter::printStored(const QString& docNo) {
  // The result is dropped here; the default printReport tells the operator itself when there is no
  // printer.
  printed(docNo, QStringLiteral("2"), [this](report::Report& r) { printReport(r); });
}

void TemplatePrinter::btnExportClick() {
  grid::GridView* grid = d_.entryGrid ? d_.entryGrid() : nullptr;
  if (!grid) return;
  const QString path = askExportPath();
  // A cancelled dialog gives an empty path, and nothing is written.
  if (!path.isEmpty()) coreui::exportGridTo(*grid, path);
}

void TemplatePrinter::btn_PrinClick(const db::ResultSet& headers) {
  // Uses a report of its own, so the document layout held in report_ survives for the next print.
  report::Report r = listReport(d_.listTitle, d_.listColumns, d_.listSums, headers, dates::currentDateTime());
  showReport(r);
}

// Prints all documents with one template and without the style chooser. An empty question means
// the run starts at once.
void TemplatePrinter::btn_LxdyClick(const QStringList& docNos) {
  if (docNos.isEmpty()) return;
  if (!d_.continuousQuestion.isEmpty() && !msg::ask(d_.continuousQuestion)) return;
  running_ = true;
  // Clears the flag however the run ends, by break or by exception; otherwise running() would stay
  // true and keep the window from refreshing.
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{running_};
  loadTemplate();
  for (const QString& no : docNos) {
    // One closer for each pass, so the lines of one document are gone before those of the next are
    // opened.
    LinesCloser closer(report_);
    openLines(report_, no, d_.linePrefix);
    posting::printDocument(report_, no, d_.printKind);
    // Without a printer the rest would fail the same way.
    if (!printReport(report_)) break;
  }
}

QString lineField(const char* field) { return QStringLiteral("[frxDBDataset1.\"%1\"]").arg(QLatin1String(field)); }

// The weights count relative to all columns of the layout. With the line number and sumColumns
// they add up to 9.3, so the name column gets 2.2 of 9.3, about 24 percent. None has a sum, so the
// first one carries the sum caption.
QList<LayoutColumn> goodsColumns(bool lineNumber) {
  QList<LayoutColumn> c;
  if (lineNumber) c.push_back({QStringLiteral("序号"), QStringLiteral("[Line#]"), 0.6, report::HAlign::Center});
  c.push_back({QStringLiteral("商品名称"), lineField("g_name"), 2.2});
  c.push_back({QStringLiteral("商品编号"), lineField("g_sn"), 1.4});
  c.push_back({QStringLiteral("单位"), lineField("dw_name"), 0.7, report::HAlign::Center});
  c.push_back({QStringLiteral("规格型号"), lineField("gg_name"), 1.3});
  c.push_back({QStringLiteral("颜色"), lineField("color_name"), 1});
  return c;
}

QList<LayoutColumn> sumColumns(const QString& totalCaption) {
  return {{QStringLiteral("数量"), lineField("t_sl"), 0.9, report::HAlign::Right, QStringLiteral("#,##0.##"),
           QStringLiteral("[SUM(frxDBDataset1.\"t_sl\")]")},
          {totalCaption, lineField("zje"), 1.2, report::HAlign::Right, QStringLiteral("#,##0.00"),
           QStringLiteral("[SUM(frxDBDataset1.\"zje\")]")}};
}

// Undoes the display format before parsing: "1,234.50" becomes "1234.50" and gives 1234.5. Only a
// UserError is turned into 0; other exceptions pass through.
double shownAmount(const QString& text) {
  QString t = text.trimmed();
  t.remove(QLatin1Char(','));
  if (!settings::csHbfh.isEmpty()) t.remove(settings::csHbfh);
  try {
    return posting::typedNumber(t).value_or(0);
  } catch (const UserError&) {
    return 0;
  }
}

// The amounts are parsed and written anew, so they reach the report without separators or currency
// mark. The last three names are set to empty texts, so a template that uses them finds them
// defined.
QHash<QString, QString> formValues(const DocumentForm& form) {
  return {{"comName", settings::cName},
          {"comTele", settings::cTele},
          {"comLxr", settings::cLxr},
          {"comAddress", settings::cAddress},
          {"ckName", form.warehouseBox()->currentText()},
          {"jhDate", form.dateBox()->date().toString(QStringLiteral("yyyy-MM-dd"))},
          {"Note", form.noteBox()->text()},
          {"aName", state::curOperatorName},
          {"gldjh2", form.partnerNoBox()->text().trimmed()},
          {"uName", form.handlerBox()->currentText()},
          {"Kmmc", form.accountBox()->currentText()},
          {"yunfei", db::valueText(shownAmount(form.freightBox()->text()))},
          {"baozfei", db::valueText(shownAmount(form.packingBox()->text()))},
          {"fpno", form.invoiceNoBox()->text().trimmed()},
          {"checker", QString()},
          {"chkrq", QString()},
          {"xxyh", QString()}};
}

int shownRowCount(const grid::GridView* grid) { return grid ? int(grid->rowsInViewOrder().size()) : 0; }

// The functions hold a reference to the form and read it at each call, so they follow its current
// state. The form must outlive the description and any printer made from it.
void bindEntry(PrintDescription& d, DocumentForm& form) {
  d.entryDocNo = [&form] { return form.docNo(); };
  d.entryGrid = [&form] { return form.entryGrid(); };
  d.entryHasLines = [&form] { return shownRowCount(form.entryGrid()) > 0; };
}

}  // namespace docprint
