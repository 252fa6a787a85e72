/*
 * Turns a template, its variables and its data sets into pages of objects at absolute positions in
 * mm, then paints those pages to a screen image, a PDF or a printer. Layouter does the placing and
 * evaluates the texts as it goes; prepareReport runs it a second time when the template asks for
 * the page total. paintObject works only from the finished objects and a scale, so all outputs
 * share one layout. Report holds the inputs and prepares anew for each output, so variables and
 * data sets must be in place before the call.
 */
#include "platform/report/report.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <limits>
#include <stdexcept>

#include "platform/report/barcode.h"
#include "platform/report/pdftextmap.h"
#include "platform/report/preview.h"
#include "platform/base/messages.h"
#include "platform/base/paths.h"

namespace report {

namespace {

QFont objectFont(const ReportObject& o);

// Height in mm the object's text needs when wrapped in its width, with the
// padding paintObject leaves at the sides.
double textHeight(const ReportObject& o) {
  // 10 pixels per mm is also set as the probe's resolution, so a 9 pt font (3.175 mm) measures
  // about 32 pixels and dividing by k gives mm again.
  constexpr double k = 10;  // pixels per mm of the measuring image
  QImage probe(1, 1, QImage::Format_Mono);
  probe.setDotsPerMeterX(int(k * 1000));
  probe.setDotsPerMeterY(int(k * 1000));
  const QFontMetricsF m(objectFont(o), &probe);
  // The 1.0 mm off the width is paintObject's 0.5 mm padding on both sides: a 40 mm object wraps
  // at 390 pixels. The box is made very tall so that only the width limits the text.
  const QRectF box(0, 0, std::max(1.0, (o.width - 1.0) * k), 1e6);
  return m.boundingRect(box, Qt::TextWordWrap, o.text).height() / k + 1.0;
}

// Lays the bands out page by page, the way a banded report flows: title
// once, page header and column header on every page, data rows with their
// group headers and footers, the summary after the last row, and the page
// footer at the foot of every page.
class Layouter {
 public:
  // Sorts the bands by kind. For the single kinds the first band in the template wins and later
  // ones are ignored; group headers and footers are all kept, in template order, outermost first.
  // The pointers lead into t.bands, so the template must stay unchanged while the layouter is in
  // use.
  Layouter(const Template& t, const QHash<QString, QString>& variables, const QHash<QString, DataSet>& dataSets,
           int totalPages)
      : t_(t), variables_(variables), dataSets_(dataSets), totalPages_(totalPages) {
    for (const Band& b : t.bands) {
      switch (b.kind) {
        case BandKind::ReportTitle: title_ = title_ ? title_ : &b; break;
        case BandKind::PageHeader: pageHeader_ = pageHeader_ ? pageHeader_ : &b; break;
        case BandKind::ColumnHeader: columnHeader_ = columnHeader_ ? columnHeader_ : &b; break;
        case BandKind::MasterData: master_ = master_ ? master_ : &b; break;
        case BandKind::GroupHeader: groupHeaders_.append(&b); break;
        case BandKind::GroupFooter: groupFooters_.append(&b); break;
        case BandKind::PageFooter: pageFooter_ = pageFooter_ ? pageFooter_ : &b; break;
        case BandKind::ReportSummary: summary_ = summary_ ? summary_ : &b; break;
      }
    }
    const PageSetup& p = t.page;
    // The lowest y a flowing band may reach. A 297 mm page with a 10 mm margin and a 15 mm footer
    // gives 272. Roll paper has no limit, so it stays one page of whatever length is needed.
    bottomLimit_ = p.rollPaper ? std::numeric_limits<double>::max()
                               : p.height() - p.marginBottom - (pageFooter_ ? pageFooter_->height : 0);
  }

