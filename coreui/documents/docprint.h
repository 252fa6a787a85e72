#pragma once
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "core/db/database.h"
#include "platform/report/listreport.h"
#include "platform/report/report.h"

class QPrinter;
class QWidget;

namespace grid {
class GridView;
}

// What a document window prints and exports. The form and its pending tab
// call it; each kind hands the form its own printer.
class DocumentPrinter {
 public:
  virtual ~DocumentPrinter() = default;
  // The entry tab's document with the window's values, before it is saved.
  virtual void printEntry(bool preview) = 0;
  virtual void exportEntry() = 0;
  // A stored document: preview, or printed without any dialog.
  virtual void viewStored(const QString& docNo) = 0;
  virtual void printStored(const QString& docNo) = 0;
  // The pending tab: the listed headers as a list report, every listed
  // document printed in one run.
  virtual void printList(const db::ResultSet& headers) = 0;
  virtual void printAll(const QStringList& docNos) = 0;
};

class DocumentForm;

namespace docprint {

// The document layout a window prints with while no template file has been
// loaded: a title, header fields, partner blocks, the line columns over
// "frxDBDataset1" with sums under some of them, and footer texts. Texts
// take [expressions] as templates do.
struct LayoutColumn {
  LayoutColumn(const QString& caption, const QString& expression, double weight = 1,
               report::HAlign align = report::HAlign::Left, const QString& numberFormat = {}, const QString& sum = {})
      : caption(caption), expression(expression), weight(weight), align(align), numberFormat(numberFormat), sum(sum) {}
  QString caption;
  QString expression;  // [frxDBDataset1."g_name"], [Line#]
  double weight = 1;
  report::HAlign align = report::HAlign::Left;
  QString numberFormat;  // "#,##0.00"; empty prints as it stands
  QString sum;           // the footer cell: an expression, empty for none
};
struct PartnerBlock {
  QString caption;      // "购货单位": the first two characters over the rest
  QStringList lines;    // "[comName]", "地址：[comAddress]"
};
struct DocumentLayout {
  QString title;
  QStringList headerFields;  // "单号：[frxDBDataset1."j_sn"]", laid out in a row
  QList<PartnerBlock> partners;
  QList<LayoutColumn> columns;
  QString sumCaption = QStringLiteral("合计");
  QStringList footerLines;
};
report::Template documentLayout(const DocumentLayout& layout);
// "[frxDBDataset1."field"]": a print line's field in a layout.
QString lineField(const char* field);
// The goods columns every document layout opens with (序号 first when
// asked), and the quantity and total columns it ends with, summed.
QList<LayoutColumn> goodsColumns(bool lineNumber);
QList<LayoutColumn> sumColumns(const QString& totalCaption);
// An amount as a box shows it (thousands separators, the currency mark);
// what is no number counts as 0.
double shownAmount(const QString& text);
// The entry tab's values every document prints the same way: company,
// warehouse, date, note, operator, source number, handler, account,
// freight, packing fee, invoice number, and the empty audit fields.
QHash<QString, QString> formValues(const DocumentForm& form);

// The list report of a pending tab: the list report of the list screens
// with the print time at its head and the sums of some columns at its foot.
report::Report listReport(const QString& title, const QList<report::ListColumn>& columns,
                          const QStringList& sumFields, db::ResultSet rows,
                          const QDateTime& printed);

// What a document kind prints, so that a window only describes itself.
struct PrintDescription {
  QString printKind;   // printDocument's kind: "cgjh"
  QString linePrefix;  // buildPrintSql's prefix: "CJ"
  // The file under report/ used now (after the chooser, if it was shown).
  std::function<QString()> templateFile;
  // The style chooser, shown before each print, preview and view while
  // asksStyle says so; never in a continuous run. Either may be empty.
  std::function<bool()> asksStyle;
  std::function<void()> chooseStyle;
  // The layout used until a template file has been read.
  std::function<report::Template()> builtInLayout;
  // A template file that is missing prints the built-in layout, not the
  // layout loaded last (which may be another style's).
  bool builtInWhenMissing = false;
  // The pending list's report.
  QString listTitle;
  QList<report::ListColumn> listColumns;
  QStringList listSums;
  // The entry tab: its provisional number, whether it has lines, its grid,
  // and the report variables of its values as plain texts (name -> text).
  std::function<QString()> entryDocNo;
  std::function<bool()> entryHasLines;
  std::function<grid::GridView*()> entryGrid;
  std::function<QHash<QString, QString>()> entryValues;
  // Asked before a continuous run, Yes prints; empty when the caller asks.
  QString continuousQuestion;
  // Without its template file the document is not printed: the operator
  // is told which file is missing.
  bool templateRequired = false;
};

// The printer every document window uses: the template chosen per print,
// the window's report kept between prints (a missing file keeps the layout
// it has), the print lines "frxDBDataset1" opened for each print and closed
// after it.
class TemplatePrinter : public DocumentPrinter {
 public:
  TemplatePrinter(PrintDescription description, QWidget* owner);
  ~TemplatePrinter() override;

  void printEntry(bool preview) override { preview ? btnPrin_XClick() : btnPrin_WClick(); }
  void exportEntry() override { btnExportClick(); }
  void viewStored(const QString& docNo) override;
  void printStored(const QString& docNo) override;
  void printList(const db::ResultSet& headers) override { btn_PrinClick(headers); }
  void printAll(const QStringList& docNos) override { btn_LxdyClick(docNos); }

  // Prepares the window's report for the number: the chooser when asked
  // for, the print lines opened on Q_GoodsPrin (the caller closes them after
  // the print), the template, then the variables: mode "1" from the entry
  // tab's values, "2" from the stored document.
  void setPrinPara(const QString& docNo, const QString& mode);
  void btnPrin_WClick();  // the system print dialog, then print
  void btnPrin_XClick();  // preview
  void btnExportClick();  // the entry grid to a workbook
  void btn_PrinClick(const db::ResultSet& headers);
  void btn_LxdyClick(const QStringList& docNos);

  const report::Report& report() const { return report_; }
  // True while a continuous run prints: the window must not refresh then.
  bool running() const { return running_; }

  // How a report reaches the operator; tests put files in their place.
  std::function<void(report::Report&)> showReport;  // preview
  std::function<bool()> askPrinter;                 // the system print dialog; false when cancelled
  // Prints without a dialog on the printer chosen last (else the default
  // one); false when nothing could be printed.
  std::function<bool(report::Report&)> printReport;
  std::function<QString()> askExportPath;           // empty when cancelled

 private:
  void loadTemplate();
  void printed(const QString& docNo, const QString& mode, const std::function<void(report::Report&)>& out);

  PrintDescription d_;
  QWidget* owner_;
  report::Report report_;
  std::unique_ptr<QPrinter> printer_;
  bool running_ = false;
};

// Rows of the grid as shown; 0 without one.
int shownRowCount(const grid::GridView* grid);
// The entry tab's number, grid and whether it has lines, as the printer of a
// document window reads them.
void bindEntry(PrintDescription& d, DocumentForm& form);

}  // namespace docprint
