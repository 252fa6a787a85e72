/*
 * Builds two report layouts in code, a barcode label and a price tag, and readies the price tag
 * report. Each layout is one master data band that repeats per row of frxDBDataset1 and flows in
 * columns. preparePriceTags() uses the layout file when it loads and the built-in one otherwise,
 * then binds the rows under that same dataset name.
 */
#include "masterdata/codes/labeltemplates.h"

#include "platform/base/paths.h"
#include "platform/report/report.h"

namespace labels {

namespace {

report::ReportObject text(const QString& name, double x, double y, double w, double h, const QString& t,
                          double size = 8) {
  report::ReportObject o;
  o.kind = report::ObjectKind::Text;
  o.name = name;
  o.x = x;
  o.y = y;
  o.width = w;
  o.height = h;
  o.text = t;
  o.fontSize = size;
  return o;
}

// For g_name this gives [frxDBDataset1."g_name"]; the dataset name must match the one given to the
// bands and to setDataSet().
QString field(const QString& f) { return QStringLiteral("[frxDBDataset1.\"%1\"]").arg(f); }

}  // namespace

report::Template labelTemplate() {
  report::Template t;
  t.title = QStringLiteral("条码标签");
  t.page.marginLeft = 10;
  t.page.marginRight = 10;
  report::Band b = report::newBand(report::BandKind::MasterData, "MasterData1", 36, "frxDBDataset1");
  // Four columns of 47.5 make 190, which with the margins of 10 on either side comes to 210.
  b.columns = 4;
  b.columnWidth = 47.5;
  report::ReportObject bar;
  bar.kind = report::ObjectKind::Barcode;
  bar.name = "BarCode1";
  bar.barcode = report::BarcodeType::Code39;
  bar.x = 1;
  bar.y = 1;
  bar.width = 44;
  bar.height = 14;
  bar.text = field("tm_code");
  bar.showText = true;
  b.objects << bar;
  b.objects << text("Memo1", 1, 16, 44, 4.5, QStringLiteral("品名：") + field("g_name"));
  b.objects << text("Memo2", 1, 20.5, 44, 4.5, QStringLiteral("款型：") + field("gg_name"));
  b.objects << text("Memo3", 1, 25, 44, 4.5, QStringLiteral("颜色：") + field("color_name"));
  b.objects << text("Memo4", 1, 29.5, 44, 4.5, QStringLiteral("尺码：") + field("cm_name"));
  t.bands << b;
  return t;
}

report::Template priceTagTemplate() {
  report::Template t;
  t.title = QStringLiteral("标价签");
  report::Band b = report::newBand(report::BandKind::MasterData, "MasterData1", 62, "frxDBDataset1");
  b.columns = 2;
  b.columnWidth = 95;
  auto head = text("Memo1", 2, 2, 88, 7, QStringLiteral("标价签"), 14);
  head.bold = true;
  head.halign = report::HAlign::Center;
  b.objects << head;
  auto company = text("Memo2", 2, 9, 88, 5, field("company"), 9);
  company.halign = report::HAlign::Center;
  b.objects << company;
  const QStringList lines = {QStringLiteral("品名：") + field("g_name"), QStringLiteral("货号：") + field("g_sn"),
                             QStringLiteral("规格：") + field("gg_name"), QStringLiteral("单位：") + field("dw_name"),
                             QStringLiteral("单价：") + field("g_sj"),    QStringLiteral("等级："),
                             QStringLiteral("产地：")};
  // Lines start at 15 and step by 6, so the seventh sits at 51 and ends at 56.5, inside the frame
  // that ends at 60.
  for (int i = 0; i < lines.size(); ++i)
    b.objects << text(QStringLiteral("Memo%1").arg(i + 3), 4, 15 + i * 6, 84, 5.5, lines[i], 10);
  // The price as a shop writes it on a tag: "单价：￥79.00", not "单价：79".
  report::ReportObject& price = b.objects[b.objects.size() - 3];
  price.format = report::FormatKind::Number;
  price.formatString = QStringLiteral("￥#,##0.00");
  // The frame is appended after the price has been set: added earlier, it would make the third
  // from the end 等级 instead of 单价, and growing the list can invalidate the price reference.
  report::ReportObject frame;
  frame.kind = report::ObjectKind::Rect;
  frame.name = "Shape1";
  frame.x = 1;
  frame.y = 1;
  frame.width = 90;
  frame.height = 59;
  b.objects << frame;
  t.bands << b;
  return t;
}

void preparePriceTags(report::Report& r, const db::ResultSet& rows) {
  if (!r.load(paths::inProgram("report/goodsprice.fr3"))) r.setLayout(priceTagTemplate());
  r.setDataSet("frxDBDataset1", rows);
}

}  // namespace labels
