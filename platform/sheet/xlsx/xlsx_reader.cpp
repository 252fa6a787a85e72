// Open XML workbooks through orcus's import interfaces: only the cells that
// exist are kept (the document model sizes its grid by the farthest
// address), with their cell formats so that dates and times are known.
#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QHash>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <orcus/exception.hpp>
#include <orcus/orcus_xlsx.hpp>
#include <orcus/spreadsheet/import_interface.hpp>
#include <orcus/spreadsheet/import_interface_view.hpp>
#include <orcus/zip_archive.hpp>
#include <orcus/zip_archive_stream.hpp>

#include <array>
#include <memory>
#include <optional>

#include "platform/sheet/reading.h"

namespace sheet::reading {
namespace {

namespace ss = orcus::spreadsheet;

QString fromView(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

constexpr ss::row_t kSheetRows = 1048576;
constexpr ss::col_t kSheetColumns = 16384;

// "A1" style addresses, with or without "$"; a sheet prefix is dropped.
std::optional<ss::address_t> parseAddress(std::string_view address) {
  if (auto bang = address.rfind('!'); bang != std::string_view::npos) address.remove_prefix(bang + 1);
  size_t i = 0;
  auto skipDollar = [&] {
    if (i < address.size() && address[i] == '$') ++i;
  };
  skipDollar();
  std::int64_t col = 0, row = 0;
  size_t letters = 0;
  for (; i < address.size() && std::isalpha(static_cast<unsigned char>(address[i])); ++i, ++letters)
    col = col * 26 + (std::toupper(static_cast<unsigned char>(address[i])) - 'A' + 1);
  skipDollar();
  size_t digits = 0;
  for (; i < address.size() && std::isdigit(static_cast<unsigned char>(address[i])); ++i, ++digits)
    row = row * 10 + (address[i] - '0');
  if (i != address.size() || !letters || !digits || letters > 3 || digits > 7 || row < 1 || row > kSheetRows ||
      col > kSheetColumns)
    return std::nullopt;
  return ss::address_t{ss::row_t(row - 1), ss::col_t(col - 1)};
}

// The text of an item (a shared string or an inline one): its runs, without
// the phonetic guides. Reads up to the end of the element the reader is in.
QString itemText(QXmlStreamReader& xml) {
  QString text;
  int depth = 1, phonetic = 0;
  while (depth > 0 && !xml.atEnd()) {
    switch (xml.readNext()) {
      case QXmlStreamReader::StartElement:
        if (xml.name() == u"rPh") {
          ++phonetic;
          ++depth;
        } else if (xml.name() == u"t" && !phonetic) {
          text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else {
          ++depth;
        }
        break;
      case QXmlStreamReader::EndElement:
        if (xml.name() == u"rPh") --phonetic;
        --depth;
        break;
      default: break;
    }
  }
  return text;
}

struct ExtraCell {
  ss::address_t at;
  QVariant value;
};

// Cells of a worksheet part that orcus 0.17 passes over: inline texts, and
// booleans that a formula gives (LibreOffice writes TRUE() so).
std::vector<ExtraCell> extraCells(QXmlStreamReader& xml) {
  std::vector<ExtraCell> out;
  ss::row_t row = -1;
  ss::col_t col = -1;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == u"row") {
      const auto r = xml.attributes().value(QLatin1String("r"));
      row = r.isEmpty() ? row + 1 : r.toInt() - 1;
      col = -1;
    } else if (xml.name() == u"c") {
      const QByteArray r = xml.attributes().value(QLatin1String("r")).toUtf8();
      if (r.isEmpty()) {
        ++col;
      } else {
        const auto a = parseAddress(std::string_view(r.constData(), size_t(r.size())));
        if (!a) unreadable();
        row = a->row;
        col = a->column;
      }
      const auto type = xml.attributes().value(QLatin1String("t"));
      const bool inlineText = type == u"inlineStr", boolean = type == u"b";
      if (!inlineText && !boolean) continue;
      if (row < 0 || col < 0 || row >= kSheetRows || col >= kSheetColumns) unreadable();
      while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == u"c") break;
        if (token != QXmlStreamReader::StartElement) continue;
        if (inlineText && xml.name() == u"is") {
          out.push_back({{row, col}, itemText(xml)});
        } else if (boolean && xml.name() == u"v") {
          const QString v = xml.readElementText().trimmed();
          out.push_back({{row, col}, v == u"1" || v.compare(u"true", Qt::CaseInsensitive) == 0 ? 1.0 : 0.0});
        }
      }
    }
  }
  return out;
}

