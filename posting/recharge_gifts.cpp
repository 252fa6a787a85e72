#include "posting/recharge_gifts.h"

// The monthly releases belong to the member top-ups, which are not built
// yet; until they are there is nothing to release. The login relies only on
// this returning.
namespace posting {
void postMonthlyRechargeGifts() {}
}  // namespace posting