  // Places the bands in reading order. A master band without a data set name is printed once; one
  // whose data set isn't found gets no rows, as does a template with no master band. Headers,
  // summary and page footer are placed even then.
  PreparedReport run() {
    out_.copies = t_.page.copies;
    const DataSet* ds = nullptr;
    int rows = 0;
    if (master_) {
      if (master_->dataSet.isEmpty()) {
        rows = 1;
      } else if (auto it = dataSets_.constFind(master_->dataSet); it != dataSets_.constEnd()) {
        ds = &*it;
        rows = ds->size();
      }
    }
    startPage();
    QList<QString> keys(groupHeaders_.size());
    QList<int> groupStart(groupHeaders_.size(), 0);
    for (int r = 0; r < rows; ++r) {
      row_ = r;
      // The outermost group whose key changed closes every inner group too.
      int changed = groupHeaders_.size();
      for (int g = 0; g < groupHeaders_.size(); ++g) {
        QString key = groupKey(*groupHeaders_[g], r);
        // Row 0 counts as a change in every group, which opens them all. Later, with groups region
        // and customer, a new customer alone gives changed = 1, while a new region gives 0 and so
        // restarts customer too, even if its key stayed the same.
        if (r == 0 || key != keys[g]) {
          changed = std::min(changed, g);
        }
        keys[g] = key;
      }
      if (r > 0 && changed < groupHeaders_.size()) {
        // A half-filled row of columns must be closed first, or the footer would be drawn over it.
        // Footers then go from the innermost group outwards, the reverse of the headers.
        endColumns();
        for (int g = groupHeaders_.size() - 1; g >= changed; --g) placeGroupFooter(g, groupStart[g], r - 1);
      }
      for (int g = changed; g < groupHeaders_.size(); ++g) {
        groupStart[g] = r;
        endColumns();
        placeFlowing(*groupHeaders_[g], context(r, r, r, false));
      }
      placeMaster(r);
      // Moved on only after the row is placed: if a group band above breaks the page, the old
      // page's footer still covers rows up to r - 1.
      lastRow_ = r;
    }
    endColumns();
    if (rows > 0)
      for (int g = groupHeaders_.size() - 1; g >= 0; --g) placeGroupFooter(g, groupStart[g], rows - 1);
    // The summary is evaluated on the last row over the range 0 to rows - 1. With no rows that
    // range is 0 to -1, which is empty.
    if (summary_) placeFlowing(*summary_, context(std::max(0, rows - 1), 0, rows - 1, true));
    finishPage();
    return out_;
  }

 private:
  // Evaluates the group's condition for one row, after taking off one enclosing pair of brackets,
  // so "[x]" is evaluated as x. A condition that can't be evaluated gives an empty key, so
  // neighbouring rows that fail stay in one group instead of stopping the report.
  QString groupKey(const Band& b, int row) const {
    EvalContext ctx = context(row, row, row, false);
    QString cond = b.condition.trimmed();
    if (cond.startsWith('[') && cond.endsWith(']')) cond = cond.mid(1, cond.size() - 2);
    try {
      return formatValue(evaluate(cond, ctx), FormatKind::None, {});
    } catch (const std::runtime_error&) {
      return {};
    }
  }

  // Gathers what an expression may refer to. The page number is the count of pages begun so far,
  // which is the current page counted from 1, so a context is right only for the page that was
  // open when it was built.
  EvalContext context(int row, int first, int last, bool whole) const {
    EvalContext ctx;
    ctx.variables = &variables_;
    ctx.dataSets = &dataSets_;
    if (master_ && !master_->dataSet.isEmpty()) ctx.currentRow.insert(master_->dataSet, row);
    ctx.rangeFirst = first;
    ctx.rangeLast = last;
    ctx.wholeRange = whole;
    ctx.line = row + 1;
    ctx.page = int(out_.pages.size());
    ctx.totalPages = totalPages_;
    return ctx;
  }

  std::vector<PlacedObject> expanded(const Band& b, const EvalContext& ctx) const {
    std::vector<PlacedObject> out;
    for (const ReportObject& o : b.objects) {
      PlacedObject p{o};
      // Only text objects get their number or date format; a barcode's content and a picture's
      // path must come through unformatted.
      if (o.kind == ObjectKind::Text || o.kind == ObjectKind::Barcode || o.kind == ObjectKind::Picture)
        p.object.text = expandText(o.text, ctx, o.kind == ObjectKind::Text ? o.format : FormatKind::None,
                                   o.formatString);
      out.push_back(std::move(p));
    }
    return out;
  }

  void push(std::vector<PlacedObject> objects, double x0, double y0) {
    PreparedPage& page = out_.pages.back();
    for (PlacedObject& p : objects) {
      p.object.x += x0;
      p.object.y += y0;
      page.objects.push_back(std::move(p));
    }
  }