// The shared strings as the file holds them. Orcus hands an empty item the
// text of the one before it, so these are the ones believed.
std::vector<QString> sharedStrings(QXmlStreamReader& xml) {
  std::vector<QString> out;
  while (!xml.atEnd())
    if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"si") out.push_back(itemText(xml));
  return out;
}

// What the check of the parts finds on the way. Part names are kept as the
// zip names them; the maps are keyed by the name in lower case, since the
// package format compares part names without regard to ASCII case.
struct Parts {
  std::vector<QString> strings;
  QHash<QString, std::vector<ExtraCell>> extraCells;
  QString workbookPart;
  QHash<QString, QByteArray> relations;
  QByteArray workbook;
  // The package again with every relationship target written relative to
  // its source, when some target is not (empty: the file serves as it is).
  QByteArray normalized;
};

QString partKey(const QString& name) { return name.toLower(); }

// A relationship target as a part name: one that starts with "/" from the
// package root, any other from the folder of the part it belongs to.
QString joinPath(const QString& dir, const QString& target) {
  QStringList parts = dir.isEmpty() || target.startsWith('/') ? QStringList{} : dir.split('/');
  for (const QString& p : target.split('/')) {
    if (p == QStringLiteral("..")) {
      if (!parts.isEmpty()) parts.removeLast();
    } else if (p != QStringLiteral(".") && !p.isEmpty()) {
      parts << p;
    }
  }
  return parts.join('/');
}

// The folder of the part whose relationships a ".rels" part holds:
// "xl" for "xl/_rels/workbook.xml.rels", the root for "_rels/.rels".
QString sourceFolder(const QString& relsPart) {
  const int at = relsPart.lastIndexOf(QLatin1String("_rels/"));
  return at <= 0 ? QString() : relsPart.left(at - 1);
}

// `part` named from `dir`, as the writers that other readers expect do.
QString relativeTo(const QString& dir, const QString& part) {
  const QStringList from = dir.isEmpty() ? QStringList{} : dir.split('/');
  const QStringList to = part.split('/');
  int common = 0;
  while (common < from.size() && common + 1 < to.size() && from[common] == to[common]) ++common;
  QStringList out;
  for (int i = common; i < from.size(); ++i) out << QStringLiteral("..");
  out << to.mid(common);
  return out.join('/');
}

struct Relationship {
  QString id, type, target, mode;
  bool external() const { return mode.compare(QLatin1String("External"), Qt::CaseInsensitive) == 0; }
};

std::vector<Relationship> relationships(const QByteArray& xml) {
  std::vector<Relationship> out;
  QXmlStreamReader r(xml);
  while (!r.atEnd())
    if (r.readNext() == QXmlStreamReader::StartElement && r.name() == u"Relationship") {
      const auto a = r.attributes();
      out.push_back({a.value(QLatin1String("Id")).toString(), a.value(QLatin1String("Type")).toString(),
                     a.value(QLatin1String("Target")).toString(), a.value(QLatin1String("TargetMode")).toString()});
    }
  return out;
}

// Sheet name -> its worksheet part (lower case), from the workbook and its relations.
QHash<QString, QString> sheetParts(const Parts& parts) {
  QHash<QString, QString> out;
  if (parts.workbookPart.isEmpty()) return out;
  const int slash = parts.workbookPart.lastIndexOf('/');
  const QString dir = slash < 0 ? QString() : parts.workbookPart.left(slash);
  const QString rels = joinPath(dir, "_rels/" + parts.workbookPart.mid(slash + 1) + ".rels");
  QHash<QString, QString> targets;
  for (const Relationship& r : relationships(parts.relations.value(partKey(rels)))) targets.insert(r.id, r.target);
  QXmlStreamReader w(parts.workbook);
  while (!w.atEnd())
    if (w.readNext() == QXmlStreamReader::StartElement && w.name() == u"sheet") {
      QString id;
      for (const auto& a : w.attributes())
        if (a.name() == u"id") id = a.value().toString();
      if (targets.contains(id))
        out.insert(w.attributes().value(QLatin1String("name")).toString(), partKey(joinPath(dir, targets[id])));
    }
  return out;
}

