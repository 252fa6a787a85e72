/*
 * Builds a quick-search code by replacing each covered character with its entry in a table indexed
 * by code point.
 */
#include "core/services/pinyin.h"

namespace {

constexpr char16_t kFirst = 0x4E00;
constexpr char16_t kLast = 0x9FA5;

// One initial per code point from kFirst to kLast.
constexpr char kInitials[] =
#include "core/services/pinyin_table.inc"
    ;
// sizeof counts the closing zero, hence the minus one; the block has 0x9FA5 - 0x4E00 + 1 = 20902
// characters.
static_assert(sizeof(kInitials) - 1 == kLast - kFirst + 1, "pinyin table does not cover the block");

constexpr bool allLetters() {
  for (size_t i = 0; i + 1 < sizeof(kInitials); ++i)
    if (kInitials[i] < 'a' || kInitials[i] > 'z') return false;
  return true;
}
static_assert(allLetters(), "every character of the block needs an initial");

}  // namespace

QString pinyinCode(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    const char16_t u = c.unicode();
    if (u < 0x80) {
      out += (u >= 'a' && u <= 'z') ? QChar(u - 'a' + 'A') : c;
    } else if (u >= kFirst && u <= kLast) {
      // U+4E00 reads entry 0; an entry 'c' becomes 'C'.
      out += QChar(kInitials[u - kFirst] - 'a' + 'A');
    } else {
      out += c;
    }
  }
  return out;
}