  void place(const Band& b, const EvalContext& ctx, double x0, double y0) { push(expanded(b, ctx), x0, y0); }

  // The band's height for these objects: a stretching band grows to its
  // tallest wrapped text and takes the objects at its foot along.
  static double stretched(const Band& b, std::vector<PlacedObject>& objects) {
    // For example, a band 8 mm high with a wrapped text at y = 1 that needs 14 mm grows to 15. An
    // object reaching the band's foot, such as a frame from 0 to 8, is then made 15 high as well;
    // the 0.01 absorbs rounding. Objects ending higher up keep their height.
    double height = b.height;
    for (const PlacedObject& p : objects)
      if (p.object.kind == ObjectKind::Text && p.object.wordWrap)
        height = std::max(height, p.object.y + textHeight(p.object));
    if (height > b.height)
      for (PlacedObject& p : objects)
        if (p.object.y + p.object.height >= b.height - 0.01) p.object.height = height - p.object.y;
    return height;
  }

  void startPage() {
    const PageSetup& p = t_.page;
    PreparedPage page;
    page.width = p.width();
    page.height = p.height();
    // The page must be in the list before any band is placed: push adds to the last page, and
    // context takes the page number from the count.
    out_.pages.push_back(std::move(page));
    pageFirstRow_ = row_;
    y_ = p.marginTop;
    int r = row_;
    if (out_.pages.size() == 1 && title_) placeAt(*title_, context(r, 0, -1, true));
    if (pageHeader_) placeAt(*pageHeader_, context(r, 0, -1, true));
    if (columnHeader_ && master_) placeAt(*columnHeader_, context(r, 0, -1, true));
    // Where the content starts, below the headers. While y_ is still here the page holds no
    // content yet, and a band too tall for any page is placed anyway instead of leaving behind a
    // page with headers only.
    contentTop_ = y_;
  }

  // Completes the current page, and must run before startPage adds another. On sheets the footer
  // sits at a fixed place above the bottom margin. On a roll it follows the content and the page
  // is cut to length: content down to 120, a 5 mm footer and a 3 mm margin give 128.
  void finishPage() {
    PreparedPage& page = out_.pages.back();
    const PageSetup& p = t_.page;
    if (pageFooter_) {
      double fy = p.rollPaper ? y_ : p.height() - p.marginBottom - pageFooter_->height;
      place(*pageFooter_, context(lastRow_, pageFirstRow_, lastRow_, false), p.marginLeft, fy);
      if (p.rollPaper) y_ += pageFooter_->height;
    }
    if (p.rollPaper) page.height = y_ + p.marginBottom;
  }

  void placeAt(const Band& b, const EvalContext& ctx) {
    place(b, ctx, t_.page.marginLeft, y_);
    y_ += b.height;
  }

  // A band that moves to a new page when it does not fit on this one.
  void placeFlowing(const Band& b, const EvalContext& ctx) {
    if (y_ + b.height > bottomLimit_ && y_ > contentTop_) {
      finishPage();
      startPage();
      // The context was built for the page just finished, so its page number is renewed; its row
      // and range stay as the caller set them.
      EvalContext again = ctx;
      again.page = int(out_.pages.size());
      placeAt(b, again);
      return;
    }
    placeAt(b, ctx);
  }

  void placeMaster(int r) {
    const Band& b = *master_;
    const int columns = std::max(1, b.columns);
    // The texts are evaluated before the fit is checked, because the height of a stretching band
    // depends on them. Stretching applies only to a single column; side by side, rows keep the
    // band's own height.
    std::vector<PlacedObject> objects = expanded(b, context(r, r, r, false));
    const double height = b.stretch && columns == 1 ? stretched(b, objects) : b.height;
    // A break is considered only at the first column, so rows printed side by side never part over
    // two pages.
    if (column_ == 0 && y_ + height > bottomLimit_ && y_ > contentTop_) {
      lastRow_ = r - 1;
      finishPage();
      pageFirstRow_ = r;
      startPage();
      // Evaluated again because the texts may show the page number, and the first set belonged to
      // the old page.
      objects = expanded(b, context(r, r, r, false));
      if (b.stretch && columns == 1) stretched(b, objects);
    }
    // Without a set width the columns share the space between the margins: 210 mm less two 10 mm
    // margins in 2 columns gives 95 each, so the second starts at x = 105.
    double colWidth = b.columnWidth > 0
                          ? b.columnWidth
                          : (t_.page.width() - t_.page.marginLeft - t_.page.marginRight) / columns;
    push(std::move(objects), t_.page.marginLeft + column_ * colWidth, y_);
    // y_ moves down only when the last column is filled; a row left incomplete is closed by
    // endColumns.
    if (++column_ >= columns) {
      column_ = 0;
      y_ += height;
    }
  }