// CRC-32 as zip stores it.
quint32 zipCrc(const QByteArray& data) {
  static const std::array<quint32, 256> table = [] {
    std::array<quint32, 256> t{};
    for (quint32 i = 0; i < 256; ++i) {
      quint32 c = i;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  quint32 c = 0xFFFFFFFFu;
  for (const char b : data) c = table[(c ^ quint8(b)) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// A zip of the entries given, stored without compression.
QByteArray storedZip(const std::vector<std::pair<QString, QByteArray>>& entries) {
  QByteArray out, directory;
  auto put16 = [](QByteArray& b, quint32 v) { b.append(char(v & 0xFF)).append(char(v >> 8 & 0xFF)); };
  auto put32 = [&](QByteArray& b, quint32 v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
  };
  for (const auto& [name, data] : entries) {
    const QByteArray n = name.toUtf8();
    const quint32 crc = zipCrc(data), offset = quint32(out.size());
    put32(out, 0x04034b50);
    put16(out, 20);
    put16(out, 0x0800);  // names in UTF-8
    put16(out, 0);       // stored
    put32(out, 0);       // time and date
    put32(out, crc);
    put32(out, quint32(data.size()));
    put32(out, quint32(data.size()));
    put16(out, quint32(n.size()));
    put16(out, 0);
    out.append(n).append(data);
    put32(directory, 0x02014b50);
    put16(directory, 20);
    put16(directory, 20);
    put16(directory, 0x0800);
    put16(directory, 0);
    put32(directory, 0);
    put32(directory, crc);
    put32(directory, quint32(data.size()));
    put32(directory, quint32(data.size()));
    put16(directory, quint32(n.size()));
    put32(directory, 0);  // extra and comment lengths
    put32(directory, 0);  // disk, internal attributes
    put32(directory, 0);  // external attributes
    put32(directory, offset);
    directory.append(n);
  }
  const quint32 at = quint32(out.size());
  out.append(directory);
  put32(out, 0x06054b50);
  put32(out, 0);
  put16(out, quint32(entries.size()));
  put16(out, quint32(entries.size()));
  put32(out, quint32(directory.size()));
  put32(out, at);
  put16(out, 0);
  return out;
}

QByteArray relationshipsXml(const std::vector<Relationship>& list) {
  QByteArray xml;
  QXmlStreamWriter w(&xml);
  w.writeStartDocument(QStringLiteral("1.0"), true);
  w.writeStartElement(QStringLiteral("Relationships"));
  w.writeDefaultNamespace(QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships"));
  for (const Relationship& r : list) {
    w.writeEmptyElement(QStringLiteral("Relationship"));
    w.writeAttribute(QStringLiteral("Id"), r.id);
    w.writeAttribute(QStringLiteral("Type"), r.type);
    w.writeAttribute(QStringLiteral("Target"), r.target);
    if (!r.mode.isEmpty()) w.writeAttribute(QStringLiteral("TargetMode"), r.mode);
  }
  w.writeEndElement();
  w.writeEndDocument();
  return xml;
}

// Orcus joins every target to its source's folder, so an absolute part
// name ("/xl/worksheets/sheet1.xml", as openpyxl writes) or one in another
// case than the zip's leads it nowhere. Such targets are rewritten relative
// to their source, naming the part as the zip does: the relationship parts
// so mended, by name; none when every target serves as it stands.
QHash<QString, QByteArray> mendedRelationships(const QStringList& names,
                                               const std::vector<std::pair<QString, QByteArray>>& rels) {
  QHash<QString, QString> actual;  // lower case -> as the zip names it
  for (const QString& name : names) actual.insert(partKey(name), name);
  QHash<QString, QByteArray> out;
  for (const auto& [name, data] : rels) {
    const QString dir = sourceFolder(name);
    std::vector<Relationship> list = relationships(data);
    bool mended = false;
    for (Relationship& r : list) {
      if (r.external()) continue;
      const QString joined = joinPath(dir, r.target);
      const QString part = actual.value(partKey(joined));
      if (part.isEmpty() || (joined == part && !r.target.startsWith('/'))) continue;
      r.target = relativeTo(dir, part);
      mended = true;
    }
    if (mended) out.insert(name, relationshipsXml(list));
  }
  return out;
}

// The zip's own directory decides how much each part takes unpacked; a
// forged size would have it allocate gigabytes before anything is read.
constexpr quint64 kMaxPartSize = 512ULL * 1024 * 1024;
constexpr quint64 kMaxUnpacked = 1024ULL * 1024 * 1024;

void checkZipSizes(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly) || f.size() < 22) unreadable();
  const qint64 size = f.size();
  const uchar* data = f.map(0, size);
  if (!data) unreadable();
  auto u16 = [&](qint64 at) -> quint32 {
    if (at < 0 || at + 2 > size) unreadable();
    return quint32(data[at] | data[at + 1] << 8);
  };
  auto u32 = [&](qint64 at) -> quint32 { return u16(at) | u16(at + 2) << 16; };
  // The end record: within the last 64 KB, its comment may follow it.
  qint64 end = -1;
  for (qint64 at = size - 22; at >= std::max<qint64>(0, size - 22 - 65535); --at)
    if (u32(at) == 0x06054b50) {
      end = at;
      break;
    }
  if (end < 0) unreadable();
  const quint32 entries = u16(end + 10);
  qint64 at = u32(end + 16);
  quint64 total = 0;
  for (quint32 i = 0; i < entries; ++i) {
    if (u32(at) != 0x02014b50) unreadable();
    const quint64 packed = u32(at + 20), unpacked = u32(at + 24);
    const qint64 local = u32(at + 42);
    if (qint64(local + 30 + packed) > size) unreadable();
    // 0xFFFFFFFF marks a zip64 size: no workbook part comes near 4 GB.
    if (unpacked > kMaxPartSize || (total += unpacked) > kMaxUnpacked) unreadable();
    if (u32(local) != 0x04034b50) unreadable();
    // Sizes in the local header, when given there, must agree.
    const quint32 localPacked = u32(local + 18), localUnpacked = u32(local + 22);
    if ((localPacked || localUnpacked) && (localPacked != packed || localUnpacked != unpacked)) unreadable();
    at += 46 + u16(at + 28) + u16(at + 30) + u16(at + 32);
  }
}

// Whether the workbook counts its days from 1904-01-01 (old Mac workbooks);
// orcus always takes 1899-12-30.
bool countsFrom1904(const Parts& parts) {
  QXmlStreamReader w(parts.workbook);
  while (!w.atEnd())
    if (w.readNext() == QXmlStreamReader::StartElement && w.name() == u"workbookPr") {
      const auto v = w.attributes().value(QLatin1String("date1904"));
      return v == u"1" || v.compare(u"true", Qt::CaseInsensitive) == 0;
    }
  return false;
}

// Orcus reads a part that stops half-way as if it ended there, so every
// XML part is checked whole before the cells are believed.
Parts checkParts(const QByteArray& path) {
  orcus::zip_archive_stream_fd stream(path.constData());
  orcus::zip_archive archive(&stream);
  archive.load();
  std::vector<unsigned char> buf;
  Parts parts;
  QStringList names;  // of the XML parts, in zip order
  std::vector<std::pair<QString, QByteArray>> rels;
  QHash<QString, QByteArray> workbooks;  // by lower-case part name
  QString firstWorkbook;
  for (size_t i = 0; i < archive.get_file_entry_count(); ++i) {
    const std::string_view name = archive.get_file_entry_name(i);
    const QString partName = fromView(name);
    const QString lower = partName.toLower();
    if (!lower.endsWith(".xml") && !lower.endsWith(".rels")) continue;
    if (!archive.read_file_entry(name, buf)) unreadable();
    // Entries come back with a terminating zero byte.
    size_t size = buf.size();
    while (size > 0 && buf[size - 1] == 0) --size;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(buf.data()), qsizetype(size));
    names << partName;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd() && xml.readNext() != QXmlStreamReader::StartElement) {
    }
    if (xml.name() == u"sst") {
      parts.strings = sharedStrings(xml);
    } else if (xml.name() == u"worksheet") {
      parts.extraCells.insert(partKey(partName), extraCells(xml));
    } else {
      if (xml.name() == u"workbook") {
        if (firstWorkbook.isEmpty()) firstWorkbook = partName;
        workbooks.insert(partKey(partName), QByteArray(bytes.constData(), bytes.size()));
      } else if (xml.name() == u"Relationships") {
        rels.emplace_back(partName, QByteArray(bytes.constData(), bytes.size()));
        parts.relations.insert(partKey(partName), rels.back().second);
      }
      while (!xml.atEnd()) xml.readNext();
    }
    if (xml.hasError()) unreadable();
  }
  // The workbook is the part the package's own relationships name as its
  // document; the first one found when they name none.
  parts.workbookPart = firstWorkbook;
  for (const Relationship& r : relationships(parts.relations.value(QStringLiteral("_rels/.rels"))))
    if (!r.external() && r.type.endsWith(QLatin1String("/officeDocument"))) {
      const QString named = joinPath(QString(), r.target);
      for (const QString& name : names)
        if (workbooks.contains(partKey(name)) && partKey(name) == partKey(named)) parts.workbookPart = name;
      break;
    }
  parts.workbook = workbooks.value(partKey(parts.workbookPart));
  // Only a package that needs it is read again, into a new one of its XML
  // parts that orcus reads from memory.
  const QHash<QString, QByteArray> mended = mendedRelationships(names, rels);
  if (!mended.isEmpty()) {
    std::vector<std::pair<QString, QByteArray>> entries;
    for (const QString& name : names) {
      if (mended.contains(name)) {
        entries.emplace_back(name, mended.value(name));
        continue;
      }
      if (!archive.read_file_entry(name.toStdString(), buf)) unreadable();
      size_t size = buf.size();
      while (size > 0 && buf[size - 1] == 0) --size;
      entries.emplace_back(name, QByteArray(reinterpret_cast<const char*>(buf.data()), qsizetype(size)));
    }
    parts.normalized = storedZip(entries);
  }
  return parts;
}

class Strings final : public ss::iface::import_shared_strings {
 public:
  std::vector<QString> list;

  size_t append(std::string_view s) override {
    list.push_back(fromView(s));
    return list.size() - 1;
  }
  size_t add(std::string_view s) override { return append(s); }
  void set_segment_font(size_t) override {}
  void set_segment_bold(bool) override {}
  void set_segment_italic(bool) override {}
  void set_segment_font_name(std::string_view) override {}
  void set_segment_font_size(double) override {}
  void set_segment_font_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
  void append_segment(std::string_view s) override { segments_ += s; }
  size_t commit_segments() override {
    const size_t id = append(segments_);
    segments_.clear();
    return id;
  }

 private:
  std::string segments_;
};

// Only what tells a date from a number: the number formats and, per cell
// format, which one it uses.
class Styles final : public ss::iface::import_styles {
 public:
  struct NumberFormat {
    std::optional<size_t> id;
    QString code;
  };
  std::vector<NumberFormat> formats;  // in commit order
  std::vector<size_t> xfFormat;       // cell format -> numFmtId as the file gives it

  NumberKind kindOfXf(size_t xf) const {
    if (xf >= xfFormat.size()) return NumberKind::Plain;
    const size_t id = xfFormat[xf];
    for (const auto& f : formats)
      if (f.id && *f.id == id) return kindOfFormat(int(id), f.code);
    return kindOfFormat(int(id), {});
  }

  void set_number_format_count(size_t) override {}
  void set_number_format_identifier(size_t id) override { current_.id = id; }
  void set_number_format_code(std::string_view s) override { current_.code = fromView(s); }
  size_t commit_number_format() override {
    formats.push_back(current_);
    current_ = {};
    return formats.size() - 1;
  }
  void set_cell_xf_count(size_t) override {}
  void set_xf_number_format(size_t index) override { xf_ = index; }
  size_t commit_cell_xf() override {
    xfFormat.push_back(xf_);
    xf_ = 0;
    return xfFormat.size() - 1;
  }

  // The rest of the styles do not matter for reading values.
  void set_font_count(size_t) override {}
  void set_font_bold(bool) override {}
  void set_font_italic(bool) override {}
  void set_font_name(std::string_view) override {}
  void set_font_size(double) override {}
  void set_font_underline(ss::underline_t) override {}
  void set_font_underline_width(ss::underline_width_t) override {}
  void set_font_underline_mode(ss::underline_mode_t) override {}
  void set_font_underline_type(ss::underline_type_t) override {}
  void set_font_underline_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
  void set_font_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
  void set_strikethrough_style(ss::strikethrough_style_t) override {}
  void set_strikethrough_type(ss::strikethrough_type_t) override {}
  void set_strikethrough_width(ss::strikethrough_width_t) override {}
  void set_strikethrough_text(ss::strikethrough_text_t) override {}
  size_t commit_font() override { return fonts_++; }
  void set_fill_count(size_t) override {}
  void set_fill_pattern_type(ss::fill_pattern_t) override {}
  void set_fill_fg_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
  void set_fill_bg_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t) override {}
  size_t commit_fill() override { return fills_++; }
  void set_border_count(size_t) override {}
  void set_border_style(ss::border_direction_t, ss::border_style_t) override {}
  void set_border_color(ss::border_direction_t, ss::color_elem_t, ss::color_elem_t, ss::color_elem_t,
                        ss::color_elem_t) override {}
  void set_border_width(ss::border_direction_t, double, orcus::length_unit_t) override {}
  size_t commit_border() override { return borders_++; }
  void set_cell_hidden(bool) override {}
  void set_cell_locked(bool) override {}
  void set_cell_print_content(bool) override {}
  void set_cell_formula_hidden(bool) override {}
  size_t commit_cell_protection() override { return protections_++; }
  void set_cell_style_xf_count(size_t) override {}
  void set_dxf_count(size_t) override {}
  void set_xf_font(size_t) override {}
  void set_xf_fill(size_t) override {}
  void set_xf_border(size_t) override {}
  void set_xf_protection(size_t) override {}
  void set_xf_style_xf(size_t) override {}
  void set_xf_apply_alignment(bool) override {}
  void set_xf_horizontal_alignment(ss::hor_alignment_t) override {}
  void set_xf_vertical_alignment(ss::ver_alignment_t) override {}
  size_t commit_cell_style_xf() override {
    xf_ = 0;
    return styleXfs_++;
  }
  size_t commit_dxf() override {
    xf_ = 0;
    return dxfs_++;
  }
  void set_cell_style_count(size_t) override {}
  void set_cell_style_name(std::string_view) override {}
  void set_cell_style_xf(size_t) override {}
  void set_cell_style_builtin(size_t) override {}
  void set_cell_style_parent_name(std::string_view) override {}
  size_t commit_cell_style() override { return cellStyles_++; }

 private:
  NumberFormat current_;
  size_t xf_ = 0;
  size_t fonts_ = 0, fills_ = 0, borders_ = 0, protections_ = 0, styleXfs_ = 0, dxfs_ = 0, cellStyles_ = 0;
};

