// Legacy .xls (BIFF8 in a compound file), read record by record. Our own
// reader rather than a library's, because the one at hand refuses a
// workbook holding an empty text, gives formula cells no value and sizes
// its grid by the dimension record that a damaged file may forge.
#include <QFile>
#include <QHash>
#include <QtEndian>
#include <cstring>
#include <optional>

#include "platform/sheet/reading.h"

namespace sheet::reading {
namespace {

// A real shop's workbook is a few megabytes at most.
constexpr qint64 kMaxFileSize = 256LL * 1024 * 1024;

// Little-endian values; reading past the end is a damaged file.
// Kept out of line: inlined, GCC takes the empty array for a possible source and warns.
[[gnu::noinline]] quint16 u16(const QByteArray& b, qint64 at) {
  if (at < 0 || at + 2 > b.size()) unreadable();
  quint16 v;
  std::memcpy(&v, b.constData() + at, 2);
  return qFromLittleEndian(v);
}
[[gnu::noinline]] quint32 u32(const QByteArray& b, qint64 at) {
  if (at < 0 || at + 4 > b.size()) unreadable();
  quint32 v;
  std::memcpy(&v, b.constData() + at, 4);
  return qFromLittleEndian(v);
}
[[gnu::noinline]] double f64(const QByteArray& b, qint64 at) {
  if (at < 0 || at + 8 > b.size()) unreadable();
  double d;
  std::memcpy(&d, b.constData() + at, 8);
  return d;
}

// ---- compound file: just enough to take out the "Workbook" stream ----

class CompoundFile {
 public:
  explicit CompoundFile(QByteArray bytes) : file_(std::move(bytes)) {
    static const char kMagic[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    if (file_.size() < 512 || std::memcmp(file_.constData(), kMagic, 8) != 0) unreadable();
    const int shift = u16(file_, 0x1E);
    if (shift != 9 && shift != 12) unreadable();
    sector_ = 1 << shift;
    if (u16(file_, 0x20) != 6) unreadable();
    sectorCount_ = quint32((file_.size() + sector_ - 1) / sector_);  // an upper bound

    // The FAT sectors: 109 listed in the header, the rest in a DIFAT chain.
    std::vector<quint32> fatSectors;
    const quint32 fatCount = u32(file_, 0x2C);
    if (fatCount > sectorCount_) unreadable();
    for (int i = 0; i < 109 && fatSectors.size() < fatCount; ++i) fatSectors.push_back(u32(file_, 0x4C + 4 * i));
    quint32 difat = u32(file_, 0x44);
    for (quint32 guard = 0; fatSectors.size() < fatCount; ++guard) {
      if (guard > sectorCount_ || difat >= sectorCount_) unreadable();
      const qint64 at = offsetOf(difat);
      for (int i = 0; i < sector_ / 4 - 1 && fatSectors.size() < fatCount; ++i)
        fatSectors.push_back(u32(file_, at + 4 * i));
      difat = u32(file_, at + sector_ - 4);
    }
    fat_.reserve(fatSectors.size() * size_t(sector_ / 4));
    for (quint32 s : fatSectors) {
      if (s >= sectorCount_) unreadable();
      for (int i = 0; i < sector_ / 4; ++i) fat_.push_back(u32(file_, offsetOf(s) + 4 * i));
    }

    const QByteArray dir = chain(fat_, u32(file_, 0x30), -1, false);
    const quint32 miniCutoff = u32(file_, 0x38);
    for (qint64 at = 0; at + 128 <= dir.size(); at += 128) {
      const int nameBytes = u16(dir, at + 0x40);
      const int type = static_cast<unsigned char>(dir[at + 0x42]);
      if (nameBytes < 2 || nameBytes > 64) continue;
      const QString name = QString::fromUtf16(reinterpret_cast<const char16_t*>(dir.constData() + at), nameBytes / 2 - 1);
      const quint32 start = u32(dir, at + 0x74);
      const quint64 size = u32(dir, at + 0x78);  // the high half is not used below 4 GB
      if (type == 5 && at == 0) {
        miniStream_ = chain(fat_, start, qint64(size), false);
        const quint32 miniFatStart = u32(file_, 0x3C);
        if (u32(file_, 0x40)) {
          const QByteArray mf = chain(fat_, miniFatStart, -1, false);
          for (qint64 i = 0; i + 4 <= mf.size(); i += 4) miniFat_.push_back(u32(mf, i));
        }
      } else if (type == 2 && name.compare(QStringLiteral("Workbook"), Qt::CaseInsensitive) == 0) {
        if (size > quint64(kMaxFileSize)) unreadable();
        workbook_ = chain(size < miniCutoff ? miniFat_ : fat_, start, qint64(size), size < miniCutoff);
        found_ = true;
      }
    }
    if (!found_) unreadable();
  }

  const QByteArray& workbook() const { return workbook_; }

 private:
  qint64 offsetOf(quint32 sector) const { return qint64(sector + 1) * sector_; }

  // The bytes of a chain; with size -1 the chain's whole length.
  QByteArray chain(const std::vector<quint32>& table, quint32 start, qint64 size, bool mini) const {
    const QByteArray& source = mini ? miniStream_ : file_;
    const int unit = mini ? 64 : sector_;
    QByteArray out;
    quint32 s = start;
    for (size_t guard = 0; s != 0xFFFFFFFE; ++guard) {
      if (size >= 0 && out.size() >= size) break;
      if (guard > table.size() || s >= table.size()) unreadable();
      const qint64 at = mini ? qint64(s) * unit : offsetOf(s);
      if (at + unit > source.size()) {
        // The last sector of a file may be cut short; what is there still counts.
        if (at >= source.size()) unreadable();
        out += source.mid(at);
      } else {
        out += source.mid(at, unit);
      }
      s = table[s];
    }
    if (size >= 0) {
      if (out.size() < size) unreadable();
      out.truncate(size);
    }
    return out;
  }

  QByteArray file_;
  int sector_ = 512;
  quint32 sectorCount_ = 0;
  std::vector<quint32> fat_, miniFat_;
  QByteArray miniStream_, workbook_;
  bool found_ = false;
};

// ---- BIFF8 records ----

struct Record {
  quint16 type;
  QByteArray data;
};

// A record with its CONTINUE records; texts that run on into a CONTINUE
// carry a fresh flags byte there.
class RecordText {
 public:
  explicit RecordText(std::vector<QByteArray> parts) : parts_(std::move(parts)) {}

