#pragma once
#include <QString>

// Quick-search short code: each character of U+4E00..U+9FA5 becomes the
// upper-case initial of its most usual pinyin reading; ASCII is kept and
// upper-cased; every other character is copied unchanged.
QString pinyinCode(const QString& text);
