#pragma once
#include <QDate>
#include <QString>
#include "core/state/dates.h"

namespace db {
class Database;
}

// The system settings, loaded from the one-row settings tables. Every
// setting holds the column's text (bits read "1"/"0", integers their
// digits, null ""), unless its type says otherwise; flags are read with
// isTrue, never compared with "True".
namespace settings {

extern QString productTitle;  // "Garmora"

// Company texts (qmx_company).
extern QString cName, cTele, cLxr, cAddress, cJc;

// qmx_xtcs, in loading order.
extern QString csCgdj, csXsdj, csXgdj, csKc, csYsdh, csSpbh, csHcj, csCt, csXt, csShdj, csXjyh,
    csPosdj, csDjrq, csDysx, csCs001, csCs002, csHbfh;
extern QString customerDisplayBaud;  // from cs_cs004: "2400" or "9600"
extern QString csCs009, csCs010, csCs011, csCs013, csCs014, csCs005, csCs006, csBcqdy, csCs016,
    csDjzddy, csTmzdsc, csTmscff, csTjcyjf, csPosfkws, csPoshooktoday, csZjews;
extern QString totalDecimals;  // cs_jews, as text
extern int amountDecimals;     // cs_xsws
extern int qtyDecimals;        // cs_cbjs
extern QString csKp, csHs, csSpck, csSprk, csLsj, csSms, csTax, csDbdj, csJhzk, csZdzk, csPossk,
    csHt, csKddy, csCgje, csXsje, csDjsh, csBarunique, csZerocost, csShtc, csCgyh, csXsyh,
    csXsjgts, csActivatets, csWxzf, csMchid, csKey, csCs018;

// Rights cached by the loader.
extern bool canSeeCost;        // qtcz 7
extern bool canChangeDocDate;  // qtcz 8
extern bool canSeeSalePrice;   // qtcz 9
extern bool canEditSaleCost;   // xsgl 14

// Report template file names under report/.
extern QString salesReportFile, returnReportFile, transferReportFile, purchaseReportFile,
    purchaseReturnReportFile;

// qmx_backup.
extern int backSj;
extern QString backAuto, backExit;

// qmx_jfsz.
extern QString jfJfgz, jfMfje, jfJsrjl, jfDbjf, jfDbrq1, jfDbrq2, jfYelj, jfSrjflx, jfSrjfbs,
    jfSrjfts, jfHyrzk, jfHyr, jfHyr1, jfHyr2, jfHyrmy1, jfHyrmy2;
extern QString memberDayToday;  // "1" on a member day, else ""

extern QString mailDue;  // "1" when the daily report mail is due, else "0"

// qmx_smscs.
extern QString smsSign, smsUser, smsPwd, smsCznote, smsXfnote;

// Flag tests.
bool isTrue(const QString& text);
// kind "all": also canSeeCost and canSeeSalePrice; "cj": canSeeCost;
// "xs": canSeeSalePrice; any other kind adds nothing.
bool isTrueWithRight(const QString& text, const QString& kind);

// Resets every setting to the value it has before any load.
void resetDefaults();

// The loader and ensureZone are built in core_services (they need the
// rights check, the serial numbers and the pinyin codes); link core_services
// to call them. `today` is the date the member day and the mail are judged
// by. A missing qmx_company or qmx_backup table is an error; an empty one
// reads as empty values.
void loadSystemParams(db::Database& db, const QDate& today = dates::currentDate());
void loadSmsParams(db::Database& db);
// Appends the region when no qmx_zone row has that name; empty does nothing.
void ensureZone(db::Database& db, const QString& name);

}  // namespace settings
