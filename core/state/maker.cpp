#include "core/state/maker.h"

namespace maker {

QString makerShortName;
QString versionText;
QString makerName;
QString makerName2;
QString makerWebAddress;
QString makerPhone;

void setMakerInfo() {
  makerShortName = QStringLiteral("Velmaro");
  versionText = QStringLiteral("2021V1");
  makerName = makerShortName + QStringLiteral("软件");
  makerName2 = makerName;
  // Web address and telephone are installation settings; none is built in.
  makerWebAddress = QString();
  makerPhone = QString();
}

}  // namespace maker
