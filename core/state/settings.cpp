/*
 * Keeps the system settings as process-wide variables and provides the tests that read their flag
 * texts. The definitions give each setting its value before any load, resetDefaults restores those
 * same values, and the loader declared in the header replaces them. isTrueWithRight builds on
 * isTrue and adds the cached rights, so a flag that is on still reads as off for an operator who
 * lacks the right.
 */
#include "core/state/settings.h"

#include <initializer_list>

namespace settings {

QString productTitle = QStringLiteral("Garmora");
QString cName, cTele, cLxr, cAddress, cJc;

QString csCgdj, csXsdj, csXgdj, csKc, csYsdh, csSpbh, csHcj, csCt, csXt, csShdj, csXjyh, csPosdj,
    csDjrq, csDysx, csCs001, csCs002, csHbfh;
QString customerDisplayBaud;
QString csCs009, csCs010, csCs011, csCs013, csCs014, csCs005, csCs006, csBcqdy, csCs016, csDjzddy,
    csTmzdsc, csTmscff, csTjcyjf, csPosfkws, csPoshooktoday, csZjews;
QString totalDecimals;
int amountDecimals = 2;
int qtyDecimals = 0;
QString csKp, csHs, csSpck, csSprk, csLsj, csSms, csTax, csDbdj, csJhzk, csZdzk, csPossk, csHt,
    csKddy, csCgje, csXsje, csDjsh, csBarunique, csZerocost, csShtc, csCgyh, csXsyh, csXsjgts,
    csActivatets, csWxzf, csMchid, csKey, csCs018;

// All rights start refused, so nothing is shown or editable on their account until they are
// loaded.
bool canSeeCost = false;
bool canChangeDocDate = false;
bool canSeeSalePrice = false;
bool canEditSaleCost = false;

QString salesReportFile = QStringLiteral("spxs.fr3");
QString returnReportFile = QStringLiteral("xsth.fr3");
QString transferReportFile = QStringLiteral("kcdbd.fr3");
QString purchaseReportFile = QStringLiteral("cgjh.fr3");
QString purchaseReturnReportFile = QStringLiteral("cgth.fr3");

int backSj = 0;
QString backAuto, backExit;

QString jfJfgz, jfMfje, jfJsrjl, jfDbjf, jfDbrq1, jfDbrq2, jfYelj, jfSrjflx, jfSrjfbs, jfSrjfts,
    jfHyrzk, jfHyr, jfHyr1, jfHyr2, jfHyrmy1, jfHyrmy2;
QString memberDayToday;
QString mailDue = QStringLiteral("0");

QString smsSign, smsUser, smsPwd, smsCznote, smsXfnote;

// The comparison is exact: only empty text, "0" and "False" are off, and other text, such as "1",
// is on.
bool isTrue(const QString& text) {
  return !text.isEmpty() && text != QLatin1String("0") && text != QLatin1String("False");
}

// With the flag "1" and only canSeeCost granted, "cj" gives true, while "xs" and "all" give false.
bool isTrueWithRight(const QString& text, const QString& kind) {
  if (!isTrue(text)) return false;
  if (kind == QLatin1String("all")) return canSeeCost && canSeeSalePrice;
  if (kind == QLatin1String("cj")) return canSeeCost;
  if (kind == QLatin1String("xs")) return canSeeSalePrice;
  return true;
}

// The list holds the settings whose start value is empty; those with another start value are
// assigned below it. A new setting has to join one of the two, or it keeps its loaded value after
// a reset.
void resetDefaults() {
  for (QString* v :
       {&cName, &cTele, &cLxr, &cAddress, &cJc, &csCgdj, &csXsdj, &csXgdj, &csKc, &csYsdh,
        &csSpbh, &csHcj, &csCt, &csXt, &csShdj, &csXjyh, &csPosdj, &csDjrq, &csDysx, &csCs001,
        &csCs002, &csHbfh, &customerDisplayBaud, &csCs009, &csCs010, &csCs011, &csCs013,
        &csCs014, &csCs005, &csCs006, &csBcqdy, &csCs016, &csDjzddy, &csTmzdsc, &csTmscff,
        &csTjcyjf, &csPosfkws, &csPoshooktoday, &csZjews, &totalDecimals, &csKp, &csHs, &csSpck,
        &csSprk, &csLsj, &csSms, &csTax, &csDbdj, &csJhzk, &csZdzk, &csPossk, &csHt, &csKddy,
        &csCgje, &csXsje, &csDjsh, &csBarunique, &csZerocost, &csShtc, &csCgyh, &csXsyh,
        &csXsjgts, &csActivatets, &csWxzf, &csMchid, &csKey, &csCs018, &backAuto, &backExit, &jfJfgz, &jfMfje, &jfJsrjl, &jfDbjf, &jfDbrq1, &jfDbrq2, &jfYelj,
        &jfSrjflx, &jfSrjfbs, &jfSrjfts, &jfHyrzk, &jfHyr, &jfHyr1, &jfHyr2, &jfHyrmy1,
        &jfHyrmy2, &memberDayToday, &smsSign, &smsUser, &smsPwd, &smsCznote, &smsXfnote})
    v->clear();
  productTitle = QStringLiteral("Garmora");
  salesReportFile = QStringLiteral("spxs.fr3");
  returnReportFile = QStringLiteral("xsth.fr3");
  transferReportFile = QStringLiteral("kcdbd.fr3");
  purchaseReportFile = QStringLiteral("cgjh.fr3");
  purchaseReturnReportFile = QStringLiteral("cgth.fr3");
  amountDecimals = 2;
  qtyDecimals = 0;
  canSeeCost = canChangeDocDate = canSeeSalePrice = canEditSaleCost = false;
  backSj = 0;
  mailDue = QStringLiteral("0");
}

}  // namespace settings
