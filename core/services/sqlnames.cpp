/*
 * Accepts a name only when it is non-empty ASCII letters, digits and underscores with no leading
 * digit, and throws otherwise.
 */
#include "core/services/sqlnames.h"

#include <stdexcept>

namespace sqlnames {

const QString& checked(const QString& name) {
  bool ok = !name.isEmpty() && !name.at(0).isDigit();
  for (QChar c : name)
    if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != u'_') ok = false;
  if (!ok) throw std::invalid_argument("not a table or column name: " + name.toStdString());
  return name;
}

}  // namespace sqlnames
