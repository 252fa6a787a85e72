#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// The report template: one page layout, named variables and bands holding
// the objects. Stored as XML in our own format; every length is in mm.
namespace report {

enum class ObjectKind { Text, Line, Rect, Picture, Barcode };
enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };
enum class BarcodeType { Code128, Code39, Ean13, Qr };
enum class FormatKind { None, Number, Date };

// Frame sides of an object, or-ed.
enum FrameSide { FrameNone = 0, FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8, FrameAll = 15 };

struct ReportObject {
  ObjectKind kind = ObjectKind::Text;
  QString name;
  double x = 0, y = 0, width = 30, height = 5;  // relative to the band
  // Text with [expressions]; for a picture its file, for a barcode its data.
  QString text;
  QString fontFamily = QStringLiteral("Noto Sans CJK SC");
  double fontSize = 9;  // points
  bool bold = false, italic = false, underline = false;
  HAlign halign = HAlign::Left;
  VAlign valign = VAlign::Center;
  bool wordWrap = false;
  int frame = FrameNone;
  double frameWidth = 0.2;  // mm; also the width of lines and rectangles
  FormatKind format = FormatKind::None;
  QString formatString;  // "#,##0.00" for numbers, "yyyy-MM-dd" for dates
  BarcodeType barcode = BarcodeType::Code128;
  bool showText = true;    // barcode: human-readable text under the bars
  bool keepAspect = true;  // picture

  bool operator==(const ReportObject&) const = default;
};

enum class BandKind {
  ReportTitle,
  PageHeader,
  ColumnHeader,
  MasterData,
  GroupHeader,
  GroupFooter,
  PageFooter,
  ReportSummary
};

struct Band {
  BandKind kind = BandKind::MasterData;
  QString name;
  double height = 6;
  QString dataSet;     // master data: the data set whose rows repeat it
  QString condition;   // group header: the field expression it groups on
  int columns = 1;     // master data: rows laid side by side (labels)
  double columnWidth = 0;  // distance between columns; 0 = page width / columns
  // Master data in one column: each row grows to its tallest wrapped text,
  // and the objects reaching the band's foot grow with it (not stored).
  bool stretch = false;
  QList<ReportObject> objects;

  bool operator==(const Band&) const = default;
};

struct PageSetup {
  double paperWidth = 210, paperHeight = 297;  // as the paper is fed
  bool landscape = false;
  double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;
  int copies = 1;
  // A receipt roll: the page is as long as its content (paperHeight ignored).
  bool rollPaper = false;

  double width() const { return landscape ? paperHeight : paperWidth; }
  double height() const { return landscape ? paperWidth : paperHeight; }
  bool operator==(const PageSetup&) const = default;
};

struct Variable {
  QString name;
  QString value;  // an expression: 'text' for literal text
  bool operator==(const Variable&) const = default;
};

struct Template {
  QString title;  // what the report is called, e.g. the PDF's title
  PageSetup page;
  QList<Variable> variables;
  QList<Band> bands;  // in template order; rendering follows band kinds

  bool operator==(const Template&) const = default;

  // The empty report a missing template opens as: A4 portrait, no band.
  static Template emptyA4() { return Template{}; }
  Band* band(BandKind kind);
  const Band* band(BandKind kind) const;
  // Group headers in nesting order (outermost first).
  QList<const Band*> groupHeaders() const;
};

Band newBand(BandKind kind, const QString& name, double height, const QString& dataSet = {});

QString bandKindName(BandKind kind);     // as stored in the file
QString bandKindCaption(BandKind kind);  // as the designer shows it
bool bandKindFromName(const QString& name, BandKind* kind);
QString barcodeTypeName(BarcodeType type);
QString objectKindName(ObjectKind kind);

// Reads a template file; throws std::runtime_error with a text for the
// operator (UTF-8) when the file cannot be read or is not a template.
Template loadTemplate(const QString& path);
Template parseTemplate(const QByteArray& xml);
QByteArray serializeTemplate(const Template& t);
// Writes atomically; throws on failure, with a text for the operator.
void saveTemplate(const Template& t, const QString& path);

}  // namespace report
