#include "platform/report/listreport.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QRegularExpression>
#include <algorithm>
#include <optional>

#include "platform/base/numberformat.h"
#include "platform/report/preview.h"

namespace report {

namespace {

constexpr double kFontSize = 9;  // points, the list's own size
// Portrait at this size or more before the page turns.
constexpr double kSmallestPortraitFont = 8;
// Beside the text: the renderer leaves 0.5 mm at each side, and a printer's
// metrics may differ a little from those measured here.
constexpr double kPadding = 2.0;
// A longer text wraps instead of widening its column beyond this.
constexpr double kWidestText = 60;

ReportObject cell(const QString& text, double x, double width, double height, HAlign align, bool bold) {
  ReportObject o;
  o.kind = ObjectKind::Text;
  o.text = text;
  o.x = x;
  o.width = width;
  o.height = height;
  o.halign = align;
  o.bold = bold;
  o.frame = FrameAll;
  o.frameWidth = 0.2;
  return o;
}

// Widths in mm of texts as the report prints them (at the PDF's resolution).
class TextMeasure {
 public:
  explicit TextMeasure(bool bold) : probe_(1, 1, QImage::Format_Mono) {
    constexpr int dotsPerMeter = int(600 / 0.0254);
    probe_.setDotsPerMeterX(dotsPerMeter);
    probe_.setDotsPerMeterY(dotsPerMeter);
    QFont font(ReportObject{}.fontFamily);
    font.setPointSizeF(kFontSize);
    font.setBold(bold);
    metrics_.emplace(font, &probe_);
  }
  double width(const QString& text) {
    if (text.isEmpty()) return 0;
    auto it = cache_.constFind(text);
    if (it != cache_.constEnd()) return *it;
    const double mm = metrics_->horizontalAdvance(text) / (600 / 25.4);
    cache_.insert(text, mm);
    return mm;
  }

