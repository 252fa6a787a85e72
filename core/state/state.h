#pragma once
#include <QString>

// Process-wide login state and hand-over values. Only the GUI thread reads
// and writes them.
namespace state {

// Login state: set by the login, replaced by a hand-over login.
extern QString curOperatorName;  // a_name of the operator
extern QString curOperatorSn;    // a_sn, used for the warehouse binding
extern QString curRoleSn;        // r_sn; "100001" is the administrator role
extern QString localIp;
extern QString dbFileName;  // "qmx.mdb"

// The built-in administrator role.
inline const QString kAdminRole = QStringLiteral("100001");
inline bool isAdminRole() { return curRoleSn == kAdminRole; }

// Hand-over values: an opener sets them just before it shows a shared
// dialog and clears them after it closed.
extern QString formParam;
extern QString openerTag;
extern QString editMode;
extern QString docFormTag;
extern QString curGoodsSn;
extern QString curCustomerSn;
extern QString curSupplierSn;
extern QString detailTable;
extern QString cancelResult;
extern QString gridHintAck;
extern QString handOverText;
extern QString photoFilePath;
// Further values serving single pairs of forms.
extern QString dialogResult;
extern QString dialogParam;
extern QString formResult;
extern QString dateDialogKind;
extern QString returnSourceDocNo;
extern QString printStyleKind;

// Clears the login state (tests and a fresh start only).
void resetLogin();
// Clears every hand-over value.
void resetHandOver();

}  // namespace state
