#include "platform/report/listreport.h"

#include "platform/report/preview.h"

namespace report {

namespace {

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

}  // namespace

Template listReportTemplate(const QString& title, const QList<ListColumn>& columns) {
  Template t;
  t.title = title;
  t.variables.append({QStringLiteral("title"), quoted(title)});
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

  double total = 0;
  for (const ListColumn& c : columns) total += c.weight > 0 ? c.weight : 1;
  Band header = newBand(BandKind::ColumnHeader, QStringLiteral("Header"), 7);
  Band rows = newBand(BandKind::MasterData, QStringLiteral("Rows"), 6, kListDataSet);
  double x = 0;
  for (const ListColumn& c : columns) {
    double w = usable * (c.weight > 0 ? c.weight : 1) / (total > 0 ? total : 1);
    header.objects.append(cell(c.caption, x, w, header.height, HAlign::Center, true));
    QString field = c.field;
    field.replace('"', QString());
    ReportObject v = cell(QStringLiteral("[%1.\"%2\"]").arg(kListDataSet, field), x, w, rows.height, c.align, false);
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
  r.setLayout(listReportTemplate(title, columns));
  r.setVariable(QStringLiteral("title"), quoted(title));
  r.setVariable(QStringLiteral("printDate"), quoted(printDate.toString(QStringLiteral("yyyy-MM-dd"))));
  r.setDataSet(kListDataSet, std::move(rows));
  return r;
}

void previewList(const QString& title, const QList<ListColumn>& columns, DataSet rows, QWidget* parent) {
  Report r = makeListReport(title, columns, std::move(rows));
  r.showPreview(parent);
}

}  // namespace report
