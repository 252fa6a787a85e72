/*
 * Runs the rounding, text and pinyin helpers over tables of inputs and expected outputs, where a
 * mismatch prints the input that caused it. Two tests go further and use a database: one stores a
 * cleaned text and reads it back, the other recomputes the short codes found in the default rows.
 * One more writes a file and compares its raw bytes. The cases pin exact characters, so a changed
 * replacement or a lost trailing space shows up here.
 */
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "core/services/pinyin.h"
#include "core/services/text.h"
#include "platform/base/rounding.h"
#include "platform/base/paths.h"
#include "services_fixture.h"

// Halves such as 1.005 have no exact double: 1.005 * 100 gives 100.49999999999999, which plain
// rounding would turn into 1.00 instead of 1.01. The negative twins keep the rule symmetrical.
TEST(Rounding, HalfAwayFromZeroAlikeForBothSigns) {
  struct Case {
    double value;
    int decimals;
    double expected;
  } cases[] = {
      {2.675, 2, 2.68},  {-2.675, 2, -2.68}, {1.005, 2, 1.01}, {-1.005, 2, -1.01}, {0.5, 0, 1},
      {-0.5, 0, -1},     {2.4999, 0, 2},     {-2.4999, 0, -2}, {12.3456, 3, 12.346}, {0, 2, 0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(roundTo(c.value, c.decimals), c.expected) << c.value;
  EXPECT_EQ(roundedText(12.5, 2), "12.5");
  EXPECT_EQ(roundedText(3.0, 2), "3");
  // A negative value that rounds to zero must lose its sign, so "-0" is never printed here.
  EXPECT_EQ(roundedText(-0.001, 2), "0");
}

TEST(Sanitize, BothVariants) {
  EXPECT_EQ(sanitizeText("a'b-c(1)"), QString::fromUtf8("a‘b－c（1）"));
  // Both variants turn the apostrophe into a quotation mark, but this one leaves the hyphen,
  // brackets, plus and slash in ASCII.
  EXPECT_EQ(sanitizeTextKeepStar("a'b-c(1)"), QString::fromUtf8("a‘b-c(1)"));
  EXPECT_EQ(sanitizeText("?%!$&,+/@~\""), QString::fromUtf8("？％！￥＆，＋／＠～“"));
  EXPECT_EQ(sanitizeTextKeepStar("+/"), "+/");
  for (auto f : {&sanitizeText, &sanitizeTextKeepStar}) {
    EXPECT_EQ(f("*#"), "*#");
    EXPECT_EQ(f("a^b`c"), "abc");
  }
}

TEST(Sanitize, DropsControlCharactersButTabAndNewline) {
  // The NUL is built from a QChar because a C string literal would end at it and the rest of the
  // text would be lost.
  const QString nul(QChar(0));
  struct Case {
    QString typed;
    QString stored;
  } cases[] = {
      {"a" + nul + "b", "ab"},
      {"line1\r\nline2", "line1\nline2"},
      {"a\tb\nc", "a\tb\nc"},
      {QString("x") + QChar(0x1F) + QChar(0x07) + QChar(0x1B) + "y", "xy"},
      {nul + nul, ""},
      // U+0020 and above are text.
      {QString(" ") + QChar(0x7F) + QChar(0x3000), QString(" ") + QChar(0x7F) + QChar(0x3000)},
  };
  for (const auto& c : cases)
    for (auto f : {&sanitizeText, &sanitizeTextKeepStar}) EXPECT_EQ(f(c.typed), c.stored) << c.typed.toStdString();
}

// The server would keep a text only up to its first NUL; what the
// normalisation hands over is stored whole on either engine.
class StoredText : public ServicesTest {};

TEST_F(StoredText, NormalisedControlCharactersStoredAlikeOnBothEngines) {
  need("qmx_htgl");
  const QString typed = QStringLiteral("合同") + QChar(0) + QStringLiteral("第一条\r\n第二条") + QChar(0x1A) + "end";
  const QString stored = sanitizeTextKeepStar(typed);
  // An assertion, so that nothing is stored if the cleaning itself went wrong.
  ASSERT_EQ(stored, QStringLiteral("合同第一条\n第二条end"));
  db().exec("insert into qmx_htgl (ht_sn, ht_note) values (?, ?)", {"100001", stored});
  EXPECT_EQ(text("select ht_note from qmx_htgl where ht_sn=?", {"100001"}), stored);
  // Reading the text back is not enough: the bound value must also match in the engine's own
  // comparison.
  EXPECT_EQ(text("select count(*) from qmx_htgl where ht_note=?", {stored}), "1");
}

// Zeros inside a number collapse into one 零, and 整 closes an amount without jiao or fen. Digits
// past the fen are cut, not rounded: 12.345 ends in 肆分. Input that is no plain number, "1,000"
// included, gives an empty text.
TEST(AmountInCapitals, Examples) {
  struct Case {
    const char* amount;
    const char* capitals;
  } cases[] = {
      {"1234.56", "壹仟贰佰叁拾肆元伍角陆分"},
      {"101", "壹佰零壹元整"},
      {"1000.05", "壹仟元零伍分"},
      {"100000", "壹拾万元整"},
      {"100010000", "壹亿零壹万元整"},
      {"10.5", "壹拾元伍角"},
      {"0.05", "零伍分"},
      {"0", "零元整"},
      {"0.00", "零元整"},
      {"-5", "负伍元整"},
      {"12.345", "壹拾贰元叁角肆分"},
      {"1,000", ""},
      // Fen come from the digits, not from a truncated product.
      {".29", "贰角玖分"},
      {"0.29", "贰角玖分"},
      {".5", "伍角"},
      {"-0", "零元整"},
      {"1.2.3", ""},
      {"", ""},
      {"１２", ""},  // full-width digits are no amount
  };
  for (const auto& c : cases)
    EXPECT_EQ(amountInCapitals(QString::fromUtf8(c.amount)), QString::fromUtf8(c.capitals)) << c.amount;
}

TEST(TextHelpers, PositionsWeekdayAndGatewayTexts) {
  // Positions count from 1 and 0 means not found. The letter stands at 2, 4 and 6, so the second
  // is 4, and asking for a fifth falls back to the last one, 6.
  EXPECT_EQ(posAfterNth("a", "banana", 2), 4);
  EXPECT_EQ(posAfterNth("a", "banana", 5), 6);
  EXPECT_EQ(posAfterNth("x", "banana", 1), 0);
  EXPECT_EQ(posAfterNth(" order by", "select * from t order by id", 1), 16);

  EXPECT_EQ(todayWeekdayName(QDate(2021, 5, 16)), QString::fromUtf8("星期日 "));
  EXPECT_EQ(todayWeekdayName(QDate(2021, 5, 13)), QString::fromUtf8("星期四 "));

  EXPECT_EQ(joinParams({}), "");
  // The values are joined as they are: the space in "x y" is not percent-encoded.
  EXPECT_EQ(joinParams({{"a", "1"}, {"b", "x y"}}), "a=1&b=x y");
  EXPECT_EQ(toXml({}), "<xml> </xml>");
  EXPECT_EQ(toXml({{"k", "v<"}}), "<xml> <k><![CDATA[v<]]></k></xml>");

  const QString n = nonce32();
  EXPECT_EQ(n.size(), 32);
  EXPECT_TRUE(QRegularExpression("^[0-9a-zA-Z]{32}$").match(n).hasMatch());
  EXPECT_NE(n, nonce32());
}

TEST(TextHelpers, Utf8FileWithByteOrderMark) {
  testsupport::ProgramFolder folder;
  writeUtf8File("pay.xml", QString::fromUtf8("支付"));
  QFile f(paths::inProgram("tmp/pay.xml"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Compared as bytes, since decoding to text could swallow the mark that is being checked.
  EXPECT_EQ(f.readAll(), QByteArray("\xEF\xBB\xBF") + QString::fromUtf8("支付").toUtf8());
}

// Each Chinese character contributes the first letter of its reading, while ASCII letters are
// upper-cased and digits and hyphens kept. The escaped bytes are U+9FA6, one past the last
// character of the block.
TEST(Pinyin, Codes) {
  struct Case {
    const char* name;
    const char* code;
  } cases[] = {
      {"默认员工", "MRYG"}, {"Abc-12", "ABC-12"}, {"主仓库", "ZCK"},   {"普通客户", "PTKH"},
      {"优惠商品", "YHSP"}, {"所有类别", "SYLB"}, {"默认类别", "MRLB"}, {"a牛仔裤b", "ANZKB"},
      {"", ""},
      // Outside the block: copied as is, not upper-cased.
      {"ａ\xE9\xBE\xA6", "ａ\xE9\xBE\xA6"},
  };
  for (const auto& c : cases) EXPECT_EQ(pinyinCode(QString::fromUtf8(c.name)), QString::fromUtf8(c.code)) << c.name;
  // A character of several readings gives one letter.
  EXPECT_EQ(pinyinCode(QString::fromUtf8("长")).size(), 1);
}

TEST(Pinyin, EveryCharacterOfTheBlockGivesOneLetter) {
  for (char16_t u = 0x4E00; u <= 0x9FA5; ++u) {
    const QString code = pinyinCode(QString(QChar(u)));
    // The size is tested first, so code[0] is not read from an empty result. Asserting stops at
    // the first bad character instead of reporting up to 20902 of them.
    ASSERT_TRUE(code.size() == 1 && code[0] >= QChar('A') && code[0] <= QChar('Z'))
        << std::hex << int(u) << " gives " << code.toStdString();
  }
  // The characters without a Mandarin reading in the Unihan data.
  EXPECT_EQ(pinyinCode(QString::fromUtf8("兙兡嗧桛烪瓧瓰瓱瓼甅")), "SBJLGSFHLL");
}

namespace {

using DefaultRowsTest = ServicesTest;

// Every default row of the schema that stores a name with its short code.
TEST_F(DefaultRowsTest, ShortCodesOfDefaultNames) {
  int checked = 0;
  for (const QString& table : db().tables()) {
    if (!table.startsWith("qmx_")) continue;
    const QStringList columns = db().columns(table);
    for (const QString& jm : columns) {
      if (!jm.endsWith("_jm")) continue;
      // Dropping the three characters of "_jm" gives the stem, so a column x_jm is paired with
      // x_name.
      const QString name = jm.left(jm.size() - 3) + "_name";
      if (!columns.contains(name)) continue;
      // Table and column names cannot be bound as parameters, so they are put into the text; they
      // come from the schema itself.
      const auto rows = db().query(QString("select %1,%2 from %3").arg(name, jm, table));
      for (int r = 0; r < rows.size(); ++r) {
        const QString n = rows.text(r, name);
        if (n.isEmpty() || rows.text(r, jm).isEmpty()) continue;
        EXPECT_EQ(pinyinCode(n), rows.text(r, jm)) << table.toStdString() << " " << n.toStdString();
        ++checked;
      }
    }
  }
  // Without this the test would pass when no pair of columns or no filled row was found.
  EXPECT_GT(checked, 0) << "no default names with short codes were found";
}

}  // namespace