  // Moves below a partly filled row of columns, and does nothing when none is open, so it can be
  // called before any band. Only placeMaster raises column_, so master_ is set whenever column_ is
  // above 0.
  void endColumns() {
    if (column_ > 0) {
      column_ = 0;
      y_ += master_->height;
    }
  }

  // Footers belong to headers by position: the first footer closes the first group. A group
  // without one is skipped. The footer is evaluated on the group's last row, although row_ may
  // already be at the next group.
  void placeGroupFooter(int g, int first, int last) {
    if (g < groupFooters_.size()) placeFlowing(*groupFooters_[g], context(last, first, last, false));
  }

  const Template& t_;
  const QHash<QString, QString>& variables_;
  const QHash<QString, DataSet>& dataSets_;
  int totalPages_;
  const Band *title_ = nullptr, *pageHeader_ = nullptr, *columnHeader_ = nullptr, *master_ = nullptr,
             *pageFooter_ = nullptr, *summary_ = nullptr;
  QList<const Band*> groupHeaders_, groupFooters_;
  PreparedReport out_;
  double y_ = 0, bottomLimit_ = 0, contentTop_ = 0;
  // Row numbers count from 0; column_ is the next master column to fill.
  int row_ = 0, lastRow_ = 0, pageFirstRow_ = 0, column_ = 0;
};

bool mentionsTotalPages(const Template& t) {
  for (const Band& b : t.bands)
    for (const ReportObject& o : b.objects)
      if (o.text.contains(QLatin1String("TotalPages#"), Qt::CaseInsensitive)) return true;
  return false;
}

QFont objectFont(const ReportObject& o) {
  QFont f(o.fontFamily);
  f.setPointSizeF(o.fontSize > 0 ? o.fontSize : 9);
  f.setBold(o.bold);
  f.setItalic(o.italic);
  f.setUnderline(o.underline);
  return f;
}

int alignment(const ReportObject& o) {
  int a = o.halign == HAlign::Center ? Qt::AlignHCenter : o.halign == HAlign::Right ? Qt::AlignRight : Qt::AlignLeft;
  a |= o.valign == VAlign::Top ? Qt::AlignTop : o.valign == VAlign::Bottom ? Qt::AlignBottom : Qt::AlignVCenter;
  return a;
}

// The largest rectangle of the given proportions centred in the box: a 100 x 100 image in a 40 x
// 20 box becomes 20 x 20 with 10 free at each side. Small images are enlarged.
QRectF fitted(const QRectF& box, QSizeF size) {
  size.scale(box.size(), Qt::KeepAspectRatio);
  return QRectF(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2, size.width(),
                size.height());
}

QString picturePath(const QString& file) {
  if (file.isEmpty() || QFileInfo(file).isAbsolute()) return file;
  return paths::inProgram(file);
}

// printed, when given, learns every text drawn, in drawing order.
void paintObject(QPainter& p, const ReportObject& o, double k, PrintedGlyphs* printed) {
  QRectF r(o.x * k, o.y * k, o.width * k, o.height * k);
  QPen pen(Qt::black);
  // A width of 0 is Qt's cosmetic pen, a line one device pixel wide at any scale.
  pen.setWidthF(std::max(0.0, o.frameWidth) * k);
  switch (o.kind) {
    case ObjectKind::Text: {
      p.setFont(objectFont(o));
      p.setPen(Qt::black);
      // Must match the 1.0 mm textHeight takes off the width, or the text would wrap differently
      // from what was measured.
      double pad = 0.5 * k;
      QRectF inner = r.adjusted(pad, 0, -pad, 0);
      int flags = alignment(o) | (o.wordWrap ? Qt::TextWordWrap : Qt::TextSingleLine);
      p.drawText(inner, flags, o.text);
      if (printed) printed->record(p.font(), o.text, !o.wordWrap, p.device());
      break;
    }
    case ObjectKind::Line:
      p.setPen(pen);
      p.drawLine(QPointF(r.left(), r.top()), QPointF(r.right(), r.bottom()));
      break;
    case ObjectKind::Rect:
      p.setPen(pen);
      p.setBrush(Qt::NoBrush);
      p.drawRect(r);
      break;
    case ObjectKind::Picture: {
      QImage img(picturePath(o.text));
      if (!img.isNull()) p.drawImage(o.keepAspect ? fitted(r, img.size()) : r, img);
      break;
    }
    case ObjectKind::Barcode: {
      if (o.text.isEmpty()) break;
      QImage img = barcodeImage(o.barcode, o.text, o.showText);
      // When no barcode can be made of the text, the text itself is printed in its place, so the
      // value can still be read.
      if (img.isNull()) {
        p.setFont(objectFont(o));
        p.setPen(Qt::black);
        p.drawText(r, Qt::AlignCenter, o.text);
        if (printed) printed->record(p.font(), o.text, false, p.device());
        break;
      }
      // Smoothing would blur the edges of the bars when the image is scaled.
      p.setRenderHint(QPainter::SmoothPixmapTransform, false);
      bool square = o.barcode == BarcodeType::Qr;
      p.drawImage(square || o.keepAspect ? fitted(r, img.size()) : r, img);
      break;
    }
  }
  if (o.kind != ObjectKind::Line && o.kind != ObjectKind::Rect && o.frame != FrameNone) {
    p.setPen(pen);
    if (o.frame & FrameLeft) p.drawLine(r.topLeft(), r.bottomLeft());
    if (o.frame & FrameTop) p.drawLine(r.topLeft(), r.topRight());
    if (o.frame & FrameRight) p.drawLine(r.topRight(), r.bottomRight());
    if (o.frame & FrameBottom) p.drawLine(r.bottomLeft(), r.bottomRight());
  }
}

// QPageSize is given the upright size and the orientation turns it, so a 297 x 210 page is passed
// as 210 x 297 landscape. The margins are 0 because the objects' positions already include them,
// and ExactMatch keeps an odd size from being replaced by a similar standard one.
QPageLayout pageLayout(const PreparedPage& page) {
  bool wide = page.width > page.height;
  QSizeF size = wide ? QSizeF(page.height, page.width) : QSizeF(page.width, page.height);
  return QPageLayout(QPageSize(size, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                     wide ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

void paintObjects(QPainter& painter, const PreparedPage& page, double pixelsPerMm, PrintedGlyphs* printed) {
  // paintObject leaves its pen, font, brush and hints set, so they are put back before the next
  // page.
  painter.save();
  for (const PlacedObject& o : page.objects) paintObject(painter, o.object, pixelsPerMm, printed);
  painter.restore();
}

}  // namespace

void paintPage(QPainter& painter, const PreparedPage& page, double pixelsPerMm) {
  paintObjects(painter, page, pixelsPerMm, nullptr);
}

PreparedReport prepareReport(const Template& t, const QHash<QString, QString>& variables,
                             const QHash<QString, DataSet>& dataSets) {
  PreparedReport r = Layouter(t, variables, dataSets, 0).run();
  // The first pass runs with a total of 0 and serves to count the pages; the second places
  // everything again with that count.
  if (mentionsTotalPages(t)) r = Layouter(t, variables, dataSets, int(r.pages.size())).run();
  return r;
}

bool Report::load(const QString& path) {
  // The old layout is dropped before the file is looked at, so a missing or unreadable file leaves
  // an empty report, not the previous one. Data sets and a title set by the caller stay.
  template_ = Template{};
  variables_.clear();
  fileName_ = path;
  missing_ = !QFileInfo::exists(path);
  if (missing_) return false;
  setLayout(loadTemplate(path));
  return true;
}

// Discards variables set earlier, so setVariable has to come after this or load.
void Report::setLayout(const Template& t) {
  template_ = t;
  variables_.clear();
  for (const Variable& v : t.variables) variables_.insert(v.name, v.value);
}

void Report::setVariable(const QString& name, const QString& expression) { variables_.insert(name, expression); }

void Report::setDataSet(const QString& name, DataSet data) { dataSets_.insert(name, std::move(data)); }

PreparedReport Report::prepare() const { return prepareReport(template_, variables_, dataSets_); }

QString Report::title() const {
  if (!title_.isEmpty()) return title_;
  if (!template_.title.isEmpty()) return template_.title;
  return QFileInfo(fileName_).completeBaseName();
}

// Builds the whole PDF in memory and writes the file only at the end. The inner block ends the
// painter and the writer before the buffer is read, since the PDF is complete only then.
void Report::exportPdf(const QString& path) const {
  PreparedReport r = prepare();
  if (r.pages.empty()) r.pages.push_back(PreparedPage{template_.page.width(), template_.page.height(), {}});
  const QString cannotMake = QStringLiteral("无法生成PDF文件：%1").arg(path);
  PrintedGlyphs printed;
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setResolution(600);
    writer.setTitle(title());
    writer.setCreator(QStringLiteral("report"));
    QPainter painter;
    for (size_t i = 0; i < r.pages.size(); ++i) {
      // A new layout takes effect with the next page begun, so it is set before begin or newPage.
      writer.setPageLayout(pageLayout(r.pages[i]));
      if (i == 0) {
        if (!painter.begin(&writer)) throw std::runtime_error(cannotMake.toStdString());
      } else {
        writer.newPage();
      }
      paintObjects(painter, r.pages[i], writer.resolution() / 25.4, &printed);
    }
    if (!painter.end()) throw std::runtime_error(cannotMake.toStdString());
  }
  QSaveFile file(path);
  // QSaveFile replaces the target only on commit, so a failure leaves an existing file as it was.
  if (!file.open(QIODevice::WriteOnly) || file.write(printed.mend(buffer.data())) < 0 || !file.commit())
    throw std::runtime_error(
        QStringLiteral("无法保存PDF文件：%1\r\n%2").arg(path, file.errorString()).toStdString());
}

void Report::print(QPrinter& printer, int copies) const {
  // "Print to file" goes the export's way, so its text reads back too.
  if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
    try {
      exportPdf(printer.outputFileName());
    } catch (const std::runtime_error& e) {
      msg::notify(QString::fromUtf8(e.what()));
    }
    return;
  }
  PreparedReport r = prepare();
  if (r.pages.empty()) return;
  // Positions are measured from the paper's edge, so the origin must be there too and not at the
  // corner of the printable area.
  printer.setFullPage(true);
  printer.setDocName(title());  // the job's name, and the title when printing to a file
  printer.setCopyCount(copies > 0 ? copies : r.copies);
  QPainter painter;
  for (size_t i = 0; i < r.pages.size(); ++i) {
    printer.setPageLayout(pageLayout(r.pages[i]));
    if (i == 0) {
      if (!painter.begin(&printer)) return;
    } else {
      printer.newPage();
    }
    paintPage(painter, r.pages[i], printer.resolution() / 25.4);
  }
  painter.end();
}

bool Report::reportMissing() const {
  if (!missing_) return false;
  msg::notify(QStringLiteral("报表模板文件不存在！\r\n\r\n") + fileName_);
  return true;
}

bool Report::printTo(const QString& printerName, int copies) const {
  if (reportMissing()) return false;
  if (!printerName.isEmpty() && !QPrinterInfo::availablePrinterNames().contains(printerName)) return false;
  QPrinter printer(QPrinter::HighResolution);
  if (!printerName.isEmpty()) printer.setPrinterName(printerName);
  if (!printer.isValid()) return false;
  print(printer, copies);
  return true;
}

bool Report::printWithDialog(QWidget* parent) const {
  if (reportMissing()) return false;
  QPrinter printer(QPrinter::HighResolution);
  printer.setCopyCount(template_.page.copies);
  QPrintDialog dialog(&printer, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  // The count chosen in the dialog is passed on; without it print would go back to the template's
  // number.
  print(printer, printer.copyCount());
  return true;
}

void Report::showPreview(QWidget* parent) const {
  if (reportMissing()) return;
  // The window refers to this report; exec returns only when it is closed, so the report outlasts
  // it.
  PreviewWindow preview(*this, parent);
  preview.exec();
}

}  // namespace report