 private:
  QImage probe_;
  std::optional<QFontMetricsF> metrics_;
  QHash<QString, double> cache_;
};

bool ideographic(QChar c) { return c.unicode() >= 0x2E80; }

// A text that must stand on one line: a number, a date or a time, a code or
// a document number (printable ASCII without a space).
bool keptWhole(const QVariant& value, const QString& text) {
  if (num::isNumber(value)) return true;
  static const QRegularExpression whole(QStringLiteral("^(?:[!-~]+|\\d{4}-\\d{2}-\\d{2}(?: \\d{2}:\\d{2}(?::\\d{2})?)?)$"));
  return whole.match(text).hasMatch();
}

// The narrowest a wrapping text goes: its longest word, ideographs wrapping
// after four characters at the most.
double narrowestWrap(const QString& text, TextMeasure& m) {
  static const QString fourIdeographs = QStringLiteral("汉字汉字");
  double least = 0;
  for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
    const double w = m.width(word);
    least = std::max(least, std::any_of(word.begin(), word.end(), ideographic) ? std::min(w, m.width(fourIdeographs)) : w);
  }
  return least;
}

struct ColumnWidth {
  double natural = 0;  // caption and every value on one line
  double least = 0;    // what the column cannot do without
};

ColumnWidth measureColumn(const ListColumn& c, const DataSet& rows, bool summed, TextMeasure& plain,
                          TextMeasure& bold) {
  const double caption = bold.width(c.caption);
  const FormatKind format = c.numberFormat.isEmpty() ? FormatKind::None : FormatKind::Number;
  const int column = rows.columnIndex(c.field);
  double widest = 0, wrapped = 0, total = 0;
  bool whole = !c.numberFormat.isEmpty();
  bool allWhole = true;
  for (int r = 0; column >= 0 && r < rows.size(); ++r) {
    const QVariant v = rows.value(r, column);
    const QString text = formatValue(v, format, c.numberFormat);
    if (text.isEmpty()) continue;
    widest = std::max(widest, plain.width(text));
    if (keptWhole(v, text)) {
      wrapped = std::max(wrapped, plain.width(text));
    } else {
      allWhole = false;
      wrapped = std::max(wrapped, narrowestWrap(text, plain));
    }
    if (num::isNumber(v)) total += v.toDouble();
  }
  if (summed) {
    // The total stands in bold under the column.
    const QString sum = formatValue(total, FormatKind::Number,
                                    c.numberFormat.isEmpty() ? QStringLiteral("0.##") : c.numberFormat);
    widest = std::max(widest, bold.width(sum));
    wrapped = std::max(wrapped, bold.width(sum));
  }
  whole = whole || allWhole;
  ColumnWidth w;
  w.natural = std::max(caption, whole ? widest : std::min(widest, kWidestText)) + kPadding;
  w.least = std::max(caption, whole ? widest : std::min(wrapped, w.natural - kPadding)) + kPadding;
  return w;
}

struct Fit {
  bool landscape = false;
  double fontSize = kFontSize;
  QList<double> widths;
};

double weightOf(const ListColumn& c) { return c.weight > 0 ? c.weight : 1; }

// Column widths for a page of `usable` mm. When every column fits whole,
// the page is shared by weight, and a column its share would cut takes its
// natural width from the others' shares. Else each wrapping column gets
// room in proportion to what it lacks. None when the least widths do not
// fit, or, asked for `whole` columns, when the natural ones do not.
std::optional<QList<double>> share(const QList<ColumnWidth>& cols, const QList<ListColumn>& columns, double usable,
                                   bool whole) {
  double natural = 0, least = 0;
  for (const ColumnWidth& c : cols) {
    natural += c.natural;
    least += c.least;
  }
  QList<double> out(cols.size(), 0);
  if (natural <= usable) {
    QList<bool> pinned(cols.size(), false);
    for (bool again = true; again;) {
      again = false;
      double room = usable, weights = 0;
      for (int i = 0; i < cols.size(); ++i) {
        if (pinned[i]) room -= cols[i].natural;
        else weights += weightOf(columns[i]);
      }
      if (weights == 0) {
        // Every column at its natural width: the room left goes by weight.
        double all = 0;
        for (const ListColumn& c : columns) all += weightOf(c);
        for (int i = 0; i < cols.size(); ++i) out[i] = cols[i].natural + room * weightOf(columns[i]) / all;
        return out;
      }
      for (int i = 0; i < cols.size(); ++i) {
        if (pinned[i]) {
          out[i] = cols[i].natural;
          continue;
        }
        out[i] = room * weightOf(columns[i]) / weights;
        if (out[i] < cols[i].natural) pinned[i] = again = true;
      }
    }
    return out;
  }
  if (whole || least > usable) return std::nullopt;
  for (int i = 0; i < cols.size(); ++i)
    out[i] = cols[i].least + (usable - least) * (cols[i].natural - cols[i].least) / (natural - least);
  return out;
}

// Every column at `scale` of its text width, the padding kept.
QList<double> scaled(const QList<ColumnWidth>& cols, double scale, bool least) {
  QList<double> out;
  for (const ColumnWidth& c : cols) out << kPadding + ((least ? c.least : c.natural) - kPadding) * scale;
  return out;
}

Fit fitColumns(const QList<ListColumn>& columns, const DataSet& rows, const QStringList& summedFields,
               const PageSetup& portrait) {
  TextMeasure plain(false), bold(true);
  QList<ColumnWidth> cols;
  double naturalText = 0, leastText = 0;
  for (const ListColumn& c : columns) {
    cols << measureColumn(c, rows, summedFields.contains(c.field), plain, bold);
    naturalText += cols.back().natural - kPadding;
    leastText += cols.back().least - kPadding;
  }
  const double padding = kPadding * cols.size();
  PageSetup landscape = portrait;
  landscape.landscape = true;
  const double tall = portrait.width() - portrait.marginLeft - portrait.marginRight;
  const double wide = landscape.width() - landscape.marginLeft - landscape.marginRight;

  Fit fit;
  if (auto w = share(cols, columns, tall, true)) {
    fit.widths = *w;
    return fit;
  }
  if (naturalText > 0 && tall > padding) {
    const double scale = (tall - padding) / naturalText;
    if (scale * kFontSize >= kSmallestPortraitFont) {
      fit.fontSize = kFontSize * scale;
      fit.widths = scaled(cols, scale, false);
      return fit;
    }
  }
  fit.landscape = true;
  if (auto w = share(cols, columns, wide, false)) {
    fit.widths = *w;
    return fit;
  }
  const double scale = leastText > 0 && wide > padding ? (wide - padding) / leastText : 1;
  fit.fontSize = kFontSize * scale;
  fit.widths = scaled(cols, scale, true);
  return fit;
}

}  // namespace

