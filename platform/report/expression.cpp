/*
 * Computes report expressions while reading them: a recursive-descent parser works out values as
 * it goes and builds no tree. expandText cuts bracketed parts out of a text, passes them to
 * evaluate and puts the results through formatValue. The parse methods call one another from the
 * loosest binding to the tightest and share the read position pos_. Failures travel as
 * std::runtime_error, which evaluate lets through and expandText swallows. A variable's definition
 * goes to a nested Parser on the same context, so it sees the same rows and page numbers.
 */
#include "platform/report/expression.h"

#include "platform/base/numberformat.h"
#include "platform/base/wallclock.h"

#include <QDate>
#include <QDateTime>
#include <cmath>
#include <stdexcept>

namespace report {

namespace {

// Flags count as numbers in expressions (true is 1).
bool isNumber(const QVariant& v) { return num::isNumber(v) || v.typeId() == QMetaType::Bool; }

// Text that does not read as a number counts as 0, so 'abc' * 2 gives 0 instead of an error.
double toNumber(const QVariant& v) {
  if (isNumber(v)) return v.toDouble();
  bool ok = false;
  double d = v.toString().trimmed().toDouble(&ok);
  return ok ? d : 0.0;
}

// Fifteen significant digits hide binary rounding: 0.1 + 0.2 prints 0.3.
QString generalNumber(double v) {
  if (v == 0) return QStringLiteral("0");
  QString s = QString::number(v, 'g', 15);
  if (s.contains('e')) {
    // Very large or small values are rewritten without an exponent: 1e-05 becomes 0.000010, then
    // 0.00001. The six decimals guarantee a point, which stops the loop before it eats zeros of
    // the whole part.
    s = QString::number(v, 'f', 6);
    while (s.endsWith('0')) s.chop(1);
    if (s.endsWith('.')) s.chop(1);
  }
  return s;
}

QString plainText(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return {};
  if (isNumber(v)) return generalNumber(v.toDouble());
  return v.toString();
}

// Deepest nesting of variables within variables; the outermost expression is at depth 0.
const int kMaxDepth = 16;

class Parser {
 public:
  Parser(const QString& text, const EvalContext& ctx, int depth) : s_(text), ctx_(ctx), depth_(depth) {
    // Without this limit a variable that names itself would recurse until the stack ran out.
    if (depth_ > kMaxDepth) throw std::runtime_error("variables refer to each other");
  }

  QVariant parseAll() {
    QVariant v = parseSum();
    skipSpace();
    // Leftover text is an error, so "1 2" fails instead of quietly giving 1.
    if (pos_ < s_.size()) fail("unexpected text");
    return v;
  }