// A cell as the sheet part gives it, before strings and formats are known
// (orcus reads the styles after the sheets).
struct RawCell {
  enum Type : std::uint8_t { Number, SharedString, Text, Empty };
  Type type = Empty;
  std::int32_t row = 0;
  std::int32_t col = 0;
  double number = 0;
  std::uint32_t sst = 0;
  QString text;

  static RawCell empty(std::int32_t r, std::int32_t c) { return make(Empty, r, c); }
  static RawCell of(std::int32_t r, std::int32_t c, double d) {
    RawCell x = make(Number, r, c);
    x.number = d;
    return x;
  }
  static RawCell of(std::int32_t r, std::int32_t c, QString t) {
    RawCell x = make(Text, r, c);
    x.text = std::move(t);
    return x;
  }
  static RawCell shared(std::int32_t r, std::int32_t c, std::uint32_t i) {
    RawCell x = make(SharedString, r, c);
    x.sst = i;
    return x;
  }

 private:
  static RawCell make(Type t, std::int32_t r, std::int32_t c) {
    RawCell x;
    x.type = t;
    x.row = r;
    x.col = c;
    return x;
  }
};

class Sheet;

class Formula final : public ss::iface::import_formula {
 public:
  explicit Formula(Sheet& sheet) : sheet_(sheet) {}
  void set_position(ss::row_t row, ss::col_t col) override {
    row_ = row;
    col_ = col;
    result_.reset();
  }
  void set_formula(ss::formula_grammar_t, std::string_view) override {}
  void set_shared_formula_index(size_t) override {}
  void set_result_string(std::string_view value) override { result_ = QVariant(fromView(value)); }
  void set_result_value(double value) override { result_ = QVariant(value); }
  void set_result_bool(bool value) override { result_ = QVariant(value ? 1.0 : 0.0); }
  void set_result_empty() override { result_ = QVariant(); }
  void commit() override;

