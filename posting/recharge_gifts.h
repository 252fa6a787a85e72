#pragma once

// Releases the member top-up gifts that are paid by month; called right
// after every successful login of both programs. Never throws.
namespace posting {
void postMonthlyRechargeGifts();
}  // namespace posting
