/*
 * Fills a LedgerSettings from one of two sources, the process-wide values or the qmx_xtcs row,
 * with valueDecimalsOf as the rule both share. The amount decimals must be set first, because the
 * value decimals may fall back on them.
 */
#include "posting/ledgersettings.h"

#include "core/db/database.h"
#include "core/state/settings.h"

namespace posting {

namespace {

// Without zjews the amount decimals apply. With it the text must be a whole number from 0 to 6:
// "4" gives 4, while "7" or an empty text gives 2.
int valueDecimalsOf(bool zjews, const QString& totalDecimals, int amountDecimals) {
  if (!zjews) return amountDecimals;
  bool ok = false;
  const int n = totalDecimals.toInt(&ok);
  return ok && n >= 0 && n <= 6 ? n : 2;
}

}  // namespace

LedgerSettings LedgerSettings::current() {
  LedgerSettings s;
  s.amountDecimals = settings::amountDecimals;
  s.qtyDecimals = settings::qtyDecimals;
  s.valueDecimals = valueDecimalsOf(settings::isTrue(settings::csZjews), settings::totalDecimals, s.amountDecimals);
  s.negativeStockAllowed = settings::isTrue(settings::csKc);
  s.fixedCostPrice = settings::isTrue(settings::csCs009);
  s.invoiceLedger = settings::isTrue(settings::csKp);
  s.gapMode = settings::csXsjgts;
  return s;
}

LedgerSettings LedgerSettings::fromDatabase(db::Database& db) {
  LedgerSettings s;
  const auto row = db.query("SELECT cs_xsws, cs_cbjs, cs_jews, cs_zjews, cs_kc, cs_cs009, cs_kp, cs_xsjgts FROM qmx_xtcs LIMIT 1");
  // Without a row the defaults of the struct stand.
  if (row.empty()) return s;
  const int xsws = row.text(0, "cs_xsws").toInt();
  // An empty text converts to 0, which is within the range, so it is tested separately to give 2.
  s.amountDecimals = xsws >= 0 && xsws <= 6 && !row.text(0, "cs_xsws").isEmpty() ? xsws : 2;
  s.qtyDecimals = row.text(0, "cs_cbjs").toInt();
  s.valueDecimals = valueDecimalsOf(settings::isTrue(row.text(0, "cs_zjews")), row.text(0, "cs_jews"), s.amountDecimals);
  s.negativeStockAllowed = settings::isTrue(row.text(0, "cs_kc"));
  s.fixedCostPrice = settings::isTrue(row.text(0, "cs_cs009"));
  s.invoiceLedger = settings::isTrue(row.text(0, "cs_kp"));
  s.gapMode = row.text(0, "cs_xsjgts");
  return s;
}

}  // namespace posting