  bool atEnd() const { return part_ >= parts_.size(); }
  quint8 byte() {
    ensure();
    return static_cast<quint8>(parts_[part_][pos_++]);
  }
  quint16 word() {
    const quint16 lo = byte();
    return quint16(lo | byte() << 8);
  }
  quint32 dword() {
    const quint32 lo = word();
    return lo | quint32(word()) << 16;
  }
  void skip(qint64 n) {
    while (n > 0) {
      ensure();
      const qint64 take = std::min<qint64>(n, parts_[part_].size() - pos_);
      pos_ += take;
      n -= take;
    }
  }
  // XLUnicodeRichExtendedString (and the plain kinds when rich/ext are off).
  QString string(quint32 chars, quint8 flags) {
    QString out;
    out.reserve(int(std::min<quint32>(chars, 65535)));
    bool wide = flags & 0x01;
    quint16 runs = 0;
    quint32 ext = 0;
    if (flags & 0x08) runs = word();
    if (flags & 0x04) ext = dword();
    while (chars > 0) {
      if (atEnd()) unreadable();
      if (pos_ >= parts_[part_].size()) {
        // A text split across records: the next part starts with its own flags.
        ++part_;
        pos_ = 0;
        if (atEnd()) unreadable();
        wide = byte() & 0x01;
      }
      const QByteArray& p = parts_[part_];
      if (wide) {
        if (pos_ + 2 > p.size()) unreadable();
        out += QChar(quint16(quint8(p[pos_]) | quint8(p[pos_ + 1]) << 8));
        pos_ += 2;
      } else {
        out += QChar(quint8(p[pos_]));
        pos_ += 1;
      }
      --chars;
    }
    skip(qint64(runs) * 4 + ext);
    return out;
  }

