/*
 * Strips a fixed set of characters from a line edit through a validator that rewrites the input
 * and accepts the rest.
 */
#include "platform/ui/inputfilter.h"

#include <QLineEdit>
#include <QValidator>

namespace inputfilter {
namespace {

class DropValidator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& pos) const override {
    const QString before = input.left(pos);
    input = dropped(input);
    // The cursor moves back by what was dropped before it: "a%b" with pos 3 becomes "ab" with pos
    // 2.
    pos = int(dropped(before).size());
    return Acceptable;
  }
};

}  // namespace

QString dropped(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (QChar ch : text)
    if (!kDropped.contains(ch)) out += ch;
  return out;
}

void install(QLineEdit* edit) { edit->setValidator(new DropValidator(edit)); }

}  // namespace inputfilter
