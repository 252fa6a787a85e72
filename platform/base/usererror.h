#pragma once
#include <QString>
#include <stdexcept>

// An error the operator must see, carrying the exact text to show.
class UserError : public std::runtime_error {
 public:
  explicit UserError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
  const QString& text() const { return text_; }

 private:
  QString text_;
};
