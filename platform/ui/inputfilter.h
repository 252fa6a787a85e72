#pragma once
#include <QString>

class QLineEdit;

// Search boxes and many name boxes drop these typed characters:
// ! " % & ' , = ? @ [ ] \ ^
namespace inputfilter {

inline const QString kDropped = QStringLiteral("!\"%&',=?@[]\\^");

QString dropped(const QString& text);
// Typed and pasted text loses the characters above as it arrives.
void install(QLineEdit* edit);

}  // namespace inputfilter
