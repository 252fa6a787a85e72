#pragma once
#include <QString>

// Hand-over values between the till's windows, beside those of state.h
// (cleared with them by resetHandOver).
namespace state {

// The till supervisor who approved the caller's action (a_name, r_sn);
// empty: nobody did. The caller empties both before and after its action.
extern QString supervisorName;
extern QString supervisorRoleSn;
// "1" once the till's shift handover was confirmed.
extern QString shiftHandedOver;

}  // namespace state