 private:
  void ensure() {
    while (part_ < parts_.size() && pos_ >= parts_[part_].size()) {
      ++part_;
      pos_ = 0;
    }
    if (atEnd()) unreadable();
  }
  std::vector<QByteArray> parts_;
  size_t part_ = 0;
  qint64 pos_ = 0;
};

class Biff {
 public:
  explicit Biff(const QByteArray& stream) : s_(stream) {}

  // The record at pos, moving pos past it; nullopt at the stream's end.
  std::optional<Record> next(qint64& pos) const {
    if (pos + 4 > s_.size()) return std::nullopt;
    const quint16 type = u16(s_, pos), len = u16(s_, pos + 2);
    if (pos + 4 + len > s_.size()) unreadable();
    Record r{type, s_.mid(pos + 4, len)};
    pos += 4 + len;
    return r;
  }
  // The record's data followed by those of the CONTINUE records after it.
  std::vector<QByteArray> withContinues(Record first, qint64& pos) const {
    std::vector<QByteArray> parts{std::move(first.data)};
    for (;;) {
      qint64 peek = pos;
      auto r = next(peek);
      if (!r || r->type != 0x003C) break;
      parts.push_back(std::move(r->data));
      pos = peek;
    }
    return parts;
  }

 private:
  const QByteArray& s_;
};

struct SheetEntry {
  QString name;
  quint32 offset;
};

class XlsBook {
 public:
  explicit XlsBook(const QString& path) : cfb_(readFile(path)), biff_(cfb_.workbook()) {
    qint64 pos = 0;
    auto bof = biff_.next(pos);
    // BIFF8 workbook globals only; older versions and encrypted files are not read.
    if (!bof || bof->type != 0x0809 || u16(bof->data, 0) != 0x0600 || u16(bof->data, 2) != 0x0005) unreadable();
    for (bool end = false; !end;) {
      auto r = biff_.next(pos);
      if (!r) unreadable();  // no EOF: the stream was cut
      switch (r->type) {
        case 0x000A: end = true; break;
        case 0x002F: unreadable();  // FILEPASS: protected by a password
        case 0x0022: from1904_ = u16(r->data, 0) == 1; break;
        case 0x041E: {  // FORMAT
          RecordText t(biff_.withContinues(std::move(*r), pos));
          const quint16 id = t.word();
          const quint16 chars = t.word();
          formats_.insert(id, t.string(chars, t.byte()));
          break;
        }
        case 0x00E0: xfFormat_.push_back(u16(r->data, 2)); break;  // XF
        case 0x0085: {  // BOUNDSHEET8: worksheets only
          const quint32 offset = u32(r->data, 0);
          const quint8 kind = quint8(r->data.size() > 5 ? r->data[5] : 0xFF);
          RecordText t({r->data.mid(6)});
          const quint8 chars = t.byte();
          const QString name = t.string(chars, t.byte());
          if (kind == 0) sheets_.push_back({name, offset});
          break;
        }
        case 0x00FC: readStrings(biff_.withContinues(std::move(*r), pos)); break;
        default: break;
      }
    }
    if (sheets_.empty()) unreadable();
  }

  QStringList names() const {
    QStringList out;
    for (const auto& e : sheets_) out << e.name;
    return out;
  }

