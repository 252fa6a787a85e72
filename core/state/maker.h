#pragma once
#include <QString>

// The maker texts, set once by the splash screen and kept until exit.
namespace maker {

extern QString makerShortName;
extern QString versionText;
extern QString makerName;
extern QString makerName2;
extern QString makerWebAddress;
extern QString makerPhone;

// Assigns the texts above; safe to call again.
void setMakerInfo();

}  // namespace maker