 private:
  Sheet& sheet_;
  ss::row_t row_ = 0;
  ss::col_t col_ = 0;
  std::optional<QVariant> result_;
};

class ArrayFormula final : public ss::iface::import_array_formula {
 public:
  explicit ArrayFormula(Sheet& sheet) : sheet_(sheet) {}
  void set_range(const ss::range_t& range) override { first_ = range.first; }
  void set_formula(ss::formula_grammar_t, std::string_view) override {}
  void set_result_string(ss::row_t row, ss::col_t col, std::string_view value) override;
  void set_result_value(ss::row_t row, ss::col_t col, double value) override;
  void set_result_bool(ss::row_t row, ss::col_t col, bool value) override { set_result_value(row, col, value ? 1 : 0); }
  void set_result_empty(ss::row_t, ss::col_t) override {}
  void commit() override {}

 private:
  Sheet& sheet_;
  ss::address_t first_{0, 0};
};

class Sheet final : public ss::iface::import_sheet {
 public:
  Sheet(bool keep, std::int64_t& budget) : keep_(keep), budget_(budget), formula_(*this), array_(*this) {}

  bool keep() const { return keep_; }
  bool seen = false;  // its part was found and parsed
  std::vector<RawCell> cells;
  QHash<quint64, quint32> formats;