  std::vector<Cell> cells(int index) const {
    const SheetEntry& e = sheets_[size_t(index)];
    qint64 pos = e.offset;
    auto bof = biff_.next(pos);
    if (!bof || bof->type != 0x0809 || u16(bof->data, 2) != 0x0010) unreadable();
    CellSink sink;
    // A formula whose text result follows in a STRING record.
    bool pending = false;
    quint16 pendingRow = 0, pendingCol = 0;
    for (;;) {
      auto r = biff_.next(pos);
      if (!r) unreadable();
      const QByteArray& d = r->data;
      switch (r->type) {
        case 0x000A: return sink.take();
        case 0x0809: {  // an embedded substream (a chart): skip to its EOF
          for (int depth = 1; depth > 0;) {
            auto inner = biff_.next(pos);
            if (!inner) unreadable();
            if (inner->type == 0x0809) ++depth;
            if (inner->type == 0x000A) --depth;
          }
          break;
        }
        case 0x0203:  // NUMBER
          sink.put(u16(d, 0), u16(d, 2), number(f64(d, 6), u16(d, 4)));
          break;
        case 0x027E:  // RK
          sink.put(u16(d, 0), u16(d, 2), number(rk(u32(d, 6)), u16(d, 4)));
          break;
        case 0x00BD: {  // MULRK
          const quint16 row = u16(d, 0), first = u16(d, 2);
          const qint64 count = (d.size() - 6) / 6;
          if (count < 0 || u16(d, d.size() - 2) != first + count - 1) unreadable();
          for (qint64 i = 0; i < count; ++i)
            sink.put(row, int(first + i), number(rk(u32(d, 4 + 6 * i + 2)), u16(d, 4 + 6 * i)));
          break;
        }
        case 0x00FD: {  // LABELSST
          const quint32 i = u32(d, 6);
          if (i >= strings_.size()) unreadable();
          sink.put(u16(d, 0), u16(d, 2), strings_[i]);
          break;
        }
        case 0x0204:    // LABEL
        case 0x00D6: {  // RSTRING
          RecordText t(biff_.withContinues(std::move(*r), pos));
          const quint16 row = t.word(), col = t.word();
          t.skip(2);
          const quint16 chars = t.word();
          sink.put(row, col, t.string(chars, t.byte() & 0x01));
          break;
        }
        case 0x0205: {  // BOOLERR: errors read as empty
          if (d.size() < 8) unreadable();
          if (d[7] == 0) sink.put(u16(d, 0), u16(d, 2), double(quint8(d[6]) ? 1 : 0));
          break;
        }
        case 0x0006: {  // FORMULA: its cached result
          const quint16 row = u16(d, 0), col = u16(d, 2);
          if (u16(d, 12) != 0xFFFF) {
            sink.put(row, col, number(f64(d, 6), u16(d, 4)));
          } else {
            switch (quint8(d[6])) {
              case 0:
                pending = true;
                pendingRow = row;
                pendingCol = col;
                break;
              case 1: sink.put(row, col, double(quint8(d[8]) ? 1 : 0)); break;
              default: break;  // an error or an empty text
            }
          }
          break;
        }
        case 0x0207: {  // STRING
          RecordText t(biff_.withContinues(std::move(*r), pos));
          const quint16 chars = t.word();
          const QString text = t.string(chars, t.byte() & 0x01);
          if (pending) sink.put(pendingRow, pendingCol, text);
          pending = false;
          break;
        }
        default: break;
      }
    }
  }

 private:
  static QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxFileSize) unreadable();
    return f.readAll();
  }

  static double rk(quint32 v) {
    double d;
    if (v & 0x02) {
      d = double(qint32(v) >> 2);
    } else {
      const quint64 bits = quint64(v & 0xFFFFFFFC) << 32;
      std::memcpy(&d, &bits, 8);
    }
    return (v & 0x01) ? d / 100 : d;
  }

  QVariant number(double d, quint16 xf) const {
    if (xf >= xfFormat_.size()) return d;
    const quint16 id = xfFormat_[xf];
    const NumberKind kind = kindOfFormat(id, formats_.value(id));
    return kind == NumberKind::Plain ? QVariant(d) : serialText(d, kind, from1904_);
  }

  void readStrings(std::vector<QByteArray> parts) {
    RecordText t(std::move(parts));
    t.skip(4);
    const quint32 unique = t.dword();
    // Each string takes at least three bytes, so a count beyond that is forged.
    if (unique > quint32(cfb_.workbook().size() / 3)) unreadable();
    strings_.reserve(unique);
    for (quint32 i = 0; i < unique; ++i) {
      const quint16 chars = t.word();
      strings_.push_back(t.string(chars, t.byte()));
    }
  }

  CompoundFile cfb_;
  Biff biff_;
  bool from1904_ = false;
  QHash<quint16, QString> formats_;
  std::vector<quint16> xfFormat_;
  std::vector<QString> strings_;
  std::vector<SheetEntry> sheets_;
};

}  // namespace

QStringList xlsSheetNames(const QString& path) { return XlsBook(path).names(); }

std::vector<Cell> xlsSheet(const QString& path, const QString& sheetName) {
  XlsBook book(path);
  return book.cells(pickSheet(book.names(), sheetName));
}

}  // namespace sheet::reading
