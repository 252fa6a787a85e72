/*
 * Builds the LedgerSettings that the posting routines run with, by two routes that fill the same
 * fields: current() copies the process-wide settings values, and fromDatabase() reads the
 * parameter row and the points row of a given database. Both turn stored text into numbers and
 * flags through the same two helpers and settings::isTrue. fromDatabase() starts from the struct's
 * defaults and overwrites them only as far as rows are found.
 */
#include "posting/ledgers/ledgersettings.h"

#include "core/db/database.h"
#include "core/state/settings.h"

namespace posting {

namespace {

// Without zjews, stock values are kept at the precision of the amounts. With it, the text must be
// a whole number from 0 to 6: "3" gives 3, while "x" and "7" both give 2.
int valueDecimalsOf(bool zjews, const QString& totalDecimals, int amountDecimals) {
  if (!zjews) return amountDecimals;
  bool ok = false;
  const int n = totalDecimals.toInt(&ok);
  return ok && n >= 0 && n <= 6 ? n : 2;
}

bool earnsOnSpecialPrice(const QString& text) {
  return !(text == QLatin1String("0") || text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0);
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
  s.points = {.yuanPerPoint = settings::jfMfje.toDouble(),
              .pointsAtTopUp = settings::jfJfgz.toInt() == 0,
              .carryRemainder = settings::isTrue(settings::jfYelj),
              .rangeMultiple = settings::jfDbjf.toInt(),
              .rangeFrom = settings::jfDbrq1,
              .rangeTo = settings::jfDbrq2,
              .birthdayRule = settings::jfSrjflx.toInt(),
              .birthdayDays = settings::jfSrjfts.toInt(),
              .birthdayMultiple = settings::jfSrjfbs.toInt(),
              .specialPriceEarns = earnsOnSpecialPrice(settings::csTjcyjf)};
  return s;
}

LedgerSettings LedgerSettings::fromDatabase(db::Database& db) {
  LedgerSettings s;
  const auto row = db.query("SELECT cs_xsws, cs_cbjs, cs_jews, cs_zjews, cs_kc, cs_cs009, cs_kp, cs_xsjgts FROM qmx_xtcs LIMIT 1");
  // Without a parameter row the defaults stand, and the points rules are not looked up either.
  if (row.empty()) return s;
  const int xsws = row.text(0, "cs_xsws").toInt();
  // toInt() yields 0 for blank text, which would pass the range check and mean no decimals, so
  // blank text is tested apart and gives 2.
  s.amountDecimals = xsws >= 0 && xsws <= 6 && !row.text(0, "cs_xsws").isEmpty() ? xsws : 2;
  s.qtyDecimals = row.text(0, "cs_cbjs").toInt();
  s.valueDecimals = valueDecimalsOf(settings::isTrue(row.text(0, "cs_zjews")), row.text(0, "cs_jews"), s.amountDecimals);
  s.negativeStockAllowed = settings::isTrue(row.text(0, "cs_kc"));
  s.fixedCostPrice = settings::isTrue(row.text(0, "cs_cs009"));
  s.invoiceLedger = settings::isTrue(row.text(0, "cs_kp"));
  s.gapMode = row.text(0, "cs_xsjgts");
  // Read by a tryQuery of its own, so that a failure here costs only this flag, which then stays
  // true.
  if (const auto special = db.tryQuery("SELECT cs_tjcyjf FROM qmx_xtcs LIMIT 1"); special && !special->empty())
    s.points.specialPriceEarns = earnsOnSpecialPrice(special->text(0, "cs_tjcyjf"));
  // A file from before the points settings posts without them.
  const auto rules = db.tryQuery("SELECT jf_jfgz, jf_mfje, jf_yelj, jf_dbjf, jf_dbrq1, jf_dbrq2, jf_srjflx, jf_srjfts, "
                                 "jf_srjfbs FROM qmx_jfsz ORDER BY id LIMIT 1");
  if (rules && !rules->empty()) {
    const db::ResultSet& jf = *rules;
    s.points.yuanPerPoint = jf.number(0, "jf_mfje");
    s.points.pointsAtTopUp = jf.text(0, "jf_jfgz").toInt() == 0;
    s.points.carryRemainder = settings::isTrue(jf.text(0, "jf_yelj"));
    s.points.rangeMultiple = jf.text(0, "jf_dbjf").toInt();
    s.points.rangeFrom = jf.text(0, "jf_dbrq1");
    s.points.rangeTo = jf.text(0, "jf_dbrq2");
    s.points.birthdayRule = jf.text(0, "jf_srjflx").toInt();
    s.points.birthdayDays = jf.text(0, "jf_srjfts").toInt();
    s.points.birthdayMultiple = jf.text(0, "jf_srjfbs").toInt();
  }
  return s;
}

}  // namespace posting