Template listReportTemplate(const QString& title, const QList<ListColumn>& columns, const DataSet& data,
                            const QStringList& summedFields) {
  Template t;
  t.title = title;
  t.variables.append({QStringLiteral("title"), quoted(title)});
  const Fit fit = fitColumns(columns, data, summedFields, t.page);
  t.page.landscape = fit.landscape;
  const double usable = t.page.width() - t.page.marginLeft - t.page.marginRight;

  Band head = newBand(BandKind::ReportTitle, QStringLiteral("Title"), 18);
  ReportObject caption;
  caption.text = QStringLiteral("[title]");
  caption.width = usable;
  caption.height = 10;
  caption.fontSize = 16;
  caption.bold = true;
  caption.halign = HAlign::Center;
  head.objects.append(caption);
  ReportObject date;
  date.text = QStringLiteral("打印日期：[printDate]");
  date.y = 11;
  date.width = usable;
  date.height = 6;
  head.objects.append(date);
  t.bands.append(head);

  Band header = newBand(BandKind::ColumnHeader, QStringLiteral("Header"), 7);
  Band rows = newBand(BandKind::MasterData, QStringLiteral("Rows"), 6, kListDataSet);
  double x = 0;
  for (int i = 0; i < columns.size(); ++i) {
    const ListColumn& c = columns[i];
    const double w = fit.widths[i];
    ReportObject h = cell(c.caption, x, w, header.height, HAlign::Center, true);
    h.fontSize = fit.fontSize;
    header.objects.append(h);
    QString field = c.field;
    field.replace('"', QString());
    ReportObject v = cell(QStringLiteral("[%1.\"%2\"]").arg(kListDataSet, field), x, w, rows.height, c.align, false);
    v.fontSize = fit.fontSize;
    v.wordWrap = true;
    if (!c.numberFormat.isEmpty()) {
      v.format = FormatKind::Number;
      v.formatString = c.numberFormat;
    }
    rows.objects.append(v);
    x += w;
  }
  rows.stretch = true;  // a long cell wraps and its row grows
  t.bands.append(header);
  t.bands.append(rows);

  Band foot = newBand(BandKind::PageFooter, QStringLiteral("Footer"), 8);
  ReportObject page;
  page.text = QStringLiteral("第[Page#]页 共[TotalPages#]页");
  page.y = 2;
  page.width = usable;
  page.height = 6;
  page.halign = HAlign::Center;
  foot.objects.append(page);
  t.bands.append(foot);
  return t;
}

Report makeListReport(const QString& title, const QList<ListColumn>& columns, DataSet rows, const QDate& printDate) {
  Report r;
  r.setLayout(listReportTemplate(title, columns, rows));
  r.setVariable(QStringLiteral("title"), quoted(title));
  r.setVariable(QStringLiteral("printDate"), quoted(printDate.toString(QStringLiteral("yyyy-MM-dd"))));
  r.setDataSet(kListDataSet, std::move(rows));
  return r;
}

void addPeriod(Report& r, const QString& from, const QString& to) {
  for (Band& b : r.layout().bands) {
    if (b.kind != BandKind::ReportTitle) continue;
    for (ReportObject& o : b.objects)
      if (o.text.startsWith(QStringLiteral("打印日期："))) {
        ReportObject period = o;
        period.text = QStringLiteral("统计日期：[date1]至[date2]");
        o.halign = HAlign::Right;
        b.objects.append(period);
        break;
      }
  }
  r.setVariable(QStringLiteral("date1"), quoted(from));
  r.setVariable(QStringLiteral("date2"), quoted(to));
}

void previewList(const QString& title, const QList<ListColumn>& columns, DataSet rows, QWidget* parent) {
  Report r = makeListReport(title, columns, std::move(rows));
  r.showPreview(parent);
}

}  // namespace report