 private:
  [[noreturn]] void fail(const char* what) {
    throw std::runtime_error(QStringLiteral("%1 at %2 in \"%3\"").arg(QLatin1String(what)).arg(pos_).arg(s_).toStdString());
  }
  void skipSpace() {
    while (pos_ < s_.size() && s_[pos_].isSpace()) ++pos_;
  }
  // Blanks are skipped even when c is not there; pos_ then rests on the next visible character.
  bool take(QChar c) {
    skipSpace();
    if (pos_ < s_.size() && s_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  static bool identChar(QChar c) { return c.isLetterOrNumber() || c == '_' || c == '#'; }

  // Plus adds only when both sides are numbers and otherwise joins texts, while minus always
  // converts. So '1' + '2' gives 12, '5' - 2 gives 3, and 1 + 2 + 'a' gives 3a because the loop
  // works from the left.
  QVariant parseSum() {
    QVariant left = parseProduct();
    for (;;) {
      if (take('+')) {
        QVariant right = parseProduct();
        if (isNumber(left) && isNumber(right))
          left = left.toDouble() + right.toDouble();
        else
          left = plainText(left) + plainText(right);
      } else if (take('-')) {
        left = toNumber(left) - toNumber(parseProduct());
      } else {
        return left;
      }
    }
  }

  QVariant parseProduct() {
    QVariant left = parseUnary();
    for (;;) {
      if (take('*')) {
        left = toNumber(left) * toNumber(parseUnary());
      } else if (take('/')) {
        double d = toNumber(parseUnary());
        // Division by zero yields 0, so a ratio over an empty sum still prints.
        left = d == 0 ? 0.0 : toNumber(left) / d;
      } else {
        return left;
      }
    }
  }

  // Signs bind tighter than * and /, which makes 2 * -3 valid; either sign turns a text operand
  // into a number.
  QVariant parseUnary() {
    if (take('-')) return -toNumber(parseUnary());
    if (take('+')) return toNumber(parseUnary());
    return parsePrimary();
  }

  QString quoted(QChar q) {
    // pos_ is on the opening quote; a doubled quote stands for itself.
    QString out;
    ++pos_;
    for (;;) {
      if (pos_ >= s_.size()) fail("unterminated text");
      if (s_[pos_] == q) {
        if (pos_ + 1 < s_.size() && s_[pos_ + 1] == q) {
          out += q;
          pos_ += 2;
          continue;
        }
        ++pos_;
        return out;
      }
      out += s_[pos_++];
    }
  }

  // Returns an empty string when no name starts here; callers decide whether that is an error.
  QString ident() {
    skipSpace();
    int start = pos_;
    while (pos_ < s_.size() && identChar(s_[pos_])) ++pos_;
    return s_.mid(start, pos_ - start);
  }

  // ds."field" or ds.field, optionally wrapped in < >.
  bool fieldRef(QString* ds, QString* field) {
    skipSpace();
    bool angle = take('<');
    *ds = ident();
    if (ds->isEmpty()) fail("data set expected");
    field->clear();
    if (take('.')) {
      skipSpace();
      if (pos_ < s_.size() && s_[pos_] == '"')
        *field = quoted('"');
      else
        *field = ident();
    }
    if (angle && !take('>')) fail("'>' expected");
    // False means that only a data set was named, which COUNT(ds) accepts and a plain field
    // reference does not.
    return !field->isEmpty();
  }

  const DataSet* dataSet(const QString& name) const {
    if (!ctx_.dataSets) return nullptr;
    auto it = ctx_.dataSets->constFind(name);
    return it == ctx_.dataSets->constEnd() ? nullptr : &*it;
  }

  QVariant field(const QString& dsName, const QString& column) {
    const DataSet* ds = dataSet(dsName);
    // An unknown data set reads as empty text, not as a syntax error.
    if (!ds) return QString();
    int row = ctx_.currentRow.value(dsName, 0);
    QVariant v = ds->value(row, ds->columnIndex(column));
    return v.isNull() ? QVariant(QString()) : v;
  }

  // Entered with the opening parenthesis already taken by parsePrimary.
  QVariant aggregate(const QString& fn) {
    QString dsName, column;
    bool hasField = fieldRef(&dsName, &column);
    if (!take(')')) fail("')' expected");
    const DataSet* ds = dataSet(dsName);
    if (!ds) return 0.0;
    int first = ctx_.wholeRange ? 0 : ctx_.rangeFirst;
    // Both ends are inclusive: rows 2 to 4 count as 3. The end is cut to the last row, and a last
    // row before the first leaves an empty range, for which the results are 0.
    int last = ctx_.wholeRange ? ds->size() - 1 : std::min(ctx_.rangeLast, ds->size() - 1);
    // Must come before the field check, since COUNT needs no field. It counts rows, blank cells
    // included.
    if (fn == QLatin1String("COUNT")) return double(std::max(0, last - first + 1));
    if (!hasField) fail("field expected");
    int col = ds->columnIndex(column);
    double sum = 0, mn = 0, mx = 0;
    int n = 0;
    for (int r = first; r <= last; ++r) {
      double v = toNumber(ds->value(r, col));
      sum += v;
      // The first row seeds both extremes; starting from 0 would make MIN of 5 and 8 come out as
      // 0.
      mn = n == 0 ? v : std::min(mn, v);
      mx = n == 0 ? v : std::max(mx, v);
      ++n;
    }
    if (fn == QLatin1String("SUM")) return sum;
    if (fn == QLatin1String("AVG")) return n ? sum / n : 0.0;
    if (fn == QLatin1String("MIN")) return mn;
    return mx;
  }

  QVariant parsePrimary() {
    skipSpace();
    if (pos_ >= s_.size()) fail("value expected");
    QChar c = s_[pos_];
    if (c == '(') {
      ++pos_;
      QVariant v = parseSum();
      if (!take(')')) fail("')' expected");
      return v;
    }
    if (c == '\'') return quoted('\'');
    if (c.isDigit() || c == '.') {
      int start = pos_;
      while (pos_ < s_.size() && (s_[pos_].isDigit() || s_[pos_] == '.')) ++pos_;
      bool ok = false;
      double d = s_.mid(start, pos_ - start).toDouble(&ok);
      if (!ok) fail("bad number");
      return d;
    }
    int start = pos_;
    QString name = ident();
    if (name.isEmpty()) fail("value expected");
    // Functions and built-in names ignore case; variables and data sets are looked up exactly as
    // written.
    QString upper = name.toUpper();
    if (take('(')) {
      static const QStringList fns = {"SUM", "COUNT", "AVG", "MIN", "MAX"};
      if (!fns.contains(upper)) fail("unknown function");
      return aggregate(upper);
    }
    skipSpace();
    if (pos_ < s_.size() && s_[pos_] == '.') {
      // Goes back to the start of the name so that fieldRef can read the whole reference itself.
      pos_ = start;
      QString ds, column;
      if (!fieldRef(&ds, &column)) fail("field expected");
      return field(ds, column);
    }
    if (upper == QLatin1String("PAGE#")) return double(ctx_.page);
    if (upper == QLatin1String("TOTALPAGES#")) return double(ctx_.totalPages);
    if (upper == QLatin1String("LINE#")) return double(ctx_.line);
    // Looked up before Date and Time, so a variable may replace those, but not Page#, TotalPages#
    // or Line#.
    if (ctx_.variables) {
      auto it = ctx_.variables->constFind(name);
      if (it != ctx_.variables->constEnd()) {
        // A value that is not an expression is shown as it stands.
        try {
          return Parser(*it, ctx_, depth_ + 1).parseAll();
        } catch (const std::runtime_error&) {
          if (depth_ + 1 > kMaxDepth) throw;
          // A definition such as 10 kg fails to parse and is returned unchanged.
          return *it;
        }
      }
    }
    if (upper == QLatin1String("DATE")) return wallclock::today().toString(QStringLiteral("yyyy-MM-dd"));
    if (upper == QLatin1String("TIME")) return wallclock::now().time().toString(QStringLiteral("HH:mm:ss"));
    // An unknown name prints as nothing.
    return QString();
  }

  // Both references are borrowed: the text and the context must outlive the parser.
  const QString& s_;
  const EvalContext& ctx_;
  int depth_;
  int pos_ = 0;
};

}  // namespace

// Needed for literal values given to variables: an unquoted 2024-01-05 would be evaluated as a
// subtraction and give 2018.
QString quoted(const QString& text) {
  QString t = text;
  t.replace('\'', QStringLiteral("''"));
  return '\'' + t + '\'';
}

QVariant evaluate(const QString& expression, const EvalContext& ctx) {
  return Parser(expression, ctx, 0).parseAll();
}

QString formatValue(const QVariant& value, FormatKind format, const QString& formatString) {
  if (format == FormatKind::Number) {
    if (isNumber(value)) return num::formatNumber(value.toDouble(), formatString);
    QString t = value.toString().trimmed();
    bool ok = false;
    double d = t.toDouble(&ok);
    // Numeric text is formatted like a number; other text passes through untouched.
    return ok ? num::formatNumber(d, formatString) : value.toString();
  }
  if (format == FormatKind::Date && !isNumber(value)) {
    QString t = value.toString().trimmed();
    QDateTime dt = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Falls back to the first ten characters at midnight, so 2024-01-05 08:30, which lacks
    // seconds, keeps its date but loses its time.
    if (!dt.isValid()) dt = QDateTime(QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    if (dt.isValid() && !formatString.isEmpty()) return dt.toString(formatString);
    return t;
  }
  return plainText(value);
}

QString expandText(const QString& text, const EvalContext& ctx, FormatKind format, const QString& formatString) {
  QString out;
  int i = 0;
  while (i < text.size()) {
    int open = text.indexOf('[', i);
    if (open < 0) {
      out += QStringView(text).mid(i);
      break;
    }
    out += QStringView(text).mid(i, open - i);
    // Find the matching ']' outside quoted texts.
    int j = open + 1;
    // Holds the quote character currently open, so the bracket in ['a]b'] does not end the
    // expression. A doubled quote closes and reopens at once, which leaves the state right.
    QChar quote;
    for (; j < text.size(); ++j) {
      QChar c = text[j];
      if (!quote.isNull()) {
        if (c == quote) quote = QChar();
      } else if (c == '\'' || c == '"') {
        quote = c;
      } else if (c == ']') {
        break;
      }
    }
    if (j >= text.size()) {
      // A bracket that is never closed is printed literally with the rest of the text.
      out += QStringView(text).mid(open);
      break;
    }
    try {
      out += formatValue(evaluate(text.mid(open + 1, j - open - 1), ctx), format, formatString);
    } catch (const std::runtime_error&) {
      // A broken expression prints nothing rather than stopping the print.
    }
    // Continues behind the bracket without rescanning the result, so a value that itself contains
    // [ is not expanded again.
    i = j + 1;
  }
  return out;
}

}  // namespace report