  void push(RawCell c) {
    if (c.row < 0 || c.col < 0 || c.row >= kSheetRows || c.col >= kSheetColumns) unreadable();
    if (!keep_) return;
    if (--budget_ < 0) unreadable();
    cells.push_back(std::move(c));
  }
  void pushValue(ss::row_t row, ss::col_t col, const QVariant& v) {
    if (v.isNull()) return push(RawCell::empty(row, col));
    if (v.typeId() == QMetaType::Double) return push(RawCell::of(row, col, v.toDouble()));
    push(RawCell::of(row, col, v.toString()));
  }

  ss::iface::import_formula* get_formula() override { return &formula_; }
  ss::iface::import_array_formula* get_array_formula() override { return &array_; }

  void set_auto(ss::row_t row, ss::col_t col, std::string_view s) override {
    push(RawCell::of(row, col, fromView(s)));
  }
  void set_string(ss::row_t row, ss::col_t col, ss::string_id_t sindex) override {
    push(RawCell::shared(row, col, sindex));
  }
  void set_value(ss::row_t row, ss::col_t col, double value) override { push(RawCell::of(row, col, value)); }
  void set_bool(ss::row_t row, ss::col_t col, bool value) override {
    push(RawCell::of(row, col, value ? 1.0 : 0.0));
  }
  void set_date_time(ss::row_t row, ss::col_t col, int year, int month, int day, int hour, int minute,
                     double second) override {
    const QDate date(year, month, day);
    if (!date.isValid()) return push(RawCell::empty(row, col));
    const bool timed = hour || minute || second > 0;
    const QString text = timed ? date.toString(QStringLiteral("yyyy-MM-dd ")) +
                                     QTime(hour, minute, int(second)).toString(QStringLiteral("HH:mm:ss"))
                               : date.toString(QStringLiteral("yyyy-MM-dd"));
    push(RawCell::of(row, col, text));
  }
  void set_format(ss::row_t row, ss::col_t col, size_t xf) override {
    if (row < 0 || col < 0 || row >= kSheetRows || col >= kSheetColumns) unreadable();
    if (!keep_) return;
    formats.insert(quint64(row) << 32 | quint32(col), quint32(xf));
    // Formatted empty cells hold no value but would still fill memory.
    if (formats.size() > kMaxCells) unreadable();
  }
  // Whole ranges carry formats for empty cells only; no values come of them.
  void set_format(ss::row_t, ss::col_t, ss::row_t, ss::col_t, size_t) override {}
  void fill_down_cells(ss::row_t row, ss::col_t col, ss::row_t count) override {
    if (count < 0 || std::int64_t(row) + count >= kSheetRows) unreadable();
    for (const RawCell& c : cells)
      if (c.row == row && c.col == col) {
        for (ss::row_t r = 1; r <= count; ++r) {
          RawCell copy = c;
          copy.row = row + r;
          push(std::move(copy));
        }
        return;
      }
  }
  ss::range_size_t get_sheet_size() const override { return {kSheetRows, kSheetColumns}; }

