/*
 * Reads report templates from XML and writes them back. The tables in kNames tie each enum value
 * to its word in the file and serve both directions, so parseTemplate can read what
 * serializeTemplate writes. Reading is lenient about detail: absent attributes take defaults and
 * unknown elements are skipped, while a wrong root, an unknown band type or malformed XML stops
 * it. Failures are thrown as std::runtime_error with a text for the operator, to which
 * loadTemplate adds the path.
 */
#include "platform/report/template.h"

#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <stdexcept>

namespace report {

namespace {

// Every table is indexed by the numeric value of its enum, so the words must stand in the order
// the enum declares its values. Changing a word or its place changes how existing files are read.
struct Names {
  const char* band[8] = {"ReportTitle", "PageHeader",  "ColumnHeader", "MasterData",
                         "GroupHeader", "GroupFooter", "PageFooter",   "ReportSummary"};
  const char* object[5] = {"text", "line", "rect", "picture", "barcode"};
  const char* barcode[4] = {"code128", "code39", "ean13", "qr"};
  const char* halign[3] = {"left", "center", "right"};
  const char* valign[3] = {"top", "center", "bottom"};
  const char* format[3] = {"none", "number", "date"};
};
const Names kNames;

// Errors carry a text for the operator, UTF-8 in what().
[[noreturn]] void fail(const QString& text) { throw std::runtime_error(text.toStdString()); }

// Returns the enum value at the position of the matching word: "right" is entry 2 of halign. The
// match is exact, including case, and text not in the table gives the fallback without an error.
template <typename E, size_t N>
E enumFrom(const char* const (&names)[N], QStringView text, E fallback) {
  for (size_t i = 0; i < N; ++i)
    if (text == QLatin1String(names[i])) return E(i);
  return fallback;
}

// Ten significant digits keep sizes in mm exact enough while hiding binary noise, so 0.1 is
// written as 0.1.
QString num(double v) { return QString::number(v, 'g', 10); }

QString frameText(int frame) {
  QString s;
  if (frame & FrameLeft) s += 'l';
  if (frame & FrameTop) s += 't';
  if (frame & FrameRight) s += 'r';
  if (frame & FrameBottom) s += 'b';
  return s;
}

// The reverse of frameText: "lb" sets the left and bottom lines. The order of the letters doesn't
// matter, other characters are ignored, and empty text means no frame.
int frameFrom(QStringView s) {
  int f = FrameNone;
  if (s.contains('l')) f |= FrameLeft;
  if (s.contains('t')) f |= FrameTop;
  if (s.contains('r')) f |= FrameRight;
  if (s.contains('b')) f |= FrameBottom;
  return f;
}

class Attrs {
 public:
  explicit Attrs(const QXmlStreamAttributes& a) : a_(a) {}
  QString text(const char* name, const QString& fallback = {}) const {
    return a_.hasAttribute(QLatin1String(name)) ? a_.value(QLatin1String(name)).toString() : fallback;
  }
  // An attribute that is absent and one that isn't a number both give the fallback.
  double number(const char* name, double fallback) const {
    bool ok = false;
    double v = a_.value(QLatin1String(name)).toDouble(&ok);
    return ok ? v : fallback;
  }
  // The fallback applies only when the attribute is absent. Anything present other than "1" is
  // false, so "true" counts as false too.
  bool flag(const char* name, bool fallback) const {
    if (!a_.hasAttribute(QLatin1String(name))) return fallback;
    return a_.value(QLatin1String(name)) == QLatin1String("1");
  }

