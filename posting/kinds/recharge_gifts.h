#pragma once
#include <QString>

#include "core/db/database.h"

// The gifts of member top-ups paid by the month: mode 1 releases an
// instalment from the 10th of each month after the top-up, mode 2 with the
// first sale of each month and forfeits the months without one. A gift
// lives in its top-up row of qmx_hyxf: hs_zsje is what is left of it and
// xf_zsrq the date of the last release or forfeit. An instalment is due
// while what is left covers it.
namespace posting {

// Calendar months from one "yyyy-MM-dd" date to another (2024-01-31 to
// 2024-02-01 is 1).
int monthsBetween(const QString& from, const QString& to);

// Releases the mode-1 instalments due on `today` (from the 10th) and
// forfeits the mode-2 instalments of past months, in one transaction.
void releaseRechargeGifts(db::Database& db, const QString& today, const QString& operatorName);

// The month's mode-2 instalments of the member, released by the sale of
// that number; returns the amount credited to the stored value. The
// caller's transaction.
double releaseConsumptionGifts(db::Database& db, const QString& docNo, const QString& memberSn,
                               const QString& today, const QString& operatorName);
// Takes back what the sale of that number released: its gift rows go, the
// stored value loses them and each top-up gets its instalment and its date
// back. Returns the amount taken back.
double takeBackConsumptionGifts(db::Database& db, const QString& docNo, const QString& memberSn);

// Called right after every successful login of both programs, on the
// program's database as the logged-in operator. Never throws: an error is
// written to data/error.log and the login goes on.
void postMonthlyRechargeGifts();

}  // namespace posting