 private:
  bool keep_;
  std::int64_t& budget_;
  Formula formula_;
  ArrayFormula array_;
};

void Formula::commit() {
  if (result_) sheet_.pushValue(row_, col_, *result_);
}
void ArrayFormula::set_result_string(ss::row_t row, ss::col_t col, std::string_view value) {
  sheet_.pushValue(first_.row + row, first_.column + col, fromView(value));
}
void ArrayFormula::set_result_value(ss::row_t row, ss::col_t col, double value) {
  sheet_.pushValue(first_.row + row, first_.column + col, value);
}

class Settings final : public ss::iface::import_global_settings {
 public:
  bool from1904 = false;
  void set_origin_date(int year, int, int) override { from1904 = year == 1904; }
  void set_default_formula_grammar(ss::formula_grammar_t g) override { grammar_ = g; }
  ss::formula_grammar_t get_default_formula_grammar() const override { return grammar_; }
  void set_character_set(orcus::character_set_t) override {}

 private:
  ss::formula_grammar_t grammar_ = ss::formula_grammar_t::xlsx;
};

class Resolver final : public ss::iface::import_reference_resolver {
 public:
  ss::src_address_t resolve_address(std::string_view address) override {
    const auto a = parseAddress(address);
    if (!a) throw orcus::invalid_arg_error("bad cell address");
    return {0, a->row, a->column};
  }
  ss::src_range_t resolve_range(std::string_view range) override {
    const size_t colon = range.find(':');
    if (colon == std::string_view::npos) {
      const auto a = resolve_address(range);
      return {a, a};
    }
    return {resolve_address(range.substr(0, colon)), resolve_address(range.substr(colon + 1))};
  }
};