 private:
  const QXmlStreamAttributes& a_;
};

// Reads one object with the reader on its start tag. Where the fallback is the object's own field,
// an absent attribute keeps the default from ReportObject. Note that showText and keepAspect are
// on unless the file turns them off.
ReportObject readObject(QXmlStreamReader& xml, ObjectKind kind) {
  Attrs a(xml.attributes());
  ReportObject o;
  o.kind = kind;
  o.name = a.text("name");
  o.x = a.number("x", 0);
  o.y = a.number("y", 0);
  o.width = a.number("width", o.width);
  o.height = a.number("height", o.height);
  o.fontFamily = a.text("font", o.fontFamily);
  o.fontSize = a.number("size", o.fontSize);
  o.bold = a.flag("bold", false);
  o.italic = a.flag("italic", false);
  o.underline = a.flag("underline", false);
  o.halign = enumFrom(kNames.halign, a.text("halign"), HAlign::Left);
  o.valign = enumFrom(kNames.valign, a.text("valign"), VAlign::Center);
  o.wordWrap = a.flag("wrap", false);
  o.frame = frameFrom(a.text("frame"));
  o.frameWidth = a.number("frameWidth", o.frameWidth);
  o.format = enumFrom(kNames.format, a.text("format"), FormatKind::None);
  o.formatString = a.text("formatString");
  o.barcode = enumFrom(kNames.barcode, a.text("symbology"), BarcodeType::Code128);
  o.showText = a.flag("showText", true);
  o.keepAspect = a.flag("keepAspect", true);
  // The element's content is the object's text. This also moves the reader to the end tag, where
  // the loop in readBand needs it to find the next object; a nested element inside is an XML
  // error.
  o.text = xml.readElementText();
  return o;
}

Band readBand(QXmlStreamReader& xml) {
  Attrs a(xml.attributes());
  Band b;
  // An unknown band type is refused, unlike an unknown object: skipping it would silently lose a
  // whole part of the report.
  if (!bandKindFromName(a.text("type"), &b.kind))
    fail(QStringLiteral("无法识别的区域类型“%1”").arg(a.text("type")));
  b.name = a.text("name");
  b.height = a.number("height", b.height);
  b.dataSet = a.text("dataset");
  b.condition = a.text("condition");
  // At least 1, and fractions are cut off, so "2.9" gives 2.
  b.columns = std::max(1, int(a.number("columns", 1)));
  b.columnWidth = a.number("columnWidth", 0);
  while (xml.readNextStartElement()) {
    // An unknown name also comes back as Text, so the kind's name is compared with the element's:
    // "chart" yields Text, "text" differs from "chart", and the element is skipped with all it
    // contains.
    ObjectKind kind = enumFrom(kNames.object, xml.name(), ObjectKind::Text);
    if (objectKindName(kind) != xml.name()) {
      xml.skipCurrentElement();
      continue;
    }
    b.objects.append(readObject(xml, kind));
  }
  return b;
}

}  // namespace

Band newBand(BandKind kind, const QString& name, double height, const QString& dataSet) {
  Band b;
  b.kind = kind;
  b.name = name;
  b.height = height;
  b.dataSet = dataSet;
  return b;
}

QString bandKindName(BandKind kind) { return QLatin1String(kNames.band[int(kind)]); }
QString bandKindCaption(BandKind kind) {
  // Same order as kNames.band, since both are indexed by BandKind.
  static const char* const captions[8] = {"报表标题", "页眉",     "列标题", "主数据",
                                          "分组头",   "分组尾",   "页脚",   "报表合计"};
  return QString::fromUtf8(captions[int(kind)]);
}
// Leaves *kind untouched when the name is unknown, so the result must be checked before it is
// used.
bool bandKindFromName(const QString& name, BandKind* kind) {
  for (int i = 0; i < 8; ++i)
    if (name == QLatin1String(kNames.band[i])) {
      *kind = BandKind(i);
      return true;
    }
  return false;
}
QString barcodeTypeName(BarcodeType type) { return QLatin1String(kNames.barcode[int(type)]); }
QString objectKindName(ObjectKind kind) { return QLatin1String(kNames.object[int(kind)]); }

// Finds the first band of the kind, the same one the layout uses for kinds that occur once, or
// null when there is none. The pointer leads into bands and may go stale when bands are added or
// removed.
Band* Template::band(BandKind kind) {
  for (Band& b : bands)
    if (b.kind == kind) return &b;
  return nullptr;
}
const Band* Template::band(BandKind kind) const { return const_cast<Template*>(this)->band(kind); }

QList<const Band*> Template::groupHeaders() const {
  QList<const Band*> out;
  for (const Band& b : bands)
    if (b.kind == BandKind::GroupHeader) out.append(&b);
  return out;
}

Template parseTemplate(const QByteArray& data) {
  QXmlStreamReader xml(data);
  // The root element alone decides whether the data is taken for a template.
  if (!xml.readNextStartElement() || xml.name() != QLatin1String("report"))
    fail(QStringLiteral("不是报表模板文件"));
  Template t;
  t.title = xml.attributes().value(QLatin1String("title")).toString();
  while (xml.readNextStartElement()) {
    if (xml.name() == QLatin1String("page")) {
      Attrs a(xml.attributes());
      PageSetup& p = t.page;
      // Absent attributes keep the value PageSetup starts with.
      p.paperWidth = a.number("width", p.paperWidth);
      p.paperHeight = a.number("height", p.paperHeight);
      p.landscape = a.text("orientation") == QLatin1String("landscape");
      p.marginLeft = a.number("left", p.marginLeft);
      p.marginTop = a.number("top", p.marginTop);
      p.marginRight = a.number("right", p.marginRight);
      p.marginBottom = a.number("bottom", p.marginBottom);
      p.copies = std::max(1, int(a.number("copies", 1)));
      p.rollPaper = a.flag("roll", false);
      // Moves to the end of the element, so that the outer loop goes on with the next sibling and
      // not with something inside it.
      xml.skipCurrentElement();
    } else if (xml.name() == QLatin1String("variables")) {
      // Each child counts as a variable whatever its element name; the content is its value, kept
      // as text.
      while (xml.readNextStartElement()) {
        Variable v;
        v.name = xml.attributes().value(QLatin1String("name")).toString();
        v.value = xml.readElementText();
        t.variables.append(v);
      }
    } else if (xml.name() == QLatin1String("band")) {
      t.bands.append(readBand(xml));
    } else {
      xml.skipCurrentElement();
    }
  }
  // The loops above end in the same way at the end of the report and at broken XML. Without this
  // check a file cut off halfway would be returned as a shorter template.
  if (xml.hasError())
    fail(QStringLiteral("报表模板第%1行格式错误：%2").arg(xml.lineNumber()).arg(xml.errorString()));
  return t;
}

Template loadTemplate(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    fail(QStringLiteral("无法读取报表模板文件：%1\r\n%2").arg(path, f.errorString()));
  // Caught only to put the file's path in front of the message; fail throws again, so no path
  // leaves without a result.
  try {
    return parseTemplate(f.readAll());
  } catch (const std::runtime_error& e) {
    fail(QStringLiteral("报表模板文件无法打开：%1\r\n%2").arg(path, QString::fromUtf8(e.what())));
  }
}

// Writes the template in the form parseTemplate reads. Title, variables and some band attributes
// are left out when they hold what the parser assumes anyway, such as 1 column or a column width
// of 0.
QByteArray serializeTemplate(const Template& t) {
  QByteArray out;
  QXmlStreamWriter xml(&out);
  xml.setAutoFormatting(true);
  xml.writeStartDocument();
  xml.writeStartElement("report");
  xml.writeAttribute("version", "1");
  if (!t.title.isEmpty()) xml.writeAttribute("title", t.title);

  const PageSetup& p = t.page;
  xml.writeStartElement("page");
  xml.writeAttribute("width", num(p.paperWidth));
  xml.writeAttribute("height", num(p.paperHeight));
  xml.writeAttribute("orientation", p.landscape ? "landscape" : "portrait");
  xml.writeAttribute("left", num(p.marginLeft));
  xml.writeAttribute("top", num(p.marginTop));
  xml.writeAttribute("right", num(p.marginRight));
  xml.writeAttribute("bottom", num(p.marginBottom));
  xml.writeAttribute("copies", QString::number(p.copies));
  xml.writeAttribute("roll", p.rollPaper ? "1" : "0");
  xml.writeEndElement();

  if (!t.variables.isEmpty()) {
    xml.writeStartElement("variables");
    for (const Variable& v : t.variables) {
      xml.writeStartElement("variable");
      xml.writeAttribute("name", v.name);
      xml.writeCharacters(v.value);
      xml.writeEndElement();
    }
    xml.writeEndElement();
  }

  for (const Band& b : t.bands) {
    xml.writeStartElement("band");
    xml.writeAttribute("type", bandKindName(b.kind));
    if (!b.name.isEmpty()) xml.writeAttribute("name", b.name);
    xml.writeAttribute("height", num(b.height));
    if (!b.dataSet.isEmpty()) xml.writeAttribute("dataset", b.dataSet);
    if (!b.condition.isEmpty()) xml.writeAttribute("condition", b.condition);
    if (b.columns != 1) xml.writeAttribute("columns", QString::number(b.columns));
    if (b.columnWidth != 0) xml.writeAttribute("columnWidth", num(b.columnWidth));
    for (const ReportObject& o : b.objects) {
      xml.writeStartElement(objectKindName(o.kind));
      // Objects get the full set of attributes whatever their kind, so settings that don't matter
      // to the present kind, such as a line's symbology, survive saving and loading.
      xml.writeAttribute("name", o.name);
      xml.writeAttribute("x", num(o.x));
      xml.writeAttribute("y", num(o.y));
      xml.writeAttribute("width", num(o.width));
      xml.writeAttribute("height", num(o.height));
      xml.writeAttribute("font", o.fontFamily);
      xml.writeAttribute("size", num(o.fontSize));
      xml.writeAttribute("bold", o.bold ? "1" : "0");
      xml.writeAttribute("italic", o.italic ? "1" : "0");
      xml.writeAttribute("underline", o.underline ? "1" : "0");
      xml.writeAttribute("halign", kNames.halign[int(o.halign)]);
      xml.writeAttribute("valign", kNames.valign[int(o.valign)]);
      xml.writeAttribute("wrap", o.wordWrap ? "1" : "0");
      xml.writeAttribute("frame", frameText(o.frame));
      xml.writeAttribute("frameWidth", num(o.frameWidth));
      xml.writeAttribute("format", kNames.format[int(o.format)]);
      xml.writeAttribute("formatString", o.formatString);
      xml.writeAttribute("symbology", barcodeTypeName(o.barcode));
      xml.writeAttribute("showText", o.showText ? "1" : "0");
      xml.writeAttribute("keepAspect", o.keepAspect ? "1" : "0");
      // Must follow the attributes, because writing content closes the start tag. The writer
      // escapes characters such as < and &, and reading turns them back.
      xml.writeCharacters(o.text);
      xml.writeEndElement();
    }
    xml.writeEndElement();
  }
  xml.writeEndElement();
  xml.writeEndDocument();
  return out;
}

void saveTemplate(const Template& t, const QString& path) {
  QSaveFile f(path);
  // The data goes to a temporary file that replaces the target on commit, so a failed save keeps
  // the previous template.
  if (!f.open(QIODevice::WriteOnly) || f.write(serializeTemplate(t)) < 0 || !f.commit())
    fail(QStringLiteral("无法保存报表模板文件：%1\r\n%2").arg(path, f.errorString()));
}

}  // namespace report