class Factory final : public ss::iface::import_factory {
 public:
  // With keepSheet empty, no cells are kept: only the names are wanted.
  explicit Factory(std::optional<QString> keepSheet) : keepSheet_(std::move(keepSheet)) {}

  QStringList names;
  Strings strings;
  Styles styles;
  Settings settings;
  std::vector<std::unique_ptr<Sheet>> sheets;

  ss::iface::import_global_settings* get_global_settings() override { return &settings; }
  ss::iface::import_shared_strings* get_shared_strings() override { return &strings; }
  ss::iface::import_styles* get_styles() override { return &styles; }
  ss::iface::import_reference_resolver* get_reference_resolver(ss::formula_ref_context_t) override {
    return &resolver_;
  }
  ss::iface::import_sheet* append_sheet(ss::sheet_t index, std::string_view name) override {
    if (index != ss::sheet_t(sheets.size())) unreadable();
    names << fromView(name);
    bool keep = false;
    if (keepSheet_) {
      // Decided as soon as the name is known; the wanted sheet is one of those listed so far or later.
      const QString& wanted = *keepSheet_;
      keep = wanted.isEmpty() ? index == 0 : pickable(names.back(), wanted);
    }
    sheets.push_back(std::make_unique<Sheet>(keep, budget_));
    return sheets.back().get();
  }
  // How many strings orcus took from the shared-strings part; those it
  // adds later are the sheets' inline texts.
  std::optional<size_t> sharedCount;

  ss::iface::import_sheet* get_sheet(std::string_view name) override {
    if (!sharedCount) sharedCount = strings.list.size();
    const int i = names.indexOf(fromView(name));
    if (i < 0) return nullptr;
    sheets[size_t(i)]->seen = true;
    return sheets[size_t(i)].get();
  }
  ss::iface::import_sheet* get_sheet(ss::sheet_t index) override {
    return index >= 0 && size_t(index) < sheets.size() ? sheets[size_t(index)].get() : nullptr;
  }
  void finalize() override {}

  static bool pickable(const QString& name, QString wanted) {
    if (wanted.endsWith('$')) wanted.chop(1);
    return name.compare(wanted, Qt::CaseInsensitive) == 0;
  }

 private:
  std::optional<QString> keepSheet_;
  std::int64_t budget_ = kMaxCells;
  Resolver resolver_;
};

Parts load(const QString& path, Factory& factory) {
  const QByteArray local = QFile::encodeName(path);
  checkZipSizes(path);
  Parts parts = checkParts(local);
  orcus::orcus_xlsx loader(&factory);
  if (parts.normalized.isEmpty()) loader.read_file(local.toStdString());
  else loader.read_stream(std::string_view(parts.normalized.constData(), size_t(parts.normalized.size())));
  return parts;
}

}  // namespace

QStringList xlsxSheetNames(const QString& path) {
  Factory factory(std::nullopt);
  load(path, factory);
  return factory.names;
}

std::vector<Cell> xlsxSheet(const QString& path, const QString& sheetName) {
  Factory factory(sheetName);
  const Parts parts = load(path, factory);
  const std::vector<QString>& shared = parts.strings;
  const bool from1904 = factory.settings.from1904 || countsFrom1904(parts);
  const size_t sharedCount = factory.sharedCount.value_or(factory.strings.list.size());
  const int index = pickSheet(factory.names, sheetName);
  const Sheet& sheet = *factory.sheets[size_t(index)];
  // A sheet listed in the workbook whose part is missing or empty.
  if (!sheet.seen) unreadable();

  CellSink sink;
  for (const RawCell& c : sheet.cells) {
    QVariant value;
    switch (c.type) {
      case RawCell::Number: {
        const quint32 xf = sheet.formats.value(quint64(c.row) << 32 | quint32(c.col), 0);
        const NumberKind kind = factory.styles.kindOfXf(xf);
        value = kind == NumberKind::Plain ? QVariant(c.number) : serialText(c.number, kind, from1904);
        break;
      }
      case RawCell::SharedString:
        if (c.sst < sharedCount) {
          if (c.sst >= shared.size()) unreadable();
          value = shared[c.sst];
        } else {
          if (c.sst >= factory.strings.list.size()) unreadable();
          value = factory.strings.list[c.sst];
        }
        break;
      case RawCell::Text: value = c.text; break;
      case RawCell::Empty: break;
    }
    sink.put(c.row, c.col, std::move(value));
  }
  const QString part = sheetParts(parts).value(factory.names[index]);
  for (const ExtraCell& c : parts.extraCells.value(part)) sink.put(c.at.row, c.at.column, c.value);
  return sink.take();
}

}  // namespace sheet::reading
